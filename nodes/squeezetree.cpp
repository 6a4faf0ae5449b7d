// Squeeze-in trees: naming, toggling, the sorted rows of squeezed list cells
// and the first expansion of a freshly shown node.
#include "nodes/squeezetree.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

// Keeps a tree of named Qt objects in which QObject parenthood is both the structure and the
// ownership. Lookups build a key, the plain name or "#row/name", and compare it with the names of
// the direct children; child, toggle and expand create children under such keys. The row numbers
// found in the children's names are cached in sorted order, so adding or removing a child has to
// clear rangesValid before rows() is used again.
QVYRffSqueezeInTree::QVYRffSqueezeInTree(QObject* parent, const char* name, QVYRffSqueezeInTree* copyFrom)
    : QObject(parent), squeezeNameText(name ? name : "") {
  setObjectName(QString::fromUtf8(squeezeNameText.c_str()));
  if (copyFrom) {
    // The constructor calls itself for each child, so deeper levels are copied too, and the new
    // objects belong to this one.
    for (QVYRffSqueezeInTree* c : copyFrom->childTrees()) new QVYRffSqueezeInTree(this, c->name(), c);
  }
  if (auto* up = qobject_cast<QVYRffSqueezeInTree*>(parent)) up->invalidateRanges();
  invalidateRanges();
}

QVYRffSqueezeInTree::~QVYRffSqueezeInTree() = default;

QList<QVYRffSqueezeInTree*> QVYRffSqueezeInTree::childTrees() const {
  QList<QVYRffSqueezeInTree*> out;
  for (QObject* o : children())
    if (auto* t = qobject_cast<QVYRffSqueezeInTree*>(o)) out.append(t);
  return out;
}

QVYRffSqueezeInTree* QVYRffSqueezeInTree::findChild(const std::string& name) const {
  for (QObject* o : children()) {
    auto* t = qobject_cast<QVYRffSqueezeInTree*>(o);
    if (t && t->squeezeNameText == name) return t;
  }
  return nullptr;
}

QVYRffSqueezeInTree* QVYRffSqueezeInTree::child(const char* name, int row, bool create) {
  std::string key = name ? name : "";
  if (row != -1) key = "#" + std::to_string(row) + "/" + key;
  if (QVYRffSqueezeInTree* t = findChild(key)) return t;
  return create ? new QVYRffSqueezeInTree(this, key.c_str(), nullptr) : nullptr;
}

const char* QVYRffSqueezeInTree::path() {
  auto* up = qobject_cast<QVYRffSqueezeInTree*>(parent());
  if (!up) return squeezeNameText.c_str();
  // Rebuilt at each call. The returned pointer leads into pathText, so it holds only until path()
  // is called again on this object or on one below it.
  pathText = up->path();
  // A list cell "#3/SubTable" follows its list's path directly.
  if (squeezeNameText.empty() || squeezeNameText[0] != '#')
    if (pathText.empty() || pathText.back() != '/') pathText += '/';
  pathText += squeezeNameText;
  return pathText.c_str();
}

std::string QVYRffSqueezeInTree::squeezeName(const char* path) {
  if (!path) return std::string();
  const char* slash = std::strrchr(path, '/');
  if (!slash) return path;
  // Looks back from the last slash for a row mark. In /OTF/hmtx/List#12/advanceWidth it meets #
  // first and returns "#12/advanceWidth"; in /OTF/head/flags it meets another slash first, and the
  // result is "flags".
  for (const char* p = slash; p > path;) {
    --p;
    if (*p == '/') break;
    if (*p == '#') return p;
  }
  return slash + 1;
}

bool QVYRffSqueezeInTree::isSqueezedIn(const char* path) { return findChild(squeezeName(path)) != nullptr; }

bool QVYRffSqueezeInTree::toggle(const char* path) {
  const std::string key = squeezeName(path);
  if (QVYRffSqueezeInTree* t = findChild(key)) {
    delete t;
    // The destructor does not tell the parent, so the row cache is cleared here. Insertion below
    // needs no such call, as the constructor does it.
    invalidateRanges();
    return false;
  }
  new QVYRffSqueezeInTree(this, key.c_str(), nullptr);
  return true;
}

void QVYRffSqueezeInTree::clear() {
  for (QVYRffSqueezeInTree* c : childTrees()) delete c;
  invalidateRanges();
}

void QVYRffSqueezeInTree::updateRanges() {
  static const QRegularExpression rowCell(QStringLiteral("^#([0-9]+)/"));
  rowList.clear();
  for (QVYRffSqueezeInTree* c : childTrees()) {
    const QRegularExpressionMatch m = rowCell.match(c->objectName());
    if (!m.hasMatch()) continue;
    bool ok = false;
    const int row = m.captured(1).toInt(&ok, 10);
    // Digits too large for an int fail the conversion, and that child is left out of the rows.
    if (ok) rowList.push_back(row);
  }
  std::sort(rowList.begin(), rowList.end());
  // Several squeezed cells of one row give the same number more than once.
  rowList.erase(std::unique(rowList.begin(), rowList.end()), rowList.end());
  rangesValid = true;
}

int QVYRffSqueezeInTree::nextSqueezedRow(int row) {
  const std::vector<int>& r = rows();
  // With rows 2, 5 and 9, asking for 5 gives 5, asking for 6 gives 9 and asking for 10 gives -1.
  auto it = std::lower_bound(r.begin(), r.end(), row);
  return it == r.end() ? -1 : *it;
}

void QVYRffSqueezeInTree::expand(QObject* object, int depth, int maxRows, unsigned limit) {
  auto* node = qobject_cast<QVYRffNode*>(object);
  if (!node || depth == 0) return;
  // Shared by all rows of a list, while each recursive call starts its own count at zero.
  unsigned counter = 0;
  if (auto* list = qobject_cast<QVYRffList*>(node)) {
    const QList<QByteArray> names = list->columnNames();
    for (int row = 0; row < maxRows; ++row) {
      if (!list->selectRow(row)) break;
      for (const QByteArray& column : names) {
        if (counter >= limit) break;
        QVYRffNode* sub = list->findNode(column.constData(), 3);
        if (!sub || qobject_cast<QVYRffValue*>(sub)) continue;
        if (QVYRffSqueezeInTree* t = child(column.constData(), row, true)) t->expand(sub, depth - 1, maxRows, limit);
        ++counter;
      }
    }
  } else if (!qobject_cast<QVYRffValue*>(node)) {
    for (QVYRffNode* sub : node->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded)) {
      if (counter >= limit) break;
      if (qobject_cast<QVYRffValue*>(sub)) continue;
      child(sub->name(), -1, true)->expand(sub, depth - 1, maxRows, limit);
      ++counter;
    }
  }
}
