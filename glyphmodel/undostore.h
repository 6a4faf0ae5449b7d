// Undo and redo history of a graphics editor: per glyph a stack of glyph
// snapshots (clipboards holding the outline blob and the glyph's version,
// labelled with the edit step), oldest first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "nodes/clipboard.h"

class QVYRUndoStore {
 public:
  QVYRUndoStore();
  ~QVYRUndoStore();
  QVYRUndoStore(const QVYRUndoStore&) = delete;
  QVYRUndoStore& operator=(const QVYRUndoStore&) = delete;

  // A new empty snapshot on top of the glyph's stack, to be filled.
  QVYRClipboard& push(uint32_t gid);
  // The newest snapshot; the emptied scratch clipboard when there is none.
  QVYRClipboard& top(uint32_t gid);
  // The newest snapshot copied into the scratch clipboard and taken off the
  // stack; the emptied scratch when there is none. Valid until the next call.
  QVYRClipboard& pop(uint32_t gid);
  int count(uint32_t gid) const;
  void remove(uint32_t gid);
  void clear();
  // The nearest glyph id with an entry (also an emptied one) above gid, or
  // below it when not forward; false when there is none.
  bool nearestKey(uint32_t gid, bool forward, uint32_t* key) const;

 private:
  // Snapshots are held by pointer: a reference handed out stays put while
  // other glyphs' stacks change.
  std::map<uint32_t, std::vector<std::unique_ptr<QVYRClipboard>>> stacks;
  std::unique_ptr<QVYRClipboard> scratch;
};
