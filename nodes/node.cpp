// The node base: ownership of children through the children index, the lazy
// update protocol, access and capabilities, change notification, the
// selection protocol and the program-wide node counts.
#include "nodes/node.h"

#include <QCoreApplication>

#include <vector>

#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/file.h"
#include "nodes/validator.h"
#include "nodes/value.h"

unsigned QVYRffNode::findNodeCounter = 0;
int QVYRffNode::createdCounter = 0;
int QVYRffNode::aliveCounter = 0;
// High-water mark of aliveCounter: creating three nodes, deleting two and creating one more gives
// 4 created, 2 alive and a maximum of 3.
int QVYRffNode::maxAliveCounter = 0;

namespace {

// Selections forwarded from node to node: a bound on the chain, so that no
// pair of nodes can hand a request back and forth without end.
int forwardDepth = 0;
// At this depth forwardTarget returns null, so the request ends there without a change and without
// a message.
constexpr int kMaxForwardDepth = 64;

// Counts one forward for the lifetime of a block, so the depth drops again on every way out of it,
// also when an exception passes through.
struct ForwardGuard {
  ForwardGuard() { ++forwardDepth; }
  ~ForwardGuard() { --forwardDepth; }
};

}  // namespace

// The QObject parent stays null on purpose: children are owned through the index entries, and a
// QObject parent would delete them a second time. The root is taken over from the parent, so a
// node without parent has a null root until setRootNode is called. A node with a parent but no
// name gets no entry and is not reached when the parent deletes its children.
QVYRffNode::QVYRffNode(QVYRffNode* parent, const char* childName, int access)
    : QObject(nullptr), parentPtr(parent), rootPtr(parent ? parent->rootPtr : nullptr), accessWord(unsigned(access)) {
  if (!parent) {
    // The top node's entry has no payload, unlike a child's entry, which points back to its node.
    entry = new Entry(nullptr);
  } else if (childName && parent->entry) {
    Entry* parentEntry = parent->entry;
    // Sibling names are unique. A second child under a held name replaces
    // the earlier one, which is deleted with its subtree, so that it is never
    // reachable through a freed entry nor deleted twice.
    if (Entry* old = parentEntry->find(childName)) {
      vyrnodeReport(parentEntry->name(),
                    std::string(" : child \"") + childName + "\" created twice, the earlier node is deleted.\n");
      // Deleting the node also deletes its entry and so frees the name; an entry without a node
      // has to be deleted itself.
      if (QVYRffNode* oldNode = old->payload())
        delete oldNode;
      else
        delete old;
    }
    entry = new Entry(this);
    // Between markChildrenStale and deleteStaleChildren the new entry must be announced as
    // current, so that the end of the update does not take it for a stale one.
    if (parentEntry->inUpdate())
      parentEntry->updateChild(childName, entry);
    else
      parentEntry->addChild(childName, entry);
  }
  ++createdCounter;
  ++aliveCounter;
  if (aliveCounter > maxAliveCounter) maxAliveCounter = aliveCounter;
}

// The children go first because the walk over them needs this node's entry. When the parent's
// index deletes the node, it has set entry to null beforehand, and both the child deletion and the
// delete below then do nothing with it.
QVYRffNode::~QVYRffNode() {
  QVYRffNode::deleteChildren();
  // A node deleted directly leaves its parent's index, also while that index
  // is in an update; nodes deleted by the update have no entry any more.
  delete entry;
  entry = nullptr;
  --aliveCounter;
}

QVYRffNode* QVYRffNode::parentNode() const { return parentPtr; }

// LoadFirst only triggers the loading; it lists nothing unless IfLoaded or Always is given too.
// Always lists what the index holds even while the node is not loaded. The result is a separate
// list, so callers do not walk the index itself.
QList<QVYRffNode*> QVYRffNode::children(unsigned flags) {
  if (flags & LoadFirst) ensureLoaded();
  QList<QVYRffNode*> out;
  if (!entry || !((flags & Always) || ((flags & IfLoaded) && loaded))) return out;
  out.reserve(qsizetype(entry->size()));
  for (Entry* e : *entry)
    if (QVYRffNode* n = e->payload()) out.append(n);
  return out;
}

QVYRffNode* QVYRffNode::rootNode() const { return rootPtr; }

// A file node is its own root, so without the test against this the call would recurse forever. A
// root that does not override the method answers 0.
int QVYRffNode::fileType() {
  QVYRffNode* root = rootNode();
  return root && root != this ? root->fileType() : 0;
}

// An access word of 0 means "as the parent"; any other word can only take rights away. Under a
// parent with 3 (read and write), word 1 gives 1 and word 0 gives 3; under a parent with 1, word 3
// still gives 1.
unsigned QVYRffNode::access() {
  if (!parentPtr) return accessWord;
  const unsigned inherited = parentPtr->access();
  return accessWord ? (accessWord & inherited) : inherited;
}

bool QVYRffNode::canRemove(QVYRClipboard*, const QVYRffSelection&) {
  return (capabilityBits & Removable) && !isReadOnly();
}

// Copying needs no write access, but it does need a clipboard.
bool QVYRffNode::canCopy(QVYRClipboard* clip, const QVYRffSelection&) { return (capabilityBits & Copyable) && clip; }

// A node class that accepts pastes has to override this, since pasteSelection stops when it
// returns false.
bool QVYRffNode::canPaste(QVYRClipboard*, const QVYRffSelection&) { return false; }

bool QVYRffNode::canGrow(const QVYRffSelection&) { return (capabilityBits & Growable) && !isReadOnly(); }

bool QVYRffNode::isOwnSelection(const QVYRffSelection& sel, bool ignoreAllIndices) {
  const QByteArray own = path();
  return ignoreAllIndices ? isSamePathIgnoringIndices(sel.nodepath(), own.constData())
                          : isSamePath(sel.nodepath(), own.constData());
}

QVYRffNode* QVYRffNode::forwardTarget(const QVYRffSelection& sel) {
  if (forwardDepth >= kMaxForwardDepth) return nullptr;
  QVYRffNode* target = findNode(sel.nodepath(), 3);
  // The lookup may end at this very node although the path comparison failed; forwarding to it
  // would only repeat the same request.
  return target == this ? nullptr : target;
}

// A node does not remove itself: its parent does, by path. The top node has no parent and ignores
// the request. Whether removal is allowed is left to the caller; pasteSelection asks canRemove
// first.
void QVYRffNode::removeSelection(const QVYRffSelection& sel, int mode, bool notify) {
  if (!sel.hasNode()) return;
  if (isOwnSelection(sel, false)) {
    if (!parentPtr) return;
    parentPtr->commitIfLoaded();
    // The parent may delete this node during the call. The temporary path lives until the call
    // returns, and no member is touched afterwards.
    parentPtr->removeChild(path().constData(), mode, notify);
  } else if (QVYRffNode* target = forwardTarget(sel)) {
    ForwardGuard guard;
    target->removeSelection(sel, mode, notify);
  }
}

void QVYRffNode::copySelection(QVYRClipboard* clip, const QVYRffSelection& sel) {
  if (!sel.hasNode() || !clip) return;
  if (isOwnSelection(sel, false)) {
    if (!canCopy(clip, sel)) return;
    // Pending edits in loaded children are committed before the copy is taken, so that the copy
    // can include them.
    commitIfLoaded();
    copyToClipboard(clip);
  } else if (QVYRffNode* target = forwardTarget(sel)) {
    ForwardGuard guard;
    target->copySelection(clip, sel);
  }
}

void QVYRffNode::pasteSelection(QVYRClipboard* clip, const QVYRffSelection& sel, int mode, bool notify) {
  if (!sel.hasNode() || !clip) return;
  if (isOwnSelection(sel, true)) {
    if (!canPaste(clip, sel)) return;
    // When rows are selected and may be removed, the paste replaces them. The removal is told to
    // skip fixup and notification, because both follow once after the paste.
    if (sel.hasRows() && canRemove(clip, sel))
      removeSelection(sel, FixupNothing, false);
    else
      commitIfLoaded();
    pasteClipboard(clip, sel);
    fixup(mode);
    // With FixupNothing no notification goes out even if notify is true, so a caller that combines
    // several steps has to announce the change itself.
    if (notify && mode > FixupNothing) notifyFormatChange(path().constData());
  } else if (QVYRffNode* target = forwardTarget(sel)) {
    ForwardGuard guard;
    target->pasteSelection(clip, sel, mode, notify);
  }
}

void QVYRffNode::growSelection(const QVYRffSelection& sel, int mode, bool notify) {
  if (!sel.hasNode()) return;
  if (isOwnSelection(sel, false)) {
    if (!canGrow(sel)) return;
    // The commit comes before grow, so that the records are changed with earlier edits already in
    // them, and fixup then works on the grown records.
    commitIfLoaded();
    grow(sel);
    fixup(mode);
    if (notify && mode > FixupNothing) notifyFormatChange(path().constData());
  } else if (QVYRffNode* target = forwardTarget(sel)) {
    ForwardGuard guard;
    target->growSelection(sel, mode, notify);
  }
}

void QVYRffNode::fixupSelection(const QVYRffSelection& sel, int mode, bool notify) {
  if (!sel.hasNode()) return;
  if (isOwnSelection(sel, false)) {
    commitIfLoaded();
    fixup(mode);
    if (notify && mode > FixupNothing) notifyFormatChange(path().constData());
  } else if (QVYRffNode* target = forwardTarget(sel)) {
    ForwardGuard guard;
    target->fixupSelection(sel, mode, notify);
  }
}

bool QVYRffNode::importData(const char*, const char*) { return false; }

bool QVYRffNode::exportData(const char*, const char*) { return false; }

// A node class with children creates or keeps them between these two calls. Here nothing is
// announced in between, so the children left from before are deleted and the node counts as
// loaded.
void QVYRffNode::updateChildren() {
  markChildrenStale();
  deleteStaleChildren();
}

// Children that were never loaded are skipped, so a commit does not load any part of the tree.
void QVYRffNode::commit() {
  for (QVYRffNode* c : children(IfLoaded)) c->commitIfLoaded();
}

// Deletes the nodes below e, deepest first, but not the node of e itself, which is left to the
// caller.
void QVYRffNode::deleteSubtree(Entry* e) {
  if (!e) return;
  // Collect first: deleting nodes must not disturb the walk.
  std::vector<Entry*> kids(e->begin(), e->end());
  for (Entry* k : kids) {
    QVYRffNode* n = k->payload();
    deleteSubtree(k);
    if (n) {
      // The links are cut in both directions before the delete: the node's destructor would
      // otherwise delete an entry that the index still holds, and the entry would keep pointing to
      // a freed node.
      n->entry = nullptr;
      k->setPayload(nullptr);
      delete n;
    }
  }
}

void QVYRffNode::deleteChildren() {
  if (entry) {
    deleteSubtree(entry);
    entry->clear();
  }
  // The next ensureLoaded call builds the children again.
  loaded = false;
}

void QVYRffNode::createColumns() {}

void QVYRffNode::markChildrenStale() {
  if (entry) entry->prepareUpdate();
}

// Reusing the value node keeps pointers to it valid across an update. A child of this name that is
// no value node is not found here; the constructor of the new value then replaces it.
QVYRffValue* QVYRffNode::setChildString(const char* childName, const QString& text, int access) {
  if (QVYRffValue* v = child<QVYRffValue>(childName)) {
    v->assignText(text);
    // Without this the reused node would still count as stale and be deleted at the end of the
    // update.
    keepChild(v);
    return v;
  }
  return new QVYRffValue(this, text, childName, access);
}

QVYRffValue* QVYRffNode::setChildBytes(const char* childName, uint size, const char* data, int access) {
  if (QVYRffValue* v = child<QVYRffValue>(childName)) {
    v->setType(QVYRValidator::FixedString);
    // The field width follows the data, as for a new child; a stale width
    // would refuse or truncate later edits of the text.
    v->setLength(size);
    // A null data pointer is assigned with length 0, whatever size says.
    v->assignBytes(data, data ? int(size) : 0);
    v->setHex(false);
    v->setAccess(access);
    keepChild(v);
    return v;
  }
  return new QVYRffValue(this, size, data, childName, access);
}

QVYRffValue* QVYRffNode::setChildInteger(const char* childName, int type, int value, bool hex, int access) {
  if (QVYRffValue* v = child<QVYRffValue>(childName)) {
    v->setType(type);
    v->assignInt(value);
    v->setHex(hex);
    v->setAccess(access);
    keepChild(v);
    return v;
  }
  return new QVYRffValue(this, type, value, hex, childName, access);
}

QVYRffValue* QVYRffNode::setChildDouble(const char* childName, int type, double value, int access) {
  if (QVYRffValue* v = child<QVYRffValue>(childName)) {
    v->setType(type);
    v->assignDouble(value);
    // A reused node may still have the hex display of an earlier integer value.
    v->setHex(false);
    v->setAccess(access);
    keepChild(v);
    return v;
  }
  return new QVYRffValue(this, type, value, childName, access);
}

QVYRffValue* QVYRffNode::setChildLong(const char* childName, qint64 seconds, bool hex, int access) {
  if (QVYRffValue* v = child<QVYRffValue>(childName)) {
    v->setType(QVYRValidator::LongDateTime);
    v->assignLong(seconds);
    v->setHex(hex);
    v->setAccess(access);
    keepChild(v);
    return v;
  }
  // The LongDateTime wrapper selects the constructor for 64-bit seconds, so the value is not
  // narrowed to an int.
  return new QVYRffValue(this, QVYRffValue::LongDateTime{seconds}, hex, childName, access);
}

// Announces an existing child as current in the running update. Outside an update, or for a node
// that is not a direct child of this one, it does nothing, so the setters above may call it at any
// time.
void QVYRffNode::keepChild(QVYRffNode* kid) {
  if (!entry || !entry->inUpdate() || !kid || !kid->entry || kid->entry->parent() != entry) return;
  entry->updateChild(kid->entry->name(), kid->entry);
}

void QVYRffNode::deleteStaleChildren() {
  if (entry) {
    // Each entry not announced since markChildrenStale loses its subtree first, then its node. The
    // entry is cut off from the node beforehand, so that the destructor leaves it to finishUpdate.
    for (Entry* e : entry->obsoleteEntries()) {
      QVYRffNode* n = e->payload();
      deleteSubtree(e);
      if (n) {
        n->entry = nullptr;
        e->setPayload(nullptr);
        delete n;
      }
    }
    entry->finishUpdate(true);
  }
  // Set even when the node has no entry or no children, so that ensureLoaded does not run the
  // update again on each call.
  loaded = true;
}

// Marks this node and passes the call to its parent, up to the top. The path is handed on
// unchanged, so an ancestor learns where the change happened and not which child reported it.
void QVYRffNode::notifyFormatChange(const char* changedPath) {
  changedFlag = true;
  if (parentPtr) parentPtr->notifyFormatChange(changedPath);
}

// Answered by the root, as are the two records below. The result is null for a tree without a root
// or with a root that does not override the method, so callers have to check it.
QVYRffSelection* QVYRffNode::lastChange() {
  QVYRffNode* root = rootNode();
  return root && root != this ? root->lastChange() : nullptr;
}

QVYRffSelection* QVYRffNode::changeRecord2() {
  QVYRffNode* root = rootNode();
  return root && root != this ? root->changeRecord2() : nullptr;
}

QVYRffSelection* QVYRffNode::changeRecord3() {
  QVYRffNode* root = rootNode();
  return root && root != this ? root->changeRecord3() : nullptr;
}

// Reached through removeSelection of a child, with the child's full path. The base only reports an
// error; a node class whose children can be removed has to override it.
void QVYRffNode::removeChild(const char* childPath, int, bool) {
  QVYRApplication::message(tr("[ERROR] Don't know how to remove child node \"%1\".").arg(QString::fromUtf8(childPath)),
                           true);
}

void QVYRffNode::copyToClipboard(QVYRClipboard*) {
  QVYRApplication::message(tr("[ERROR] Don't know how to copy node \"%1\".").arg(QString::fromUtf8(path())), true);
}

void QVYRffNode::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection&) {
  const char* entryName = clip ? clip->lastName() : nullptr;
  QVYRApplication::message(tr("[ERROR] Don't know how to paste \"%1\" to node \"%2\".")
                               .arg(QString::fromUtf8(entryName ? entryName : ""), QString::fromUtf8(path())),
                           true);
}

void QVYRffNode::grow(const QVYRffSelection&) {
  QVYRApplication::message(tr("[ERROR] Don't know how to grow node \"%1\".").arg(QString::fromUtf8(path())), true);
}

void QVYRffNode::fixup(int) {}

QVYRffFile* QVYRffNode::file() const { return qobject_cast<QVYRffFile*>(rootNode()); }

const char* QVYRffNode::name() const { return entry ? entry->name().c_str() : ""; }

// Loads the node first, unlike child(), which looks only at what is already in the index.
int QVYRffNode::childCount() {
  ensureLoaded();
  return entry ? int(entry->size()) : 0;
}

QVYRffNode* QVYRffNode::child(const char* childName) const {
  if (!entry || !childName) return nullptr;
  return entry->child(childName);
}

// Marks the loaded part of the subtree for a new update without deleting any node. A node that is
// not loaded ends the walk.
QVYRffNode* QVYRffNode::invalidateChildren() {
  if (!loaded) return this;
  for (QVYRffNode* c : children(IfLoaded)) {
    c->invalidatePath();
    c->invalidateChildren();
  }
  // Cleared only after the loop, because children(IfLoaded) returns an empty list once the flag is
  // off.
  loaded = false;
  return this;
}

bool QVYRffNode::rename(const char* newName) {
  // The top node has no parent entry and so cannot be renamed.
  if (!newName || !entry || !entry->parent()) return false;
  if (!entry->parent()->renameChild(entry, newName)) return false;
  // Reached only after the index took the new name; a refused rename leaves the cached path as it
  // was.
  invalidatePath();
  return true;
}

void QVYRffNode::editState(QVYRClipboard* clip, const QVYRffSelection& sel, bool* fileChanged, bool* canRemoveOut,
                           bool* canCopyOut, bool* canPasteOut, bool* canGrowOut) {
  if (fileChanged) {
    // The file's flag, not the node-level flag of the root: the latter stays
    // set once any change was notified, also after the file was saved.
    QVYRffFile* f = file();
    *fileChanged = f ? f->isChanged() : false;
  }
  // Each output pointer may be null, and its question is then not asked at all.
  if (canRemoveOut) *canRemoveOut = canRemove(clip, sel);
  if (canCopyOut) *canCopyOut = canCopy(clip, sel);
  if (canPasteOut) *canPasteOut = canPaste(clip, sel);
  if (canGrowOut) *canGrowOut = canGrow(sel);
}

QString QVYRffNode::valueText(const char* valuePath, bool* found, int flags) {
  QVYRffNode* n = findNode(valuePath, flags);
  auto* v = qobject_cast<QVYRffValue*>(n);
  // The flag is what tells a missing value from a value whose text happens to be "none" or
  // "noval".
  if (found) *found = v != nullptr;
  if (v) return v->text();
  return n ? QStringLiteral("noval") : QStringLiteral("none");
}

int QVYRffNode::valueInt(const char* valuePath, bool* ok, int flags) {
  auto* v = qobject_cast<QVYRffValue*>(findNode(valuePath, flags));
  // v is null when the path leads to no value node, so the type test has to reject null before v
  // is used below. A result of 0 is a real value only when ok is set.
  const bool good = isIntegerType(v);
  if (ok) *ok = good;
  return good ? v->intValue() : 0;
}

double QVYRffNode::valueDouble(const char* valuePath, bool* ok, int flags) {
  auto* v = qobject_cast<QVYRffValue*>(findNode(valuePath, flags));
  const bool good = isFloatType(v);
  if (ok) *ok = good;
  return good ? v->doubleValue() : 0.0;
}

void QVYRffNode::setValueText(const char* valuePath, const QString& text, bool notify) {
  auto* v = qobject_cast<QVYRffValue*>(findNode(valuePath, 3));
  if (!v) return;
  if (notify) {
    v->setText(text);
  } else {
    v->assignText(text);
    // Assigning sends no notification up the tree, so the flag is set by hand on this value and
    // its ancestors stay unmarked.
    v->setChanged(true);
  }
}

void QVYRffNode::setValueInt(const char* valuePath, int value, bool notify) {
  auto* v = qobject_cast<QVYRffValue*>(findNode(valuePath, 3));
  // A missing node or a value of another type is left alone, without a message.
  if (!isIntegerType(v)) return;
  if (notify) {
    v->setIntValue(value);
  } else {
    v->assignInt(value);
    v->setChanged(true);
  }
}

void QVYRffNode::setValueDouble(const char* valuePath, double value, bool notify) {
  auto* v = qobject_cast<QVYRffValue*>(findNode(valuePath, 3));
  if (!isFloatType(v)) return;
  if (notify) {
    v->setDoubleValue(value);
  } else {
    v->assignDouble(value);
    v->setChanged(true);
  }
}

void QVYRffNode::pasteRecords(QVYRClipboard* clip, const QVYRffSelection& sel, RecArray* array, int item,
                              RecArrayAccessor accessor, int childIndex) {
  if (!clip) return;
  void* bytes = nullptr;
  int size = 0;
  clip->lastData(&bytes, &size);
  // A negative size becomes 0 here; converted directly, -1 would turn into a length of 4294967295.
  uint32_t length = size > 0 ? uint32_t(size) : 0;
  // Without selected rows the paste gets noindex in place of a row number.
  const unsigned at = sel.hasRows() ? sel.first() : noindex;
  void* element = RecArrayItem(array, uint32_t(item));
  const int32_t status = RecArrayChildPaste(element, childIndex, accessor, bytes, &length, at);
  // The method returns nothing, so a failed paste shows only in this message.
  if (status != RECARRAY_OK)
    QVYRApplication::message(tr("[ERROR] Paste clipboard to node \"%1\" failed with error code %2.")
                                 .arg(QString::fromStdString(pathWithoutIndex()))
                                 .arg(status),
                             true);
}

// The count of nodes left is the number still alive at the time of the call, so it tells about
// leftover nodes only after the trees were deleted. Five nodes created and all deleted give 5 new
// and 0 left.
void QVYRffNode::writeExitStatistics(FILE* out, unsigned checkpathCalls, unsigned validateCalls) {
  if (!out) return;
  std::fprintf(out,
               "*** total of findNode() calls = %u ***\n*** total of checkpath() calls = %u ***\n"
               "*** total of validate() calls = %u ***\n*** total of new nodes = %d\n"
               "*** total of nodes left = %d ***\n*** max number of nodes = %d ***\n",
               findNodeCounter, checkpathCalls, validateCalls, createdCounter, aliveCounter, maxAliveCounter);
  std::fflush(out);
}
