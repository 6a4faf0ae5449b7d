// The page that shows and edits one set of glyph display settings: nine
// check boxes for the show flags and fifteen flat colour buttons. The
// preferences dialog shows it for the foreground and the background
// character; the page keeps no record of its own.
#pragma once

#include <QWidget>

#include <array>

#include "glypheditor/QVYRCharSettingsSetup.h"
#include "outlinemodel/chardisplay.h"

class QPushButton;

class QVYRCharSettingsSetup : public QWidget, public Ui::QVYRCharSettingsSetup {
  Q_OBJECT

 public:
  static constexpr int buttonCount = 15;
  // The display colour each button edits, in button order.
  static const int buttonColorIndex[buttonCount];

  explicit QVYRCharSettingsSetup(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // Shows the set's flags and the colours of the fifteen buttons.
  void setDisplaySettings(const QVYRCharDisplaySettings& settings);
  // Writes the page's word and button colours into the set; the six colours
  // without a button keep their values.
  void displaySettings(QVYRCharDisplaySettings& settings) const;

  // The word composed from the check boxes, always with ShowPlaceholder.
  unsigned showFlags() const;
  // Sets the boxes from a word unless they compose it already (then false).
  bool setShowFlags(unsigned flags);

  QPushButton* colorButton(int position) const { return buttons[size_t(position)]; }
  // The button's Active Button colour (a default palette's without button).
  static QColor buttonColor(const QPushButton* button);
  // True when the button took a colour different from its own.
  static bool setButtonColor(QPushButton* button, const QColor& color);
  // Asks the user for a colour with alpha, starting from the button's;
  // cancelling keeps the colour.
  void chooseColor(QPushButton* button);

 public slots:
  void select_image_color();
  void select_contour_color();
  void select_start_point_color();
  void select_anchor_point_color();
  void select_soft_anchor_point_color();
  void select_control_point_color();
  void select_point_number_color();
  void select_side_bearings_color();
  void select_base_line_color();
  void select_adsc_color();
  void select_typoadsc_color();
  void select_winadsc_color();
  void select_charbox_color();
  void select_infotext_color();
  void select_selection_color();

 private:
  std::array<QPushButton*, buttonCount> buttons{};
};
