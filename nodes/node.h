// The base of every node of an opened file's tree: name, parent, root and the
// children index through which the parent owns its children; the lazy update
// protocol (mark stale, announce, delete stale) and commit; access rights and
// capabilities; change notification up to the file node; lookup by path; the
// default editing protocol on a selection; and the program-wide node counts
// printed at exit.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <string>

#include "fontlib/recarray.h"
#include "nodes/qvyrff.h"
#include "nodes/selection.h"
#include "nodes/vyrnode.h"

class QTextStream;
class QVYRClipboard;
class QVYRffFile;
class QVYRffNode;
class QVYRffValue;

// What the path lookup needs of a list node: rows chosen by "#n". List node
// classes implement it besides deriving from QVYRffNode.
class QVYRffRows {
 public:
  virtual ~QVYRffRows() = default;
  // Loads row as the current row; false when the list cannot show it.
  virtual bool selectRow(int row) = 0;
  // Resets the current row (no row loaded).
  virtual void deselectRow() = 0;
  virtual bool isRowLoaded() const = 0;
  // The current row while loaded, else -1.
  virtual int currentRow() const = 0;
};

class QVYRffNode : public QObject, public QVYRff {
  Q_OBJECT

 public:
  // How far fixup() tidies a node's records after a change; each level
  // does what the ones below it do.
  enum FixupLevel : int {
    FixupNothing = 0,     // the records stay as they are
    FixupCounts = 1,      // counts and rows follow an edit
    FixupFields = 2,      // fields derived from others are set again
    FixupSort = 3,        // rows sorted (the Sort command)
    FixupSortUnique = 4,  // rows sorted and repeated rows dropped
    FixupAll = 5,         // all the Fixup command does
  };

  // A node's status: Ok from construction on, Failed once reading or
  // writing it went wrong (a table's conversion or bytes, a save). Only a
  // file's next save starts it again from Ok.
  enum class Status : int { Ok = 1, Failed = 2 };

  using Entry = vyrnode<QVYRffNode*>;

  // Capability bits.
  enum : unsigned { Removable = 1, Copyable = 2, Growable = 4 };
  // Access bits.
  enum : unsigned { Readable = 1, Writable = 2 };
  // Flags of children().
  enum : unsigned { LoadFirst = 1, IfLoaded = 2, Always = 4 };

  QVYRffNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffNode() override;

  virtual QVYRffNode* parentNode() const;
  virtual QList<QVYRffNode*> children(unsigned flags);
  virtual QVYRffNode* rootNode() const;
  virtual int fileType();
  virtual unsigned access();
  virtual bool canRemove(QVYRClipboard* clip, const QVYRffSelection& sel);
  virtual bool canCopy(QVYRClipboard* clip, const QVYRffSelection& sel);
  virtual bool canPaste(QVYRClipboard* clip, const QVYRffSelection& sel);
  virtual bool canGrow(const QVYRffSelection& sel);
  virtual void removeSelection(const QVYRffSelection& sel, int mode, bool notify);
  virtual void copySelection(QVYRClipboard* clip, const QVYRffSelection& sel);
  virtual void pasteSelection(QVYRClipboard* clip, const QVYRffSelection& sel, int mode, bool notify);
  virtual void growSelection(const QVYRffSelection& sel, int mode, bool notify);
  virtual void fixupSelection(const QVYRffSelection& sel, int mode, bool notify);
  virtual bool importData(const char* path, const char* format);
  virtual bool exportData(const char* path, const char* format);
  // Node dumps (nodes/dump.cpp): the XML element of the node and its loaded
  // subtree, lists shortened past maxRows rows; and the plain-text dump
  // appended to a file, false when it could not be written.
  virtual void dumpXml(QTextStream& out, unsigned maxRows = 0xFFFFFFFFu, const char* attributeName = nullptr,
                       const char* attributeValue = nullptr);
  virtual bool dumpText(const char* fileName);
  virtual void updateChildren();
  virtual void commit();
  virtual void deleteChildren();
  virtual void createColumns();
  virtual void markChildrenStale();
  // Find or create a value child inside an update: an existing value node of
  // the name is assigned without notification and kept, else a new one is
  // made. The string setter keeps the child's type and access word; the
  // others set type, hex display and access word as given.
  virtual QVYRffValue* setChildString(const char* childName, const QString& text, int access = 0);
  virtual QVYRffValue* setChildBytes(const char* childName, uint size, const char* data, int access = 0);
  virtual QVYRffValue* setChildInteger(const char* childName, int type, int value, bool hex, int access = 0);
  virtual QVYRffValue* setChildDouble(const char* childName, int type, double value, int access = 0);
  // A LONGDATETIME child with all 64 bits of its seconds.
  virtual QVYRffValue* setChildLong(const char* childName, qint64 seconds, bool hex, int access = 0);
  virtual void keepChild(QVYRffNode* child);
  virtual void deleteStaleChildren();
  virtual void notifyFormatChange(const char* path);
  virtual QVYRffSelection* lastChange();
  virtual QVYRffSelection* changeRecord2();
  virtual QVYRffSelection* changeRecord3();
  virtual void computePath();
  virtual void removeChild(const char* childPath, int mode, bool notify);
  virtual void copyToClipboard(QVYRClipboard* clip);
  virtual void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel);
  virtual void grow(const QVYRffSelection& sel);
  virtual void fixup(int mode);

  const char* name() const;
  // The file node at the root; null when the root is no file node.
  QVYRffFile* file() const;
  bool isReadOnly() { return !(access() & Writable); }
  bool isChanged() const { return changedFlag; }
  void setChanged(bool changed) { changedFlag = changed; }
  void setAccess(int access) { accessWord = unsigned(access); }
  Status status() const { return nodeStatus; }
  void setStatus(Status status) { nodeStatus = status; }
  unsigned capabilities() const { return capabilityBits; }
  bool isLoaded() const { return loaded; }

  void ensureLoaded() {
    if (!loaded) updateChildren();
  }
  int childCount();
  void commitIfLoaded() {
    if (loaded) commit();
  }
  // Direct child by name, without loading.
  QVYRffNode* child(const char* childName) const;
  // Direct child by exact name converted to T (qobject_cast): null when there
  // is none or it is not a T. Loads nothing, interprets no "#" or "/".
  template <class T>
  T* child(const char* childName) const {
    return qobject_cast<T*>(child(childName));
  }
  QVYRffNode* invalidateChildren();
  // Registers the node under a new name among its siblings and invalidates
  // the cached paths below it; false when a sibling holds the name.
  bool rename(const char* newName);

  // Paths.
  QVYRffNode* findNode(const char* path, int flags = 3);
  QByteArray path();
  int depth();
  const std::string& pathWithoutIndex();
  void invalidatePath();

  // Values by path (flags go to findNode). Only value nodes are read or
  // written: a missing node reads as "none", a node that is no value as
  // "noval"; integers come only from integer types, doubles only from float
  // and double types. Writes with notify go through the value's edit
  // operations; without, the value is assigned and flagged changed alone.
  QString valueText(const char* path, bool* found = nullptr, int flags = 3);
  int valueInt(const char* path, bool* ok = nullptr, int flags = 3);
  double valueDouble(const char* path, bool* ok = nullptr, int flags = 3);
  void setValueText(const char* path, const QString& text, bool notify);
  void setValueInt(const char* path, int value, bool notify);
  void setValueDouble(const char* path, double value, bool notify);

  // fileChanged reports the file node's own changed flag (set by notified
  // edits, cleared when the file is saved or loaded).
  void editState(QVYRClipboard* clip, const QVYRffSelection& sel, bool* fileChanged, bool* canRemoveOut,
                 bool* canCopyOut, bool* canPasteOut, bool* canGrowOut);
  // Paste for list nodes over a record array: the newest clipboard entry goes
  // into child childIndex of element item of array, at the first selected row.
  void pasteRecords(QVYRClipboard* clip, const QVYRffSelection& sel, RecArray* array, int item,
                    RecArrayAccessor accessor, int childIndex = 0);

  // Program-wide statistics for the exit report.
  static unsigned findNodeCalls() { return findNodeCounter; }
  static int nodesCreated() { return createdCounter; }
  static int nodesAlive() { return aliveCounter; }
  static int maxNodesAlive() { return maxAliveCounter; }
  // Writes the exit statistics lines; the two reference counters come from
  // the node references.
  static void writeExitStatistics(FILE* out, unsigned checkpathCalls, unsigned validateCalls);

 signals:
  void nodePathChanged();

 protected:
  // The file node makes itself the root of its tree.
  void setRootNode(QVYRffNode* root) { rootPtr = root; }
  void addCapabilities(unsigned bits) { capabilityBits |= bits; }

  QVYRffNode* parentPtr = nullptr;
  QVYRffNode* rootPtr = nullptr;
  QByteArray pathCache;
  std::string pathNoIndex;
  Status nodeStatus = Status::Ok;
  unsigned capabilityBits = 0;
  unsigned accessWord = 0;
  int rebuildState = 2;
  bool loaded = false;
  bool pathValid = false;
  bool changedFlag = false;
  Entry* entry = nullptr;

 private:
  static void deleteSubtree(Entry* e);
  // Whether sel names this node (paste ignores every row index).
  bool isOwnSelection(const QVYRffSelection& sel, bool ignoreAllIndices);
  // The node a foreign selection names, never this node itself.
  QVYRffNode* forwardTarget(const QVYRffSelection& sel);

  static unsigned findNodeCounter;
  static int createdCounter;
  static int aliveCounter;
  static int maxAliveCounter;
};
