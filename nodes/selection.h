// What the user has selected in a view of a node tree: one node, named by its
// absolute path, and optionally some rows of it when it is a list. A small
// value type, copied freely.
#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

#include "nodes/qvyrff.h"

class QVYRffSelection : public QVYRff {
 public:
  // Ordered inclusive ranges [first, last] of row numbers, each stored with
  // its smaller end first.
  using RowRanges = std::vector<std::pair<unsigned long, unsigned long>>;

  explicit QVYRffSelection(const char* nodePath = nullptr, unsigned first = noindex, unsigned last = noindex);
  QVYRffSelection(const QVYRffSelection&) = default;
  QVYRffSelection& operator=(const QVYRffSelection&) = default;
  ~QVYRffSelection() = default;

  // Path (empty for null) and, when first is not noindex, the one range
  // first..last (a last of noindex meaning first itself).
  void set(const char* nodePath, unsigned first = noindex, unsigned last = noindex);
  // Replaces the rows by the range from first() to row; no rows when either is noindex.
  void extendTo(unsigned row);

  // Never null: an empty string when nothing is selected.
  const char* nodepath() const { return path.constData(); }
  bool hasNode() const { return !path.isEmpty(); }
  bool hasRows() const { return hasNode() && !rows.empty(); }
  // Bounds of the first range; noindex without rows.
  unsigned first() const { return rows.empty() ? noindex : unsigned(rows.front().first); }
  unsigned last() const { return rows.empty() ? noindex : unsigned(rows.front().second); }
  // Whether this selection covers that node (exact path text) and row.
  bool contains(const char* nodePath, unsigned row) const;
  const RowRanges& ranges() const { return rows; }
  // One line on the toolkit's warning channel.
  void dump() const;

 private:
  QByteArray path{""};
  RowRanges rows;
};
