// The "Autohinting" preferences page: the autohinting parameters in five
// flag check boxes, three number edits (stem tolerance, stem length, body
// size) and eleven key slots, each with a code-point and a glyph-id edit.
#pragma once

#include <QWidget>

#include <array>

#include "glypheditor/QVYRAutohintingSetup.h"
#include "nodes/autohintparams.h"

class QVYRLineEdit;
class QVYRValidator;

class QVYRAutohintingSetup : public QWidget, public Ui::QVYRAutohintingSetup {
  Q_OBJECT

 public:
  static constexpr int keyCount = QVYRAutohintingParameters::keyCount;

  explicit QVYRAutohintingSetup(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // Shows a record: the flags, the three numbers and the key slots.
  void setParameters(const QVYRAutohintingParameters& params);
  // Replaces the record's fields by the page's; a field whose text does not
  // read keeps the record's value.
  void getParameters(QVYRAutohintingParameters& params) const;

  // The word of the five check boxes (bits 0x01 to 0x10).
  int flags() const;
  // Ticks the boxes from the word's five bits; false when they show it already.
  bool setFlags(unsigned flags);

  // The value the edit's format reads from its text, else current.
  double editDouble(const QVYRLineEdit* edit, double current) const;
  int editInteger(const QVYRLineEdit* edit, int current) const;
  // Shows the value in the edit's format as its reset text; true when the
  // text changed. Nothing for an edit without a format.
  bool setEditDouble(QVYRLineEdit* edit, double value);
  bool setEditInteger(QVYRLineEdit* edit, int value);

  // The edits of key slot i.
  QVYRLineEdit* unicodeEdit(int i) const { return unicodeEdits[size_t(i)]; }
  QVYRLineEdit* gidEdit(int i) const { return gidEdits[size_t(i)]; }

 private:
  QVYRValidator* codePointFormat = nullptr;
  QVYRValidator* glyphIdFormat = nullptr;
  QVYRValidator* numberFormat = nullptr;
  std::array<QVYRLineEdit*, keyCount> unicodeEdits{};
  std::array<QVYRLineEdit*, keyCount> gidEdits{};
};
