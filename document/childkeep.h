// Small helpers shared by the table node classes: rebinding or creating a
// structural child inside an update of the children, reaching a value of the
// same font by its path below the font node, and the font's glyph count.
#pragma once

#include <QString>

#include <cstdint>
#include <cstring>

#include "document/mainnode.h"
#include "nodes/application.h"
#include "nodes/node.h"
#include "nodes/value.h"

namespace tablenode {

// Inside markChildrenStale/deleteStaleChildren: keeps the child of that name
// and class, attached to record, or makes a new one.
template <class T, class R>
T* keepOrCreate(QVYRffNode* parent, const char* name, R* record) {
  if (T* kid = parent->child<T>(name)) {
    kid->setIntern(record);
    parent->keepChild(kid);
    return kid;
  }
  return new T(record, parent, 0);
}

// The value at path below the font node of node, or null.
inline QVYRffValue* fontValue(QVYRffNode* node, const char* path) {
  return qobject_cast<QVYRffValue*>(otfFindNode(path, node));
}

// Sets a value of the font with change notification; nothing without one.
inline void setFontInt(QVYRffNode* node, const char* path, int v) {
  if (QVYRffValue* value = fontValue(node, path)) value->setIntValue(v);
}

// The font's glyph count, 0 when it cannot be read.
inline int glyphCount(QVYRffNode* node) {
  bool ok = false;
  const int n = otfNumGlyphs(node, &ok);
  return ok && n > 0 ? n : 0;
}

inline void message(const QString& text) { QVYRApplication::message(text, true); }

// The integer of the value child of that name, 0 without one.
inline int intOf(QVYRffNode* node, const char* name) {
  auto* v = node->child<QVYRffValue>(name);
  return v ? v->intValue() : 0;
}

// Assigns the value child of that name without notification.
inline void setValue(QVYRffNode* node, const char* name, int v) {
  if (auto* value = node->child<QVYRffValue>(name)) value->assignInt(v);
}

// Host-order fields of clipboard blocks, at any alignment.
template <class T>
void put(uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}

template <class T>
T get(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// A clipboard block of size bytes (at least minSize): head bytes, records
// of recordSize bytes, then their data, where the first record's field at
// firstAt gives the offset of the data (*first), which must close whole
// records inside the block. The record count in *count; false when the
// block is malformed.
inline bool recordsBeforeData(const uint8_t* bytes, int size, int minSize, uint32_t head, uint32_t recordSize,
                              uint32_t firstAt, uint32_t* first, uint32_t* count) {
  if (!bytes || size < minSize) return false;
  const uint32_t at = get<uint32_t>(bytes + head + firstAt);
  if (at < head + recordSize || (at - head) % recordSize != 0 || at > uint32_t(size)) return false;
  *first = at;
  *count = (at - head) / recordSize;
  return true;
}

// Removing entries first to last (last past the end: all from first) of n:
// how many stay, and the move of those that stay to the front of to, each
// removed one handed to drop.
inline uint32_t countOutsideRange(uint32_t n, unsigned first, unsigned last) {
  return last >= n ? first : n - (last - first + 1);
}
template <class T, class Drop>
void moveOutsideRange(T* items, uint32_t n, unsigned first, unsigned last, T* to, Drop drop) {
  uint32_t k = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (i >= first && (last >= n || i <= last))
      drop(items[i]);
    else
      to[k++] = items[i];
  }
}

}  // namespace tablenode
