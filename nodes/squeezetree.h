// The record of which sub-nodes of a grid view are squeezed in, shown as
// nested grids below the line that names them: a tree of small Qt objects
// named by squeeze names ("flags", or "#3/SubTable" for a cell of a list
// row), with a sorted cache of the list rows that hold squeezed cells.
#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <vector>

#include "nodes/qvyrff.h"

class QVYRffSqueezeInTree : public QObject, public QVYRff {
  Q_OBJECT

 public:
  // A deep copy of copyFrom's children when it is given.
  QVYRffSqueezeInTree(QObject* parent, const char* name, QVYRffSqueezeInTree* copyFrom);
  ~QVYRffSqueezeInTree() override;

  // The direct child named name (row -1) or "#row/name"; made when missing
  // and create is set, else null.
  QVYRffSqueezeInTree* child(const char* name, int row, bool create);
  // Squeezes in the non-value sub-nodes of node down to depth levels, at most
  // limit per node and call, looking at maxRows rows of each list.
  void expand(QObject* node, int depth, int maxRows, unsigned limit);
  bool isSqueezedIn(const char* path);
  // Squeezes the sub-node of path in or out; true when it is in afterwards.
  bool toggle(const char* path);
  void clear();
  // The first squeezed row not below row, or -1.
  int nextSqueezedRow(int row);
  void updateRanges();
  void invalidateRanges() { rangesValid = false; }
  const char* name() const { return squeezeNameText.c_str(); }
  // The node path this tree stands for: a root's name is the full path of
  // its grid's node; each child adds its squeeze name below its parent's.
  const char* path();
  const std::vector<int>& rows() {
    if (!rangesValid) updateRanges();
    return rowList;
  }
  // The direct children, in creation order.
  QList<QVYRffSqueezeInTree*> childTrees() const;

  // The name a node path has below its parent: "flags" for /OTF/head/flags,
  // "#12/advanceWidth" for /OTF/hmtx/List#12/advanceWidth.
  static std::string squeezeName(const char* path);

 private:
  QVYRffSqueezeInTree* findChild(const std::string& name) const;

  bool rangesValid = false;
  std::vector<int> rowList;
  std::string squeezeNameText;
  std::string pathText;
};

// The squeeze-in tree (or other object of class T) named name whose Qt parent
// is widget itself; a tree of that name further down is not widget's own.
template <class T = QVYRffSqueezeInTree>
T* findDirectChild(QObject* widget, const QString& name) {
  return widget ? widget->findChild<T*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}
