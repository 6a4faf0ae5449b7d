// The page that shows and edits one set of glyph display settings: check
// boxes for the show flags and one flat colour button per editable colour.
#pragma once

#include <QWidget>

#include <array>

#include "glypheditor/chardisplay.h"

class QCheckBox;
class QPushButton;

class QVYRCharSettingsSetup : public QWidget {
  Q_OBJECT

 public:
  static constexpr int buttonCount = 15;
  // The colour each button edits, in button order.
  static const int buttonColorIndex[buttonCount];

  explicit QVYRCharSettingsSetup(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void setDisplaySettings(const QVYRCharDisplaySettings& settings);
  // Stores the page's show flags and its button colours; the colours that
  // have no button keep their values.
  void displaySettings(QVYRCharDisplaySettings& settings) const;

  // The word composed from the check boxes (always with the placeholder bit).
  unsigned showFlags() const;
  bool setShowFlags(unsigned flags);

  QPushButton* colorButton(int position) const { return buttons[size_t(position)]; }
  static QColor buttonColor(const QPushButton* button);
  static bool setButtonColor(QPushButton* button, const QColor& color);
  // Lets the user pick a colour (alpha allowed) for a button.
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
  static constexpr int boxCount = 9;
  std::array<QCheckBox*, boxCount> boxes{};
  std::array<QPushButton*, buttonCount> buttons{};
};
