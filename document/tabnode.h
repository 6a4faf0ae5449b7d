// Table-node framework: a table node binds the stored bytes of one table of a
// font (its external form, held in the font's table directory) to the parsed
// records of the table (its internal form). A table is parsed when its
// children are first needed and built back into bytes when a changed table
// is committed. Struct and list bases bind records and record arrays to value
// nodes; the list base adds the row-range operations on raw record blocks.
// QVYRffOTFExtTable keeps the raw bytes of every tag without a class of its
// own.
#pragma once

#include <QByteArray>

#include <cstdint>

#include "fontlib/sfnt.h"
#include "fontlib/status.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/struct.h"

class QVYRClipboard;
class QVYRffSelection;
class QVYRffValue;

// Status of a table lookup whose tag is not in the directory (or whose node
// has no font node).
constexpr SfntStatus kTableNotFound = 7000;

class QVYRffOTFTabNode : public QVYRffNode {
  Q_OBJECT

 public:
  // The node name is the table's name under its font node ("head", "OS2",
  // "cvt "). The tag stays 0 here; each table class sets its own.
  QVYRffOTFTabNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffOTFTabNode() override;

  uint32_t tag() const { return tableTag; }

  // The parsed structure, null while the table is not parsed. A class
  // without a parsed form keeps the defaults: nothing is parsed or built.
  virtual const void* intern() const;
  // Parses the stored bytes (reports the outcome).
  virtual void externToIntern();
  // Builds bytes from the parsed structure and puts them into the font's
  // directory. False, with the stored bytes untouched, when that failed.
  virtual bool internToExtern();
  virtual SfntStatus parseExtern(const uint8_t* data, uint32_t size);
  // Without a structure: data null, size 0, status 0.
  virtual SfntStatus buildExtern(uint8_t** data, uint32_t* size);
  virtual void freeIntern();

  bool dumpText(const char* fileName) override;
  bool importData(const char* path, const char* format) override;
  bool exportData(const char* path, const char* format) override;
  void updateChildren() override;
  void commit() override;
  void deleteChildren() override;
  void copyToClipboard(QVYRClipboard* clip) override;

  // Parses the table when it is not parsed yet.
  void loadIntern();
  // The bytes and length of a table as stored in the font's directory.
  SfntStatus externTableData(uint32_t tableTag, const uint8_t** data, uint32_t* size);
  SfntStatus externTableData(const uint8_t** data, uint32_t* size) { return externTableData(tableTag, data, size); }
  // The table's current bytes: built anew when the node changed, else the
  // stored bytes. Give them back with releaseExternData.
  SfntStatus externData(uint8_t** data, uint32_t* size);
  void releaseExternData(uint8_t** data);
  // Puts bytes for the tag into the font's directory; on success the font
  // owns them, on failure they stay with the caller. A table of no bytes
  // (still a block) is taken only when allowEmpty is set.
  SfntStatus replaceExternTable(uint32_t tableTag, uint8_t* data, uint32_t size, bool allowEmpty = false);
  // Drops the parsed structure so that the stored bytes are parsed anew on
  // next use (after the font's bytes were replaced under the node).
  void discardIntern();

  // After the file holds the bytes internToExtern built: the structure is
  // dropped (commit mode 1 or less) and the node no longer counts as changed.
  void finishCommit();

  // 2: edits keep the structure's shape; 1 or less: after write-back the
  // structure is dropped and parsed anew.
  int commitMode() const { return commitModeValue; }
  void setCommitMode(int mode) { commitModeValue = mode; }

  // The listing of this table appended to fileName, by tag.
  SfntStatus appendTableListing(SfntFont* font, const char* fileName);

 protected:
  uint32_t tableTag = 0;
  int commitModeValue = 2;
};

// The raw bytes of a table, kept by nodes that do not parse their table.
struct QVYRffKeptBytes {
  uint8_t* bytes;
  uint32_t length;  // unpadded
};

class QVYRffOTFExtTable : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  // The tag comes from the name (its first four characters, blank padded).
  QVYRffOTFExtTable(QVYRffNode* parent, const char* name, int access = 0);
  // A table whose node name is not its tag ('OS/2' is named "OS2").
  QVYRffOTFExtTable(QVYRffNode* parent, const char* name, uint32_t tag, int access);
  ~QVYRffOTFExtTable() override;

  const void* intern() const override { return kept; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;

  const QVYRffKeptBytes* keptBytes() const { return kept; }

 protected:
  QVYRffKeptBytes* kept = nullptr;
};

// A structure over one internal record.
class QVYRffOTFTabStruct : public QVYRffStruct {
  Q_OBJECT

 public:
  QVYRffOTFTabStruct(void* intern, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffOTFTabStruct() override;

  // Attaches the record; the value children are made anew on the next load.
  virtual void setIntern(void* record);
  virtual void* intern() const { return internRecord; }

  bool dumpText(const char* fileName) override;
  bool importData(const char* path, const char* format) override;
  bool exportData(const char* path, const char* format) override;

 protected:
  void* internRecord = nullptr;
};

// A list over an array of internal records, with the range operations on
// blocks laid out as a header of h bytes, count elements of e bytes and a
// trailer of t bytes.
class QVYRffOTFTabList : public QVYRffList {
  Q_OBJECT

 public:
  // Memory of the blocks the range operations handle.
  enum : int { CHeap = 0, ArrayHeap = 1 };

  QVYRffOTFTabList(void* intern, QVYRffNode* parent, const char* name, int access = 0);
  QVYRffOTFTabList(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffOTFTabList() override;

  // Attaches what the list shows: as a rule the holder of the array (the
  // address of the pointer through which the table's structure holds it),
  // so that the range operations can replace the block. Subclasses that know
  // the element count call bind().
  virtual void setIntern(void* holder);
  virtual void* intern() const { return internArray; }

  // Lists and structs below the list show parts of its current row: they
  // are detached from it (and their own parts from them).
  void releaseRow() override;
  // Pastes only rows copied from the same list of any font.
  bool canPaste(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  bool dumpText(const char* fileName) override;
  bool importData(const char* path, const char* format) override;
  bool exportData(const char* path, const char* format) override;

  // Rows first..last (inclusive) removed.
  bool removeItems(uint32_t* count, void** block, uint32_t e, uint32_t h, uint32_t t, int type, uint32_t first,
                   uint32_t last);
  bool copyItemsToClipboard(QVYRClipboard* clip, uint32_t count, const void* block, uint32_t e, uint32_t h,
                            uint32_t first, uint32_t last);
  bool pasteClipboardItems(uint32_t* count, void** block, uint32_t e, uint32_t h, uint32_t t, int type,
                           const QVYRffSelection& sel, QVYRClipboard* clip, uint32_t entryIndex);
  // Inserts size / e records at the first selected row (appends without one).
  bool insertItems(uint32_t* count, void** block, uint32_t e, uint32_t h, uint32_t t, int type,
                   const QVYRffSelection& sel, const void* bytes, uint32_t size);
  // A new zero-filled block of one element; the caller sets the count to 1.
  bool createInitialItem(void** block, uint32_t e, uint32_t h, uint32_t t, int type);
  void* allocItems(uint64_t size, int type);
  void freeItems(void* block, int type);

 protected:
  // The newest clipboard entry's bytes and size (null and 0 without one).
  static void clipboardData(QVYRClipboard* clip, uint8_t** bytes, int* size);
  // Reports that the newest clipboard entry does not fit this list.
  void refuseClipboard(QVYRClipboard* clip);
  // Reports a paste into a list whose record cannot take rows.
  void refuseInvalidPaste();
  // The newest clipboard entry when it holds records before their data
  // (tablenode::recordsBeforeData: its size, where the data begin and the
  // record count), else null with the clipboard refused.
  uint8_t* recordBlock(QVYRClipboard* clip, int minSize, uint32_t head, uint32_t recordSize, uint32_t firstAt,
                       int* size, uint32_t* first, uint32_t* count);

  // Attaches the array, sets the row count and makes the columns once.
  void bind(void* array, int count);

  void* internArray = nullptr;
};

// The path with its font part ("/OTF", "/TTC/OTF2") replaced by "/OTF", so
// that paths of the same table in different fonts compare equal.
QByteArray normalizeFontPath(const char* path);

