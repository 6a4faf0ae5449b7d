// The glyph copy tool: a source glyph of one open font goes into another (or
// the same) open font, in place of a target glyph or as a new last glyph,
// with a Unicode code and optionally its instructions. Both sides show their
// glyph in a cell with a scroll bar over the font's glyphs, a GID edit and a
// Unicode edit that follow each other; the tool follows the application's
// list of open files.
#pragma once

#include <cstdint>

#include "viewers/forms/OTFGlyfCopyTool.h"
#include "viewers/otfdisplay.h"

class QVYRValidator;
class QVYRffFile;
class QVYRffOTF;
class QVYRffOTFMainNode;

class OTFGlyfCopyTool : public OTFDisplay, public Ui::OTFGlyfCopyTool {
  Q_OBJECT

 public:
  explicit OTFGlyfCopyTool(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFGlyfCopyTool() override;

  void syncSettings(bool save) override;

  QVYRffOTF* sourceFile() const;
  QVYRffOTF* targetFile() const;
  QVYRffOTF* sourceFileAt(int item) const;
  QVYRffOTF* targetFileAt(int item) const;
  uint32_t sourceFontIndex() const;
  uint32_t targetFontIndex() const;
  uint32_t sourceGID() const;
  uint32_t targetGID() const;
  uint32_t sourceUnicode() const;
  uint32_t targetUnicode() const;
  void showSourceUnicode(uint32_t code);
  void showTargetUnicode(uint32_t code);
  void selectSourceGlyph(uint32_t gid, bool showCode);
  void selectTargetGlyph(uint32_t gid, bool showCode);
  void watchSourceFile(bool on);
  void watchTargetFile(bool on);

  // The value types of the edits: each side has its own Unicode type.
  const QVYRValidator* sourceUnicodeType() const { return sourceUnicodeValidator; }
  const QVYRValidator* targetUnicodeType() const { return targetUnicodeValidator; }

 public slots:
  void apply();
  void fitTargetToSourceFont(bool on);
  void selectSourceGID();
  void selectSourceUnicode();
  void selectTargetGID();
  void selectTargetUnicode();
  void updateFontCombos();
  void updateSourceTTCCombo(int item);
  void updateTargetTTCCombo(int item);
  void updateSourceScroll(int fontIndex);
  void updateTargetScroll(int fontIndex);
  void updateSourceCharWidget(int value);
  void updateTargetCharWidget(int value);
  void updateSupersedeMode(bool on);
  void watchSourceFormat(const char* path);
  void watchTargetFormat(const char* path);

 private:
  QVYRValidator* sourceUnicodeValidator = nullptr;
  QVYRValidator* targetUnicodeValidator = nullptr;
  QVYRValidator* gidValidator = nullptr;
  QVYRffOTFMainNode* sourceMainNode = nullptr;
  QVYRffOTFMainNode* targetMainNode = nullptr;
  QMetaObject::Connection sourceWatch, targetWatch;
  // Set while a copy runs: its many single changes are followed once, after it.
  bool copying = false;
};
