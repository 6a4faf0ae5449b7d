// Glyph display setup page: show-flag check boxes and colour buttons.
#include "glypheditor/charsetup.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct FlagBox {
  const char* object;
  const char* caption;
  bool checked;
  unsigned adds;
  unsigned shows;
};
const FlagBox flagBoxes[] = {
    {"m_image_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Image"), true, 0x60001, 0x1},
    {"m_outline_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Outline"), false, 0x2, 0x2},
    {"m_points_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Points"), false, 0x4, 0x4},
    {"m_numbers_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Indices"), false, 0x8, 0x8},
    {"m_fontbox_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Box"), true, 0xC0A0, 0xC070},
    {"m_adsc_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "hhea asc/dsc"), true, 0x300, 0x300},
    {"m_typoadsc_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "typo asc/dsc"), false, 0xC00, 0xC00},
    {"m_winadsc_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "win asc/dsc"), false, 0x3000, 0x3000},
    {"m_hinting_checkbox", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Hints"), false, 0x400000, 0x400000},
};
constexpr unsigned placeholderFlag = 0x800000;

struct ColorRow {
  const char* label;
  const char* caption;
  const char* button;
  int row;
  int column;
};
const ColorRow colorRows[QVYRCharSettingsSetup::buttonCount] = {
    {"m_image_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Image"), "m_image_color_button", 0, 0},
    {"m_contour_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Outline"), "m_contour_color_button", 1, 0},
    {"m_start_point_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Start Points"),
     "m_start_point_color_button", 2, 0},
    {"m_anchor_point_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Anchor Points"),
     "m_anchor_point_color_button", 4, 0},
    {"m_soft_anchor_point_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Soft Anchors"),
     "m_soft_anchor_point_color_button", 5, 0},
    {"m_control_point_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Control Points"),
     "m_control_point_color_button", 6, 0},
    {"m_point_number_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Point Indices"),
     "m_point_number_color_button", 7, 0},
    {"m_side_bearings_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Side Bearings"),
     "m_side_bearings_color_button", 2, 2},
    {"m_base_line_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Base Line"), "m_base_line_color_button",
     4, 2},
    {"m_adsc_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "hhea asc/dsc"), "m_adsc_color_button", 5, 2},
    {"m_typoadsc_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "typo asc/dsc"), "m_typoadsc_color_button",
     6, 2},
    {"m_winadsc_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "win asc/dsc"), "m_winadsc_color_button", 7,
     2},
    {"m_charbox_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Box"), "m_charbox_color_button", 0, 2},
    {"m_infotext_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Info Text"), "m_infotext_color_button", 1,
     2},
    {"m_selection_color_label", QT_TRANSLATE_NOOP("QVYRCharSettingsSetup", "Selection"), "m_selection_color_button",
     8, 0},
};
}  // namespace

const int QVYRCharSettingsSetup::buttonColorIndex[buttonCount] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 17};

QVYRCharSettingsSetup::QVYRCharSettingsSetup(QWidget* parent, Qt::WindowFlags windowFlags)
    : QWidget(parent, windowFlags) {
  if (objectName().isEmpty()) setObjectName("QVYRCharSettingsSetup");
  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  outer->addLayout(row);

  auto* flagsGroup = new QGroupBox(tr("Show Flags"), this);
  flagsGroup->setObjectName("m_showflags_groupbox");
  auto* flagsLayout = new QVBoxLayout(flagsGroup);
  flagsLayout->setSpacing(6);
  for (int i = 0; i < boxCount; ++i) {
    auto* box = new QCheckBox(tr(flagBoxes[i].caption), flagsGroup);
    box->setObjectName(flagBoxes[i].object);
    box->setChecked(flagBoxes[i].checked);
    flagsLayout->addWidget(box);
    boxes[size_t(i)] = box;
  }
  flagsLayout->addStretch();
  row->addWidget(flagsGroup, 1);

  auto* colorsGroup = new QGroupBox(tr("Colors"), this);
  colorsGroup->setObjectName("m_colors_groupbox");
  auto* grid = new QGridLayout(colorsGroup);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  using Slot = void (QVYRCharSettingsSetup::*)();
  static const Slot pickers[buttonCount] = {
      &QVYRCharSettingsSetup::select_image_color,         &QVYRCharSettingsSetup::select_contour_color,
      &QVYRCharSettingsSetup::select_start_point_color,   &QVYRCharSettingsSetup::select_anchor_point_color,
      &QVYRCharSettingsSetup::select_soft_anchor_point_color, &QVYRCharSettingsSetup::select_control_point_color,
      &QVYRCharSettingsSetup::select_point_number_color,  &QVYRCharSettingsSetup::select_side_bearings_color,
      &QVYRCharSettingsSetup::select_base_line_color,     &QVYRCharSettingsSetup::select_adsc_color,
      &QVYRCharSettingsSetup::select_typoadsc_color,      &QVYRCharSettingsSetup::select_winadsc_color,
      &QVYRCharSettingsSetup::select_charbox_color,       &QVYRCharSettingsSetup::select_infotext_color,
      &QVYRCharSettingsSetup::select_selection_color};
  for (int i = 0; i < buttonCount; ++i) {
    const ColorRow& r = colorRows[i];
    auto* label = new QLabel(tr(r.caption), colorsGroup);
    label->setObjectName(r.label);
    auto* button = new QPushButton(colorsGroup);
    button->setObjectName(r.button);
    button->setFlat(true);
    button->setAutoFillBackground(true);
    grid->addWidget(label, r.row, r.column);
    grid->addWidget(button, r.row, r.column + 1);
    connect(button, &QPushButton::clicked, this, pickers[i]);
    buttons[size_t(i)] = button;
  }
  row->addWidget(colorsGroup, 3);
  outer->addStretch();
}

unsigned QVYRCharSettingsSetup::showFlags() const {
  unsigned word = placeholderFlag;
  for (int i = 0; i < boxCount; ++i)
    if (boxes[size_t(i)]->isChecked()) word |= flagBoxes[i].adds;
  return word;
}

bool QVYRCharSettingsSetup::setShowFlags(unsigned word) {
  if (showFlags() == word) return false;
  for (int i = 0; i < boxCount; ++i) boxes[size_t(i)]->setChecked((word & flagBoxes[i].shows) != 0);
  return true;
}

void QVYRCharSettingsSetup::setDisplaySettings(const QVYRCharDisplaySettings& settings) {
  setShowFlags(settings.showFlags());
  for (int i = 0; i < buttonCount; ++i) setButtonColor(buttons[size_t(i)], settings.color(buttonColorIndex[i]));
}

void QVYRCharSettingsSetup::displaySettings(QVYRCharDisplaySettings& settings) const {
  settings.setShowFlags(showFlags());
  for (int i = 0; i < buttonCount; ++i) settings.setColor(buttonColorIndex[i], buttonColor(buttons[size_t(i)]));
}

QColor QVYRCharSettingsSetup::buttonColor(const QPushButton* button) {
  const QPalette palette = button ? button->palette() : QPalette();
  return palette.color(QPalette::Active, QPalette::Button);
}

bool QVYRCharSettingsSetup::setButtonColor(QPushButton* button, const QColor& color) {
  if (!button || buttonColor(button) == color) return false;
  QPalette palette = button->palette();
  palette.setColor(QPalette::Active, QPalette::Button, color);
  palette.setColor(QPalette::Inactive, QPalette::Button, color);
  button->setPalette(palette);
  return true;
}

void QVYRCharSettingsSetup::chooseColor(QPushButton* button) {
  if (!button) return;
  const QColor start = buttonColor(button);
  const QColor chosen = QColorDialog::getColor(start, nullptr, QString(), QColorDialog::ShowAlphaChannel);
  if (chosen.isValid()) setButtonColor(button, chosen);
}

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
