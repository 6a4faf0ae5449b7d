// A reference to a node: an owner node (as a rule the root file node) and a
// path below it, resolved when used and cached until the node is destroyed
// or its path changes. Widgets, viewers and the document keep references,
// never node pointers, because nodes are rebuilt, lists show other rows and
// files are closed.
#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <vector>

#include "nodes/qvyrff.h"
#include "nodes/selection.h"

class QVYRClipboard;
class QVYRffList;
class QVYRffNode;
class QVYRffValue;

class QVYRffXNode : public QObject, public QVYRff {
  Q_OBJECT

 public:
  QVYRffXNode();
  // The node's root as owner and its path without a trailing row index, so
  // a reference made from a list names the list, not its current row.
  QVYRffXNode(QVYRffNode* node);  // NOLINT: converting on purpose
  QVYRffXNode(const QVYRffXNode& other);
  ~QVYRffXNode() override;

  QVYRffXNode& operator=(QVYRffNode* node);
  QVYRffXNode& operator=(const QVYRffXNode& other);

  // A null path means the empty path; a trailing row index is removed.
  void set(QObject* owner, const char* path);
  void setOwnerPath(QObject* owner, std::string path);
  void setPath(std::string path);
  // Path arithmetic: a relative name is appended (after "#row/" when row is
  // not -1); an absolute name with row -1 replaces the path; anything else
  // empties it. A trailing row index of the result is removed.
  QVYRffXNode& descend(int row, const char* name);
  QVYRffXNode& descend(const char* name) { return descend(-1, name); }
  // Empties the path (the owner stays).
  void clearPath() { descend(-1, nullptr); }
  // Drops owner and path.
  void clear();

  QVYRffXNode child(const char* name) const { return child(-1, name); }
  QVYRffXNode child(int row, const char* name) const;
  QVYRffXNode operator[](const char* name) const { return child(name); }

  bool operator==(const QVYRffXNode& other) const { return ownerPtr == other.ownerPtr && pathText == other.pathText; }
  bool operator!=(const QVYRffXNode& other) const { return !(*this == other); }
  operator QVYRffNode*() { return node(); }  // NOLINT

  const std::string& path() const { return pathText; }
  QObject* owner() const { return ownerPtr; }
  QVYRffSelection* lastChange() const;

  // Resolution and cache.
  QVYRffNode* node();
  QVYRffNode* validate();
  void cacheNode(QVYRffNode* n);
  QVYRffValue* value();
  QVYRffList* list();
  bool isValid() { return node() != nullptr; }
  bool isValue() { return value() != nullptr; }
  bool isList() { return list() != nullptr; }
  bool isNull() const { return !ownerPtr || pathText.empty(); }
  bool isOwner();
  bool isReadOnly();
  QVYRffNode* parentNode();
  int type();

  // Reading and writing below the referenced node.
  QString valueText(bool* ok = nullptr);
  QString valueText(int row, const char* name, bool* ok = nullptr);
  int valueInt(bool* ok = nullptr);
  int valueInt(const char* name, bool* ok = nullptr);
  int valueInt(int row, const char* name, bool* ok = nullptr);
  void setText(const QString& text);
  void setValueText(int row, const char* name, const QString& text, bool notify);
  void setValueInt(const char* name, int v, bool notify);
  void setValueInt(int row, const char* name, int v, bool notify);
  void setValueDouble(const char* name, double x, bool notify);
  QVYRffNode* findNode(const char* name);
  QVYRffNode* findNode(int row, const char* name);
  QVYRffList* selectRow(int row);
  int rowCount();
  std::vector<std::string> columnNames();
  int columnIndex(const std::string& name);

  // The browser's edit operations, forwarded to the owner.
  void removeSelection(const QVYRffSelection& sel, int mode, bool notify);
  void copySelection(QVYRClipboard* clip, const QVYRffSelection& sel);
  void pasteSelection(QVYRClipboard* clip, const QVYRffSelection& sel, int mode, bool notify);
  void growSelection(const QVYRffSelection& sel, int mode, bool notify);
  void fixupSelection(const QVYRffSelection& sel, int mode, bool notify);
  bool canCut(QVYRClipboard* clip, const QVYRffSelection& sel);
  bool canCopy(QVYRClipboard* clip, const QVYRffSelection& sel);
  bool canPaste(QVYRClipboard* clip, const QVYRffSelection& sel);
  bool canGrow(const QVYRffSelection& sel);

  // The program-wide null reference.
  static const QVYRffXNode& nullReference();
  // Exit statistics: resolutions that found nothing cached, and path rechecks.
  static unsigned checkpathCalls() { return checkpathCounter; }
  static unsigned validateCalls() { return validateCounter; }

 signals:
  void droppedOwner();
  void formatChanged(const char* path);
  void formatChanged();

 public slots:
  void checkpath();
  void invalidate();
  void dropOwner();

 private:
  QVYRffNode* ownerNode() const;
  void connectOwner();
  void disconnectOwner();
  // The node found at the selection's path, or null.
  QVYRffNode* selectionNode(const QVYRffSelection& sel);

  QObject* ownerPtr = nullptr;
  QVYRffNode* parentPtr = nullptr;
  QVYRffNode* nodePtr = nullptr;
  QVYRffValue* valuePtr = nullptr;
  QVYRffList* listPtr = nullptr;
  bool recheck = false;
  std::string pathText;

  static unsigned checkpathCounter;
  static unsigned validateCounter;
};
