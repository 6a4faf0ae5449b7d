// "Autohinting" preferences page: the form, its value formats and the
// record shown and read back through them.
#include "glypheditor/autohintsetup.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "nodes/lineedit.h"
#include "nodes/validator.h"

namespace {
using Params = QVYRAutohintingParameters;

// The check box of each flag bit, lowest bit first.
struct FlagCheckBox {
  // A pointer to member instead of a widget pointer lets one constant table serve every page
  // instance; it is resolved with this->* at each use.
  QCheckBox* Ui::QVYRAutohintingSetup::*box;
  unsigned bit;
};
// Both flags() and setFlags() walk this table, so a flag added here is read and shown alike, while
// a bit without an entry has no check box and never appears in the word from flags().
const FlagCheckBox flagCheckBoxes[] = {
    {&Ui::QVYRAutohintingSetup::m_straightstems_checkbox, Params::StraightStems},
    {&Ui::QVYRAutohintingSetup::m_curvestems_checkbox, Params::CurveStems},
    {&Ui::QVYRAutohintingSetup::m_diagonalstems_checkbox, Params::DiagonalStems},
    {&Ui::QVYRAutohintingSetup::m_ignore_baselines_checkbox, Params::IgnoreBaselines},
    {&Ui::QVYRAutohintingSetup::m_autohint_all_unhinted_checkbox, Params::AutohintOnSave},
};

// The Unicode and GID edits of the key slots, in slot order.
using Edit = QVYRLineEdit* Ui::QVYRAutohintingSetup::*;
struct KeyEdits {
  Edit unicode;
  Edit gid;
};
// The row index is also the index into the unicodes() and gids() of the record, so reordering rows
// would attach values to the wrong edits. Each slot below keyCount needs its row: a missing one
// would be a null member pointer, which the constructor dereferences.
const KeyEdits keyEdits[QVYRAutohintingSetup::keyCount] = {
    {&Ui::QVYRAutohintingSetup::m_baseline_unicode_edit, &Ui::QVYRAutohintingSetup::m_baseline_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_baseline_overshoot_unicode_edit,
     &Ui::QVYRAutohintingSetup::m_baseline_overshoot_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_ascender_unicode_edit, &Ui::QVYRAutohintingSetup::m_ascender_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_ascender_overshoot_unicode_edit,
     &Ui::QVYRAutohintingSetup::m_ascender_overshoot_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_xheight_unicode_edit, &Ui::QVYRAutohintingSetup::m_xheight_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_xheight_overshoot_unicode_edit,
     &Ui::QVYRAutohintingSetup::m_xheight_overshoot_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_capheight_unicode_edit, &Ui::QVYRAutohintingSetup::m_capheight_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_capheight_overshoot_unicode_edit,
     &Ui::QVYRAutohintingSetup::m_capheight_overshoot_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_figureheight_unicode_edit, &Ui::QVYRAutohintingSetup::m_figureheight_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_figureheight_overshoot_unicode_edit,
     &Ui::QVYRAutohintingSetup::m_figureheight_overshoot_gid_edit},
    {&Ui::QVYRAutohintingSetup::m_descender_unicode_edit, &Ui::QVYRAutohintingSetup::m_descender_gid_edit},
};

// Sets a text as the edit's reset text without signals, or only clears the
// modified mark when the edit shows it already.
bool showInEdit(QVYRLineEdit* edit, const QString& text) {
  // Typing may have left the modified mark set even though the text is the same again, so the mark
  // is cleared on this path too. The result tells whether the text was replaced.
  if (text == edit->text()) {
    edit->setModified(false);
    return false;
  }
  // Blocks the edit's signals until the function returns, then restores their former state.
  const QSignalBlocker blocker(edit);
  edit->resetText(text);
  return true;
}
}  // namespace

QVYRAutohintingSetup::QVYRAutohintingSetup(QWidget* parent, Qt::WindowFlags windowFlags)
    : QWidget(parent, windowFlags) {
  // Creates the widgets, so it has to run before any m_ member or entry of keyEdits is used.
  setupUi(this);
  codePointFormat =
      new QVYRValidator(this, QVYRValidator::ULong, QVYRValidator::Hexadecimal | QVYRValidator::ZeroIsNone, 4);
  // Glyph ids use -1 for no value, as 0 is itself a glyph index; code points use zero for that
  // purpose.
  glyphIdFormat =
      new QVYRValidator(this, QVYRValidator::UShort, QVYRValidator::Decimal | QVYRValidator::MinusOneIsNone, 4);
  numberFormat = new QVYRValidator(this, QVYRValidator::Double, QVYRValidator::Decimal, 4);
  m_stemtol_edit->setValueType(numberFormat);
  m_stemlen_edit->setValueType(numberFormat);
  m_bodysize_edit->setValueType(numberFormat);
  // Resolves the member pointers once into per-slot arrays, so the later loops can index Unicode
  // and GID edits by slot. The formats set here are what the edit readers and setters below rely
  // on: an edit without one is neither read nor written.
  for (int i = 0; i < keyCount; ++i) {
    unicodeEdits[size_t(i)] = this->*keyEdits[i].unicode;
    gidEdits[size_t(i)] = this->*keyEdits[i].gid;
    unicodeEdits[size_t(i)]->setValueType(codePointFormat);
    gidEdits[size_t(i)]->setValueType(glyphIdFormat);
  }
}

int QVYRAutohintingSetup::flags() const {
  unsigned word = 0;
  for (const FlagCheckBox& f : flagCheckBoxes)
    if ((this->*f.box)->isChecked()) word |= f.bit;
  return int(word);
}

// Returns false without touching a box when the word already matches. Unlike the edits, the check
// boxes are changed with signals on, so each box whose state changes emits toggled.
bool QVYRAutohintingSetup::setFlags(unsigned word) {
  if (word == unsigned(flags())) return false;
  for (const FlagCheckBox& f : flagCheckBoxes) (this->*f.box)->setChecked((word & f.bit) != 0);
  return true;
}

// Falls back to current when the edit is missing, has no format or holds text the format cannot
// parse. With a current value of 2.5, unparsable input thus gives 2.5 and not 0.
double QVYRAutohintingSetup::editDouble(const QVYRLineEdit* edit, double current) const {
  const QVYRValidator* format = edit ? edit->valueType() : nullptr;
  if (!format) return current;
  bool ok = false;
  const double value = format->toDouble(edit->text(), &ok);
  return ok ? value : current;
}

// Integer counterpart of editDouble with the same fallback. The number base comes from the edit's
// own format, which lets one method read both hexadecimal code points and decimal glyph ids.
int QVYRAutohintingSetup::editInteger(const QVYRLineEdit* edit, int current) const {
  const QVYRValidator* format = edit ? edit->valueType() : nullptr;
  if (!format) return current;
  bool ok = false;
  const int value = format->toInt(edit->text(), &ok);
  return ok ? value : current;
}

// Change is judged on the formatted text, so two values that format alike count as equal. False
// means either that the text was already shown or that there is no format to write with.
bool QVYRAutohintingSetup::setEditDouble(QVYRLineEdit* edit, double value) {
  const QVYRValidator* format = edit ? edit->valueType() : nullptr;
  return format ? showInEdit(edit, format->doubleText(value)) : false;
}

bool QVYRAutohintingSetup::setEditInteger(QVYRLineEdit* edit, int value) {
  const QVYRValidator* format = edit ? edit->valueType() : nullptr;
  return format ? showInEdit(edit, format->intText(value)) : false;
}

// Writes through the same slot order and formats that getParameters reads back. The results of the
// setters are ignored, so the caller does not learn whether anything changed.
void QVYRAutohintingSetup::setParameters(const QVYRAutohintingParameters& params) {
  setFlags(params.flags());
  setEditDouble(m_stemtol_edit, params.stemTolerance());
  setEditDouble(m_stemlen_edit, params.stemLength());
  setEditDouble(m_bodysize_edit, params.bodySize());
  for (int i = 0; i < keyCount; ++i) {
    setEditInteger(unicodeEdits[size_t(i)], params.unicodes()[size_t(i)]);
    setEditInteger(gidEdits[size_t(i)], params.gids()[size_t(i)]);
  }
}

// The record is input as well as output: its present values are the fallbacks for edits that
// cannot be read, so pass a filled record, not a blank one. The flags have no fallback, because a
// check box always has a readable state.
void QVYRAutohintingSetup::getParameters(QVYRAutohintingParameters& params) const {
  params.setFlags(flags());
  params.setStemTolerance(editDouble(m_stemtol_edit, params.stemTolerance()));
  params.setStemLength(editDouble(m_stemlen_edit, params.stemLength()));
  params.setBodySize(editDouble(m_bodysize_edit, params.bodySize()));
  // Works on copies of the key arrays and stores them back whole after the loop; a slot whose edit
  // cannot be parsed keeps its old value while the others are updated.
  Params::KeyValues codes = params.unicodes();
  Params::KeyValues gids = params.gids();
  for (int i = 0; i < keyCount; ++i) {
    codes[size_t(i)] = editInteger(unicodeEdits[size_t(i)], codes[size_t(i)]);
    gids[size_t(i)] = editInteger(gidEdits[size_t(i)], gids[size_t(i)]);
  }
  params.setUnicodes(codes);
  params.setGids(gids);
}
