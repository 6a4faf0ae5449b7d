// Grid services of the grid view: the process-wide metrics (fonts, margins,
// line height, reserved cell widths per value type), the column and row
// records of a grid, the columns of a node and the walks over the squeeze-in tree that give a grid's width, height
// and the line on which a node path is shown.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QStringList>

#include "nodes/qvyrff.h"

class QVYRffList;
class QVYRffNode;
class QVYRffSqueezeInTree;
class QVYRffValue;
class QVYRffXNode;

// One column of a grid.
class QVYRffGridColumn : public QVYRff {
 public:
  int x = 0;
  int w = 0;
  // A list column name, or "#i#" (row index) or "#c#" (comment); empty in
  // the grid of a non-list node.
  QByteArray entry;
  // The list column holds sub-nodes: its cells are squeeze toggles.
  bool bsqueeze = false;
};

// One line or one nested grid of a grid's layout pass.
class QVYRffGridRow : public QVYRff {
 public:
  QVYRffGridRow() = default;
  QVYRffGridRow(int top, int height, const QByteArray& name, unsigned row = noindex)
      : y(top), h(height), entry(name), index(row) {}

  // Top edge in grid coordinates (after vertical scrolling).
  int y = 0;
  int h = 0;
  // The child name of a line of a non-list node, "#h#" for the header line,
  // empty for a list row; for a nested grid the squeezed sub-node's name.
  QByteArray entry;
  // The list row; noindex for the header and for lines of a non-list node.
  unsigned index = noindex;
};

class QVYRffGrid : public QVYRff {
 public:
  static constexpr int noExtent = 2147483647;

  static QFont textFont;
  static QFont valueFont;
  static QFont boldFont;
  static int lineHeight;
  static int hMargin;
  static int vMargin;
  static int spacing;
  // [0] decimal, [1] hexadecimal; index = value type 1..19 (0 unused).
  static int widths[2][20];

  static void initMetrics();
  // The font of value cells: the first family of a short list that the font
  // database has and reports as fixed pitch (the preferred "Andale Mono",
  // the system's fixed font, "DejaVu Sans Mono", "Liberation Mono",
  // "FreeMono", then any fixed-pitch family), at the application font's size.
  // The system's fixed font is an argument, so that a test can hand in one
  // the database reports as proportional.
  static QFont chooseValueFont(const QFont& appFont, const QFont& systemFixed);
  static bool metricsReady() { return ready; }
  static int valueWidth(QVYRffValue* value);
  static QList<QVYRffNode*> childNodes(QVYRffNode* node);
  static QVYRffNode* squeezedNode(QVYRffNode* node, const char* name);

  static void makeColumns(QList<QVYRffGridColumn>& columns, QVYRffNode* node, int spacing,
                          const QStringList* hidden);
  static void makeStructColumns(QList<QVYRffGridColumn>& columns, QVYRffNode* node);
  static void makeListColumns(QList<QVYRffGridColumn>& columns, QVYRffList* list, const QStringList* hidden);
  static void placeColumns(QList<QVYRffGridColumn>& columns, int x0, int spacing);
  static int columnsExtent(const QList<QVYRffGridColumn>& columns);

  static int gridWidth(QVYRffNode* node, QVYRffSqueezeInTree* tree, int spacing, int indent,
                       const QStringList* hidden);
  static int gridHeight(QVYRffNode* node, QVYRffSqueezeInTree* tree, int pitch);
  static int lineOfPath(const char* rest, int row, QVYRffXNode& ref, int pathRow, QVYRffSqueezeInTree* tree,
                        int unit);

 private:
  static bool ready;
};
