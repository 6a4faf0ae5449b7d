// The cmap, name, post and kern list nodes over records made in code: the
// row operations (remove, copy, paste, grow, sort, fix-up), the checks of
// clipboard blocks, the columns that follow a subtable's format, and the
// text codecs of name records.
#include <gtest/gtest.h>

#include <QtCore5Compat/QTextCodec>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/cmapnode.h"
#include "document/kernnode.h"
#include "document/namenode.h"
#include "document/postnode.h"
#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "nodes/clipboard.h"
#include "nodes/value.h"
#include "tests/document/document_fixture.h"

namespace textnodes_test {

namespace {

// Initialised at namespace scope, so the environment is registered before main starts the tests.
// GoogleTest takes ownership of the object, which is why nothing here deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Messages of the nodes go to standard output without an application.
struct Log {
  // Capture starts with construction and ends in text(). GoogleTest allows one stdout capture at a
  // time, so a Log must be created before the call whose message is wanted, and text() called once
  // on it before the next Log is made.
  Log() { testing::internal::CaptureStdout(); }
  std::string text() { return testing::internal::GetCapturedStdout(); }
};

// Callers use the result without a null check, so the named column must exist in the node's
// present state; some columns come and go with the selected row.
QVYRffValue* value(QVYRffNode* node, const char* name) { return node->child<QVYRffValue>(name); }

// ---- cmap --------------------------------------------------------------------------

struct Sub {
  uint16_t platform, encoding, format;
  std::vector<CmapMapping> maps;
  // Body bytes that follow the subtable header, for formats that are not decoded into mappings.
  // Left empty, the subtable gets a null rawBody and length 0.
  std::vector<uint8_t> raw = {};
  uint32_t language = 0;
};

using CmapPtr = SfntOwner<CmapTable, SfntFreeCmap>;

// Builds the table by hand instead of parsing one, so a test can hold unsorted, duplicate or odd
// subtables. All blocks come from the C allocator, and the returned owner releases them through
// SfntFreeCmap.
CmapPtr makeCmap(const std::vector<Sub>& subs) {
  auto* t = static_cast<CmapTable*>(std::calloc(1, sizeof(CmapTable)));
  t->numGlyphs = -1;
  t->numTables = uint16_t(subs.size());
  // The extra element keeps the request above zero bytes when there are no subtables; calloc may
  // answer a zero-size request with null.
  t->subtables = static_cast<CmapSubtable*>(std::calloc(subs.size() + 1, sizeof(CmapSubtable)));
  for (size_t i = 0; i < subs.size(); ++i) {
    CmapSubtable& s = t->subtables[i];
    s.platformID = subs[i].platform;
    s.encodingID = subs[i].encoding;
    s.format = subs[i].format;
    s.languageID = subs[i].language;
    // Count and capacity are equal, so the list has no spare room and adding a mapping has to
    // enlarge it first.
    s.mappings.count = int32_t(subs[i].maps.size());
    s.mappings.capacity = uint32_t(subs[i].maps.size());
    s.mappings.items = static_cast<CmapMapping*>(std::malloc(subs[i].maps.size() * sizeof(CmapMapping) + 1));
    // An empty vector may return null from data(), and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!subs[i].maps.empty())
      std::memcpy(s.mappings.items, subs[i].maps.data(), subs[i].maps.size() * sizeof(CmapMapping));
    if (!subs[i].raw.empty()) {
      s.rawBody = static_cast<uint8_t*>(std::malloc(subs[i].raw.size()));
      std::memcpy(s.rawBody, subs[i].raw.data(), subs[i].raw.size());
      // The length counts the header, but rawBody does not contain it. Code that changes the
      // format must therefore adjust the length while the body stays the same.
      s.length = uint32_t(subs[i].raw.size()) + SfntCmapHeaderSize(s.format);
    }
  }
  return CmapPtr(t);
}

// Writes platform/encoding/format for each subtable in table order, so one string comparison
// checks both the order and the number of subtables. Every entry ends in a space, hence the
// trailing space in the expected strings.
std::string keys(const CmapTable* t) {
  std::string out;
  for (int i = 0; i < t->numTables; ++i) {
    const CmapSubtable& s = t->subtables[i];
    out += std::to_string(s.platformID) + "/" + std::to_string(s.encodingID) + "/" + std::to_string(s.format) + " ";
  }
  return out;
}

constexpr uint32_t kNoVs = SFNT_CMAP_NO_VARSEL;

// The two 3/10 subtables differ in format but count as equal keys. Sorting moves 0/3 to the front
// and leaves both of them in their old order; FixupAll then drops the second, 3/10/13.
TEST(CmapNodes, SortKeepsEqualKeysAndFixupKeepsTheFirst) {
  QVYRffNode root(nullptr, "root", 3);
  CmapPtr t = makeCmap({{3, 10, 12, {{0x41, kNoVs, 1}}}, {3, 10, 13, {}, {0, 0, 0, 0}}, {0, 3, 4, {{0x41, kNoVs, 1}}}});
  QVYRffCmapSubList list(t.get(), &root);
  list.fixup(QVYRffNode::FixupSort);
  EXPECT_EQ(keys(t.get()), "0/3/4 3/10/12 3/10/13 ");
  EXPECT_EQ(list.count(), 3);
  list.fixup(QVYRffNode::FixupAll);
  EXPECT_EQ(keys(t.get()), "0/3/4 3/10/12 ");
  EXPECT_EQ(list.count(), 2);
}

// Both subtables travel in a single clipboard entry. The mappings are checked as well as the keys,
// because a paste that moved the subtable records but mixed up their mapping arrays would still
// give the right key string.
TEST(CmapNodes, CopiedSubtablesPasteBeforeTheSelectedRowWithTheirMappings) {
  QVYRffNode root(nullptr, "root", 3);
  CmapPtr a = makeCmap({{0, 3, 4, {{0x41, kNoVs, 3}, {0x42, kNoVs, 4}}}, {3, 1, 4, {{0x43, kNoVs, 5}}}});
  CmapPtr b = makeCmap({{1, 0, 6, {{0x20, kNoVs, 2}}}});
  QVYRffNode other(nullptr, "other", 3);
  QVYRffCmapSubList from(a.get(), &root), to(b.get(), &other);
  QVYRClipboard clip;
  from.copyRange(&clip, 0, 7);  // the end is cut to the last subtable
  ASSERT_EQ(clip.count(), 1);
  // Row 0 of the target is selected, so the two pasted subtables land at 0 and 1 and the old 1/0/6
  // moves to 2.
  to.pasteClipboard(&clip, QVYRffSelection("/other/List", 0));
  ASSERT_EQ(keys(b.get()), "0/3/4 3/1/4 1/0/6 ");
  const CmapMappingList& m = b->subtables[0].mappings;
  ASSERT_EQ(m.count, 2);
  EXPECT_EQ(m.items[1].code, 0x42u);
  EXPECT_EQ(m.items[1].gid, 4);
  EXPECT_EQ(b->subtables[1].mappings.items[0].gid, 5);
  EXPECT_EQ(b->subtables[2].mappings.items[0].code, 0x20u);
}

// Blocks whose records do not fit them are refused before anything is read.
TEST(CmapNodes, InconsistentSubtableBlocksAreRefused) {
  QVYRffNode root(nullptr, "root", 3);
  CmapPtr a = makeCmap({{3, 1, 4, {{0x41, kNoVs, 3}, {0x42, kNoVs, 4}}}});
  QVYRffCmapSubList list(a.get(), &root);
  QVYRClipboard good;
  list.copyRange(&good, 0, 0);
  char* bytes = nullptr;
  int size = 0;
  good.data(&bytes, &size, 0);
  // The block is a 32-byte record per subtable followed by the mappings at 12 bytes each: 32 + 2 *
  // 12 = 56. The cases below patch the mapping count at byte 20 and the mapping offset at byte 28,
  // so they depend on this layout.
  ASSERT_EQ(size, 32 + 24);
  // Each call patches its own copy in the machine's byte order, so one damaged case does not carry
  // over into the next.
  auto patched = [&](int at, uint32_t v) {
    QByteArray b(bytes, size);
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  // Each block breaks one rule. With the offset still at 32, a count of 3 needs 32 + 36 = 68 bytes
  // where 56 exist; offset 0 would read the record itself as mappings; offset 64 lies behind the
  // end.
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"shorter than one record", QByteArray(bytes, 20)},
      {"offset not a multiple of 32", patched(28, 33)},
      {"mapping count past the end", patched(20, 3)},
      {"mappings inside the records", patched(28, 0) + QByteArray(32, '\0')},
      {"records past the end", patched(28, 64)},
  };
  for (const auto& [what, block] : cases) {
    QVYRClipboard clip;
    clip.setEntry(block.constData(), int(block.size()), "/root/List");
    Log log;
    list.pasteClipboard(&clip, QVYRffSelection());
    EXPECT_NE(log.text().find("do not match target"), std::string::npos) << what;
    // A refusal has to leave the table as it was, with no half-inserted subtable.
    EXPECT_EQ(a->numTables, 1) << what;
  }
}

// Format 13 is held as raw bytes; removing a neighbour keeps them, and so
// does a change of the subtable's format to another raw format.
TEST(CmapNodes, RawSubtableBytesSurviveNeighbourRemovalAndFormatChange) {
  QVYRffNode root(nullptr, "root", 3);
  const std::vector<uint8_t> body = {0, 0, 0, 1, 0, 0, 0, 0x41, 0, 0, 0, 0x5A, 0, 0, 0, 3};
  CmapPtr t = makeCmap({{3, 1, 4, {{0x41, kNoVs, 3}}}, {3, 10, 13, {}, body}});
  QVYRffCmapSubList list(t.get(), &root);
  // Row 0 goes, so the raw subtable moves from index 1 to 0 and has to take its body pointer
  // along.
  list.removeRange(0, 0);
  list.fixup(QVYRffNode::FixupCounts);
  ASSERT_EQ(keys(t.get()), "3/10/13 ");
  ASSERT_TRUE(list.selectRow(0));
  // Both formats are held raw, so the 16 body bytes must stay while the length is worked out again
  // from the header size of format 10.
  value(&list, "format")->setIntValue(10);  // another header size
  list.deselectRow();
  uint8_t* out = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(SfntIntExtCmap(t.get(), &out, &length), SFNT_OK);
  CmapTable* back = nullptr;
  ASSERT_EQ(SfntExtIntCmap(out, &back, length), SFNT_OK);
  // The written bytes are freed before the parsed table is examined, so the checks below would
  // fail if that table pointed into them instead of holding its own copy.
  std::free(out);
  CmapPtr owner(back);
  ASSERT_EQ(back->numTables, 1);
  EXPECT_EQ(back->subtables[0].format, 10);
  EXPECT_EQ(back->subtables[0].length, SfntCmapHeaderSize(10) + body.size());
  ASSERT_NE(back->subtables[0].rawBody, nullptr);
  EXPECT_EQ(std::memcmp(back->subtables[0].rawBody, body.data(), body.size()), 0);
}

// One subtable for each kind of column set: format 0 has one-byte codes, format 14 adds the
// variation selector and has three-byte codes, and format 8 is held raw, so its glyph column
// cannot be edited.
TEST(CmapNodes, MappingColumnsFollowTheFormat) {
  QVYRffNode root(nullptr, "root", 3);
  CmapPtr t = makeCmap({{3, 1, 0, {}}, {0, 5, 14, {}}, {3, 10, 8, {}, {0, 0}}});
  QVYRffCmapSubList list(t.get(), &root);
  struct Case {
    int row;
    std::vector<QByteArray> columns;
    int codeType;
    bool readOnly;
  };
  const Case cases[] = {
      {0, {"Code", "GID"}, QVYRValidator::Byte, false},
      {1, {"Code", "varSelector", "GID"}, QVYRValidator::UInt24, false},
      {2, {"Code", "GID"}, QVYRValidator::ULong, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(list.selectRow(c.row));
    // Looked up again after every selectRow, since the columns depend on the format of the
    // subtable just selected.
    auto* codes = list.child<QVYRffCmapCodeList>("GlyphMapping");
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(std::vector<QByteArray>(codes->columnNames().begin(), codes->columnNames().end()), c.columns);
    EXPECT_EQ(value(codes, "Code")->type(), c.codeType) << c.row;
    EXPECT_EQ(codes->child("varSelector") != nullptr, c.row == 1);
    EXPECT_EQ(value(codes, "GID")->isReadOnly(), c.readOnly) << c.row;
    EXPECT_EQ(list.codeWidth(), c.row == 0 ? 1 : c.row == 1 ? 3 : 4);
  }
  list.deselectRow();
  EXPECT_EQ(list.codeWidth(), 4);
  // Starts at -1 so that the 0 below proves that currentMappings sets the count even when it
  // returns null for want of a selected row.
  int count = -1;
  EXPECT_EQ(list.currentMappings(&count), nullptr);
  EXPECT_EQ(count, 0);
}

// A default entry of format 14 stores a marker instead of a glyph. The column shows glyph 5, which
// the 3/10/12 subtable gives for the same code 0x4E00, so the shown value and the stored value
// differ.
TEST(CmapNodes, DefaultVariationEntryShowsTheBaseGlyphAndStaysDefault) {
  QVYRffNode root(nullptr, "root", 3);
  CmapPtr t = makeCmap({{3, 10, 12, {{0x4E00, kNoVs, 5}}}, {0, 5, 14, {{0x4E00, 0xFE00, SFNT_CMAP_DEFAULT_GID}}}});
  QVYRffCmapSubList list(t.get(), &root);
  ASSERT_TRUE(list.selectRow(1));
  auto* codes = list.child<QVYRffCmapCodeList>("GlyphMapping");
  ASSERT_TRUE(codes->selectRow(0));
  EXPECT_EQ(value(codes, "GID")->intValue(), 5);
  // Leaving the row without an edit must not store the displayed 5, which would turn the default
  // entry into an explicit one.
  codes->deselectRow();
  EXPECT_EQ(t->subtables[1].mappings.items[0].gid, SFNT_CMAP_DEFAULT_GID);
  ASSERT_TRUE(codes->selectRow(0));
  // A glyph other than the displayed 5 is a real edit, and it replaces the marker once the row is
  // left.
  value(codes, "GID")->setIntValue(6);
  codes->deselectRow();
  EXPECT_EQ(t->subtables[1].mappings.items[0].gid, 6);
}

TEST(CmapNodes, MappingFixupAndRowOperations) {
  QVYRffNode root(nullptr, "root", 3);
  // Chosen so that each rule removes one mapping: code 1 has glyph 0, code 2 has glyph 300, which
  // does not fit a byte, and code 3 occurs twice.
  CmapPtr t = makeCmap({{1, 0, 0, {{3, kNoVs, 7}, {1, kNoVs, 0}, {2, kNoVs, 300}, {3, kNoVs, 5}}}});
  QVYRffCmapSubList list(t.get(), &root);
  ASSERT_TRUE(list.selectRow(0));
  auto* codes = list.child<QVYRffCmapCodeList>("GlyphMapping");
  codes->fixup(QVYRffNode::FixupSort);
  EXPECT_EQ(t->subtables[0].mappings.items[0].code, 1u);
  // Equal codes are ordered by glyph: the input has 3 to 7 before 3 to 5, and the sort turns them
  // round. That is why FixupAll, which keeps the first, leaves glyph 5.
  EXPECT_EQ(t->subtables[0].mappings.items[3].gid, 7);
  // Format 0 takes glyphs below 256 only, never glyph 0, one per code.
  codes->fixup(QVYRffNode::FixupAll);
  ASSERT_EQ(codes->count(), 1);
  EXPECT_EQ(t->subtables[0].mappings.items[0].gid, 5);
  QVYRClipboard clip;
  codes->copyRange(&clip, 0, 0);
  // The pasted mapping repeats a code already in the list. Pasting does not remove duplicates, so
  // the count rises to 2.
  codes->pasteClipboard(&clip, QVYRffSelection());
  EXPECT_EQ(codes->count(), 2);
  // The end 5 lies behind the last row and is cut to it, so the list becomes empty.
  codes->removeRange(0, 5);
  EXPECT_EQ(codes->count(), 0);
  codes->createItem();
  EXPECT_EQ(codes->count(), 1);
  EXPECT_EQ(t->subtables[0].mappings.items[0].gid, 0);
}

// The new subtable starts without mappings. The selection names the list but no row, as there is
// no row to select yet.
TEST(CmapNodes, GrowOnAnEmptyListMakesOneUnicodeFormat4Subtable) {
  QVYRffNode root(nullptr, "root", 3);
  CmapPtr t = makeCmap({});
  QVYRffCmapSubList list(t.get(), &root);
  list.grow(QVYRffSelection("/root/List"));
  list.fixup(QVYRffNode::FixupCounts);
  EXPECT_EQ(keys(t.get()), "3/1/4 ");
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(t->subtables[0].mappings.count, 0);
}

// ---- name --------------------------------------------------------------------------

using NamePtr = SfntOwner<NameTable, SfntFreeName>;

struct Rec {
  uint16_t platform, encoding, language, nameID;
  QByteArray bytes;  // internal form
  // Leaves nameString null with length 0, which differs from an empty string: makeName gives that
  // one a pointer of its own.
  bool noString = false;
};

// Gives the UTF-16 units of the text in the machine's byte order, without a terminator. The size
// counts units, not characters, so 𝄞, a surrogate pair, yields four bytes.
QByteArray utf16(const char* text) {
  const QString s = QString::fromUtf8(text);
  return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

NamePtr makeName(const std::vector<Rec>& recs) {
  auto* t = static_cast<NameTable*>(std::calloc(1, sizeof(NameTable)));
  t->numberOfRecords = uint16_t(recs.size());
  t->records = static_cast<NameRecord*>(std::calloc(recs.size() + 1, sizeof(NameRecord)));
  for (size_t i = 0; i < recs.size(); ++i) {
    NameRecord& r = t->records[i];
    r = NameRecord{recs[i].platform, recs[i].encoding, recs[i].language, recs[i].nameID, 0, nullptr};
    if (recs[i].noString) continue;
    r.length = uint16_t(recs[i].bytes.size());
    // The extra byte keeps the request above zero, so a record with an empty string has storage
    // and can be told from one marked noString.
    r.nameString = static_cast<uint8_t*>(std::malloc(size_t(r.length) + 1));
    std::memcpy(r.nameString, recs[i].bytes.constData(), r.length);
  }
  return NamePtr(t);
}

// A missing string and an empty one both come back as an empty array. A test that cares about the
// difference has to look at nameString itself.
QByteArray stringOf(const NameRecord& r) {
  return r.nameString ? QByteArray(reinterpret_cast<const char*>(r.nameString), r.length) : QByteArray();
}

TEST(NameNodes, EveryCodecRoundTripsItsScript) {
  struct Case {
    int platform, encoding;
    const char* codec;
    const char* text;
    QByteArray bytes;  // expected internal form, empty: not checked
  };
  const Case cases[] = {
      {0, 3, "UTF-16", "Ünïcode 𝄞", utf16("Ünïcode 𝄞")},
      {3, 1, "UTF-16", "漢字 ✓", utf16("漢字 ✓")},
      {3, 10, "UTF-16", "𝄞", utf16("𝄞")},
      {1, 0, "Apple Roman", "Café", QByteArray("Caf\x8E")},
      {1, 1, "Shift-JIS", "日本語", QByteArray("\x93\xFA\x96\x7B\x8C\xEA")},
      {1, 2, "Big5", "中文", QByteArray("\xA4\xA4\xA4\xE5")},
      {1, 25, "GB18030", "中文", QByteArray("\xD6\xD0\xCE\xC4")},
      {3, 3, "GB18030", "中文", QByteArray("\xD6\xD0\xCE\xC4")},
      {3, 4, "Big5", "中文", QByteArray("\xA4\xA4\xA4\xE5")},
  };
  for (const Case& c : cases) {
    const QVYRffNameCodec codec = QVYRffNameCodec::forRecord(c.platform, c.encoding);
    ASSERT_TRUE(codec.found) << c.platform << "/" << c.encoding;
    // Comparing five characters accepts spelling differences further on in the codec name, such as
    // Shift_JIS for Shift-JIS, and still tells the codecs in the table apart.
    EXPECT_EQ(codec.name.toStdString().substr(0, 5), std::string(c.codec).substr(0, 5));
    bool complete = false;
    const QByteArray bytes = codec.encode(QString::fromUtf8(c.text), &complete);
    EXPECT_TRUE(complete) << c.codec;
    EXPECT_EQ(bytes.toHex().toStdString(), c.bytes.toHex().toStdString()) << c.platform << "/" << c.encoding;
    // Decoding the encoder's own output checks the two directions against each other, in addition
    // to the fixed bytes above.
    EXPECT_EQ(codec.decode(reinterpret_cast<const uint8_t*>(bytes.constData()), uint32_t(bytes.size())),
              QString::fromUtf8(c.text));
  }
  for (auto [p, e] : {std::pair{2, 0}, {3, 0}, {1, 3}, {4, 1}})
    EXPECT_FALSE(QVYRffNameCodec::forRecord(p, e).found) << p << "/" << e;
}

TEST(NameNodes, RecordsWithoutCodecShowUndecodedBytesReadOnly) {
  QVYRffNode root(nullptr, "root", 3);
  // The length 4 is given because the literal holds a zero byte, at which the one-argument
  // constructor would stop.
  NamePtr t = makeName({{2, 0, 0, 1, QByteArray("AB\0C", 4)}, {3, 1, 0x409, 1, utf16("Sans")}});
  QVYRffNameRecordList list(t.get(), &root);
  Log log;
  ASSERT_TRUE(list.selectRow(0));
  // The shown text ends at the zero byte, so it covers two of the four stored bytes. Writing it
  // back would lose the rest, which is what the read-only state prevents.
  EXPECT_EQ(value(&list, "nameString")->text(), QString("AB"));
  EXPECT_TRUE(value(&list, "nameString")->isReadOnly());
  ASSERT_TRUE(list.selectRow(1));
  EXPECT_FALSE(value(&list, "nameString")->isReadOnly());
  list.deselectRow();
  EXPECT_NE(log.text().find("[WARNING] No text codec for platform 2, encoding 0, language 0."), std::string::npos);
  EXPECT_EQ(stringOf(t->records[0]), QByteArray("AB\0C", 4));  // written back unchanged
}

TEST(NameNodes, TextEditsEncodeWithTheCodecThatApplies) {
  QVYRffNode root(nullptr, "root", 3);
  NamePtr t = makeName({{1, 0, 0, 1, QByteArray("Sans")}, {3, 1, 0x409, 1, utf16("中")}});
  QVYRffNameRecordList list(t.get(), &root);
  Log log;
  ASSERT_TRUE(list.selectRow(0));
  value(&list, "nameString")->setText(QString::fromUtf8("中"));
  // Selecting the row again reloads the text from the stored bytes. Apple Roman has no 中, so the
  // record now holds a question mark.
  ASSERT_TRUE(list.selectRow(0));
  EXPECT_EQ(value(&list, "nameString")->text(), QString("?"));
  // A new encoding re-encodes the text shown at once.
  ASSERT_TRUE(list.selectRow(1));
  // Encoding 4 on platform 3 uses Big5, where 中 is A4 A4. The bytes are checked before the row is
  // left, so the conversion cannot wait until then.
  value(&list, "encodingID")->setIntValue(4);
  EXPECT_EQ(stringOf(t->records[1]).toHex(), QByteArray("a4a4"));
  ASSERT_TRUE(list.selectRow(1));
  EXPECT_EQ(value(&list, "nameString")->text(), QString::fromUtf8("中"));
  list.deselectRow();
  EXPECT_NE(log.text().find("[WARNING] Cannot fully encode \"中\" with text codec \"Apple Roman\"."),
            std::string::npos);
}

TEST(NameNodes, RemovingRecordsLeavesTheOthersUnchanged) {
  QVYRffNode root(nullptr, "root", 3);
  // The second record has no string, so removing a later one also checks that a null pointer with
  // length 0 survives the move.
  NamePtr t = makeName({{3, 1, 0x409, 1, utf16("A")}, {3, 1, 0x409, 2, {}, true}, {3, 1, 0x409, 3, utf16("C")},
                        {3, 1, 0x409, 4, utf16("D")}});
  QVYRffNameRecordList list(t.get(), &root);
  list.removeRange(2, 2);
  list.fixup(QVYRffNode::FixupCounts);
  ASSERT_EQ(t->numberOfRecords, 3);
  EXPECT_EQ(t->records[1].nameString, nullptr);
  EXPECT_EQ(t->records[1].length, 0);
  EXPECT_EQ(stringOf(t->records[2]), utf16("D"));
  // The end 40 is cut to the last record, so everything after the first one goes.
  list.removeRange(1, 40);
  EXPECT_EQ(t->numberOfRecords, 1);
  EXPECT_EQ(stringOf(t->records[0]), utf16("A"));
  Log log;
  // Unlike an end that is too large, a start behind the last record is an error: it is reported
  // with the range as given.
  list.removeRange(5, 6);
  EXPECT_NE(log.text().find("[ERROR] Cannot remove naming range [5 - 6]."), std::string::npos);
}

TEST(NameNodes, PasteChecksTheBlockAndInsertsBeforeTheSelection) {
  QVYRffNode root(nullptr, "root", 3);
  NamePtr a = makeName({{3, 1, 0x409, 4, utf16("Full")}, {1, 0, 0, 4, QByteArray("Mac")}});
  NamePtr b = makeName({{3, 1, 0x409, 1, utf16("Family")}});
  QVYRffNameRecordList from(a.get(), &root);
  QVYRffNode other(nullptr, "other", 3);
  QVYRffNameRecordList to(b.get(), &other);
  QVYRClipboard clip;
  from.copyRange(&clip, 0, 1);
  char* bytes = nullptr;
  int size = 0;
  clip.data(&bytes, &size, 0);
  // Two records of 16 bytes, then the strings: "Full" takes 8 bytes in UTF-16 and "Mac" takes 3,
  // together 43.
  ASSERT_EQ(size, 32 + 8 + 3);
  const QByteArray good(bytes, size);
  // The string offset is the last four bytes of each 16-byte record and counts from the start of
  // the block.
  auto withOffset = [&](int record, uint32_t v) {
    QByteArray block = good;
    std::memcpy(block.data() + 16 * record + 12, &v, 4);
    return block;
  };
  // In turn: less than one record; a first offset of 24, inside the second record; an offset of
  // 500, far behind the 43 bytes; and 31, one byte before the records end at 32.
  for (const QByteArray& bad : {good.left(15), withOffset(0, 24), withOffset(1, 500), withOffset(1, 31)}) {
    QVYRClipboard c;
    c.setEntry(bad.constData(), int(bad.size()), "/root/List");
    Log log;
    to.pasteClipboard(&c, QVYRffSelection());
    EXPECT_NE(log.text().find("do not match target"), std::string::npos);
    EXPECT_EQ(b->numberOfRecords, 1);
  }
  to.pasteClipboard(&clip, QVYRffSelection("/other/List", 0));
  ASSERT_EQ(b->numberOfRecords, 3);
  EXPECT_EQ(stringOf(b->records[0]), utf16("Full"));
  EXPECT_EQ(stringOf(b->records[1]), QByteArray("Mac"));
  EXPECT_EQ(stringOf(b->records[2]), utf16("Family"));
}

TEST(NameNodes, SortFixupAndInitialRecord) {
  QVYRffNode root(nullptr, "root", 3);
  // The records x and y have the same platform, encoding, language and name ID, so only their
  // strings tell which one survives FixupAll.
  NamePtr t = makeName({{3, 1, 0x409, 2, utf16("x")}, {1, 0, 0, 1, "a"}, {3, 1, 0x409, 2, utf16("y")}});
  QVYRffNameRecordList list(t.get(), &root);
  list.fixup(QVYRffNode::FixupSort);
  ASSERT_EQ(t->numberOfRecords, 3);
  EXPECT_EQ(t->records[0].platformID, 1);
  EXPECT_EQ(stringOf(t->records[1]), utf16("x"));  // equal keys keep their order
  list.fixup(QVYRffNode::FixupAll);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(stringOf(t->records[1]), utf16("x"));
  NamePtr empty = makeName({});
  QVYRffNode other(nullptr, "other", 3);
  QVYRffNameRecordList grown(empty.get(), &other);
  // Growing an empty list has no record to imitate, so the new one gets fixed initial values,
  // checked field by field below.
  grown.grow(QVYRffSelection("/other/List"));
  grown.fixup(QVYRffNode::FixupCounts);
  ASSERT_EQ(grown.count(), 1);
  const NameRecord& r = empty->records[0];
  EXPECT_EQ(r.platformID, 3);
  EXPECT_EQ(r.encodingID, 1);
  EXPECT_EQ(r.languageID, 1033);
  EXPECT_EQ(r.nameID, 0);
  EXPECT_EQ(stringOf(r), utf16("Copyright ..."));
}

// ---- post --------------------------------------------------------------------------

using PostPtr = SfntOwner<SfntPost, SfntFreePost>;

// A version 2.0 table: one index per glyph and the custom names.
PostPtr makePost(const std::vector<uint16_t>& indices, const std::vector<std::string>& names) {
  // The header is 32 bytes, zero apart from the version: with byte 1 set to 2, the first four
  // bytes read 0x00020000, big-endian as all numbers in the file are.
  std::vector<uint8_t> b(32, 0);
  b[1] = 2;
  b.push_back(uint8_t(indices.size() >> 8));
  b.push_back(uint8_t(indices.size()));
  for (uint16_t i : indices) {
    b.push_back(uint8_t(i >> 8));
    b.push_back(uint8_t(i));
  }
  for (const std::string& n : names) {
    // Each name is preceded by its length in one byte, so a name here may have at most 255
    // characters.
    b.push_back(uint8_t(n.size()));
    b.insert(b.end(), n.begin(), n.end());
  }
  SfntPost* p = nullptr;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
  // compile in a function that returns one.
  EXPECT_EQ(SfntExtIntPost(b.data(), uint32_t(b.size()), &p), SFNT_OK);
  return PostPtr(p);
}

// A null name becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string nameOf(const SfntPostNames* list, int glyph) {
  const char* n = SfntPostGlyphName(list, glyph);
  return n ? n : "";
}

TEST(PostNodes, NameAndIndexFollowEachOther) {
  QVYRffNode root(nullptr, "root", 3);
  // Indices below 258 refer to the standard glyph names and 258 is the first custom one, so glyph
  // 3 is "custom" and the other glyphs have standard names.
  PostPtr p = makePost({0, 3, 36, 258, 68, 37}, {"custom"});
  QVYRffPostNameList list(SfntPostGetNames(p.get()), &root);
  ASSERT_EQ(list.count(), 6);
  ASSERT_TRUE(list.selectRow(5));
  // A typed name becomes a custom name, found or added.
  value(&list, "names")->setText("A");
  const int index = SfntPostNamesGetIndex(SfntPostGetNames(p.get()), 5);
  EXPECT_GE(index, 258);
  EXPECT_EQ(nameOf(SfntPostGetNames(p.get()), 5), "A");
  EXPECT_EQ(value(&list, "glyphNameIndex")->intValue(), index);
  ASSERT_TRUE(list.selectRow(4));
  // This name exists already, so its index 258 is used again instead of adding a second copy.
  value(&list, "names")->setText("custom");
  EXPECT_EQ(SfntPostNamesGetIndex(SfntPostGetNames(p.get()), 4), 258);
  ASSERT_TRUE(list.selectRow(5));
  value(&list, "glyphNameIndex")->setIntValue(0);
  EXPECT_EQ(value(&list, "names")->text(), QString(".notdef"));
  // An index without a name is turned down, and both columns return to the last valid state, index
  // 0 and ".notdef".
  value(&list, "glyphNameIndex")->setIntValue(4000);  // names nothing
  EXPECT_EQ(value(&list, "names")->text(), QString(".notdef"));
  EXPECT_EQ(value(&list, "glyphNameIndex")->intValue(), 0);
  EXPECT_EQ(SfntPostNamesGetIndex(SfntPostGetNames(p.get()), 5), 0);
  EXPECT_EQ(list.capabilities(), 0u);
}

TEST(PostNodes, InsertRemoveAndFixupOfGlyphNames) {
  QVYRffNode root(nullptr, "root", 3);
  PostPtr p = makePost({0, 258, 259, 36}, {"used", "unused-after-removal"});
  SfntPostNames* names = SfntPostGetNames(p.get());
  QVYRffPostNameList list(names, &root);
  QVYRClipboard clip;
  // The literals are split because a hex escape takes in all hex digits that follow: without the
  // break, the a of "alpha" and the b of "beta" would become part of the length bytes. The final
  // zero is left out of the size below.
  const char block[] = "\x05" "alpha" "\x04" "beta";
  clip.setEntry(block, int(sizeof block - 1), "glyphs");
  // Three names are inserted before glyph 1, but the block holds two, so the third becomes
  // ".notdef". Four glyphs plus three make seven, and the old glyphs 1 to 3 move to 4 to 6.
  EXPECT_TRUE(list.pasteNames(&clip, 1, 3, 0));
  ASSERT_EQ(list.count(), 7);
  EXPECT_EQ(nameOf(names, 1), "alpha");
  EXPECT_EQ(nameOf(names, 2), "beta");
  EXPECT_EQ(nameOf(names, 3), ".notdef");
  EXPECT_TRUE(list.removeNames(9, 12));  // nothing there
  EXPECT_EQ(list.count(), 7);
  EXPECT_TRUE(list.removeNames(5, 5));   // the only user of the second custom name
  EXPECT_EQ(list.count(), 6);
  // Removing a glyph leaves its custom name in storage. FixupSort does not touch it; FixupAll
  // drops the one name no glyph uses, and the lookups below show that the remaining indices still
  // lead to the right names.
  const uint32_t before = names->count;
  list.fixup(QVYRffNode::FixupSort);
  EXPECT_EQ(names->count, before);
  list.fixup(QVYRffNode::FixupAll);
  EXPECT_EQ(names->count, before - 1);
  EXPECT_EQ(nameOf(names, 4), "used");
  EXPECT_EQ(nameOf(names, 5), "A");
  EXPECT_EQ(nameOf(names, 1), "alpha");
}

// ---- kern --------------------------------------------------------------------------

using KernPtr = SfntOwner<KernTable, SfntFreeKern>;

struct KSub {
  uint16_t format, coverage;
  std::vector<KernPair> pairs;
};

KernPtr makeKern(uint16_t version, const std::vector<KSub>& subs) {
  auto* t = static_cast<KernTable*>(std::calloc(1, sizeof(KernTable)));
  t->version = version;
  t->nTables = uint32_t(subs.size());
  t->subtables = static_cast<KernSubtable*>(std::calloc(subs.size() + 1, sizeof(KernSubtable)));
  for (size_t i = 0; i < subs.size(); ++i) {
    KernSubtable& s = t->subtables[i];
    s.format = subs[i].format;
    s.coverage = subs[i].coverage;
    const size_t n = subs[i].pairs.size();
    // The subtable header and the pair header together take 14 bytes in version 0 and 16 in
    // version 1, and each pair takes 6. Four pairs in version 0 give 14 + 24 = 38.
    s.length = uint32_t((version == 0 ? 14 : 16) + 6 * n);
    // The body is the 8-byte pair header followed directly by the pairs. The search fields stay
    // zero here, so a test that expects other values proves that the node computed them.
    s.body = static_cast<uint8_t*>(std::calloc(8 + 6 * n, 1));
    reinterpret_cast<KernFormat0*>(s.body)->nPairs = uint16_t(n);
    if (n) std::memcpy(s.body + 8, subs[i].pairs.data(), 6 * n);
  }
  return KernPtr(t);
}

// A subtable without a format 0 header gives an empty string, the same as one with no pairs.
std::string pairs(const KernSubtable& s) {
  std::string out;
  const KernFormat0* h = SfntKernFormat0(&s);
  for (uint32_t i = 0; h && i < h->nPairs; ++i) {
    const KernPair& p = SfntKernPairs(&s)[i];
    out += std::to_string(p.left) + "," + std::to_string(p.right) + "," + std::to_string(p.value) + " ";
  }
  return out;
}

TEST(KernNodes, SearchFieldsFollowThePairCount) {
  QVYRffNode root(nullptr, "root", 3);
  KernPtr t = makeKern(0, {{0, 1, {}}});
  QVYRffKernPairList list(&t->subtables[0], &root);
  struct Case {
    uint32_t n;
    uint16_t range, selector, shift;
  };
  // The range is 6 times the largest power of two not above n, the selector is its exponent, and
  // the shift is the rest. For 5 pairs: 4 * 6 = 24, exponent 2, 30 - 24 = 6. With no pairs the
  // exponent is -1, stored as 0xFFFF.
  for (const Case& c : {Case{0, 0, 0xFFFF, 0}, Case{1, 6, 0, 0}, Case{5, 24, 2, 6}, Case{10920, 49152, 13, 16368}}) {
    list.setPairCount(c.n);
    // Fetched again after each call, because changing the pair count may move the body.
    const KernFormat0* h = SfntKernFormat0(&t->subtables[0]);
    EXPECT_EQ(h->nPairs, c.n);
    EXPECT_EQ(h->searchRange, c.range) << c.n;
    EXPECT_EQ(h->entrySelector, c.selector) << c.n;
    EXPECT_EQ(h->rangeShift, c.shift) << c.n;
  }
}

TEST(KernNodes, PairRowsRemovePasteSortAndDropDuplicates) {
  QVYRffNode root(nullptr, "root", 3);
  KernPtr t = makeKern(0, {{0, 1, {{5, 3, 1}, {2, 9, 2}, {2, 4, -10}, {2, 4, 20}}}});
  QVYRffKernPairList list(&t->subtables[0], &root);
  // Pairs are ordered by left glyph, then right. The two 2,4 pairs keep their input order, so the
  // value -10 stays ahead of 20 and is the one FixupSortUnique retains.
  list.fixup(QVYRffNode::FixupSort);
  EXPECT_EQ(pairs(t->subtables[0]), "2,4,-10 2,4,20 2,9,2 5,3,1 ");
  list.fixup(QVYRffNode::FixupSortUnique);
  EXPECT_EQ(pairs(t->subtables[0]), "2,4,-10 2,9,2 5,3,1 ");
  EXPECT_EQ(list.count(), 3);
  QVYRClipboard clip;
  list.copyRange(&clip, 0, 0);
  // Without a selected row the pair is appended, even though it repeats the first one; neither
  // order nor uniqueness is restored by a paste.
  list.pasteClipboard(&clip, QVYRffSelection());
  EXPECT_EQ(pairs(t->subtables[0]), "2,4,-10 2,9,2 5,3,1 2,4,-10 ");
  list.removeRange(0, 10);
  EXPECT_EQ(pairs(t->subtables[0]), "");
  const KernFormat0* h = SfntKernFormat0(&t->subtables[0]);
  EXPECT_EQ(h->searchRange, 0);
  EXPECT_EQ(h->entrySelector, 0xFFFF);
  Log log;
  // Seven bytes are not a multiple of the 6-byte pair, so the block cannot be a pair list.
  const char odd[7] = {};
  QVYRClipboard bad;
  bad.setEntry(odd, 7, "x");
  list.pasteClipboard(&bad, QVYRffSelection());
  EXPECT_NE(log.text().find("do not match target"), std::string::npos);
}

// The 16-bit length of a version 0 subtable holds at most 10920 pairs.
TEST(KernNodes, PairsPastTheSubtableLengthAreRefused) {
  QVYRffNode root(nullptr, "root", 3);
  KernPtr t = makeKern(0, {{0, 1, {}}});
  QVYRffKernSubList subs(t.get(), &root);
  ASSERT_TRUE(subs.selectRow(0));
  auto* list = subs.child<QVYRffKernPairList>("KerningPairs");
  ASSERT_NE(list, nullptr);
  // One pair too many: 14 + 6 * 10920 = 65534 still fits 16 bits, while 10921 pairs would need
  // 65540.
  std::vector<KernPair> many(10921, KernPair{1, 2, 3});
  QVYRClipboard clip;
  clip.setEntry(many.data(), int(many.size() * 6), "x");
  Log log;
  list->pasteClipboard(&clip, QVYRffSelection());
  EXPECT_NE(log.text().find("Too many kerning pairs"), std::string::npos);
  EXPECT_EQ(list->pairCount(), 0u);
  // The same data one pair shorter is accepted in full, which shows that the limit is exact and
  // that the refusal left the list usable.
  clip.setEntry(many.data(), 10920 * 6, "x", 0);
  list->pasteClipboard(&clip, QVYRffSelection());
  EXPECT_EQ(list->pairCount(), 10920u);
}

TEST(KernNodes, SubtableRowsAcrossTablesAndVersions) {
  QVYRffNode root(nullptr, "root", 3);
  // The coverage 0x0201 has a non-zero high byte although the format is 0. FixupFields is expected
  // to correct that further down.
  KernPtr v0 = makeKern(0, {{0, 0x0201, {{1, 2, 3}}}, {0, 1, {{4, 5, 6}}}, {0, 1, {}}});
  KernPtr v1 = makeKern(1, {{0, 0, {}}});
  QVYRffKernSubList a(v0.get(), &root);
  QVYRffNode other(nullptr, "other", 3);
  QVYRffKernSubList b(v1.get(), &other);
  // No row is selected yet, so there is no pair list. The column set depends on the table version:
  // tupleIndex belongs to version 1, and the version column is absent there.
  EXPECT_EQ(b.child("KerningPairs"), nullptr);
  EXPECT_EQ(b.child("version"), nullptr);
  EXPECT_NE(b.child("tupleIndex"), nullptr);
  QVYRClipboard clip;
  a.copyRange(&clip, 0, 0);
  {
    Log log;
    b.pasteClipboard(&clip, QVYRffSelection());
    EXPECT_NE(log.text().find("[ERROR] Cannot copy version 0 subtables to version 1 kern table"), std::string::npos);
    EXPECT_EQ(v1->nTables, 1u);
  }
  // A data block shorter than its pair count says is refused.
  char* bytes = nullptr;
  int size = 0;
  clip.data(&bytes, &size, 0);
  QVYRClipboard cut;
  // Six bytes less is exactly one pair, so the subtable still announces one pair while the block
  // has none.
  cut.setEntry(bytes, size - 6, "x");
  {
    Log log;
    a.pasteClipboard(&cut, QVYRffSelection());
    EXPECT_NE(log.text().find("do not match target"), std::string::npos);
  }
  a.pasteClipboard(&clip, QVYRffSelection("/root/List", 1));
  ASSERT_EQ(v0->nTables, 4u);
  EXPECT_EQ(pairs(v0->subtables[1]), "1,2,3 ");
  a.fixup(QVYRffNode::FixupFields);
  // In version 0 the high byte of the coverage holds the format, here 0, so 0x0201 becomes 0x0001
  // and the low flag bits stay.
  EXPECT_EQ(v0->subtables[0].coverage, 0x0001);
  a.removeRange(1, 99);
  a.fixup(QVYRffNode::FixupCounts);
  EXPECT_EQ(a.count(), 1);
  a.removeRange(0, 0);
  a.fixup(QVYRffNode::FixupCounts);
  // The list is empty at this point, so the new subtable gets initial values: coverage 1 and a
  // length of 14, the version 0 headers without pairs.
  a.grow(QVYRffSelection("/root/List"));
  a.fixup(QVYRffNode::FixupCounts);
  ASSERT_EQ(v0->nTables, 1u);
  EXPECT_EQ(v0->subtables[0].coverage, 1);
  EXPECT_EQ(v0->subtables[0].length, 14u);
  ASSERT_TRUE(a.selectRow(0));
  EXPECT_EQ(a.child<QVYRffKernPairList>("KerningPairs")->count(), 0);
}

}  // namespace

}  // namespace textnodes_test
