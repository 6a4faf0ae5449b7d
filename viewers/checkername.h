// The "Name" page of the consistency checker: walks the 'name' records one at
// a time and judges name IDs 2, 4, 5, 6 and 7 against the naming guidelines;
// the text can be corrected and applied, checked again or skipped.
#pragma once

#include <QString>

#include <cstdint>

#include "nodes/xnode.h"
#include "viewers/forms/OTFCheckerName.h"
#include "viewers/otfdisplay.h"

class QVYRffOTF;

class OTFCheckerName : public OTFDisplay, public Ui::OTFCheckerName {
  Q_OBJECT

 public:
  explicit OTFCheckerName(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The record on show, -1 for none.
  int32_t currentRecord() const { return current; }
  // The verdict of the last check and whether the next walk past the last
  // record starts again from record 0.
  bool recordFits() const { return fits; }
  bool wrapArmed() const { return wrap; }

 public slots:
  // Stores the edited text and shows the record again ("Check" after an edit).
  void changeCheckCurrentName();
  // "Apply": stores the edited text and walks on from the next record.
  void changeCheckNextName();
  // "Check": the edited text first; a record that fits walks on.
  void checkChangeCurrentName();
  // "Skip": the next record, and on from there while records fit.
  void checkChangeNextName();
  void setCurrentName(int n);
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int fontIndex);
  void setTextChanged();
  void watchFormat() override;

 private:
  int recordCount();
  // Shows record n and checks it; sound: beep when it does not fit.
  void showRecord(int n, bool sound);
  // The walk of "Check" and "Skip" as one loop: advance first or not.
  void walk(bool advance);
  // Writes the editor's text into the current record; false when nothing
  // could be written (no record, or a record or font that cannot be changed).
  bool storeCurrentText();
  bool canStore();
  void checkNameRecord();
  // The text of the first record with these four IDs; empty and *found
  // false when there is none.
  QString findNameString(int platformID, int encodingID, int languageID, int nameID, bool* found = nullptr);
  void beep();

  int32_t current = -1;
  QVYRffXNode names;
  QVYRffXNode macStyle;
  QVYRffXNode fsSelection;
  QVYRffXNode usWeightClass;
  QVYRffXNode usWidthClass;
  QVYRffXNode italicAngle;
  bool fits = true;
  bool wrap = false;
  // Set while the page writes its own text, whose change it shows itself.
  bool storing = false;
};
