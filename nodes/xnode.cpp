// Node references: lazy resolution, the cache and its invalidation, path
// arithmetic, value access and the forwarded edit operations.
#include "nodes/xnode.h"

#include <cstdio>

#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

unsigned QVYRffXNode::checkpathCounter = 0;
// Shared by all references and only ever counted up; validate() raises it when it has no cached
// node to return, so a cache hit leaves it alone.
unsigned QVYRffXNode::validateCounter = 0;

namespace {
// Passed to every lookup and read by path in this file, so that resolving a node and reading a
// value below it follow the same rules. The write helpers take no such argument.
constexpr int lookupFlags = 3;

// Integer types: every type but free text, fixed strings, float and double.
bool integerValue(QVYRffValue* v) { return v && QVYRff::isIntegerType(v); }

// Values by path below a node, through the node's own value access; a
// reference without a node reads as "none" and writes nothing.
QString textBelow(QVYRffNode* base, const char* name, bool* ok) {
  if (base) return base->valueText(name, ok, lookupFlags);
  if (ok) *ok = false;
  return QStringLiteral("none");
}

int intBelow(QVYRffNode* base, const char* name, bool* ok) {
  if (base) return base->valueInt(name, ok, lookupFlags);
  if (ok) *ok = false;
  return 0;
}

void setTextBelow(QVYRffNode* base, const char* name, const QString& text, bool notify) {
  if (base) base->setValueText(name, text, notify);
}

void setIntBelow(QVYRffNode* base, const char* name, int x, bool notify) {
  if (base) base->setValueInt(name, x, notify);
}

void setDoubleBelow(QVYRffNode* base, const char* name, double x, bool notify) {
  if (base) base->setValueDouble(name, x, notify);
}
}  // namespace

// ---- construction and assignment

QVYRffXNode::QVYRffXNode() = default;

QVYRffXNode::QVYRffXNode(QVYRffNode* node) : QObject(), QVYRff() { *this = node; }

// A QObject cannot be copied, so the base starts fresh and the assignment makes this reference's
// own connections to the owner. The resolved node is not taken over; it is looked up at first use.
QVYRffXNode::QVYRffXNode(const QVYRffXNode& other) : QObject(), QVYRff() { *this = other; }

QVYRffXNode::~QVYRffXNode() { clear(); }

QVYRffXNode& QVYRffXNode::operator=(QVYRffNode* node) {
  if (!node)
    clear();
  else
    setOwnerPath(node->rootNode(), node->pathWithoutIndex());
  return *this;
}

QVYRffXNode& QVYRffXNode::operator=(const QVYRffXNode& other) {
  // Only owner and path are taken over. If both are equal already, setOwnerPath does nothing and
  // the target keeps its cached node.
  if (this != &other) setOwnerPath(other.ownerPtr, other.pathText);
  return *this;
}

const QVYRffXNode& QVYRffXNode::nullReference() {
  // Built at the first call and shared from then on. Being const, it can be compared or copied but
  // not resolved, since node() is not const.
  static const QVYRffXNode none;
  return none;
}

void QVYRffXNode::set(QObject* owner, const char* path) {
  std::string p = path ? path : "";
  stripTrailingIndex(p);
  setOwnerPath(owner, std::move(p));
}

void QVYRffXNode::setOwnerPath(QObject* owner, std::string path) {
  if (owner != ownerPtr) {
    // Both calls must run while ownerPtr still holds the old owner: invalidate() compares the
    // cached pointers with it, and disconnectOwner() cuts the connections to it.
    invalidate();
    disconnectOwner();
    ownerPtr = owner;
    pathText = std::move(path);
    connectOwner();
  } else if (path != pathText) {
    // With the same owner its connections stay valid, so only the cached node is given up.
    invalidate();
    pathText = std::move(path);
  }
}

void QVYRffXNode::setPath(std::string path) {
  if (path == pathText) return;
  invalidate();
  pathText = std::move(path);
}

// From the path "/a", row 5 and name "b" give "/a#5/b", and row -1 gives "/a/b". From an empty
// path, "b" with row -1 gives "/b". The result is built in a separate string, so setPath can
// compare it with the old path and keep the cache when nothing changed.
QVYRffXNode& QVYRffXNode::descend(int row, const char* name) {
  std::string next;
  if (name && *name && *name != '/') {
    next = pathText;
    if (row == -1) {
      next += '/';
    } else {
      // The longest step is "#4294967295/", 12 characters and the terminating null, so 16 bytes
      // are enough for every row.
      char step[16];
      std::snprintf(step, sizeof step, "#%u/", unsigned(row));
      next += step;
    }
    next += name;
  } else if (row == -1 && name) {
    // Reached by an absolute name or by the empty string. A null name, or an absolute name with a
    // row, skips this and leaves the path empty.
    next = name;
  }
  stripTrailingIndex(next);
  setPath(std::move(next));
  return *this;
}

void QVYRffXNode::clear() {
  invalidate();
  disconnectOwner();
  ownerPtr = nullptr;
  pathText.clear();
}

// The copy has its own owner connections and its own cache, so this reference keeps its path and
// resolved node.
QVYRffXNode QVYRffXNode::child(int row, const char* name) const {
  QVYRffXNode c(*this);
  c.descend(row, name);
  return c;
}

QVYRffSelection* QVYRffXNode::lastChange() const {
  QVYRffNode* owner = ownerNode();
  return owner ? owner->lastChange() : nullptr;
}

// Null for a missing owner and for an owner that is not a node. It is null also while the owner
// emits destroyed(), as only its QObject part is left by then.
QVYRffNode* QVYRffXNode::ownerNode() const { return qobject_cast<QVYRffNode*>(ownerPtr); }

void QVYRffXNode::connectOwner() {
  if (!ownerPtr) return;
  connect(ownerPtr, &QObject::destroyed, this, &QVYRffXNode::dropOwner);
  // Only a file node announces changes; any other owner has nothing to relay.
  if (auto* file = qobject_cast<QVYRffFile*>(ownerPtr)) {
    // Signal connected to signal: users of the reference can listen to it without knowing which
    // file is behind it.
    connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this,
            qOverload<const char*>(&QVYRffXNode::formatChanged));
    connect(file, qOverload<>(&QVYRffFile::formatChanged), this, qOverload<>(&QVYRffXNode::formatChanged));
  }
}

void QVYRffXNode::disconnectOwner() {
  // Removes every connection from the owner to this object, the one to dropOwner() included, so it
  // is right only when the owner is being given up.
  if (ownerPtr) disconnect(ownerPtr, nullptr, this, nullptr);
}

// ---- resolution

QVYRffNode* QVYRffXNode::node() {
  // A failed lookup is not remembered: while nodePtr is null, each call searches again, so a node
  // created later is found. Once recheck is set, each call compares paths until the cache is
  // dropped or refilled.
  if (nodePtr && !recheck) return nodePtr;
  return validate();
}

QVYRffNode* QVYRffXNode::validate() {
  if (!ownerPtr) {
    invalidate();
    return nullptr;
  }
  // After a path change above the node: keep the cache only while the node
  // still has the referenced path (a list showing another row does not).
  if (nodePtr && recheck && pathText != nodePtr->pathWithoutIndex()) invalidate();
  if (!nodePtr) {
    ++validateCounter;
    QVYRffNode* owner = ownerNode();
    cacheNode(pathText.empty() || !owner ? nullptr : owner->findNode(pathText.c_str(), lookupFlags));
  }
  return nodePtr;
}

// Expects the earlier cache to have been dropped by invalidate(), because it connects without
// disconnecting first. The value and list pointers are cast once here and are null when the node
// is of another kind.
void QVYRffXNode::cacheNode(QVYRffNode* n) {
  nodePtr = n;
  valuePtr = qobject_cast<QVYRffValue*>(n);
  listPtr = qobject_cast<QVYRffList*>(n);
  recheck = false;
  parentPtr = nullptr;
  // The owner's destruction is already handled by dropOwner(), so a node that is the owner gets no
  // connection of its own.
  if (!n || n == ownerPtr) return;
  parentPtr = n->parentNode();
  connect(n, &QObject::destroyed, this, &QVYRffXNode::invalidate);
  if (parentPtr && parentPtr != ownerPtr)
    connect(parentPtr, &QVYRffNode::nodePathChanged, this, &QVYRffXNode::checkpath);
}

// The owner is left out of both disconnects. Otherwise dropping a cached node that is itself the
// owner would also cut the connections to dropOwner() and the relayed change signals.
void QVYRffXNode::invalidate() {
  // Only QObject operations here: the node may be in its destruction.
  if (nodePtr && nodePtr != ownerPtr) disconnect(static_cast<QObject*>(nodePtr), nullptr, this, nullptr);
  if (parentPtr && parentPtr != ownerPtr) disconnect(static_cast<QObject*>(parentPtr), nullptr, this, nullptr);
  nodePtr = nullptr;
  parentPtr = nullptr;
  valuePtr = nullptr;
  listPtr = nullptr;
  recheck = false;
}

// Only sets a mark; the path comparison waits until the reference is next used.
void QVYRffXNode::checkpath() {
  recheck = true;
  ++checkpathCounter;
}

void QVYRffXNode::dropOwner() {
  // Cleared before the signal, so receivers already see a null reference and may bind it to a new
  // owner.
  clear();
  emit droppedOwner();
}

QVYRffValue* QVYRffXNode::value() {
  // Called for its effect: it refreshes valuePtr, which may be stale or not yet set before.
  node();
  return valuePtr;
}

QVYRffList* QVYRffXNode::list() {
  node();
  return listPtr;
}

bool QVYRffXNode::isOwner() {
  QVYRffNode* n = node();
  return n && n == ownerPtr;
}

bool QVYRffXNode::isReadOnly() {
  QVYRffNode* n = node();
  // A reference that finds no node counts as read-only, so callers need no separate test before
  // offering an edit.
  return !n || n->isReadOnly();
}

QVYRffNode* QVYRffXNode::parentNode() {
  node();
  return parentPtr;
}

int QVYRffXNode::type() {
  QVYRffValue* v = value();
  return v ? v->type() : 0;
}

// ---- values

QString QVYRffXNode::valueText(bool* ok) {
  QVYRffNode* n = node();
  // The text alone does not show success: "noval" stands for a node that is not a value and "none"
  // for no node, yet a value could hold either word.
  if (ok) *ok = valuePtr != nullptr;
  if (valuePtr) return valuePtr->text();
  return n ? QStringLiteral("noval") : QStringLiteral("none");
}

QString QVYRffXNode::valueText(int row, const char* name, bool* ok) {
  // The row is selected first and the name looked up below the list afterwards. The selection is
  // not undone here.
  if (QVYRffList* l = selectRow(row)) return textBelow(l, name, ok);
  if (ok) *ok = false;
  return QStringLiteral("none");
}

int QVYRffXNode::valueInt(bool* ok) {
  QVYRffValue* v = value();
  const bool good = integerValue(v);
  if (ok) *ok = good;
  // A text, string or floating value also gives 0, so only ok tells it from a stored 0.
  return good ? v->intValue() : 0;
}

int QVYRffXNode::valueInt(const char* name, bool* ok) { return intBelow(node(), name, ok); }

int QVYRffXNode::valueInt(int row, const char* name, bool* ok) {
  if (QVYRffList* l = selectRow(row)) return intBelow(l, name, ok);
  if (ok) *ok = false;
  return 0;
}

void QVYRffXNode::setText(const QString& text) {
  // Goes through the value's edit path, so a text its type rejects is reported and changes
  // nothing.
  if (QVYRffValue* v = value()) v->setText(text);
}

void QVYRffXNode::setValueText(int row, const char* name, const QString& text, bool notify) {
  if (QVYRffList* l = selectRow(row)) setTextBelow(l, name, text, notify);
}

void QVYRffXNode::setValueInt(const char* name, int v, bool notify) { setIntBelow(node(), name, v, notify); }

void QVYRffXNode::setValueInt(int row, const char* name, int v, bool notify) {
  if (QVYRffList* l = selectRow(row)) setIntBelow(l, name, v, notify);
}

void QVYRffXNode::setValueDouble(const char* name, double x, bool notify) {
  setDoubleBelow(node(), name, x, notify);
}

QVYRffNode* QVYRffXNode::findNode(const char* name) {
  QVYRffNode* n = node();
  return n ? n->findNode(name, lookupFlags) : nullptr;
}

QVYRffNode* QVYRffXNode::findNode(int row, const char* name) {
  QVYRffList* l = selectRow(row);
  return l ? l->findNode(name, lookupFlags) : nullptr;
}

QVYRffList* QVYRffXNode::selectRow(int row) {
  QVYRffList* l = list();
  // Null both when the node is not a list and when the list refuses the row, so callers need a
  // single test.
  return l && l->selectRow(row) ? l : nullptr;
}

int QVYRffXNode::rowCount() {
  QVYRffList* l = list();
  return l ? l->count() : 0;
}

std::vector<std::string> QVYRffXNode::columnNames() {
  std::vector<std::string> names;
  QVYRffNode* n = node();
  if (!n) return names;
  // listPtr can be read directly, as node() above has just refreshed it.
  if (listPtr) {
    for (const QByteArray& c : listPtr->columnNames()) names.push_back(c.toStdString());
  } else {
    for (QVYRffNode* c : n->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded)) names.push_back(c->name());
  }
  return names;
}

// Collects the names anew at each call and returns the first match, so a caller with many lookups
// does better to keep columnNames().
int QVYRffXNode::columnIndex(const std::string& name) {
  const std::vector<std::string> names = columnNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

// ---- edit operations

void QVYRffXNode::removeSelection(const QVYRffSelection& sel, int mode, bool notify) {
  // The edit operations go to the owner; this reference's own path plays no part in them, and
  // without a node as owner nothing happens.
  if (QVYRffNode* owner = ownerNode()) owner->removeSelection(sel, mode, notify);
}

void QVYRffXNode::copySelection(QVYRClipboard* clip, const QVYRffSelection& sel) {
  if (QVYRffNode* owner = ownerNode()) owner->copySelection(clip, sel);
}

void QVYRffXNode::pasteSelection(QVYRClipboard* clip, const QVYRffSelection& sel, int mode, bool notify) {
  if (QVYRffNode* owner = ownerNode()) owner->pasteSelection(clip, sel, mode, notify);
}

void QVYRffXNode::growSelection(const QVYRffSelection& sel, int mode, bool notify) {
  if (QVYRffNode* owner = ownerNode()) owner->growSelection(sel, mode, notify);
}

void QVYRffXNode::fixupSelection(const QVYRffSelection& sel, int mode, bool notify) {
  if (QVYRffNode* owner = ownerNode()) owner->fixupSelection(sel, mode, notify);
}

QVYRffNode* QVYRffXNode::selectionNode(const QVYRffSelection& sel) {
  QVYRffNode* owner = ownerNode();
  if (!owner || !sel.hasNode()) return nullptr;
  // The selection's path is searched from the owner, not from the referenced node, so the can...
  // tests may concern a node elsewhere in the tree.
  return owner->findNode(sel.nodepath(), lookupFlags);
}

bool QVYRffXNode::canCut(QVYRClipboard* clip, const QVYRffSelection& sel) {
  QVYRffNode* n = selectionNode(sel);
  // Cutting is copying followed by removing, so the node must allow both.
  return n && n->canCopy(clip, sel) && n->canRemove(clip, sel);
}

bool QVYRffXNode::canCopy(QVYRClipboard* clip, const QVYRffSelection& sel) {
  QVYRffNode* n = selectionNode(sel);
  return n && n->canCopy(clip, sel);
}

bool QVYRffXNode::canPaste(QVYRClipboard* clip, const QVYRffSelection& sel) {
  QVYRffNode* n = selectionNode(sel);
  return n && n->canPaste(clip, sel);
}

bool QVYRffXNode::canGrow(const QVYRffSelection& sel) {
  QVYRffNode* n = selectionNode(sel);
  return n && n->canGrow(sel);
}
