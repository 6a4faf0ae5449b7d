// The checker's Header page: editors bound to the header fields and the
// three repairs, which write through the font's value nodes like the browser.
#include "viewers/checkerhead.h"

#include <cmath>
#include <cstdlib>

#include "document/otf.h"
#include "viewers/viewerhelpers.h"

namespace {

// usWeightClass and macStyle that go with the four fsSelection values a
// style-linked font may have; compared as whole numbers.
struct StyleRule {
  int fsSelection;
  int weightClass;
  int macStyle;
};
// A value with a further bit set, such as 0x60, matches no row, and checkWS then writes the font's
// own numbers back.
constexpr StyleRule kStyleRules[] = {
    {0x40, 400, 0},  // REGULAR
    {0x21, 700, 3},  // BOLD and ITALIC
    {0x20, 700, 1},  // BOLD
    {0x01, 400, 2},  // ITALIC
};

// Stands in for a zero ascender or a zero unitsPerEm in checkIT, so that the slope is not scaled
// by zero.
constexpr int kFallbackUnits = 2048;
constexpr double kPi = 3.141592653589793;

}  // namespace

OTFCheckerHead::OTFCheckerHead(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  connect(m_wsCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkWS);
  connect(m_fmCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkFM);
  connect(m_itCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkIT);
  bindEditors(false);
}

// The node has to point at the new font before bindEditors runs, which tests and binds that node.
// The message is cleared because it speaks of the font shown before.
void OTFCheckerHead::setOTF(QVYRffOTF* document, uint fontIndex) {
  pointAtFont(node, document, fontIndex);
  m_checkMessageLabel->clear();
  bindEditors(true);
}

// Goes through setOTF again with the owner the node already has, so the editors are bound afresh
// for the new font.
void OTFCheckerHead::setFontIndex(int fontIndex) {
  setOTF(qobject_cast<QVYRffOTF*>(node.owner()), uint(fontIndex));
}

void OTFCheckerHead::bindEditors(bool showMissing) {
  // Editors from an earlier call go first, so that changing the font does not leave two bindings
  // on one field.
  removeValueEditors(this);
  const bool writable = canRepair();
  for (QPushButton* button : {m_wsCheckButton, m_fmCheckButton, m_itCheckButton}) button->setEnabled(writable);
  const bool resolved = node.isValid();
  if (!resolved && !showMissing) return;
  const std::pair<const char*, QLineEdit*> editors[] = {
      {"OS2/Struct/fsSelection", m_fsSelectionEdit},
      {"OS2/Struct/usWeightClass", m_usWeightClassEdit},
      {"head/Struct/macStyle", m_macStyleEdit},
      {"hhea/Struct/ascender", m_ascenderEdit},
      {"hhea/Struct/descender", m_descenderEdit},
      {"OS2/Struct/sTypoAscender", m_sTypoAscenderEdit},
      {"OS2/Struct/sTypoDescender", m_sTypoDescenderEdit},
      {"OS2/Struct/usWinAscent", m_usWinAscentEdit},
      {"OS2/Struct/usWinDescent", m_usWinDescentEdit},
      {"post/Header/italicAngle", m_post_italicAngle_edit},
      {"hhea/Struct/caretSlopeRise", m_hhea_caretSlopeRise_edit},
      {"hhea/Struct/caretSlopeRun", m_hhea_caretSlopeRun_edit},
      {"vhea/Struct/caretSlopeRise", m_vhea_caretSlopeRise_edit},
      {"vhea/Struct/caretSlopeRun", m_vhea_caretSlopeRun_edit},
  };
  // Without a font the editors show "none", disabled, rather than the
  // values of the font shown before.
  for (const auto& [path, edit] : editors) {
    if (resolved)
      connectValuePath(path, edit);
    else
      connectValueNode(QVYRffXNode(), edit);
  }
}

// Asked when the buttons are set and again at the start of each repair, so a repair does not rely
// on the button state alone.
bool OTFCheckerHead::canRepair() { return node.isValid() && !node.isReadOnly(); }

// The fields a repair writes, each with its caption and editor: their texts
// before the repair, so that every value it changes can be listed after.
struct OTFCheckerHead::Watched {
  QLabel* label;
  QLineEdit* edit;
  QString before;
};

QList<OTFCheckerHead::Watched> OTFCheckerHead::watch(std::initializer_list<std::pair<QLabel*, QLineEdit*>> fields) {
  QList<Watched> watched;
  // The text is copied now; after the repair the same editor is read again for the new value.
  for (const auto& [label, edit] : fields) watched.append({label, edit, edit->text()});
  return watched;
}

void OTFCheckerHead::reportChanges(const QString& group, const QList<Watched>& watched) {
  QStringList lines;
  // The comparison is between editor texts, so it depends on the bound editors having followed the
  // writes by now. Rewriting an equal value leaves the text alone and is not listed.
  for (const Watched& w : watched)
    if (w.edit->text() != w.before)
      lines << tr("%1: %2 changed to %3").arg(w.label->text(), w.before, w.edit->text());
  if (lines.isEmpty())
    m_checkMessageLabel->setText(tr("%1: the values agree, nothing was changed.").arg(group));
  else
    m_checkMessageLabel->setText(tr("%1, changed:").arg(group) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

// Looks the font's fsSelection up in kStyleRules and writes what belongs to it. With fsSelection
// 0x20, weight 400 and macStyle 0, the third row matches and the font gets weight 700 and macStyle
// 1. Both start from the stored values, so they stay as they are when no row matches.
void OTFCheckerHead::checkWS() {
  if (!canRepair()) return;
  const QList<Watched> watched = watch({{m_fsSelectionLabel, m_fsSelectionEdit},
                                        {m_usWeightClassLabel, m_usWeightClassEdit},
                                        {m_macStyleLabel, m_macStyleEdit}});
  const int fsSelection = node.valueInt("OS2/Struct/fsSelection");
  int weightClass = node.valueInt("OS2/Struct/usWeightClass");
  int macStyle = node.valueInt("head/Struct/macStyle");
  for (const StyleRule& rule : kStyleRules) {
    if (rule.fsSelection == fsSelection) {
      weightClass = rule.weightClass;
      macStyle = rule.macStyle;
      break;
    }
  }
  node.setValueInt("OS2/Struct/fsSelection", fsSelection, true);
  node.setValueInt("OS2/Struct/usWeightClass", weightClass, true);
  node.setValueInt("head/Struct/macStyle", macStyle, true);
  reportChanges(m_styleGroupBox->title(), watched);
}

void OTFCheckerHead::checkFM() {
  if (!canRepair()) return;
  const QList<Watched> watched = watch({{m_sTypoAscenderLabel, m_sTypoAscenderEdit},
                                        {m_sTypoDescenderLabel, m_sTypoDescenderEdit},
                                        {m_usWinAscentLabel, m_usWinAscentEdit},
                                        {m_usWinDescentLabel, m_usWinDescentEdit}});
  const int ascender = node.valueInt("hhea/Struct/ascender");
  const int descender = node.valueInt("hhea/Struct/descender");
  node.setValueInt("OS2/Struct/sTypoAscender", ascender, true);
  node.setValueInt("OS2/Struct/sTypoDescender", descender, true);
  // The win fields take magnitudes while the typo fields keep the sign: a 'hhea' descender of -500
  // gives sTypoDescender -500 and usWinDescent 500.
  node.setValueInt("OS2/Struct/usWinAscent", std::abs(ascender), true);
  node.setValueInt("OS2/Struct/usWinDescent", std::abs(descender), true);
  reportChanges(m_fontMetricsGroupBox->title(), watched);
}

void OTFCheckerHead::checkIT() {
  if (!canRepair()) return;
  const QList<Watched> watched = watch({{m_hhea_caretSlopeRise_label, m_hhea_caretSlopeRise_edit},
                                        {m_hhea_caretSlopeRun_label, m_hhea_caretSlopeRun_edit}});
  // The stored Fixed 16.16 value; a negative angle leans to the right.
  const double italicAngle = node.valueInt("post/Header/italicAngle") / 65536.0;
  // The sign is turned so that a lean to the right gives a positive sine and, with a positive
  // rise, a positive run.
  const double angle = -italicAngle * kPi / 180.0;
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  int rise = 0;
  int run = 0;
  // The larger of sine and cosine becomes the divisor, so neither branch divides by zero and the
  // computed side is no longer than the given one, apart from rounding. At -12 degrees and an
  // ascender of 1900 the rise is 1900 and the run 0.21256 * 1900 = 403.9, rounded to 404.
  if (std::fabs(c) > std::fabs(s)) {
    rise = node.valueInt("hhea/Struct/ascender");
    if (rise == 0) rise = kFallbackUnits;
    if (c < 0) rise = -rise;
    run = int(std::floor(s / c * rise + 0.5));
    // A run that rounds to zero means upright, and the slope is reduced to 1 over 0, keeping the
    // sign of the rise.
    if (run == 0) rise = rise > 0 ? 1 : -1;
  } else {
    // For strong slants the run is given and the rise computed: at -60 degrees and 1000 units per
    // em the run is 1000 and the rise 0.57735 * 1000, rounded to 577.
    run = node.valueInt("head/Struct/unitsPerEm");
    if (run == 0) run = kFallbackUnits;
    if (s < 0) run = -run;
    rise = int(std::floor(c / s * run + 0.5));
    // The mirror case of an upright caret: a rise of zero leaves a horizontal slope, with the run
    // reduced to 1 or -1.
    if (rise == 0) run = run > 0 ? 1 : -1;
  }
  node.setValueInt("hhea/Struct/caretSlopeRise", rise, true);
  node.setValueInt("hhea/Struct/caretSlopeRun", run, true);
  reportChanges(m_ItalicAngleGroupBox->title(), watched);
}
