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

}  // namespace tablenode
