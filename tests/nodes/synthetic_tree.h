// A synthetic node tree for the node tests: a root that builds its children
// from a layout table (path -> child names), list nodes whose rows are chosen
// by "#n", and a log of the update protocol's steps.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>
#include <string>
#include <vector>

#include "nodes/node.h"

namespace synth {

// Node tests need an application object for Qt's object machinery.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "nodes_test";
      static char* argv[] = {name, nullptr};
      app = new QCoreApplication(argc, argv);
    }
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }

 private:
  QCoreApplication* app = nullptr;
};

class Root;

// A node whose children are the names the root's layout lists for its path
// (row indices stripped); names starting with "List" become list nodes.
class Node : public QVYRffNode {
  Q_OBJECT
 public:
  Node(QVYRffNode* parent, const char* name, int access = 0);
  ~Node() override;
  void updateChildren() override;
  void commit() override;
  Root* root() const;
  std::string ownName;  // for the log; the index forgets it before deletion
};

class List : public Node, public QVYRffRows {
  Q_OBJECT
 public:
  List(QVYRffNode* parent, const char* name, int rows) : Node(parent, name), rows(rows) {}
  bool selectRow(int row) override {
    if (row < 0 || row >= rows) return false;
    if (row != current) {
      current = row;
      invalidatePath();
    }
    return true;
  }
  void deselectRow() override {
    if (current != -1) {
      current = -1;
      invalidatePath();
    }
  }
  bool isRowLoaded() const override { return current >= 0; }
  int currentRow() const override { return current; }
  void computePath() override {
    QVYRffNode::computePath();
    if (current >= 0) pathCache += "#" + QByteArray::number(current);
  }

  int rows;
  int current = -1;
};

class Root : public Node {
  Q_OBJECT
 public:
  explicit Root(int access = 3) : Node(nullptr, nullptr, access) { setRootNode(this); }
  // The children log into this object: they go before its members do.
  ~Root() override { deleteChildren(); }
  std::map<std::string, std::vector<std::string>> layout;
  std::vector<std::string> log;
  int listRows = 100;
};

inline Root* Node::root() const { return static_cast<Root*>(rootNode()); }

inline Node::Node(QVYRffNode* parent, const char* name, int access)
    : QVYRffNode(parent, name, access), ownName(name ? name : "") {
  if (root()) root()->log.push_back(std::string("new ") + name);
}

inline Node::~Node() {
  if (rootNode() && rootNode() != this) root()->log.push_back("delete " + ownName);
}

inline void Node::updateChildren() {
  Root* r = root();
  if (r) r->log.push_back("update " + pathWithoutIndex());
  markChildrenStale();
  if (r) {
    std::string key = path().toStdString();
    key = QVYRff::stripIndices(key.c_str(), true).toStdString();
    for (const std::string& n : r->layout[key]) {
      if (QVYRffNode* existing = child(n.c_str()))
        keepChild(existing);
      else if (n.rfind("List", 0) == 0)
        new List(this, n.c_str(), r->listRows);
      else
        new Node(this, n.c_str());
    }
  }
  deleteStaleChildren();
}

inline void Node::commit() {
  if (root()) root()->log.push_back("commit " + pathWithoutIndex());
  QVYRffNode::commit();
}

// Names of a node's children in listing order.
inline std::vector<std::string> names(QVYRffNode* n, unsigned flags = QVYRffNode::IfLoaded) {
  std::vector<std::string> out;
  for (QVYRffNode* c : n->children(flags)) out.push_back(c->name());
  return out;
}

}  // namespace synth
