// The node selection value type.
#include "nodes/selection.h"

#include <QtGlobal>

#include <cstring>

// Keeps one node path and at most one row range, which both writers, set and extendTo, rebuild
// from nothing, while contains tests a path and row against what they stored.
QVYRffSelection::QVYRffSelection(const char* nodePath, unsigned first, unsigned last) { set(nodePath, first, last); }

void QVYRffSelection::set(const char* nodePath, unsigned first, unsigned last) {
  path = QByteArray(nodePath ? nodePath : "");
  rows.clear();
  if (first == noindex) return;
  if (last == noindex) last = first;
  rows.emplace_back(qMin(first, last), qMax(first, last));
}

void QVYRffSelection::extendTo(unsigned row) {
  // Taken before the clear, because first() reads rows. It is the lower end that stays fixed:
  // extending 5..8 to 2 gives 2..5, not 2..8.
  const unsigned from = first();
  rows.clear();
  if (from != noindex && row != noindex) rows.emplace_back(qMin(from, row), qMax(from, row));
}

bool QVYRffSelection::contains(const char* nodePath, unsigned row) const {
  if (!hasNode() || !nodePath || std::strcmp(nodePath, path.constData()) != 0) return false;
  // A selection of the node alone matches only noindex, and one with rows does not match noindex.
  if (!hasRows()) return row == noindex;
  if (row == noindex) return false;
  for (const auto& [lo, hi] : rows)
    if (row >= lo && row <= hi) return true;
  return false;
}

void QVYRffSelection::dump() const {
  if (!hasNode())
    qWarning("QVYRffSelection dump : nothing selected");
  else if (hasRows())
    qWarning("QVYRffSelection dump : nodepath() = %s, first() = %u, last = %u", path.constData(), first(), last());
  else
    qWarning("QVYRffSelection dump : nodepath() = %s", path.constData());
}
