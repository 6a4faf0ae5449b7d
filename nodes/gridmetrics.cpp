// Grid metrics, columns and the squeeze-in walks of the grid view.
#include "nodes/gridmetrics.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>

#include "nodes/squeezetree.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"
#include "nodes/xnode.h"

// These metrics are shared by every grid in the process and mean nothing until initMetrics() has
// run. With lineHeight still 0, a cell built earlier would be fixed at 0 + 2 * 3 = 6 pixels high.
QFont QVYRffGrid::textFont;
QFont QVYRffGrid::valueFont;
QFont QVYRffGrid::boldFont;
int QVYRffGrid::lineHeight = 0;
int QVYRffGrid::hMargin = 5;
int QVYRffGrid::vMargin = 3;
int QVYRffGrid::spacing = 2;
int QVYRffGrid::widths[2][20] = {};
bool QVYRffGrid::ready = false;

namespace {

constexpr int noExtent = QVYRffGrid::noExtent;

// Heights add up in 64 bits and stop short of the no-extent mark, so a
// table of any length never wraps.
int clampHeight(qint64 h) { return int(std::min<qint64>(h, noExtent - 1)); }

// Indexed by value type; the pixel width of each sample becomes the width reserved for that type.
// Entry 0 is unused, and a new type needs an entry here and in hexSamples.
const char* const decimalSamples[20] = {
    nullptr,
    " a reasonable length for any string value appearing in a line edit",
    " 'XXXXXXXXXXXXXXXX'",
    " -000",
    " 'X'",
    " 000",
    " -00000",
    " 'XX'",
    " -00000",
    " -0.000000",
    " 00000",
    " 00000",
    " 0000000",
    " -0000000000",
    " 'XXXX'",
    " -00000.000",
    nullptr,  // the date sample
    " 0000000000",
    " -00000.000",
    " -00000.000",
};

// Types 1 and 2 are null because their hexadecimal width is derived from the decimal one, and type
// 16 because it uses the date sample.
const char* const hexSamples[20] = {
    nullptr,      nullptr,       nullptr,       " 0x00",       " 0x00",       " 0x00",       " 0x0000",
    " 0x0000",    " 0x0000",     " 0x0000",     " 0x0000",     " 0x0000",     " 0x000000",   " 0x00000000",
    " 0x00000000", " 0x00000000", nullptr,      " 0x00000000", " -00000.000", " -00000.000",
};

QSet<QByteArray> hiddenSet(const QStringList* hidden) {
  QSet<QByteArray> out;
  if (hidden)
    for (const QString& s : *hidden) out.insert(s.toUtf8());
  return out;
}

int textWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

}  // namespace

// Runs once per process and needs the application object for its fonts. A later change of the
// application font is not picked up, since the flag returns early.
void QVYRffGrid::initMetrics() {
  if (ready) return;
  ready = true;
  const QFont app = QApplication::font();
  textFont = app;
  boldFont = app;
  boldFont.setBold(true);
  valueFont = chooseValueFont(app, QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lineHeight = QFontMetrics(textFont).height();
  hMargin = 5;
  vMargin = 3;
  spacing = 2;
  // Its text depends on the locale, so it is made at run time and not kept in the tables.
  const QString dateSample = QDateTime::fromSecsSinceEpoch(0).toString();
  for (int type = 1; type < 20; ++type) {
    const QFont& font = type == 1 ? textFont : valueFont;
    const QString dec = type == 16 ? dateSample : QString::fromLatin1(decimalSamples[type]);
    widths[0][type] = textWidth(font, dec) + 2 * hMargin;
    // These types add a second pair of margins: a sample 300 pixels wide reserves 310 in decimal
    // mode and 320 in hexadecimal mode.
    if (type == 1 || type == 2)
      widths[1][type] = widths[0][type] + 2 * hMargin;
    else
      widths[1][type] =
          textWidth(font, type == 16 ? dateSample : QString::fromLatin1(hexSamples[type])) + 2 * hMargin;
  }
}

QFont QVYRffGrid::chooseValueFont(const QFont& appFont, const QFont& systemFixed) {
  // The system's fixed font is not always fixed: some installations name a
  // family that the database reports as proportional, and the font matcher
  // may substitute any face for a missing family. Each candidate must be
  // present and of one pitch, as the database and the matched face say.
  // The named families come first; every family of the database is asked
  // only when none of them will do (on a machine with thousands of fonts
  // that walk is what the first grid would wait for).
  const QStringList named = {QStringLiteral("Andale Mono"), systemFixed.family(), QStringLiteral("DejaVu Sans Mono"),
                             QStringLiteral("Liberation Mono"), QStringLiteral("FreeMono")};
  const QStringList families = QFontDatabase::families();
  auto usable = [&](const QString& family, QFont* out) {
    if (family.isEmpty() || !families.contains(family) || !QFontDatabase::isFixedPitch(family)) return false;
    QFont font = appFont;
    font.setFamily(family);
    font.setFixedPitch(true);
    const QFontInfo matched(font);
    // The matched family must equal the requested one, since the matcher may return another face
    // that is also fixed pitch. The output font is written only after every check has passed.
    if (!matched.fixedPitch() || matched.family() != family) return false;
    *out = font;
    return true;
  };
  QFont chosen;
  for (const QString& family : named)
    if (usable(family, &chosen)) return chosen;
  for (const QString& family : families)
    if (!QFontDatabase::isPrivateFamily(family) && usable(family, &chosen)) return chosen;
  // No fixed-pitch family at all: the system's fixed font, as good as it gets.
  QFont font = systemFixed;
  // Qt reports -1 for a font sized in pixels; the system font then keeps its own size.
  if (appFont.pointSizeF() > 0) font.setPointSizeF(appFont.pointSizeF());
  font.setFixedPitch(true);
  return font;
}

int QVYRffGrid::valueWidth(QVYRffValue* value) {
  const int mode = value && value->isHex() ? 1 : 0;
  int type = value ? value->type() : 16;
  // A null value or a type outside 1 to 19 gets the date width, so the table is never read out of
  // range.
  if (type < 1 || type > 19) type = 16;
  return widths[mode][type];
}

QList<QVYRffNode*> QVYRffGrid::childNodes(QVYRffNode* node) {
  return node ? node->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded) : QList<QVYRffNode*>();
}

// Resolves the name of a nested grid. In a list it must carry a row: "#2/sub" selects row 2 and
// then finds "sub". This moves the list's selected row. A name without a row, a number too large
// for int or a row that cannot be selected gives null.
QVYRffNode* QVYRffGrid::squeezedNode(QVYRffNode* node, const char* name) {
  if (!node || !name) return nullptr;
  if (auto* list = qobject_cast<QVYRffList*>(node)) {
    static const QRegularExpression cell(QStringLiteral("^#([0-9]+)/(.+)$"));
    const QRegularExpressionMatch m = cell.match(QString::fromUtf8(name));
    if (!m.hasMatch()) return nullptr;
    bool ok = false;
    const int row = m.captured(1).toInt(&ok, 10);
    if (!ok || !list->selectRow(row)) return nullptr;
    return list->findNode(m.captured(2).toUtf8().constData(), 3);
  }
  return node->findNode(name, 3);
}

// A null node takes the non-list branch, which then yields four columns of header width.
void QVYRffGrid::makeColumns(QList<QVYRffGridColumn>& columns, QVYRffNode* node, int spacing,
                             const QStringList* hidden) {
  if (auto* list = qobject_cast<QVYRffList*>(node))
    makeListColumns(columns, list, hidden);
  else
    makeStructColumns(columns, node);
  placeColumns(columns, 0, spacing);
}

void QVYRffGrid::makeStructColumns(QList<QVYRffGridColumn>& columns, QVYRffNode* node) {
  columns.clear();
  // The headers' texts as the labels show them (translated).
  const char* const titles[4] = {"Type", "Name", "Value", "Comment"};
  // Header widths come first, so a node without children still has four usable columns; the
  // children can only widen them.
  for (int j = 0; j < 4; ++j) {
    QVYRffGridColumn c;
    c.w = textWidth(textFont, QCoreApplication::translate("QVYRffLabel", titles[j])) + 2 * hMargin;
    columns.append(c);
  }
  for (QVYRffNode* child : childNodes(node)) {
    auto widen = [&](int j, int w) { columns[j].w = std::max(columns[j].w, w); };
    widen(0, textWidth(textFont, QVYRff::valueTypeName(child)) + 2 * hMargin);
    widen(1, textWidth(textFont, QString::fromUtf8(child->name())) + 2 * hMargin);
    if (auto* v = qobject_cast<QVYRffValue*>(child)) widen(2, valueWidth(v));
    // Measured in the bold font because description labels are drawn in it.
    widen(3, textWidth(boldFont, QVYRff::nodeDescription(child)) + 2 * hMargin);
  }
}

void QVYRffGrid::makeListColumns(QList<QVYRffGridColumn>& columns, QVYRffList* list, const QStringList* hidden) {
  const QSet<QByteArray> hide = hiddenSet(hidden);
  const bool commentHidden = hide.contains("#c#");
  const QList<QByteArray> visible = QVYRff::visibleColumnNames(list, &hide);
  columns.clear();
  QVYRffGridColumn index;
  index.entry = "#i#";
  // The row count stands in for the widest index: with 120 rows the column has room for "120".
  index.w = textWidth(textFont, QString::number(list ? list->count() : 0)) + 2 * hMargin;
  columns.append(index);
  for (const QByteArray& name : visible) {
    QVYRffGridColumn c;
    c.entry = name;
    // Row 0 speaks for the whole column, so widths do not depend on the length of the table. The
    // call changes the list's selected row.
    QVYRffNode* n = list && list->selectRow(0) ? list->findNode(name.constData(), 3) : nullptr;
    auto* v = qobject_cast<QVYRffValue*>(n);
    // Anything but a value node marks the column as squeezable, including a name for which no node
    // was found in row 0.
    c.bsqueeze = v == nullptr;
    c.w = textWidth(textFont, QString::fromUtf8(name)) + 2 * hMargin;
    if (v) c.w = std::max(c.w, valueWidth(v));
    columns.append(c);
  }
  if (!commentHidden) {
    QVYRffGridColumn c;
    c.entry = "#c#";
    c.w = textWidth(textFont, QStringLiteral("maximum string length to be reserved for string within comment label")) +
          2 * hMargin;
    columns.append(c);
  }
}

// Lays the columns from left to right. Widths 40, 60 and 30 with spacing 2 from 0 give x = 0, 42
// and 104. Must run after the widths are final.
void QVYRffGrid::placeColumns(QList<QVYRffGridColumn>& columns, int x0, int spacing) {
  int x = x0;
  for (QVYRffGridColumn& c : columns) {
    c.x = x;
    x += c.w + spacing;
  }
}

int QVYRffGrid::columnsExtent(const QList<QVYRffGridColumn>& columns) {
  // A single column, such as a list's row index with everything else hidden, counts as having no
  // extent.
  if (columns.size() < 2) return noExtent;
  return columns.last().x + columns.last().w;
}

// Takes the widest of the node's own columns and its nested grids, each shifted by one indent per
// level. With own width 134, indent 20 and a nested width of 200 the result is 220. The hidden
// names apply to nested lists too.
int QVYRffGrid::gridWidth(QVYRffNode* node, QVYRffSqueezeInTree* tree, int spacing, int indent,
                          const QStringList* hidden) {
  QList<QVYRffGridColumn> columns;
  makeColumns(columns, node, spacing, hidden);
  int result = columnsExtent(columns);
  if (node && tree) {
    for (QVYRffSqueezeInTree* c : tree->childTrees()) {
      const int w = gridWidth(squeezedNode(node, c->name()), c, spacing, indent, hidden);
      // noExtent is the largest int, so it has to be skipped here and tested before the comparison
      // below; otherwise it would win over every real width.
      if (w == noExtent) continue;
      const int candidate = int(std::min<qint64>(qint64(indent) + w, noExtent - 1));
      if (result == noExtent || candidate > result) result = candidate;
    }
  }
  return result;
}

// Counts one header line, one line per row or child, and the full height of each nested grid. At
// pitch 20 a list of 3 rows takes 80, and a nested node with 2 children adds 60, giving 140. A
// null node still takes its header line.
int QVYRffGrid::gridHeight(QVYRffNode* node, QVYRffSqueezeInTree* tree, int pitch) {
  qint64 h = pitch;
  if (!node) return pitch;
  if (auto* list = qobject_cast<QVYRffList*>(node))
    h += qint64(pitch) * list->count();
  else
    h += qint64(pitch) * node->childCount();
  if (tree)
    for (QVYRffSqueezeInTree* c : tree->childTrees()) h += gridHeight(squeezedNode(node, c->name()), c, pitch);
  return clampHeight(h);
}

int QVYRffGrid::lineOfPath(const char* rest, int row, QVYRffXNode& ref, int pathRow, QVYRffSqueezeInTree* tree,
                           int unit) {
  qint64 result = unit;
  std::string first;
  int idx = -1;
  const char* remainder = QVYRff::splitPath(rest, first, idx);
  // An index on the last segment is dropped; the row argument takes its place in the nested call.
  if (!remainder) idx = -1;
  if (ref.isList()) {
    if (first.empty()) pathRow = row;
    // Without a valid row the answer is the first line below the header.
    if (pathRow == -1 || pathRow >= ref.rowCount()) return clampHeight(result);
    result += qint64(unit) * pathRow;
    if (tree) {
      for (QVYRffSqueezeInTree* c : tree->childTrees()) {
        std::string column;
        int r = -1;
        const char* cellName = QVYRff::splitPath(c->name(), column, r);
        const std::string cell = cellName ? cellName : "";
        // As unsigned, an r of -1 becomes the largest number, so a tree entry without a row never
        // counts as lying above.
        if (unsigned(r) < unsigned(pathRow)) {
          QVYRffXNode sub = ref.child(r, cell.c_str());
          result += gridHeight(sub.node(), c, unit);
        } else if (r == pathRow) {
          // Nested grids of the same row are stacked in tree order. Those before the wanted cell
          // add their height, and the walk ends at the match.
          QVYRffXNode sub = ref.child(r, cell.c_str());
          const bool matches = cell == first || (!cellName && first.empty());
          if (matches) {
            if (remainder || (row != -1 && row < sub.rowCount()))
              result += 1 + lineOfPath(remainder, row, sub, idx, c, unit);
            break;
          }
          result += gridHeight(sub.node(), c, unit);
        }
      }
    }
  } else {
    const int pos = ref.columnIndex(first);
    if (pos == -1) return clampHeight(result);
    result += qint64(unit) * pos;
    if (tree) {
      for (QVYRffSqueezeInTree* c : tree->childTrees()) {
        const int p = ref.columnIndex(c->name());
        // The cast turns a column index of -1 into a huge number, so names that are not found add
        // no height.
        if (unsigned(p) < unsigned(pos)) {
          QVYRffXNode sub = ref.child(c->name());
          result += gridHeight(sub.node(), c, unit);
        } else if (p == pos) {
          QVYRffXNode sub = ref.child(first.c_str());
          if (remainder || (row != -1 && row < sub.rowCount()))
            result += 1 + lineOfPath(remainder, row, sub, idx, c, unit);
        }
      }
    }
  }
  return clampHeight(result);
}
