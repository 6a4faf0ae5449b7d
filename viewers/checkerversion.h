// The "Version" page of the consistency checker: the version of 'head', the
// three CFF version entries and every name ID 5 record side by side, each in
// an editor bound to the font's nodes.
#pragma once

#include <cstdint>
#include <vector>

#include "nodes/xnode.h"
#include "viewers/forms/OTFCheckerVersion.h"
#include "viewers/otfdisplay.h"

class QLabel;
class QLineEdit;
class QVYRffOTF;

class OTFCheckerVersion : public OTFDisplay, public Ui::OTFCheckerVersion {
  Q_OBJECT

 public:
  explicit OTFCheckerVersion(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // One label and editor per name ID 5 record; rows are kept when a font
  // has fewer records and used again later.
  struct VersionRow {
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    int32_t record = -1;
  };
  const std::vector<VersionRow>& versionRows() const { return rows; }
  int32_t rowsInUse() const { return inUse; }

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int fontIndex);
  // Follows changes of the 'name' table.
  void watchFormat() override;

 private:
  // Finds the name ID 5 records again; true when the rows moved.
  bool collectRecords();
  void showRows();
  void bindEditors(bool bind);

  QVYRffXNode names;
  std::vector<VersionRow> rows;
  int32_t inUse = 0;
};
