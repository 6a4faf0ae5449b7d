// The GPOS adjustment lookup views of the layout viewer's Image page. Both
// lay every value record of every subtable of a single or pair adjustment
// lookup out on one scroll bar and bind the current record's glyph, class and
// adjustment fields to line editors. OTFGPOSDisplay1 draws the glyph (pair)
// on a glyph text line, once unadjusted in grey and once adjusted in black;
// OTFGPOSDisplay3 draws a single adjustment on a glyph text view, unadjusted
// in red and adjusted in green beside or below it. The two share one ppem.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "nodes/xnode.h"
#include "viewers/forms/OTFGPOSDisplay1.h"
#include "viewers/forms/OTFGPOSDisplay3.h"
#include "viewers/lookupdisplay.h"
#include "viewers/selectionhelpers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QVYRffFile;

// The record state and reading both views share; the views differ in how
// they draw and in when they choose the writing direction.
struct GposAdjustmentRecords {
  // The form widgets the records are bound to (both forms name them alike).
  struct Widgets {
    QLabel* subtitle = nullptr;
    QScrollBar* scrollBar = nullptr;
    QRadioButton* horizontal = nullptr;
    QRadioButton* vertical = nullptr;
    QComboBox* combo[2] = {};
    QLabel* glyphLabel[2] = {};
    QLineEdit* glyphEdit[2] = {};
    // XPlacement, YPlacement, XAdvance, YAdvance.
    QLabel* valueLabel[2][4] = {};
    QLineEdit* valueEdit[2][4] = {};
    QGroupBox* glyph2Group = nullptr;
  };

  // A glyph or class of -1 is not set.
  static constexpr int32_t none = -1;

  int32_t posFormat = 0;
  int32_t glyph1 = none;
  int32_t class1 = none;
  int32_t valueFormat = 0;
  int32_t value1[4] = {0, 0, 0, 0};
  int32_t glyph2 = none;
  int32_t class2 = none;
  int32_t valueFormat2 = 0;
  int32_t value2[4] = {0, 0, 0, 0};
  int32_t currentRow = 0;
  QVYRffXNode valueList;
  QVYRffXNode coverage;
  QVYRffXNode classDef1;
  QVYRffXNode classDef2;
  GlyphList class1Glyphs;
  GlyphList class2Glyphs;
  // (subtable row, value row) per value record of the lookup.
  std::vector<std::pair<int32_t, int32_t>> entries;

  // Selects every subtable in turn and lists its value rows.
  void buildEntries(OTFLookupDisplay* view, const char* context);
  // The references and value formats of subtable row s; an unsupported
  // format is reported as a note.
  void selectSubtable(OTFLookupDisplay* view, int s, const char* context);
  // Entry n's row and subtable; the row is checked against the value list
  // when check is set.
  void selectEntry(OTFLookupDisplay* view, int n, bool check, const char* context);
  // Glyphs, classes and both value records of the current row.
  void readRecords(OTFLookupDisplay* view);
  // Vertical when only Y values are set.
  bool verticalWriting(int lookupType) const;
  void setWritingDirection(const Widgets& w, int lookupType) const;
  // Refills the class combos and binds the editors below file.
  void rebindEditors(QWidget* view, const Widgets& w, int lookupType, QVYRffFile* file, uint32_t fontIndex);
  QString subtitle(int position, int lookupType, const char* context) const;
  bool hasRecord() { return valueList.isList() && currentRow != none; }
};

class OTFGPOSDisplay1 : public OTFLookupDisplay, public Ui::OTFGPOSDisplay1 {
  Q_OBJECT

 public:
  explicit OTFGPOSDisplay1(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGPOSDisplay1() override;

  void setLookup(QVYRffNode* lookup) override;
  bool canShowLookup() override;
  void syncSettings(bool save) override;

  const GposAdjustmentRecords& records() const { return state; }

 public slots:
  void watchFormat() override;
  void setAdjustment(int position);
  void setPixelPerEm(int ppem);
  void setVerticalWriting(bool vertical);
  void selectClass1Glyph(int index);
  void selectClass2Glyph(int index);

 private:
  void redraw();
  void updateSubtitle();

  GposAdjustmentRecords state;
  GposAdjustmentRecords::Widgets widgets;
};

class OTFGPOSDisplay3 : public OTFLookupDisplay, public Ui::OTFGPOSDisplay3 {
  Q_OBJECT

 public:
  explicit OTFGPOSDisplay3(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGPOSDisplay3() override;

  void setLookup(QVYRffNode* lookup) override;
  bool canShowLookup() override;
  void syncSettings(bool save) override;

  const GposAdjustmentRecords& records() const { return state; }

  uint32_t showFlags = 0xA400A1;
  QColor referenceColor{255, 0, 0, 192};
  QColor adjustedColor{0, 128, 32, 192};

 public slots:
  void watchFormat() override;
  void setAdjustment(int position);
  void setVerticalWriting(bool vertical);
  void selectClass1Glyph(int index);
  void selectClass2Glyph(int index);
  void updateTextView();

 private:
  GposAdjustmentRecords state;
  GposAdjustmentRecords::Widgets widgets;
  int32_t position = GposAdjustmentRecords::none;
};
