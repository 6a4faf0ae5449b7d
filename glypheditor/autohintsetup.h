// The "Autohinting" preferences page: the autohinting parameters in check
// boxes (one per flag bit), three number fields and eleven pairs of key
// character fields (code point and glyph index).
#pragma once

#include <QWidget>

#include <array>

#include "nodes/autohintparams.h"

class QCheckBox;
class QLineEdit;

class QVYRAutohintingSetup : public QWidget {
  Q_OBJECT

 public:
  static constexpr int flagCount = 5;

  explicit QVYRAutohintingSetup(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void setParameters(const QVYRAutohintingParameters& params);
  // The record as the page shows it; a field whose text does not read as a
  // number keeps the value last shown.
  void parameters(QVYRAutohintingParameters& params) const;

  QCheckBox* flagBox(int i) const { return flagBoxes[size_t(i)]; }
  QLineEdit* bodySizeField() const { return bodyField; }
  QLineEdit* stemToleranceField() const { return toleranceField; }
  QLineEdit* stemLengthField() const { return lengthField; }
  QLineEdit* unicodeField(int i) const { return codeFields[size_t(i)]; }
  QLineEdit* gidField(int i) const { return gidFields[size_t(i)]; }

 private:
  std::array<QCheckBox*, flagCount> flagBoxes{};
  QLineEdit* bodyField = nullptr;
  QLineEdit* toleranceField = nullptr;
  QLineEdit* lengthField = nullptr;
  std::array<QLineEdit*, QVYRAutohintingParameters::keyCount> codeFields{};
  std::array<QLineEdit*, QVYRAutohintingParameters::keyCount> gidFields{};
  // What was shown last, so that untouched fields give back exact values.
  QVYRAutohintingParameters shown{1000};
};
