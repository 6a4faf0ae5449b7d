// Node creation templates: a node that keeps pointers to its structural
// children rebuilds them with ensureNode, which keeps a child while it still
// has the right class and replaces it when it does not.
//
//   lookup = QVYRff::ensureNode<QVYRffLayoutSubtableList>(lookup, this, record);
//
// T is a list or struct class of the table-node framework: its constructor
// takes (record, parent, access) or (record, parent, name, access), and
// setIntern(record) attaches a record.
#pragma once

#include <QObject>

#include <type_traits>

#include "nodes/node.h"
#include "nodes/qvyrff.h"

namespace QVYRffTemplates {

template <class T>
T* kept(QObject* previous) {
  if (T* same = qobject_cast<T*>(previous)) return same;
  // Deleting a node also takes it out of its parent's children.
  delete previous;
  return nullptr;
}

}  // namespace QVYRffTemplates

template <class T>
T* QVYRff::ensureNode(QObject* previous, QVYRffNode* parent) {
  if (T* same = QVYRffTemplates::kept<T>(previous)) return same;
  return new T(nullptr, parent, 0);
}

template <class T>
T* QVYRff::ensureNode(QObject* previous, QVYRffNode* parent, const char* name) {
  if (T* same = QVYRffTemplates::kept<T>(previous)) return same;
  return new T(nullptr, parent, name, 0);
}

template <class T, class R>
  requires(!std::is_same_v<std::remove_cv_t<R>, char>)
T* QVYRff::ensureNode(QObject* previous, QVYRffNode* parent, R* record) {
  T* node = ensureNode<T>(previous, parent);
  if (node) node->setIntern(record);
  return node;
}

template <class T, class R>
T* QVYRff::ensureNode(QObject* previous, QVYRffNode* parent, const char* name, R* record) {
  T* node = ensureNode<T>(previous, parent, name);
  if (node) node->setIntern(record);
  return node;
}
