// The 'name' table in the node tree: the table node with its header and the
// row cursor over the name records, whose strings are shown and edited as
// text through a codec chosen by platform and encoding. The PostScript name
// of a CFF font is locked here; it changes through the CFF table.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/name.h"

class QTextCodec;
class QVYRffNameHeaderStruct;
class QVYRffNameRecordList;

// The text codec of a name record's platform and encoding. Unicode records
// hold host-order UTF-16 and need no codec object.
struct QVYRffNameCodec {
  bool found = false;
  bool utf16 = false;
  QTextCodec* codec = nullptr;
  QByteArray name;

  static QVYRffNameCodec forRecord(int platformID, int encodingID);
  // The record bytes as text (length bytes of data).
  QString decode(const uint8_t* data, uint32_t length) const;
  // The text in the record's internal form, cut to 65535 bytes; *complete
  // is false when some character could not be represented.
  QByteArray encode(const QString& text, bool* complete) const;
};

struct QVYRffNamingNodeCodec {
  using Table = NameTable;
  static constexpr const char* childNames[] = {"Header", "List"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffNamingNode
    : public QVYRffRecordTabNode<QVYRffNamingNodeCodec, QVYRffNameHeaderStruct, QVYRffNameRecordList> {
  Q_OBJECT

 public:
  QVYRffNamingNode(QVYRffNode* parent, int access = 0);

  // Merges the name table on the clipboard's newest entry into this one.
  void mergeExtern(QVYRClipboard* clip, bool replace);

  NameTable* nameTable() const { return table; }
};

class QVYRffNameHeaderStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffNameHeaderStruct(void* table, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override {}
};

class QVYRffNameRecordList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffNameRecordList(void* table, QVYRffNode* parent, int access = 0);

  void setIntern(void* table) override;
  NameTable* table() const { return static_cast<NameTable*>(intern()); }
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void notifyFormatChange(const char* path) override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int level) override;

 private:
  // Whether the record's text is the CFF PostScript name of this font.
  bool isLockedName(const NameRecord& record, const QString& text);
  // The text encoded for a record with the codec, reported as the messages
  // say; null bytes and length 0 when no buffer could be made.
  uint8_t* encodeText(const QString& text, const QVYRffNameCodec& codec, int platformID, int encodingID,
                      int languageID, uint16_t* length);
};
