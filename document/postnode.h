// The 'post' table in the node tree: the table node with its header and, for
// a version 2.0 table, the row cursor over the glyphs' name indices and
// names, kept in step with the glyph count when the version changes, with
// the services that insert and remove names for inserted or removed glyphs.
#pragma once

#include <cstdint>

#include "document/tabnode.h"
#include "fontlib/post.h"

class QVYRffPostNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  QVYRffPostNode(QVYRffNode* parent, int access = 0);
  ~QVYRffPostNode() override;

  const void* intern() const override { return post; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;
  void notifyFormatChange(const char* path) override;

  SfntPost* postTable() const { return post; }

 private:
  SfntPost* post = nullptr;
};

class QVYRffPostHeaderStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffPostHeaderStruct(void* table, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
};

// One row per glyph: its name index and the name it stands for.
class QVYRffPostNameList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffPostNameList(void* names, QVYRffNode* parent, int access = 0);

  void setIntern(void* names) override;
  SfntPostNames* names() const { return static_cast<SfntPostNames*>(intern()); }
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void notifyFormatChange(const char* path) override;
  void fixup(int level) override;

  // Inserts count glyphs at position (the end for a position past it),
  // named by the length-prefixed strings of clipboard entry entry
  // (".notdef" past its end). True without a name record.
  bool pasteNames(QVYRClipboard* clip, uint32_t position, uint32_t count, uint32_t entry);
  // Removes the names of glyphs first..last, clamped to the list; an empty
  // range removes nothing and succeeds.
  bool removeNames(uint32_t first, uint32_t last);

 private:
  void dropCachedNames();
};
