// The checker's Name page: the record walk, the naming rules of name IDs 2,
// 4, 5, 6 and 7, and the store of corrected texts through the name list node.
#include "viewers/checkername.h"

#include <QRegularExpression>
#include <QSignalBlocker>

#include "document/namenode.h"
#include "document/otf.h"
#include "nodes/display.h"
#include "nodes/node.h"
#include "nodes/prompt.h"
#include "viewers/selectionhelpers.h"
#include "viewers/viewerhelpers.h"

namespace {

// Name IDs the page has rules for.
enum NameId : int {
  CopyrightNotice = 0,
  FontFamily = 1,
  FontSubfamily = 2,
  FullFontName = 4,
  VersionString = 5,
  PostScriptName = 6,
  Trademark = 7,
};

// fsSelection REGULAR.
constexpr int kRegularBit = 0x40;
constexpr int kMaxPostScriptName = 63;

// Printable ASCII 33 to 126 without the ten characters PostScript reserves.
bool isPostScriptNameText(const QString& text) {
  // The loop below would let an empty text pass, so it is refused here.
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // The test works on UTF-16 units. A character beyond the basic plane arrives as two
    // surrogates, both far above 126, and is refused as well.
    if (u < 33 || u > 126) return false;
    if (QStringView(u"[](){}<>/%").contains(c)) return false;
  }
  return true;
}

// "Version <number>.<number>" at the very start, in one of three spellings.
const QRegularExpression& versionPattern() {
  // Built once, on the first call. The end is left open, so "Version 1.002;beta" matches, while
  // "Version 1" without a period and "Ver 1.0" do not.
  static const QRegularExpression pattern(QStringLiteral("^(VERSION|version|Version) \\d{1,5}\\.\\d{1,5}"));
  return pattern;
}

}  // namespace

OTFCheckerName::OTFCheckerName(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  // Record labels and verdicts quote font text.
  m_name_label->setTextFormat(Qt::PlainText);
  m_check_label->setTextFormat(Qt::PlainText);
  m_name_edit->setAcceptRichText(false);
  m_apply_button->setEnabled(false);
  m_skip_button->setEnabled(false);
  connect(m_name_scroll, &QScrollBar::valueChanged, this, &OTFCheckerName::setCurrentName);
  connect(m_apply_button, &QPushButton::pressed, this, &OTFCheckerName::changeCheckNextName);
  connect(m_check_button, &QPushButton::pressed, this, &OTFCheckerName::checkChangeCurrentName);
  connect(m_skip_button, &QPushButton::pressed, this, &OTFCheckerName::checkChangeNextName);
  connect(m_name_edit, &QTextEdit::textChanged, this, &OTFCheckerName::setTextChanged);
  // A format change of the font's node reads the record list again, so the page follows edits made
  // elsewhere.
  connect(&node, qOverload<>(&QVYRffXNode::formatChanged), this, &OTFCheckerName::watchFormat);
}

// The child nodes are taken from the font node, so they are fetched again after it has been
// pointed at the new font. Setting current to -1 makes watchFormat start at record 0.
void OTFCheckerName::setOTF(QVYRffOTF* document, uint fontIndex) {
  pointAtFont(node, document, fontIndex);
  names = node.child("name/List");
  macStyle = node.child("head/Struct/macStyle");
  fsSelection = node.child("OS2/Struct/fsSelection");
  usWeightClass = node.child("OS2/Struct/usWeightClass");
  usWidthClass = node.child("OS2/Struct/usWidthClass");
  italicAngle = node.child("post/Header/italicAngle");
  current = -1;
  watchFormat();
}

void OTFCheckerName::setFontIndex(int fontIndex) {
  setOTF(qobject_cast<QVYRffOTF*>(node.owner()), uint(fontIndex));
}

int OTFCheckerName::recordCount() { return names.rowCount(); }

void OTFCheckerName::watchFormat() {
  // The page's own store shows the record again itself.
  if (storing) return;
  const int count = recordCount();
  setSliderRange(m_name_scroll, count);
  // The record on view is kept if its index still exists; otherwise the page falls back to record
  // 0.
  const int n = current >= 0 && current < count ? current : 0;
  // With current at -1, showRecord takes the record as new and reads its text again even when the
  // index is the same.
  current = -1;
  setCurrentName(n);
}

void OTFCheckerName::setCurrentName(int n) { showRecord(n, true); }

// Loads record n into the label, editor and scroll bar, then checks it. The caller passes sound as
// false when it goes on to walk, so that a misfit is not beeped twice.
void OTFCheckerName::showRecord(int n, bool sound) {
  const int count = recordCount();
  // An empty table ends here too, since n = 0 is not below a count of 0. The editor is emptied and
  // current becomes -1, which the other methods read as no record.
  if (n < 0 || n >= count) {
    current = -1;
    m_name_label->setText(count > 0 ? tr("'name' table index %1 out of range 0 - %2.").arg(n).arg(count - 1)
                                    : tr("'name' table is empty"));
    const QSignalBlocker blocker(m_name_edit);
    m_name_edit->setPlainText(QString());
  } else {
    // A record already on view is not read again, so a caller that wants the stored text back has
    // to set current to -1 first.
    if (n != current) {
      current = n;
      m_name_label->setText(nameRecordLabel(names, n));
      // Loading a text is not an edit: without the blocker, textChanged would reach
      // setTextChanged.
      const QSignalBlocker blocker(m_name_edit);
      m_name_edit->setPlainText(names.valueText(n, "nameString"));
    }
    if (m_name_scroll->value() != n) {
      // Without the blocker the moved scroll bar would call setCurrentName, and the record would
      // be checked and beeped a second time.
      const QSignalBlocker blocker(m_name_scroll);
      m_name_scroll->setValue(n);
    }
  }
  m_name_edit->setReadOnly(!canStore());
  // The editor now counts as unedited, so there is nothing to apply. The check on the next line
  // sets fits, which the beep depends on.
  m_apply_button->setEnabled(false);
  checkNameRecord();
  if (!fits && sound) beep();
}

void OTFCheckerName::setTextChanged() {
  // The enabled Apply button doubles as the mark of an edit not yet stored; walk reads it that
  // way.
  if (canStore()) m_apply_button->setEnabled(true);
}

// Storing needs a current record whose string has a node that is not read-only. The editor's
// read-only state and the Apply button both follow this answer.
bool OTFCheckerName::canStore() {
  if (current < 0) return false;
  QVYRffNode* text = names.findNode(current, "nameString");
  return text && !text->isReadOnly();
}

bool OTFCheckerName::storeCurrentText() {
  if (!canStore()) return false;
  // The write can report a format change while it runs. The flag makes watchFormat return at once,
  // so it does not reload the record in the middle of the store; it has to be cleared again right
  // after.
  storing = true;
  names.setValueText(current, "nameString", m_name_edit->toPlainText(), true);
  storing = false;
  // The count stays; the slider is set again as for any change of the file.
  setSliderRange(m_name_scroll, recordCount());
  return true;
}

void OTFCheckerName::changeCheckCurrentName() {
  // The index is kept aside because current is set to -1 to force a fresh read. The editor then
  // shows the text as the font now holds it, and the check judges that text.
  const int row = current;
  if (!storeCurrentText()) return;
  current = -1;
  showRecord(row, true);
}

// Stores the edit, shows the record again silently and moves on to the next one, whether or not
// the stored text fits.
void OTFCheckerName::changeCheckNextName() {
  const int row = current;
  if (!storeCurrentText()) return;
  // The walk that follows sounds the one beep of its stop.
  current = -1;
  showRecord(row, false);
  walk(true);
}

// Starts at the record on view, so an edit in progress is judged first; checkChangeNextName starts
// with the record after it.
void OTFCheckerName::checkChangeCurrentName() { walk(false); }

void OTFCheckerName::checkChangeNextName() { walk(true); }

// Moves through the records until one does not fit or the table ends. With advance false, the
// first step judges the record on view instead of moving.
void OTFCheckerName::walk(bool advance) {
  // A loop, not a recursion: a table of 65535 fitting records walks through.
  for (;;) {
    bool shown = false;  // a record shown in this step has checked and beeped itself
    if (advance) {
      const int count = recordCount();
      // At the last record the walk stops once and sets wrap; the next call starts again at record
      // 0 and clears it. With three records and wrap false, a walk from record 2 stays there, and
      // the following one shows record 0. As wrap is cleared on the way round, the loop ends at
      // the latest at the next arrival at the last record.
      if (current < 0 || current >= count - 1) {
        if (!wrap || count == 0) {
          wrap = true;
          return;
        }
        wrap = false;
        showRecord(0, true);
      } else {
        showRecord(current + 1, true);
      }
      shown = true;
    }
    // The verdict in fits may date from before the typing, so an edited text is checked again
    // first. A record shown in this step has the button disabled and skips this.
    if (m_apply_button->isEnabled()) checkNameRecord();
    if (!fits) {
      if (!shown) beep();
      return;
    }
    // An edited text that fits is stored before the walk goes on, since showing the next record
    // would replace it in the editor.
    if (m_apply_button->isEnabled()) {
      changeCheckCurrentName();
      // The stored text is read back and checked again; if it no longer fits, showRecord has
      // already beeped.
      if (!fits) return;
    }
    // Once the starting record has passed, each further step moves forward, also when the walk
    // began without moving.
    advance = true;
  }
}

void OTFCheckerName::beep() { QVYRPrompt::instance().beep(); }

// Returns the text of the first record that has all four IDs. An empty result can mean a missing
// record or an empty string; found tells the two apart.
QString OTFCheckerName::findNameString(int platformID, int encodingID, int languageID, int nameID, bool* found) {
  // Cleared up front, so each early return reports that nothing was found.
  if (found) *found = false;
  auto* list = qobject_cast<QVYRffNameRecordList*>(names.node());
  const NameTable* table = list ? list->table() : nullptr;
  if (!table || !table->records) return QString();
  for (int i = 0; i < table->numberOfRecords; ++i) {
    const NameRecord& r = table->records[i];
    // Both sides are cut to 16 bits, so an ID held as 65535 and one held as -1 compare equal.
    if (int16_t(r.platformID) == int16_t(platformID) && int16_t(r.encodingID) == int16_t(encodingID) &&
        int16_t(r.languageID) == int16_t(languageID) && int16_t(r.nameID) == int16_t(nameID)) {
      bool ok = false;
      // The row in the table is also used as the row of the list node, so both must keep the
      // records in the same order. A text that cannot be read counts as not found.
      const QString text = names.valueText(i, "nameString", &ok);
      if (found) *found = ok;
      return ok ? text : QString();
    }
  }
  return QString();
}

// Judges the text in the editor, stored or not, and sets fits, the explanation and the Skip
// button. Texts of other records come from the font.
void OTFCheckerName::checkNameRecord() {
  // Having no record counts as fitting, so an empty table causes no beep. With a record, fits
  // starts as false and a case has to raise it.
  fits = current < 0;
  if (current < 0) {
    m_check_label->setText(tr("No name string selected."));
    m_skip_button->setEnabled(false);
    return;
  }
  // The blank belongs to the name: table tags have four characters.
  const bool hasCff = node.child("CFF ").isValid();
  QString cffName;
  if (hasCff) {
    bool ok = false;
    cffName = node.child("CFF /FontInfo/FontName").valueText(&ok);
    // A font without a readable FontName is asked for its CIDFontName instead.
    if (!ok) cffName = node.child("CFF /FontInfo/CIDFontName").valueText();
  }
  const int platformID = names.valueInt(current, "platformID");
  const int encodingID = names.valueInt(current, "encodingID");
  const int languageID = names.valueInt(current, "languageID");
  const int nameID = names.valueInt(current, "nameID");
  const QString text = m_name_edit->toPlainText();
  const QString paragraph = QStringLiteral("\n\n");

  QString explanation;
  switch (nameID) {
    case FontSubfamily:
      if ((platformID == 3 && languageID == 1033) || (platformID == 1 && languageID == 0)) {
        explanation = tr("The Font Subfamily name distiguishes the font in a group with the same Font Family name "
                         "(name ID 1). It is assumed to address style (italic, oblique) and weight variants only. "
                         "A font with no particular differences in weight or style should have the string "
                         "\"Regular\" stored in this position.") +
                      paragraph;
        explanation += tr("Current style/weight settings : fsSelection = %1, usWeightClass = %2, usWidthClass = %3, "
                          "italicAngle = %4, macStyle = %5.")
                           .arg(fsSelection.valueText(), usWeightClass.valueText(), usWidthClass.valueText(),
                                italicAngle.valueText(), macStyle.valueText()) +
                       paragraph;
        // All five fields must say regular; a single one that differs, such as a weight of 700,
        // makes this false.
        const bool regular = (fsSelection.valueInt() & kRegularBit) && usWeightClass.valueInt() == 400 &&
                             usWidthClass.valueInt() == 5 && italicAngle.valueInt() == 0 && macStyle.valueInt() == 0;
        // Fits when both sides agree. "Bold" on a font of weight 700 passes because both are
        // false, while "Regular" on that font, or "Bold" on a regular one, fails. The wording of
        // other names is not examined.
        if (regular == (text == QLatin1String("Regular"))) {
          explanation += tr("This Font Subfamily name seems to fit the OTF guidelines.");
          fits = true;
        } else {
          explanation += tr("This Font Subfamily name does not fit the OTF guidlines.");
        }
      } else {
        explanation = tr("No OTF guideline information available about Font Subfamily names with Platform "
                         "ID/Language ID other than 3/1033 (Microsoft, English (American)) or 1/0 (Macintosh, "
                         "English).");
        fits = true;
      }
      break;
    case FullFontName: {
      // Both parts are looked up with the platform, encoding and language of this record, so names
      // of different languages are not mixed.
      const QString family = findNameString(platformID, encodingID, languageID, FontFamily);
      const QString subfamily = findNameString(platformID, encodingID, languageID, FontSubfamily);
      QString expected;
      // The CFF exception comes first and overrides the family rule. Otherwise family "Foo" with
      // "Bold" gives "Foo Bold", and with "Regular" just "Foo".
      if (platformID == 3 && hasCff)
        expected = cffName;
      else if (subfamily == QLatin1String("Regular"))
        expected = family;
      else
        expected = family + QLatin1Char(' ') + subfamily;
      explanation = tr("The Full font name should be a combination of strings 1 and 2. - Exception 1: a font that "
                       "is \"Regular\" in string 2 uses only the family name of string 1. - Exception 2: for "
                       "Microsoft platform strings of CFF OpenType fonts the full font name must be identical to "
                       "the PostScript FontName in the CFF Name INDEX.") +
                    paragraph;
      if (hasCff)
        explanation += tr("PostScript FontName of this CFF OpenType font is \"%1\".").arg(cffName);
      else
        explanation += tr("Font Family name (ID 1 ) is \"%1\", Font Subfamily name (ID 2) is \"%2\".")
                           .arg(family, subfamily);
      explanation += paragraph;
      if (text == expected) {
        explanation += tr("This Full font name string seems to fit the OTF guidelines.");
        fits = true;
      } else {
        explanation += tr("This Full font name string does not fit the OTF guidelines.");
      }
      break;
    }
    case VersionString:
      explanation = tr("Version string should begin with the syntax 'Version <number>.<number>' (upper case, "
                       "lower case, or mixed, with a space between \"Version\" and the number). The version number "
                       "is one or more digits of value less than 65,535, a period, and one or more digits of value "
                       "less than 65,535. Any character other than a digit ends the minor number; a character such "
                       "as \";\" helps to separate further version information.") +
                    paragraph;
      if (versionPattern().match(text, 0, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption)
              .hasMatch()) {
        explanation += tr("This version string seems to fit the OTF guidelines.");
        fits = true;
      } else {
        explanation += tr("This version string does not fit the OTF guidelines.");
      }
      break;
    case PostScriptName: {
      explanation = tr("The PostScript name string must be no longer than 63 characters, and restricted to the "
                       "printable ASCII subset, codes 33 through 126, except for the 10 characters '[](){}<>/%'. "
                       "Fonts with name ID 6 carry identical names for the (Platform;Encoding;Language) sets "
                       "(1;0;0) (Macintosh;Roman;English) and (3;1;1033) (Microsoft;Unicode;English(American)); in "
                       "CFF OpenType fonts these two names must also equal the font name in the CFF's Name INDEX.") +
                    paragraph;
      // Stays empty until one of the two platform branches looks up its partner record.
      QString counterpart;
      bool found = false;
      // The tests run from the text itself to its partner, and the first failure supplies the
      // message: 63 characters pass, 64 fail.
      if (text.size() > kMaxPostScriptName) {
        explanation += tr("This PostScript name string does not fit the OTF guidelines because it's longer than 63 "
                          "characters.");
      } else if (!isPostScriptNameText(text)) {
        explanation += tr("This PostScript name string does not fit the OTF guidelines because it's not restricted "
                          "to the permitted character subset.");
      } else if (platformID == 1 && encodingID == 0 && languageID == 0) {
        // The partner is the same name ID under the other platform's set; the Microsoft branch
        // below looks the opposite way.
        counterpart = findNameString(3, 1, 1033, PostScriptName, &found);
        if (!found)
          explanation += tr("This Macintosh PostScript name string does not fit the OTF guidelines because the "
                            "respective Microsoft PostScript name string does not exist.");
        else if (text != counterpart)
          explanation += tr("This Macintosh PostScript name string does not fit the OTF guidelines because it "
                            "differs from the respective Microsoft PostScript name string \"%1\".")
                             .arg(counterpart);
        else
          fits = true;
      } else if (platformID == 3 && encodingID == 1 && languageID == 1033) {
        counterpart = findNameString(1, 0, 0, PostScriptName, &found);
        if (!found)
          explanation += tr("This Microsoft PostScript name string does not fit the OTF guidelines because the "
                            "respective Macintosh PostScript name string does not exist.");
        else if (text != counterpart)
          explanation += tr("This Microsoft PostScript name string does not fit the OTF guidelines because it "
                            "differs from the respective Macintosh PostScript name string \"%1\".")
                             .arg(counterpart);
        else
          fits = true;
      } else {
        explanation += tr("This PostScript name string does not fit the OTF guidelines because it's none of the "
                          "required (Platform;Encoding;Language) sets.");
      }
      if (fits) {
        // Here fits is true only if the text equals counterpart, so comparing counterpart with the
        // CFF name tests the edited text too. A mismatch takes the verdict back.
        if (hasCff && counterpart != cffName) {
          explanation += tr("This PostScript name string does not fit the OTF guidelines because it differs from "
                            "the CFF PostScript FontName \"%1\".")
                             .arg(cffName);
          fits = false;
        } else {
          explanation += tr("This PostScript name string seems to fit the OTF guidelines.");
        }
      }
      break;
    }
    case Trademark:
      explanation = tr("Trademark is used to save any trademark notice/information for this font. Such information "
                       "should be based on legal advice. This is distinctly separate from the copyright notice.") +
                    paragraph;
      if (text == findNameString(platformID, encodingID, languageID, CopyrightNotice)) {
        explanation += tr("This Trademark string does not fit the OTF guidelines because it exactly matches the "
                          "copyright notice in the name ID 0 string.");
      } else {
        explanation += tr("This Trademark string seems to fit the OTF guidelines.");
        fits = true;
      }
      break;
    default:
      explanation = tr("No OTF guideline information available about this name string.");
      // IDs without a rule, among them 0 and 1, count as fitting, so a walk does not stop at them.
      fits = true;
      break;
  }
  m_check_label->setText(explanation);
  // Skip is offered only on a misfit, the place where a walk stops and the user may want to move
  // on without changing the text.
  m_skip_button->setEnabled(!fits);
}
