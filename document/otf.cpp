// The font document: load road, child node, save road and rename.
#include "document/otf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <cstdlib>
#include <cstring>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/tabnode.h"
#include "document/ttcnodes.h"
#include "fontlib/basics.h"
#include "grx/grx.h"
#include "nodes/application.h"
#include "nodes/autohintparams.h"
#include "nodes/filekind.h"
#include "nodes/list.h"
#include "nodes/value.h"
#include "outline/kxb.h"

namespace {

constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');
constexpr uint32_t kHhea = SFNT_TAG('h', 'h', 'e', 'a');
constexpr uint32_t kMaxp = SFNT_TAG('m', 'a', 'x', 'p');

// Null covers three cases alike: no node, nothing at the path, or something there that is not a
// value. Callers then turn to the stored table bytes.
QVYRffValue* valueBelow(QVYRffNode* node, const char* relativePath) {
  return node ? qobject_cast<QVYRffValue*>(node->findNode(relativePath)) : nullptr;
}

// Gives the entry only if its bytes are in memory and at least minLength long. Callers rely on
// this to read and write fixed offsets without further checks.
TDEntry* storedTable(SfntFont* font, uint32_t tag, uint32_t minLength) {
  TDEntry* e = nullptr;
  if (!font || !font->header || !SfntFindTable(font, tag, &e)) return nullptr;
  return e->data && e->length >= minLength ? e : nullptr;
}

}  // namespace

QVYRffOTF::QVYRffOTF(const QString& path, int access) : QVYRffFile(path, access) {
  load();
  // The child node is made at once (its tables are not read), so that a
  // save through the file's commit always reaches the save road.
  ensureLoaded();
}

QVYRffOTF::~QVYRffOTF() { clear(); }

// Returns -1 when the document is no collection, which differs from a collection with 0 fonts.
// Other methods test for a negative count to tell the two kinds of file apart.
int QVYRffOTF::ttcFontCount() const { return ttc && ttc->header ? int(ttc->header->numFonts) : -1; }

// Node names count from 1, so index 0 of a collection is "/TTC/OTF1". The index is widened before
// 1 is added, so the highest 32-bit index cannot wrap to "OTF0". For a single font the index is
// ignored.
QVYRffOTFMainNode* QVYRffOTF::fontNode(uint32_t fontIndex) {
  if (ttcFontCount() < 0) return qobject_cast<QVYRffOTFMainNode*>(findNode("/OTF"));
  const QByteArray p = "/TTC/OTF" + QByteArray::number(qulonglong(fontIndex) + 1);
  return qobject_cast<QVYRffOTFMainNode*>(findNode(p.constData()));
}

// ---- load road ----------------------------------------------------------------

SfntStatus QVYRffOTF::load() {
  // The previous font goes first, so a file of unknown kind or a failed read never leaves the old
  // one behind. Stamp and counter are renewed whatever the outcome.
  freeFontData();
  const int kind = QVYRff::fileType(filePath());
  SfntStatus status = SFNT_ERR_BAD_DATA;
  if (kind == FileKind::Sfnt)
    status = readSfnt();
  else if (kind == FileKind::Collection)
    status = readTTC();
  setFileType(kind);
  loadSaveStamp = std::time(nullptr);
  loadSaveCount = nextLoadSaveVersion();
  return status;
}

int32_t QVYRffOTF::nextLoadSaveVersion() {
  // Above 1, the version of a glyph without font, and shared by every
  // document, so no two loads or saves anywhere get the same number.
  static int32_t last = 1;
  // Incremented before it is returned, so the first load or save gets 2.
  return ++last;
}

SfntStatus QVYRffOTF::readSfnt() {
  const SfntStatus status = SfntRead(&single, localPath());
  if (status) {
    QVYRApplication::message(tr("[ERROR] SfntRead() failed with error code %1.").arg(status), true);
    QVYRApplication::message(tr("[ERROR] Failed to read sfnt font file \"%1\".").arg(filePath()), true);
  }
  // Done after a failed read too, so that the tree is rebuilt from what the document now holds and
  // not from the font it held before.
  invalidateChildren();
  resetChangedFlag();
  return status;
}

SfntStatus QVYRffOTF::readTTC() {
  // The tables stay shared as read; a font gets its own copy of a table
  // only when that table changes (ensureOwnTable), so opening copies nothing.
  const SfntStatus status = TTCRead(&ttc, localPath());
  if (status) {
    QVYRApplication::message(tr("[ERROR] TTCRead() or TTCUnShare() failed with error code %1.").arg(status), true);
    QVYRApplication::message(tr("[ERROR] Failed to read TTC font file \"%1\".").arg(filePath()), true);
  }
  invalidateChildren();
  resetChangedFlag();
  return status;
}

// For a collection the tables are freed while the collection can still lead to them, then the
// collection itself. The pointers are null afterwards, so a second call does nothing.
void QVYRffOTF::freeFontData() {
  if (single) SfntFree(&single);
  if (ttc) {
    TTCFreeTables(ttc);
    TTCFree(&ttc);
  }
  single = nullptr;
  ttc = nullptr;
}

// Call this before changing table bytes in place: in a collection the same buffer may serve
// several fonts. A single font, a null font or one that is not in the collection needs no copy and
// returns SFNT_OK.
SfntStatus QVYRffOTF::ensureOwnTable(SfntFont* font, uint32_t tag) {
  if (!ttc || !ttc->header || !font) return SFNT_OK;
  // The unsharing call wants the font's index, so the font is looked up by its pointer.
  for (uint32_t i = 0; i < ttc->header->numFonts && i < MAXTTFS; ++i) {
    if (ttc->header->fonts[i] != font) continue;
    const SfntStatus status = TTCUnShareTable(ttc, i, tag);
    if (status)
      QVYRApplication::message(tr("[ERROR] TTCRead() or TTCUnShare() failed with error code %1.").arg(status), true);
    return status;
  }
  return SFNT_OK;
}

// In a collection the buffer is freed only when no font uses it any more. The caller must
// therefore have taken it out of its own table entry first, or that use keeps it alive.
void QVYRffOTF::releaseTableBytes(SfntFont* font, uint8_t* data) {
  if (!ttc) {
    SfntReleaseTableData(font, data);
    return;
  }
  if (data && TTCBufferUsers(ttc, data) == 0) SfntFreeTableData(data);
}

bool QVYRffOTF::tableShared(SfntFont* font, uint32_t tag) const {
  TDEntry* e = nullptr;
  if (!ttc || !font || !SfntFindTable(font, tag, &e) || !e->data) return false;
  // The font's own use counts as one, so only a count of 2 or more means that another table entry
  // has the same bytes.
  return TTCBufferUsers(ttc, e->data) > 1;
}

// An existing font or collection node is kept and given the current data, so pointers to it
// survive a reload. With neither a font nor a collection loaded, no child remains.
void QVYRffOTF::updateChildren() {
  markChildrenStale();
  if (single) {
    if (auto* font = child<QVYRffOTFMainNode>("OTF")) {
      font->setSfntFont(single);
      keepChild(font);
    } else {
      // Reached when no child of that name has the expected class. One of another class is removed
      // so that the name is free; deleting null does nothing.
      delete child("OTF");
      new QVYRffOTFMainNode(single, this, "OTF", 0);
    }
  } else if (ttc) {
    if (auto* node = child<QVYRffTTCMainNode>("TTC")) {
      node->setCollection(ttc);
      keepChild(node);
    } else {
      delete child("TTC");
      new QVYRffTTCMainNode(ttc, this, 0);
    }
  }
  deleteStaleChildren();
}

// The nodes go before the font data because they hold pointers into it. Afterwards the document
// has no font, and updateChildren() makes no new child until load() has run again.
void QVYRffOTF::deleteChildren() {
  QVYRffNode::deleteChildren();
  freeFontData();
}

// ---- save road --------------------------------------------------------------------

qint64 QVYRffOTF::currentLongDateTime() {
  // LONGDATETIME counts seconds from 1904; all 64 bits are kept.
  return QDateTime::currentDateTime().toSecsSinceEpoch() + 2082844800LL;
}

// Gives each font in the file the present time, except where the user entered a date. It runs
// before the tables are committed, so that a changed head node is converted with the new value.
void QVYRffOTF::stampModified() {
  const qint64 now = currentLongDateTime();
  // A single font counts as one here, as ttcFontCount() is -1 for it and the loop would not run.
  const int n = ttcFontCount() < 0 ? 1 : ttcFontCount();
  for (int i = 0; i < n; ++i) {
    QVYRffOTFMainNode* font = fontNode(uint32_t(i));
    if (!font || font->isModifiedByUser()) continue;
    if (QVYRffValue* modified = valueBelow(font, "head/Struct/modified")) {
      modified->setLongValue(now);
      // Clears the mark so that the stamp is not taken for a date typed by the user, which the
      // next save would then leave alone.
      font->setModifiedByUser(false);
    } else if (ensureOwnTable(font->sfntFont(), kHead) == SFNT_OK) {
      TDEntry* head = storedTable(font->sfntFont(), kHead, SFNT_HEAD_MIN_LENGTH);
      // The length check covers the 8 bytes written at 28. The font must own the table before its
      // bytes are overwritten; if it cannot, this font is left without a new stamp.
      if (!head || SfntOwnTable(font->sfntFont(), head)) continue;
      // Without a parsed head the stamp goes into the stored bytes.
      SfntPutULong(uint32_t(quint64(now) >> 32), head->data + 28);
      // Lower half of the 64-bit time; the upper half went to offset 28, so the field fills bytes
      // 28 to 35.
      SfntPutULong(uint32_t(quint64(now)), head->data + 32);
    }
  }
}

// Counts only while commit() walks the tree; a table that fails to convert at another time does
// not affect a later save.
void QVYRffOTF::noteTableCommitFailure(QVYRffOTFTabNode*) {
  if (committing) ++commitFailures;
}

// True means that the document has noted the node and will call its finishCommit() once the file
// is written. False tells the caller that no save is running. The list uses QPointer, so a node
// deleted in between is skipped.
bool QVYRffOTF::noteTableWritten(QVYRffOTFTabNode* node) {
  if (!committing || !node) return false;
  writtenTables.emplace_back(node);
  return true;
}

void QVYRffOTF::finishWrittenTables(bool written) {
  // Taken out first: finishing a node may notify others.
  std::vector<QPointer<QVYRffOTFTabNode>> nodes;
  nodes.swap(writtenTables);
  // After a failed save the noted nodes are forgotten without finishCommit(), since the file does
  // not hold their data.
  if (!written) return;
  for (const QPointer<QVYRffOTFTabNode>& node : nodes)
    if (node) node->finishCommit();
}

// The save runs in a fixed order: check the target, read the options, stamp the time, let the
// tables convert, then write. A failure on the way sets Status::Failed and returns before the
// changed flag is reset.
void QVYRffOTF::commit() {
  setStatus(Status::Ok);
  // A file that may not be written (made read-only since it was opened, a
  // link that leads nowhere) stops the save before anything changes: no
  // stamp, no temporary file, the edits and the changed flag kept.
  if (QVYRff::saveTarget(filePath()).isEmpty()) {
    setStatus(Status::Failed);
    return;
  }
  // The autohinting option is read from the settings at every save; the
  // maxp statistics it asks for need a font's glyph repository.
  clearOptions();
  QVYRAutohintingParameters params(1000.0);
  params.sync(QStringLiteral("/tool/gedt/func"), false);
  if (params.flags() & QVYRAutohintingParameters::AutohintOnSave) addOption("grxautohint");

  stampModified();
  // Open only during the tree's own commit. In that time table nodes report through
  // noteTableWritten() and noteTableCommitFailure(); count and list start empty for each save.
  committing = true;
  commitFailures = 0;
  writtenTables.clear();
  QVYRffNode::commit();
  committing = false;
  // One table that cannot be converted stops the whole write, so the file on disk never receives a
  // mix of new and outdated tables.
  if (commitFailures) {
    finishWrittenTables(false);
    QVYRApplication::message(tr("[ERROR] %1 table(s) could not be converted; file \"%2\" was not written.")
                                 .arg(commitFailures)
                                 .arg(filePath()),
                             true);
    setStatus(Status::Failed);
    return;
  }
  if (write()) {
    setStatus(Status::Failed);
    return;
  }
  resetChangedFlag();
}

// Writes the font or collection and settles the noted table nodes according to the result. The
// stamp and save counter are renewed after a failed write as well.
SfntStatus QVYRffOTF::write() {
  SfntStatus status = SFNT_OK;
  if (single) {
    status = writeSfnt();
    finishWrittenTables(status == SFNT_OK);
    // The write set head's checkSumAdjustment in the bytes: the head node
    // shows what the file now holds. Other tables are written as their
    // nodes hold them and keep their records.
    QVYRffOTFMainNode* font = status ? nullptr : fontNode(0);
    auto* head = font ? qobject_cast<QVYRffOTFTabNode*>(font->child("head")) : nullptr;
    // Drops the parsed head so that it is read again from the written bytes. A head that still has
    // changes is left alone, since discarding it would lose them.
    if (head && head->isLoaded() && !head->isChanged()) head->discardIntern();
  }
  if (ttc) status = writeTTC();
  loadSaveStamp = std::time(nullptr);
  loadSaveCount = nextLoadSaveVersion();
  return status;
}

// Passes on the values the rest of the tree depends on. A value in the tree wins over the stored
// bytes, as it may be newer; if neither exists, the info field keeps what it had.
void QVYRffOTF::fillFontInfo(SfntFont* font, QVYRffOTFMainNode* node) {
  if (!font || !font->info) return;
  SfntFontInfo* info = font->info;
  if (QVYRffValue* v = valueBelow(node, "head/Struct/modified"))
    info->modified = quint64(v->longValue());
  else if (TDEntry* head = storedTable(font, kHead, SFNT_HEAD_MIN_LENGTH))
    info->modified = (uint64_t(SfntGetULong(head->data + 28)) << 32) | SfntGetULong(head->data + 32);
  if (QVYRffValue* v = valueBelow(node, "hhea/Struct/numberLongMetrics"))
    info->numberLongMetrics = uint16_t(v->intValue());
  else if (TDEntry* hhea = storedTable(font, kHhea, SFNT_HHEA_MIN_LENGTH))
    info->numberLongMetrics = SfntGetUShort(hhea->data + 34);
  if (QVYRffValue* v = valueBelow(node, "maxp/Struct/numGlyphs"))
    info->numGlyphs = uint16_t(v->intValue());
  else if (TDEntry* maxp = storedTable(font, kMaxp, SFNT_MAXP_MIN_LENGTH))
    info->numGlyphs = SfntGetUShort(maxp->data + 4);
}

namespace {

// The reason a save failed, in the user's words, from the system's error of
// the step that failed; empty when no step gave one.
QString writeFailureReason() {
  switch (const int error = SfntWriteError()) {
    case 0: return QString();
    case ENOSPC:
    // A used-up quota is reported like a full disk.
    case EDQUOT: return QCoreApplication::translate("QVYRffOTF", "the disk is full");
    case EROFS: return QCoreApplication::translate("QVYRffOTF", "the file system is read-only");
    case EACCES:
    case EPERM: return QCoreApplication::translate("QVYRffOTF", "access denied: the folder or the file is read-only");
    default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

// "[ERROR] <call> failed with error code <code>", with the reason when the
// system gave one.
QString writeFailureMessage(const char* call, SfntStatus status) {
  const QString reason = writeFailureReason();
  const QString line = QCoreApplication::translate("QVYRffOTF", "[ERROR] %1 failed with error code %2")
                           .arg(QString::fromLatin1(call))
                           .arg(status);
  // The reason is appended after the placeholders are filled, so a percent sign in the system's
  // text is not taken for one. With a reason the line ends like "SfntWrite() failed with error
  // code N: the disk is full."
  return reason.isEmpty() ? line + '.' : line + QStringLiteral(": ") + reason + '.';
}

}  // namespace

// Writes to the path kept in the font record, not to filePath(); setFileName() keeps the two in
// step. Without a path nothing is written and SFNT_ERR_BAD_DATA comes back with no message.
SfntStatus QVYRffOTF::writeSfnt() {
  if (!single || !single->path) return SFNT_ERR_BAD_DATA;
  fillFontInfo(single, fontNode(0));
  const SfntStatus status = SfntWrite(single, single->path);
  if (status) {
    QVYRApplication::message(writeFailureMessage("SfntWrite()", status), true);
    QVYRApplication::message(
        tr("[ERROR] Failed to write OpenType font file \"%1\".").arg(QFile::decodeName(single->path)), true);
  }
  return status;
}

SfntStatus QVYRffOTF::writeTTC() {
  if (!ttc || !ttc->path || !ttc->header) return SFNT_ERR_BAD_DATA;
  const int n = ttcFontCount();
  for (int i = 0; i < n; ++i)
    if (QVYRffOTFMainNode* node = fontNode(uint32_t(i))) fillFontInfo(ttc->header->fonts[i], node);
  // Sharing frees the duplicate buffers: from here on the fonts share the
  // bytes of identical tables again, and a font gets its own copy of a table
  // before that table next changes.
  SfntStatus status = TTCShare(ttc);
  // Skipped when sharing failed, so the file is left alone and the sharing status is the one
  // reported.
  if (!status) status = TTCWrite(ttc, ttc->path);
  finishWrittenTables(status == SFNT_OK);
  // Runs whatever the status, because sharing may already have freed buffers that table nodes
  // still refer to.
  refetchAfterWrite();
  if (status) {
    QVYRApplication::message(writeFailureMessage("TTCShare() or TTCWrite()", status), true);
    QVYRApplication::message(
        tr("[ERROR] Failed to write TrueType font collection file \"%1\".").arg(QFile::decodeName(ttc->path)), true);
  }
  return status;
}

// Lets each font node of the collection fetch its tables again; a font without a node is passed
// over.
void QVYRffOTF::refetchAfterWrite() {
  const int n = ttcFontCount();
  for (int i = 0; i < n; ++i) {
    auto* node = child<QVYRffTTCMainNode>("TTC");
    const QByteArray name = "OTF" + QByteArray::number(i + 1);
    if (auto* font = node ? node->child<QVYRffOTFMainNode>(name.constData()) : nullptr) font->refetchTables();
  }
}

// ---- rename, import, export, dump ----------------------------------------------------

void QVYRffOTF::setFileName(const QString& path) {
  QVYRffFile::setFileName(path);
  // The record keeps its own copy of the path, and that copy decides where the next save goes.
  // Without a loaded font there is nothing more to update.
  char** recordPath = single ? &single->path : ttc ? &ttc->path : nullptr;
  if (!recordPath) return;
  // The path is a C-heap string, so it is released with free() and replaced with strdup(). An
  // empty new name leaves it null, which the write methods answer with SFNT_ERR_BAD_DATA.
  std::free(*recordPath);
  *recordPath = nullptr;
  if (filePath().isEmpty()) return;
  *recordPath = strdup(localPath());
  if (!*recordPath) {
    QVYRApplication::message(tr("[ERROR] Not enough memory for new file name."), true);
    // The file name is emptied too, so that it does not show a path the record lacks. The base
    // method is called by name, which avoids entering this one again.
    QVYRffFile::setFileName(QString());
  }
}

// Works for a single font only; a collection has no child "OTF" and returns false.
bool QVYRffOTF::dumpText(const char* fileName) {
  if (QVYRffNode* font = child("OTF")) return font->dumpText(fileName);
  return false;
}

// The "cha" format fills the document's character layout and needs no font node. All other formats
// go to the first font, also in a collection.
bool QVYRffOTF::importData(const char* path, const char* format) {
  if (format && std::strcmp(format, "cha") == 0) return path ? importCharLayout(path) : false;
  QVYRffOTFMainNode* font = fontNode(0);
  return font ? font->importData(path, format) : false;
}

bool QVYRffOTF::exportData(const char* path, const char* format) {
  QVYRffOTFMainNode* font = fontNode(0);
  return font ? font->exportData(path, format) : false;
}

// ---- glyph interface ----------------------------------------------------------

QVYRffCharLayout* QVYRffOTF::charLayout() {
  // Made on first use and then kept for the life of the document. The clearing and glyph name
  // methods below do not create it.
  if (!layout) layout = std::make_unique<QVYRffCharLayout>();
  return layout.get();
}

bool QVYRffOTF::importCharLayout(const char* path) { return charLayout()->import(path); }

void QVYRffOTF::clearCharLayout() {
  if (layout) layout->clear();
}

const char* QVYRffOTF::layoutGlyphName(uint32_t gid) { return layout ? layout->glyphName(gid) : nullptr; }

QVYRffCmapNode* QVYRffOTF::cmapNode(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  return font ? font->cmapNode() : nullptr;
}

CmapTable* QVYRffOTF::cmapTable(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  return font ? font->cmapTable() : nullptr;
}

uint32_t QVYRffOTF::numGlyphs(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  const int n = font ? font->numGlyphs() : 0;
  return n > 0 ? uint32_t(n) : 0;
}

// Character index and glyph ID are the same number here, so the conversion is only a range check:
// with 100 glyphs, 99 stays 99 and 100 gives noindex. A missing font has 0 glyphs and always gives
// noindex.
uint32_t QVYRffOTF::charIndexOfGid(uint32_t gid, uint32_t fontIndex) {
  return gid < numGlyphs(fontIndex) ? gid : QVYRffFont::noindex;
}

uint32_t QVYRffOTF::gidOfCharIndex(uint32_t charIndex, uint32_t fontIndex) {
  return charIndex < numGlyphs(fontIndex) ? charIndex : QVYRffFont::noindex;
}

QString QVYRffOTF::glyphName(uint32_t gid, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::glyphName(gid, fontIndex);
  return QString::fromLatin1(font->glyphServices()->glyphName(gid));
}

// Adds up one bit for the outline kind and one for vertical metrics: a CFF font with a vmtx table
// gives 0x10012, a TrueType font without one 0x10001.
uint32_t QVYRffOTF::fontFlags(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::fontFlags(fontIndex);
  // The table nodes must exist before the search for "vmtx", or a font not opened yet would seem
  // to have no vertical metrics.
  font->ensureLoaded();
  const bool cff = font->glyphServices()->outlineFormat() & QVYRffOTFMainNode::CffOutlines;
  return 0x10000u + (cff ? 2u : 1u) + (font->child("vmtx") ? 0x10u : 0u);
}

// Builds a path that parseGlyphPath() can take apart again: glyph 7 of the second TrueType font in
// a collection is "/TTC/OTF2/glyf/List#7". Fonts that are not TrueType get the CFF list.
QByteArray QVYRffOTF::glyphPath(uint32_t fontIndex, uint32_t charIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font || charIndex == QVYRffFont::noindex) return QByteArray("");
  const bool trueType = font->glyphServices()->outlineFormat() & QVYRffOTFMainNode::TrueTypeOutlines;
  const QByteArray child = (trueType ? "glyf/List#" : "CFF /List#") + QByteArray::number(charIndex);
  return font->path() + "/" + child;
}

// Reverses glyphPath(): "/TTC/OTF2/glyf/List#7" gives font 1 and glyph 7. The base class runs
// first, and its results stay where the path has no matching part. Either output pointer may be
// null.
void QVYRffOTF::parseGlyphPath(const char* path, uint32_t* fontIndex, uint32_t* charIndex) {
  QVYRffFont::parseGlyphPath(path, fontIndex, charIndex);
  if (!path) return;
  const QString p = QString::fromLatin1(path);
  static const QRegularExpression ttc(QStringLiteral("^/TTC/OTF([0-9]+)"));
  static const QRegularExpression glyph(QStringLiteral("glyf/List(?:#([0-9]+))?|CFF (?:/List#([0-9]+))?"));
  const QRegularExpressionMatch m = ttc.match(p);
  if (m.hasMatch()) {
    bool ok = false;
    const uint number = m.captured(1).toUInt(&ok);
    // Font numbers in paths start at 1, so "OTF0" or a number too large for 32 bits gives noindex
    // and not a wrapped index.
    if (fontIndex) *fontIndex = ok && number != 0 ? number - 1 : QVYRffFont::noindex;
  } else if (p.startsWith(QLatin1String("/OTF"))) {
    if (fontIndex) *fontIndex = 0;
  }
  const QRegularExpressionMatch g = glyph.match(p);
  if (g.hasMatch()) {
    QString capture = g.captured(1);
    // Each alternative of the pattern has its own group, and at most one is filled. If both are
    // empty the path names the list or table without a row, and the glyph becomes noindex.
    if (capture.isEmpty()) capture = g.captured(2);
    bool ok = false;
    const uint number = capture.toUInt(&ok);
    if (charIndex) *charIndex = !capture.isEmpty() && ok ? number : QVYRffFont::noindex;
  }
}

// Tries an embedded bitmap when the flags ask for one and falls back to rendering the outline if
// there is none. A null result means that there is no image to show.
QImage* QVYRffOTF::glyphImage(uint32_t fontIndex, uint32_t charIndex, double pixelWidth, double pixelHeight,
                              double scaleX, double scaleY, unsigned flags, double* offsetX, double* offsetY) {
  QVYRffFont::glyphImage(fontIndex, charIndex, pixelWidth, pixelHeight, scaleX, scaleY, flags, offsetX, offsetY);
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return nullptr;
  QVYRffGlyphServices* glyphs = font->glyphServices();
  // If both flags are set, 0x20000 wins; without either one the bitmap step is skipped.
  const int kind = (flags & 0x20000) ? 5 : (flags & 0x10000) ? 1 : 0;
  if (kind) {
    if (QImage* image = glyphs->bitmapImage(gidOfCharIndex(charIndex, fontIndex), int(pixelWidth),
                                            int(pixelHeight), scaleX, scaleY, offsetX, offsetY, kind))
      return image;
  }
  // FreeType renders from the file on disk, which does not hold an edited
  // glyph: a changed glyph has no image.
  GRX* repository = font->glyphRepository();
  // The range test comes first because the repository takes a signed index, and a larger value
  // would turn negative in the cast.
  if (charIndex > 0x7FFFFFFFu || !grxIndexIsUnchanged(repository, int32_t(charIndex))) return nullptr;
  return glyphs->renderGlyph(charIndex, int(pixelWidth), int(pixelHeight), scaleX, scaleY, flags & 0x4,
                             flags & 0x2, offsetX, offsetY);
}

// ---- encodings, names, metrics -------------------------------------------------

namespace {

// The outline kind of a font, told by its glyph table (TrueType) or its
// 'CFF ' charset (CFF, CID-keyed).
uint32_t outlineKind(QVYRffOTFMainNode* font) { return font ? font->glyphServices()->outlineFormat() : 0; }

// CID-keyed fonts have one extra encoding, number 0, in front of the cmap rows. The encoding
// methods below use this to shift their numbers by one. A null font counts as not CID-keyed.
bool isCidKeyed(QVYRffOTFMainNode* font) { return outlineKind(font) & QVYRffOTFMainNode::CidKeyed; }

// A value of the current row of a list, integer or floating point (glyph
// boxes of CFF fonts need not be whole numbers); 0 when absent.
double numberAt(QVYRffList* list, const char* name) {
  bool ok = false;
  const int i = list->valueInt(name, &ok);
  return ok ? i : list->valueDouble(name);
}

}  // namespace

// Counts the cmap rows, plus the CID encoding where it exists: a CID-keyed font with 3 subtables
// has 4 encodings. The glyph index encoding, selected with noindex, is not counted.
uint32_t QVYRffOTF::numberOfEncodings(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::numberOfEncodings(fontIndex);
  uint32_t n = isCidKeyed(font) ? 1 : 0;
  if (auto* list = qobject_cast<QVYRffList*>(font->findNode("cmap/List"))) {
    list->ensureLoaded();
    n += uint32_t(std::max(0, list->count()));
  }
  return n;
}

// Prefers a subtable with full Unicode over one limited to the BMP. noindex is returned before the
// CID shift, since adding 1 would turn it into another value.
uint32_t QVYRffOTF::defaultEncoding(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::defaultEncoding(fontIndex);
  uint32_t subtable = font->fullUnicodeSubtable();
  if (subtable == QVYRffFont::noindex) subtable = font->bmpUnicodeSubtable();
  if (subtable == QVYRffFont::noindex) return QVYRffFont::noindex;
  return isCidKeyed(font) ? subtable + 1 : subtable;
}

QString QVYRffOTF::encodingName(uint32_t fontIndex, uint32_t encoding) {
  if (encoding == QVYRffFont::noindex) return tr("Glyph Index (GID)");
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::encodingName(fontIndex, encoding);
  uint32_t subtable = encoding;
  // Undoes the shift made in defaultEncoding(): in a CID-keyed font encoding 0 is the CID itself
  // and encoding 3 is cmap row 2.
  if (isCidKeyed(font)) {
    if (encoding == 0) return tr("Character Identifier (CID)");
    subtable = encoding - 1;
  }
  // A row number beyond the signed range names no row.
  QVYRffNode* row = nullptr;
  if (subtable <= 0x7FFFFFFFu)
    row = findNode((font->path() + "/cmap/List#" + QByteArray::number(subtable)).constData());
  return QVYRff::nodeInformation(row);
}

// The base class runs first, also for the cases that return false. Encoding numbers follow
// numberOfEncodings(), so the cmap row is one lower in a CID-keyed font.
bool QVYRffOTF::encodingMapping(uint32_t fontIndex, uint32_t encoding, int* count, CmapMapping** records,
                                int* codeWidth, int* selectorWidth, int* gidWidth, bool* isCmap) {
  QVYRffFont::encodingMapping(fontIndex, encoding, count, records, codeWidth, selectorWidth, gidWidth, isCmap);
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (encoding == QVYRffFont::noindex || !font) return false;
  const bool cid = isCidKeyed(font);
  if (cid && encoding == 0) {
    if (isCmap) *isCmap = false;
    return font->cidEncodingMapping(count, records, codeWidth, gidWidth);
  }
  return font->cmapEncodingMapping(cid ? encoding - 1 : encoding, count, records, codeWidth, selectorWidth,
                                   gidWidth);
}

QString QVYRffOTF::fontName(uint32_t fontIndex, int kind) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  return font ? font->fontName(kind) : QVYRffFont::fontName(fontIndex, kind);
}

// Only collection fonts have a node at this path, so a single font, like a missing one, gets a
// plain name such as "OTF1" for index 0.
QString QVYRffOTF::fontTitle(uint32_t fontIndex) {
  const QByteArray p = "/TTC/OTF" + QByteArray::number(qulonglong(fontIndex) + 1);
  if (QVYRffNode* node = findNode(p.constData())) return QVYRff::nodeTitle(node);
  return QStringLiteral("OTF%1").arg(qulonglong(fontIndex) + 1);
}

QVYRffXNode QVYRffOTF::glyphListNode(uint32_t fontIndex) {
  QVYRffXNode ref;
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  const uint32_t kind = outlineKind(font);
  if (kind & QVYRffOTFMainNode::TrueTypeOutlines) {
    ref = font;
    ref.descend("glyf/List");
  } else if (kind & QVYRffOTFMainNode::CffOutlines) {
    ref = font;
    ref.descend("CFF /GlyphInfo");
  }
  // The reference is returned even after this message, so the caller has to test isList() before
  // using it.
  if (!ref.isList()) QVYRApplication::message(tr("[ERROR] Unknown font format or missing glyph list."), true);
  return ref;
}

// Fetches the base class defaults first and then overwrites them from the head, hhea and OS/2
// nodes. The return value stays that of the base class, and null outputs are skipped.
bool QVYRffOTF::fontMetrics(uint32_t fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax,
                            double* yMax, double* ascender, double* descender, double* typoAscender,
                            double* typoDescender, double* winAscent, double* winDescent, int* flags) {
  // The default em goes into a local variable, so it is at hand below even if the caller passed no
  // pointer for it.
  double em = 0;
  const bool result = QVYRffFont::fontMetrics(fontIndex, &em, xMin, yMin, xMax, yMax, ascender, descender,
                                              typoAscender, typoDescender, winAscent, winDescent, flags);
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return result;
  auto set = [font](double* out, const char* path) {
    if (out) *out = font->valueInt(path);
  };
  // An em of 0 would scale every glyph to nothing: without a head value the
  // default em stays.
  bool emFound = false;
  const int headEm = font->valueInt("head/Struct/unitsPerEm", &emFound);
  if (unitsPerEm) *unitsPerEm = emFound && headEm > 0 ? headEm : em;
  set(xMin, "head/Struct/xMin");
  set(yMin, "head/Struct/yMin");
  set(xMax, "head/Struct/xMax");
  set(yMax, "head/Struct/yMax");
  set(ascender, "hhea/Struct/ascender");
  set(descender, "hhea/Struct/descender");
  set(typoAscender, "OS2/Struct/sTypoAscender");
  set(typoDescender, "OS2/Struct/sTypoDescender");
  set(winAscent, "OS2/Struct/usWinAscent");
  set(winDescent, "OS2/Struct/usWinDescent");
  return result;
}

// Takes the box from the edited outline, else from glyf, else from the CFF glyph list, and derives
// the far side bearings from it. Whatever cannot be found counts as 0.
bool QVYRffOTF::glyphMetrics(uint32_t fontIndex, uint32_t charIndex, double* lsb, double* rsb, double* tsb,
                             double* bsb, double* xMin, double* yMin, double* xMax, double* yMax) {
  const bool result = QVYRffFont::glyphMetrics(fontIndex, charIndex, lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax);
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return result;
  // The row of a list below the font, or null when it cannot be selected.
  auto row = [font, charIndex](const char* listPath) -> QVYRffList* {
    auto* list = qobject_cast<QVYRffList*>(font->findNode(listPath));
    if (list) list->ensureLoaded();
    // Selecting a row moves the cursor of the shared list node, so after this call the metric
    // lists stand on this glyph.
    if (!list || charIndex >= uint32_t(std::max(0, list->count())) || !list->selectRow(int(charIndex)))
      return nullptr;
    return list;
  };
  double box[4] = {0, 0, 0, 0};
  GRX* repository = font->glyphRepository();
  kxb* edited = repository && charIndex <= 0x7FFFFFFFu ? grxIndexEditedOutline(repository, int32_t(charIndex))
                                                         : nullptr;
  if (edited) {
    // An edited glyph's box is its edited outline's, whether or not the
    // glyph can be encoded for its table yet: measured from the glyph's
    // origin as it is written (a CFF glyph's box is its curves'), since a
    // bearing change moves the origin and leaves the points where they are.
    double b[4];
    grxOutlineBox(edited, true, b);
    // Rounded outwards so that the whole outline lies inside the box: 10.4 to 99.2 becomes 10 to
    // 100.
    box[0] = std::floor(b[0]);
    box[1] = std::floor(b[1]);
    box[2] = std::ceil(b[2]);
    box[3] = std::ceil(b[3]);
  } else if (QVYRffList* glyf = row("glyf/List")) {
    const char* names[4] = {"xMin", "yMin", "xMax", "yMax"};
    for (int i = 0; i < 4; ++i) box[i] = numberAt(glyf, names[i]);
  } else if (QVYRffList* cff = row("CFF /GlyphInfo")) {
    const char* names[4] = {"left", "bottom", "right", "top"};
    for (int i = 0; i < 4; ++i) box[i] = numberAt(cff, names[i]);
  }
  double values[4] = {0, 0, 0, 0};  // lsb, rsb, tsb, bsb
  if (QVYRffList* hmtx = row("hmtx/List")) {
    values[0] = numberAt(hmtx, "leftSideBearing");
    // What remains of the advance after the left bearing and the box width: an advance of 600, a
    // bearing of 50 and a box from 50 to 550 leave 600 - 50 - 550 + 50 = 50. It needs the box from
    // above.
    values[1] = numberAt(hmtx, "advanceWidth") - values[0] - box[2] + box[0];
  }
  if (QVYRffList* vmtx = row("vmtx/List")) {
    values[2] = numberAt(vmtx, "topSideBearing");
    // The same sum in the vertical direction: a height of 1000, a top bearing of 100 and a box
    // from 0 to 700 leave 200 below. Without a vmtx row both values stay 0.
    values[3] = numberAt(vmtx, "advanceHeight") - values[2] - box[3] + box[1];
  }
  // The two arrays are matched by position, so a new value must be added at the same place in
  // both.
  double* outputs[8] = {lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax};
  const double all[8] = {values[0], values[1], values[2], values[3], box[0], box[1], box[2], box[3]};
  for (int i = 0; i < 8; ++i)
    if (outputs[i]) *outputs[i] = all[i];
  return result;
}
