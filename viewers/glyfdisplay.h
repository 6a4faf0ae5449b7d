// The glyph viewer: one glyph of one font in the large glyph display, with
// its overlays, its code in a chosen encoding (a 'cmap' subtable, the CID
// mapping or the plain glyph index), editors bound to its bounding box,
// metrics and name, the 'cmap' code panel and glyph printing.
//
// In encoding mode the viewer keeps its own copy of the encoding's mapping;
// the code edit, the selector edit and the scroll bar address the rows of
// that copy. In glyph-index mode no copy is held and they address glyph ids.
#pragma once

#include <cstdint>
#include <memory>

#include "fontlib/cmap.h"
#include "viewers/forms/OTFGlyfDisplay.h"
#include "viewers/otfdisplay.h"

class QLineEdit;
class QVYRValidator;
class QVYRffFile;
class QVYRffOTF;
class OTFFontDisplay;

class OTFGlyfDisplay : public OTFDisplay, public Ui::OTFGlyfDisplay {
  Q_OBJECT

 public:
  explicit OTFGlyfDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGlyfDisplay() override;

  void syncSettings(bool save) override;

  // The state the slots work on, for hosts and tests.
  bool encodingMode() const { return mappings != nullptr; }
  int rowCount() const { return mappingCount; }
  const CmapMapping* rows() const { return mappings.get(); }
  int pendingTask() const { return editTask; }
  uint32_t pendingCode() const { return editCode; }
  int pendingGid() const { return editGid; }
  int pendingRow() const { return editRow; }
  uint32_t currentGid() const;
  QVYRffFile* fontFile() const;
  uint fontIndex() const;
  uint32_t encodingIndex() const;
  // The subtable's row in the font's "cmap/List", -1 when there is none.
  int cmapRow() const;
  // The code and selector the print shows (noindex when the scroll bar's
  // row is not the glyph's).
  uint32_t mappedCode() const;
  uint32_t mappedVarsel() const;
  // Recomputes the pending mapping edit from the glyph on show and the
  // code edit's text; the slots run it after every change of either.
  void updateMappingTask();

 signals:
  void focusChanged(bool in);
  void takeNode(QVYRffFile* file, const char* path);
  void gidChanged(int gid);

 public slots:
  void setFocus();
  void watchFormat(const char* path);
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int index);
  void setCharInfo(int gid);
  void setCodeIndex(int index);
  void updateCode();
  void useCmapSubtable(int entry);
  void editMapping();
  void copyViewOptions(OTFFontDisplay* viewer);
  void print();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void resetCodeGidCombo(QVYRffFile* file, uint fontIndex, const QString& text);
  void updateCodeValidator();
  void updateVarselEdit();
  void updateGidRange();
  void blockCodeSignals(bool on);
  void bindGlyphEditors();
  uint32_t parseValue(QVYRValidator* validator, QLineEdit* edit, bool* ok) const;
  uint32_t parseCode(bool* ok) const;
  uint32_t parseVarsel(bool* ok) const;
  void showValue(uint32_t value, QVYRValidator* validator, QLineEdit* edit);
  void showCode(uint32_t code);
  void showVarsel(uint32_t selector);
  void freeMappings();

  bool trueTypeOutlines = false;
  bool cidKeyed = false;
  std::unique_ptr<CmapMapping[]> mappings;
  int mappingCount = 0;
  int codeWidth = 4;
  int varselWidth = 0;
  int gidWidth = 2;
  bool isCmap = true;
  QVYRValidator* codeValidator = nullptr;
  QVYRValidator* varselValidator = nullptr;
  uint32_t editCode = 0;
  int editGid = 0;
  int editRow = -1;
  int editTask = 0;
};
