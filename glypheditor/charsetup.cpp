// Character settings page: composing show flags from the check boxes and
// editing colours through flat buttons.
#include "glypheditor/charsetup.h"

#include <QCheckBox>
#include <QPushButton>

#include "nodes/prompt.h"

namespace {
using Settings = QVYRCharDisplaySettings;

// What a check box adds to the composed word, and which bits of a shown
// word tick it.
struct FlagBox {
  // A pointer to member, because the table exists before any page does; this->*box finds the
  // widget of a given page.
  QCheckBox* Ui::QVYRCharSettingsSetup::*box;
  unsigned adds;
  unsigned shows;
};
// The two words of a row can differ, so a shown word need not read back the same. ShowFontBox
// alone ticks the font box, which reads back as ShowCharBox, ShowInfoText and the two side bearing
// flags, without ShowFontBox.
const FlagBox flagBoxes[] = {
    {&Ui::QVYRCharSettingsSetup::m_image_checkbox, Settings::ShowImage | Settings::ShowFilled | Settings::ShowSmoothFill,
     Settings::ShowImage},
    {&Ui::QVYRCharSettingsSetup::m_outline_checkbox, Settings::ShowOutline, Settings::ShowOutline},
    {&Ui::QVYRCharSettingsSetup::m_points_checkbox, Settings::ShowPoints, Settings::ShowPoints},
    {&Ui::QVYRCharSettingsSetup::m_numbers_checkbox, Settings::ShowNumbers, Settings::ShowNumbers},
    {&Ui::QVYRCharSettingsSetup::m_fontbox_checkbox,
     Settings::ShowCharBox | Settings::ShowInfoText | Settings::ShowSideBearings | Settings::ShowVerticalSideBearings,
     Settings::ShowFontBox | Settings::ShowCharBox | Settings::ShowAdvanceBox | Settings::ShowSideBearings |
         Settings::ShowVerticalSideBearings},
    {&Ui::QVYRCharSettingsSetup::m_adsc_checkbox, Settings::ShowAscender | Settings::ShowDescender,
     Settings::ShowAscender | Settings::ShowDescender},
    {&Ui::QVYRCharSettingsSetup::m_typoadsc_checkbox, Settings::ShowTypoAscender | Settings::ShowTypoDescender,
     Settings::ShowTypoAscender | Settings::ShowTypoDescender},
    {&Ui::QVYRCharSettingsSetup::m_winadsc_checkbox, Settings::ShowWinAscender | Settings::ShowWinDescender,
     Settings::ShowWinAscender | Settings::ShowWinDescender},
    {&Ui::QVYRCharSettingsSetup::m_hinting_checkbox, Settings::ShowHinting, Settings::ShowHinting},
};

using ColorSlot = void (QVYRCharSettingsSetup::*)();
// Pairs a button with the slot its click calls; the constructor makes the connections.
struct ColorButton {
  QPushButton* Ui::QVYRCharSettingsSetup::*button;
  ColorSlot slot;
};
// The order is shared with buttonColorIndex and with the numbers in the select slots. Row 4, the
// soft anchor point, goes with entry 4 there and with buttons[4], so a new or moved row has to be
// changed in all three places.
const ColorButton colorButtons[QVYRCharSettingsSetup::buttonCount] = {
    {&Ui::QVYRCharSettingsSetup::m_image_color_button, &QVYRCharSettingsSetup::select_image_color},
    {&Ui::QVYRCharSettingsSetup::m_contour_color_button, &QVYRCharSettingsSetup::select_contour_color},
    {&Ui::QVYRCharSettingsSetup::m_start_point_color_button, &QVYRCharSettingsSetup::select_start_point_color},
    {&Ui::QVYRCharSettingsSetup::m_anchor_point_color_button, &QVYRCharSettingsSetup::select_anchor_point_color},
    {&Ui::QVYRCharSettingsSetup::m_soft_anchor_point_color_button,
     &QVYRCharSettingsSetup::select_soft_anchor_point_color},
    {&Ui::QVYRCharSettingsSetup::m_control_point_color_button, &QVYRCharSettingsSetup::select_control_point_color},
    {&Ui::QVYRCharSettingsSetup::m_point_number_color_button, &QVYRCharSettingsSetup::select_point_number_color},
    {&Ui::QVYRCharSettingsSetup::m_side_bearings_color_button, &QVYRCharSettingsSetup::select_side_bearings_color},
    {&Ui::QVYRCharSettingsSetup::m_base_line_color_button, &QVYRCharSettingsSetup::select_base_line_color},
    {&Ui::QVYRCharSettingsSetup::m_adsc_color_button, &QVYRCharSettingsSetup::select_adsc_color},
    {&Ui::QVYRCharSettingsSetup::m_typoadsc_color_button, &QVYRCharSettingsSetup::select_typoadsc_color},
    {&Ui::QVYRCharSettingsSetup::m_winadsc_color_button, &QVYRCharSettingsSetup::select_winadsc_color},
    {&Ui::QVYRCharSettingsSetup::m_charbox_color_button, &QVYRCharSettingsSetup::select_charbox_color},
    {&Ui::QVYRCharSettingsSetup::m_infotext_color_button, &QVYRCharSettingsSetup::select_infotext_color},
    {&Ui::QVYRCharSettingsSetup::m_selection_color_button, &QVYRCharSettingsSetup::select_selection_color},
};
}  // namespace

// Lists 15 of the 21 colours. Those left out have no button, and displaySettings leaves them as
// they are in the caller's object.
const int QVYRCharSettingsSetup::buttonColorIndex[buttonCount] = {
    Settings::ImageColor,        Settings::OutlineColor,     Settings::StartPointColor,
    Settings::AnchorPointColor,  Settings::SoftAnchorPointColor, Settings::ControlPointColor,
    Settings::PointNumberColor,  Settings::SideBearingsColor, Settings::BaselineColor,
    Settings::AscDscColor,       Settings::TypoAscDscColor,  Settings::WinAscDscColor,
    Settings::CharBoxColor,      Settings::InfoTextColor,    Settings::SelectionColor};

QVYRCharSettingsSetup::QVYRCharSettingsSetup(QWidget* parent, Qt::WindowFlags windowFlags)
    : QWidget(parent, windowFlags) {
  // Creates the widgets, so it has to run before the loop reads the button pointers.
  setupUi(this);
  for (int i = 0; i < buttonCount; ++i) {
    QPushButton* button = this->*colorButtons[i].button;
    buttons[size_t(i)] = button;
    // Most styles paint no background for a flat button. Filling it automatically with the
    // palette's button colour is what makes it a colour swatch.
    button->setFlat(true);
    button->setAutoFillBackground(true);
    connect(button, &QPushButton::clicked, this, colorButtons[i].slot);
  }
}

unsigned QVYRCharSettingsSetup::showFlags() const {
  // This flag has no check box and is set in every composed word.
  unsigned word = Settings::ShowPlaceholder;
  for (const FlagBox& f : flagBoxes)
    if ((this->*f.box)->isChecked()) word |= f.adds;
  return word;
}

bool QVYRCharSettingsSetup::setShowFlags(unsigned word) {
  // Compares with the word the boxes compose now, not with the one given last. A word without
  // ShowPlaceholder can therefore never match, and the answer is true even if no box changes.
  if (showFlags() == word) return false;
  // One matching bit is enough: ShowAscender alone ticks the ascender and descender box, and
  // showFlags then returns both bits.
  for (const FlagBox& f : flagBoxes) (this->*f.box)->setChecked((word & f.shows) != 0);
  return true;
}

void QVYRCharSettingsSetup::setDisplaySettings(const QVYRCharDisplaySettings& settings) {
  setShowFlags(settings.showFlags());
  for (int i = 0; i < buttonCount; ++i) setButtonColor(buttons[size_t(i)], settings.color(buttonColorIndex[i]));
}

void QVYRCharSettingsSetup::displaySettings(QVYRCharDisplaySettings& settings) const {
  settings.setShowFlags(showFlags());
  // The colours are read back from the buttons themselves; the page keeps no other copy of them.
  for (int i = 0; i < buttonCount; ++i) settings.setColor(buttonColorIndex[i], buttonColor(buttons[size_t(i)]));
}

// The palette is where a button's colour is stored, so this and setButtonColor must use the same
// role. Without a button the default palette answers.
QColor QVYRCharSettingsSetup::buttonColor(const QPushButton* button) {
  const QPalette palette = button ? button->palette() : QPalette();
  return palette.color(QPalette::Active, QPalette::Button);
}

bool QVYRCharSettingsSetup::setButtonColor(QPushButton* button, const QColor& color) {
  if (!button || buttonColor(button) == color) return false;
  QPalette palette = button->palette();
  palette.setColor(QPalette::Active, QPalette::Button, color);
  // Set for the inactive group too, so the swatch keeps its colour when the window loses focus.
  // buttonColor reads the active group only.
  palette.setColor(QPalette::Inactive, QPalette::Button, color);
  button->setPalette(palette);
  return true;
}

void QVYRCharSettingsSetup::chooseColor(QPushButton* button) {
  if (!button) return;
  // A cancelled question answers the starting value, so the colour stays.
  const QRgb chosen = QVYRPrompt::instance().getRgba(buttonColor(button).rgba(), nullptr);
  // fromRgba keeps the alpha value, which the QColor constructor taking a QRgb would ignore. An
  // unchanged colour stops in setButtonColor without touching the palette.
  setButtonColor(button, QColor::fromRgba(chosen));
}

// The number in each of these slots is the button's row in colorButtons, so clicking the first
// row's button edits buttons[0], which displaySettings writes to ImageColor.
void QVYRCharSettingsSetup::select_image_color() { chooseColor(buttons[0]); }
void QVYRCharSettingsSetup::select_contour_color() { chooseColor(buttons[1]); }
void QVYRCharSettingsSetup::select_start_point_color() { chooseColor(buttons[2]); }
void QVYRCharSettingsSetup::select_anchor_point_color() { chooseColor(buttons[3]); }
void QVYRCharSettingsSetup::select_soft_anchor_point_color() { chooseColor(buttons[4]); }
void QVYRCharSettingsSetup::select_control_point_color() { chooseColor(buttons[5]); }
void QVYRCharSettingsSetup::select_point_number_color() { chooseColor(buttons[6]); }
void QVYRCharSettingsSetup::select_side_bearings_color() { chooseColor(buttons[7]); }
void QVYRCharSettingsSetup::select_base_line_color() { chooseColor(buttons[8]); }
void QVYRCharSettingsSetup::select_adsc_color() { chooseColor(buttons[9]); }
void QVYRCharSettingsSetup::select_typoadsc_color() { chooseColor(buttons[10]); }
void QVYRCharSettingsSetup::select_winadsc_color() { chooseColor(buttons[11]); }
void QVYRCharSettingsSetup::select_charbox_color() { chooseColor(buttons[12]); }
void QVYRCharSettingsSetup::select_infotext_color() { chooseColor(buttons[13]); }
void QVYRCharSettingsSetup::select_selection_color() { chooseColor(buttons[14]); }
