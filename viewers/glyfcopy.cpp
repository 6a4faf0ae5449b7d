// Glyph copy between fonts: the checks, the glyph's name, its copy through a
// private clipboard, its components appended first and renumbered, the paste,
// the Unicode mappings and the target's statistics, all as node edits.
#include "viewers/glyfcopy.h"

#include <QCoreApplication>
#include <QObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/cmapnode.h"
#include "document/mainnode.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/glyf.h"
#include "fontlib/maxpstats.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/selection.h"
#include "nodes/xnode.h"

namespace {

constexpr uint32_t noindex = 0xFFFFFFFFu;

// The copy's texts stand under the glyph copy tool's context in the translation files.
struct CopyText {
  Q_DECLARE_TR_FUNCTIONS(OTFGlyfCopyTool)
};

QString hexCode(uint32_t code) { return QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')); }

QVYRffFile* fileOf(QVYRffXNode ref) { return qobject_cast<QVYRffFile*>(ref.node()); }

// The option words of a file, put back as they were when the scope ends: the
// copy sets its own words only for the time it needs them.
class OptionWords {
 public:
  explicit OptionWords(QVYRffFile* file) : f(file), words(file ? file->options() : QByteArray()) {}
  ~OptionWords() {
    if (!f) return;
    f->clearOptions();
    for (const QByteArray& w : words.split(','))
      if (!w.isEmpty()) f->addOption(w.constData());
  }
  OptionWords(const OptionWords&) = delete;
  OptionWords& operator=(const OptionWords&) = delete;

 private:
  QVYRffFile* f;
  QByteArray words;
};

// Signals of a file node blocked while a few values of one edit are written.
class BlockSignals {
 public:
  explicit BlockSignals(QVYRffXNode file) : n(file.node()), was(n ? n->blockSignals(true) : false) {}
  ~BlockSignals() {
    if (n) n->blockSignals(was);
  }
  BlockSignals(const BlockSignals&) = delete;
  BlockSignals& operator=(const BlockSignals&) = delete;

 private:
  QVYRffNode* n;
  bool was;
};

// "glyf/List" below a font's main node, else "CFF /GlyphInfo".
QVYRffXNode glyphTableOf(const QVYRffXNode& main) {
  QVYRffXNode table = main.child("glyf/List");
  if (!table.isList()) table = main.child("CFF /GlyphInfo");
  return table;
}

QByteArray nodePath(QVYRffXNode ref) {
  QVYRffNode* n = ref.node();
  return n ? n->path() : QByteArray();
}

// Everything one call of the copy shares with the copies of its components.
struct CopyRun {
  QVYRffXNode source, target;
  uint32_t sourceFont = 0, targetFont = 0;
  QVYRffXNode sourceMain, targetMain, sourceTable, targetTable;
  bool sameTable = false;
  bool targetTrueType = false;
  // The glyph goes with its component records: a TrueType target of the
  // source's em. A target of another em re-encodes the glyph from its
  // drawing, which the components left behind in the source cannot give.
  bool keepComposites = false;
  bool targetCid = false;
  bool copyInstructions = false;
  // Source glyphs whose copy is under way, against cyclic composites.
  QSet<uint32_t> inProgress;
};

// The direct components of a source glyph (TrueType fonts only).
std::vector<uint32_t> componentsOf(CopyRun& run, uint32_t gid) {
  std::vector<uint32_t> gids;
  QVYRffXNode components = run.sourceTable.child(int(gid), "glyphData/Components");
  const int n = components.rowCount();
  for (int i = 0; i < n; ++i) gids.push_back(uint32_t(components.valueInt(i, "glyphindex")));
  return gids;
}

// How many glyphs the copy of gid appends before gid itself: every component
// anew, nested ones first. A failure text for a cycle or a nesting past the
// limit, found before anything is appended.
QString countComponentCopies(CopyRun& run, uint32_t gid, int depth, uint32_t* count) {
  if (depth > glyfcopy::kMaxComponentDepth)
    return CopyText::tr("component nesting of GID %1 deeper than %2 levels").arg(gid).arg(glyfcopy::kMaxComponentDepth);
  if (run.inProgress.contains(gid)) return CopyText::tr("GID %1 is a component of itself").arg(gid);
  run.inProgress.insert(gid);
  QString result;
  for (uint32_t c : componentsOf(run, gid)) {
    result = countComponentCopies(run, c, depth + 1, count);
    if (!result.isEmpty()) break;
    ++*count;
    if (*count > 0xFFFFu) {
      result = CopyText::tr("GID %1 needs more than 65535 component copies").arg(gid);
      break;
    }
  }
  run.inProgress.remove(gid);
  return result;
}

// The name block of the clipboard's name entry: length byte and characters.
QByteArray nameBlock(const QByteArray& name) {
  QByteArray block;
  block.append(char(uint8_t(name.size())));
  block.append(name);
  return block;
}

// Removes target rows first..last again (glyphs this call appended).
void removeAppended(CopyRun& run, uint32_t first) {
  const int count = run.targetTable.rowCount();
  if (int64_t(first) >= count) return;
  QVYRffSelection sel(nodePath(run.targetTable).constData(), first, uint32_t(count - 1));
  run.target.removeSelection(sel, QVYRffNode::FixupAll, true);
}

// The copy of one glyph with its components; depth counts the nesting.
QString copyOne(CopyRun& run, uint32_t sourceGid, uint32_t targetGid, int depth);

QString pasteGlyph(CopyRun& run, QVYRClipboard* clip, uint32_t targetGid, const QByteArray& name, int32_t fd) {
  const uint32_t count = uint32_t(run.targetTable.rowCount());
  const uint32_t row = targetGid == noindex ? count : targetGid;
  const QByteArray path = nodePath(run.targetTable);
  QVYRffSelection sel(path.constData(), row, row);
  if (run.targetTrueType) {
    run.target.pasteSelection(clip, sel, QVYRffNode::FixupAll, true);
  } else {
    run.target.pasteSelection(clip, sel, QVYRffNode::FixupCounts, false);
    if (run.targetTable.selectRow(int(row))) {
      BlockSignals blocked(run.target);
      run.targetTable.setValueText(int(row), "id", QString::fromLatin1(name), true);
      if (fd != 0) run.targetTable.setValueInt(int(row), "iFD", fd, true);
    }
    run.target.fixupSelection(sel, QVYRffNode::FixupAll, true);
  }
  const uint32_t now = uint32_t(run.targetTable.rowCount());
  if (now != (targetGid == noindex ? count + 1 : count)) return CopyText::tr("copy clipboard to target GID %1 failed").arg(row);
  return QString();
}

QString copyOne(CopyRun& run, uint32_t sourceGid, uint32_t targetGid, int depth) {
  const bool append = targetGid == noindex;
  const uint32_t targetCount = uint32_t(run.targetTable.rowCount());
  const bool withComponents = run.keepComposites && !run.sameTable;
  const std::vector<uint32_t> components = withComponents ? componentsOf(run, sourceGid) : std::vector<uint32_t>();

  // FD index: kept within one CID-keyed font.
  int32_t fd = 0;
  if (run.sameTable && otfIsCID(run.sourceMain.node(), 0)) fd = run.sourceTable.valueInt(int(sourceGid), "iFD");

  // Target name, from the index the glyph gets after its components.
  QByteArray name;
  if (append && run.targetCid) {
    const int rows = run.targetTable.rowCount();
    if (rows > 0) {
      static const QRegularExpression cid(QStringLiteral("^CID([0-9]+)$"));
      const QRegularExpressionMatch m = cid.match(run.targetTable.valueText(rows - 1, "id"));
      bool ok = false;
      const qulonglong last = m.hasMatch() ? m.captured(1).toULongLong(&ok, 10) : 0;
      if (ok) name = "CID" + QByteArray::number(last + 1);
    }
  } else if (append) {
    uint32_t appendedFirst = 0;
    if (withComponents) {
      const QString cycle = countComponentCopies(run, sourceGid, depth, &appendedFirst);
      if (!cycle.isEmpty()) return cycle;
    }
    name = "GID" + QByteArray::number(qulonglong(targetCount) + appendedFirst);
  } else if (QVYRffOTFMainNode* font = qobject_cast<QVYRffOTFMainNode*>(run.targetMain.node())) {
    // A CFF glyph's name is its row's id, renamed or not since the font was
    // read; the font's names come from the stored table.
    if (!run.targetTrueType)
      name = run.targetTable.valueText(int(targetGid), "id").toLatin1();
    else if (const char* current = font->glyphName(targetGid))
      name = current;
    if (withComponents) {
      uint32_t appended = 0;
      const QString cycle = countComponentCopies(run, sourceGid, depth, &appended);
      if (!cycle.isEmpty()) return cycle;
    }
  }
  if (name.isEmpty()) return CopyText::tr("missing target CFF glyph id");
  if (name.size() > 255) return CopyText::tr("target glyph name of %1 bytes longer than 255 bytes").arg(name.size());

  // The glyph in the source's form, with the option words of this copy.
  QVYRClipboard clip;
  {
    QVYRffFile* sourceFile = fileOf(run.source);
    OptionWords kept(sourceFile);
    if (sourceFile) {
      sourceFile->clearOptions();
      if (!run.copyInstructions) sourceFile->addOption("grxnohints");
      if (!run.keepComposites) sourceFile->addOption("grxnocomposite");
    }
    run.source.copySelection(&clip, QVYRffSelection(nodePath(run.sourceTable).constData(), sourceGid, sourceGid));
  }
  if (clip.isEmpty()) return CopyText::tr("copy source GID %1 to clipboard failed").arg(sourceGid);

  // Name entry: the target name in place of the source's.
  const unsigned nameEntry = otfIsTrueType(run.sourceMain.node(), 0) ? 4u : 2u;
  const QByteArray entryName(clip.name(nameEntry) ? clip.name(nameEntry) : "");
  const QByteArray block = nameBlock(name);
  clip.setEntry(block.constData(), int(block.size()), entryName.constData(), nameEntry);

  // Components, appended anew and renumbered in the clipboard's glyph data.
  const uint32_t firstAppended = targetCount;
  QString result;
  if (withComponents) {
    run.inProgress.insert(sourceGid);
    for (size_t i = 0; i < components.size() && result.isEmpty(); ++i) {
      result = copyOne(run, components[i], noindex, depth + 1);
      if (!result.isEmpty()) break;
      const uint32_t appended = uint32_t(run.targetTable.rowCount()) - 1;
      uint8_t *glyph = nullptr, *loca = nullptr;
      int glyphSize = 0, locaSize = 0;
      clip.data(&glyph, &glyphSize, 2);
      clip.data(&loca, &locaSize, 1);
      // The glyph's own length from the long offsets of the copied range.
      uint32_t length = uint32_t(std::max(glyphSize, 0));
      if (loca && locaSize >= 8) {
        const uint32_t start = SfntGetULong(loca), end = SfntGetULong(loca + 4);
        if (start <= end && end <= length) length = end - start;
      }
      if (!glyph || SfntSetGlyfComponentGid(glyph, length, uint32_t(i), uint16_t(appended)) != SFNT_OK)
        result = CopyText::tr("update component %1 GID to %2 failed").arg(i).arg(components[i]);
    }
    run.inProgress.remove(sourceGid);
  }
  if (result.isEmpty()) result = pasteGlyph(run, &clip, targetGid, name, fd);
  // Nothing of a failed copy stays behind: its components go again.
  if (!result.isEmpty() && withComponents) removeAppended(run, firstAppended);
  return result;
}

}  // namespace

QString copyGlyph(const QVYRffXNode& sourceRef, uint32_t sourceFontIndex, const QVYRffXNode& targetRef,
                  uint32_t targetFontIndex, uint32_t sourceGid, uint32_t targetGid, uint32_t unicode,
                  bool copyInstructions, bool updateTables) {
  CopyRun run;
  run.source = sourceRef;
  run.target = targetRef;
  run.sourceFont = sourceFontIndex;
  run.targetFont = targetFontIndex;
  run.copyInstructions = copyInstructions;
  run.sourceMain = otfMainNodeRef(run.source, sourceFontIndex);
  run.targetMain = otfMainNodeRef(run.target, targetFontIndex);

  // The checks, in order; nothing has changed when one fails.
  if (!run.source.isValid()) return CopyText::tr("empty source file node");
  if (!run.target.isValid()) return CopyText::tr("empty target file node");
  if (run.target.isReadOnly()) return CopyText::tr("no write permission for target file node");
  if (!run.sourceMain.isValid()) return CopyText::tr("missing source OTF main node");
  if (!run.targetMain.isValid()) return CopyText::tr("missing target OTF main node");
  run.sourceTable = glyphTableOf(run.sourceMain);
  run.targetTable = glyphTableOf(run.targetMain);
  if (!run.sourceTable.isList()) return CopyText::tr("missing source 'glyf' or 'CFF ' table");
  if (!run.targetTable.isList()) return CopyText::tr("missing target 'glyf' or 'CFF ' table");
  if (sourceGid == noindex || sourceGid >= uint32_t(run.sourceTable.rowCount()))
    return CopyText::tr("invalid source glyph index %1").arg(sourceGid);
  if (targetGid != noindex && targetGid >= uint32_t(run.targetTable.rowCount()))
    return CopyText::tr("invalid target glyph index %1").arg(targetGid);
  run.sameTable = run.sourceTable.node() == run.targetTable.node();
  if (run.sameTable && targetGid != noindex && sourceGid == targetGid && copyInstructions)
    return CopyText::tr("refused to copy GID %1 to itself").arg(sourceGid);
  auto* sourceFont = qobject_cast<QVYRffOTFMainNode*>(run.sourceMain.node());
  if (run.sameTable && targetGid != noindex && sourceFont && sourceFont->usesComponent(sourceGid, targetGid))
    return CopyText::tr("cannot copy GID %1 to GID %2 which is a component of GID %1").arg(sourceGid).arg(targetGid);

  auto* targetFont = qobject_cast<QVYRffOTFMainNode*>(run.targetMain.node());
  const uint32_t format = targetFont ? targetFont->outlineFormat() : 0;
  run.targetTrueType = (format & QVYRffOTFMainNode::TrueTypeOutlines) && !(format & QVYRffOTFMainNode::NoOutlines);
  run.targetCid = (format & QVYRffOTFMainNode::CidKeyed) && !(format & QVYRffOTFMainNode::NoOutlines);
  bool sourceEm = false, targetEm = false;
  const int em = run.sourceMain.valueInt("head/Struct/unitsPerEm", &sourceEm);
  const bool sameEm = em == run.targetMain.valueInt("head/Struct/unitsPerEm", &targetEm) && sourceEm && targetEm;
  run.keepComposites = run.targetTrueType && (run.sameTable || sameEm);

  QString result = copyOne(run, sourceGid, targetGid, 0);
  if (!result.isEmpty()) return result;

  const uint32_t gid = targetGid == noindex ? uint32_t(run.targetTable.rowCount() - 1) : targetGid;
  // The glyph stays when a mapping step fails; the text says where it is.
  result = addCmapFormat12Subtable(run.target, targetFontIndex, unicode);
  if (result.isEmpty() && unicode != 0) result = addUnicodeCmapEntries(run.target, targetFontIndex, unicode, gid);
  if (!result.isEmpty()) return CopyText::tr("%1 (the glyph was copied to GID %2)").arg(result).arg(gid);

  const bool sameFile = run.source.owner() == run.target.owner();
  if (updateTables && (!sameFile || targetGid != noindex)) {
    if (copyInstructions) {
      const QVYRffXNode targetMaxp = run.targetMain.child("maxp/Struct");
      const QVYRffXNode sourceMaxp = run.sourceMain.child("maxp/Struct");
      for (const char* name :
           {"maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs", "maxStackElements"})
        raiseMaxpValue(targetMaxp, sourceMaxp, name);
    }
    result = updateFontStatistics(run.targetMain);
  }
  return result;
}

QString addCmapFormat12Subtable(const QVYRffXNode& file, uint32_t fontIndex, uint32_t code) {
  if (code <= 0xFFFF) return QString();
  QVYRffXNode target(file);
  QVYRffXNode list = otfMainNodeRef(target, fontIndex).child("cmap/List");
  auto* subtables = qobject_cast<QVYRffCmapSubList*>(list.node());
  const CmapTable* table = subtables ? subtables->table() : nullptr;
  if (!table || SfntCmapFindUcs4Subtbl(table) >= 0) return QString();
  const int32_t bmp = SfntCmapFindBmpSubtbl(table);
  const int rows = list.rowCount();
  if (bmp < 0 || bmp >= rows) return QString();
  const QByteArray path = nodePath(list);
  const QVYRffSelection sel(path.constData(), uint32_t(bmp), uint32_t(bmp));
  target.growSelection(sel, QVYRffNode::FixupCounts, false);
  if (list.rowCount() != rows + 1)
    return CopyText::tr("failed to create new format 12 'cmap' subtable for unicode %1%2").arg("0x", hexCode(code));
  {
    BlockSignals blocked(target);
    list.setValueInt(bmp + 1, "platformID", 3, true);
    list.setValueInt(bmp + 1, "encodingID", 10, true);
    list.setValueInt(bmp + 1, "format", 12, true);
  }
  target.fixupSelection(sel, QVYRffNode::FixupAll, true);
  QVYRApplication::message(CopyText::tr("[NOTE] 'cmap' subtable %1=3 %2=10 %3=12 created for unicode %4%5 > 0xffff.")
                               .arg("platformID", "encodingID", "format", "0x", hexCode(code)),
                           true);
  return QString();
}

QString addUnicodeCmapEntries(const QVYRffXNode& file, uint32_t fontIndex, uint32_t code, uint32_t gid) {
  QVYRffXNode target(file);
  QVYRffXNode list = otfMainNodeRef(target, fontIndex).child("cmap/List");
  QString result;
  for (int i = 0; i < list.rowCount() && result.isEmpty(); ++i) {
    const int platform = list.valueInt(i, "platformID");
    const int encoding = list.valueInt(i, "encodingID");
    if (SfntCmapIsUnicode(uint16_t(platform), uint16_t(encoding)))
      result = addCmapEntry(target, fontIndex, i, code, gid);
  }
  return result;
}

QString addCmapEntry(const QVYRffXNode& file, uint32_t fontIndex, int row, uint32_t code, uint32_t gid) {
  QVYRffXNode target(file);
  QVYRffXNode list = otfMainNodeRef(target, fontIndex).child("cmap/List");
  const int format = list.valueInt(row, "format");
  // A subtable takes only codes and glyph indices its format can hold:
  // byte codes and glyphs in format 0, 16-bit codes in formats 2, 4 and 6,
  // none in the variation sequences of format 14.
  uint32_t largestCode = 0xFFFFFFFFu, largestGid = 0xFFFF;
  switch (format) {
    case 0:
      largestCode = 0xFF;
      largestGid = 0xFF;
      break;
    case 2:
    case 4:
    case 6:
      largestCode = 0xFFFF;
      break;
    case 14:
      return QString();
    default:
      break;
  }
  if (code > largestCode || gid > largestGid) return QString();
  QVYRffXNode codes = list.child(row, "GlyphMapping");
  auto* codeList = qobject_cast<QVYRffCmapCodeList*>(codes.node());
  int count = 0;
  CmapMapping* mappings = codeList ? codeList->mappings(&count) : nullptr;
  if (!mappings) return QString();
  const int32_t at = SfntCmapFindCode(code, count, mappings);
  if (at >= 0) {
    codes.setValueInt(at, "GID", int(gid), true);
    return QString();
  }
  const QByteArray path = nodePath(codes);
  const QVYRffSelection sel(path.constData());
  target.growSelection(sel, QVYRffNode::FixupCounts, false);
  if (codes.rowCount() != count + 1) return CopyText::tr("failed to add new code/GID entry at 'cmap' subtable #%1").arg(row);
  {
    BlockSignals blocked(target);
    codes.setValueInt(0, "Code", int(code), true);
    codes.setValueInt(0, "GID", int(gid), true);
  }
  target.fixupSelection(sel, QVYRffNode::FixupAll, true);
  return QString();
}

QString updateFontStatistics(const QVYRffXNode& mainNode) {
  QVYRffXNode ref(mainNode);
  auto* font = qobject_cast<QVYRffOTFMainNode*>(ref.node());
  if (!font) return QString();
  int32_t values[MAXPSTAT_COUNT], sources[MAXPSTAT_COUNT];
  MaxpStatisticsInit(values, sources);
  {
    // The statistics of the glyphs as they are, without autohinting.
    QVYRffFile* file = qobject_cast<QVYRffFile*>(font->rootNode());
    OptionWords kept(file);
    if (file) file->clearOptions();
    font->computeMaxpStatistics(values, sources);
  }
  SfntPrintMaxpStatistics(values, sources);
  std::fflush(stdout);
  return updateFontBounds(ref, values, sources);
}

QString updateFontBounds(const QVYRffXNode& mainNode, const int32_t* values, const int32_t* sources) {
  QVYRffXNode main(mainNode);
  auto write = [&](const char* path, std::initializer_list<std::pair<const char*, int>> fields, bool real) {
    QVYRffXNode table = main.child(path);
    if (!table.isValid()) return;
    for (const auto& [name, index] : fields) {
      if (sources[index] < 0) continue;
      if (!table.findNode(name)) continue;
      if (real)
        table.setValueDouble(name, values[index], true);
      else
        table.setValueInt(name, values[index], true);
    }
  };
  write("head/Struct",
        {{"xMin", MAXPSTAT_X_MIN}, {"yMin", MAXPSTAT_Y_MIN}, {"xMax", MAXPSTAT_X_MAX}, {"yMax", MAXPSTAT_Y_MAX}},
        false);
  write("CFF /FontInfo",
        {{"FontBBox.left", MAXPSTAT_X_MIN},
         {"FontBBox.bottom", MAXPSTAT_Y_MIN},
         {"FontBBox.right", MAXPSTAT_X_MAX},
         {"FontBBox.top", MAXPSTAT_Y_MAX}},
        true);
  write("hhea/Struct",
        {{"advanceWidthMax", MAXPSTAT_ADVANCE_WIDTH_MAX},
         {"minLeftSideBearing", MAXPSTAT_MIN_LEFT_SIDE_BEARING},
         {"minRightSideBearing", MAXPSTAT_MIN_RIGHT_SIDE_BEARING},
         {"xMaxExtent", MAXPSTAT_X_MAX_EXTENT}},
        false);
  write("vhea/Struct",
        {{"advanceHeightMax", MAXPSTAT_ADVANCE_HEIGHT_MAX},
         {"minTopSideBearing", MAXPSTAT_MIN_TOP_SIDE_BEARING},
         {"minBottomSideBearing", MAXPSTAT_MIN_BOTTOM_SIDE_BEARING},
         {"yMaxExtent", MAXPSTAT_Y_MAX_EXTENT}},
        false);
  write("maxp/Struct",
        {{"maxPoints", MAXPSTAT_MAX_POINTS},
         {"maxContours", MAXPSTAT_MAX_CONTOURS},
         {"maxCompositePoints", MAXPSTAT_MAX_COMPOSITE_POINTS},
         {"maxCompositeContours", MAXPSTAT_MAX_COMPOSITE_CONTOURS},
         {"maxZones", MAXPSTAT_MAX_ZONES},
         {"maxTwilightPoints", MAXPSTAT_MAX_TWILIGHT_POINTS},
         {"maxStorage", MAXPSTAT_MAX_STORAGE},
         {"maxFunctionDefs", MAXPSTAT_MAX_FUNCTION_DEFS},
         {"maxInstructionDefs", MAXPSTAT_MAX_INSTRUCTION_DEFS},
         {"maxStackElements", MAXPSTAT_MAX_STACK_ELEMENTS},
         {"maxSizeOfInstructions", MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS},
         {"maxComponentElements", MAXPSTAT_MAX_COMPONENTS},
         {"maxComponentDepth", MAXPSTAT_MAX_COMPONENT_RECURSION}},
        false);
  return QString();
}

void raiseMaxpValue(const QVYRffXNode& targetMaxp, const QVYRffXNode& sourceMaxp, const char* name) {
  QVYRffXNode target(targetMaxp), source(sourceMaxp);
  bool ok = false;
  const int wanted = source.valueInt(name, &ok);
  if (!ok) return;
  const int now = target.valueInt(name, &ok);
  if (ok && now < wanted) target.setValueInt(name, wanted, true);
}
