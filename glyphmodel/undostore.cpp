// Per-glyph snapshot stacks of the undo and redo history.
#include "glyphmodel/undostore.h"

// Keeps a stack of clipboard snapshots for each glyph id and one scratch clipboard for answers
// that no stack holds. push hands out a snapshot to fill, top shows the newest in place, and pop
// moves it into the scratch.
QVYRUndoStore::QVYRUndoStore() : scratch(std::make_unique<QVYRClipboard>()) {}

QVYRUndoStore::~QVYRUndoStore() {
  scratch.reset();
  stacks.clear();
}

QVYRClipboard& QVYRUndoStore::push(uint32_t gid) {
  auto& stack = stacks[gid];
  stack.push_back(std::make_unique<QVYRClipboard>());
  return *stack.back();
}

QVYRClipboard& QVYRUndoStore::top(uint32_t gid) {
  const auto it = stacks.find(gid);
  if (it != stacks.end() && !it->second.empty()) return *it->second.back();
  scratch->clear();
  return *scratch;
}

QVYRClipboard& QVYRUndoStore::pop(uint32_t gid) {
  const auto it = stacks.find(gid);
  if (it == stacks.end() || it->second.empty()) {
    scratch->clear();
    return *scratch;
  }
  *scratch = *it->second.back();
  // The copy above must come first, since this destroys the snapshot. An emptied stack keeps its
  // map entry.
  it->second.pop_back();
  return *scratch;
}

int QVYRUndoStore::count(uint32_t gid) const {
  const auto it = stacks.find(gid);
  return it == stacks.end() ? 0 : int(it->second.size());
}

void QVYRUndoStore::remove(uint32_t gid) { stacks.erase(gid); }

void QVYRUndoStore::clear() { stacks.clear(); }

bool QVYRUndoStore::nearestKey(uint32_t gid, bool forward, uint32_t* key) const {
  if (forward) {
    const auto it = stacks.upper_bound(gid);
    if (it == stacks.end()) return false;
    *key = it->first;
    return true;
  }
  // lower_bound finds the first key not below gid, so the one before it is the nearest below: keys
  // 3, 7, 9 and gid 7 give 3, and 9 when forward.
  auto it = stacks.lower_bound(gid);
  if (it == stacks.begin()) return false;
  *key = (--it)->first;
  return true;
}
