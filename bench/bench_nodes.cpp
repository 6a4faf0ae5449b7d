// Node tree and record-array timings: building, refreshing, looking up and
// deleting a node with up to 65,535 rows, selecting list rows by path, and
// building, copying, streaming and sorting an array of 65,535 nested records.
// Each figure is printed per row at several sizes, so that growth that is
// not linear shows as a rising per-row time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fontlib/recarray.h"
#include "nodes/node.h"

namespace {

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point start) {
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

// Pads to five digits, so row 42 is "r00042" and the largest row index used, 65534, still fits.
// RowsNode and benchTree both take names from here, which is why the lookups match.
std::string rowName(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "r%05d", i);
  return buf;
}

// A table node whose rows are child nodes, announced in row order.
class RowsNode : public QVYRffNode {
 public:
  RowsNode(QVYRffNode* parent, const char* name, int rows) : QVYRffNode(parent, name, 0), rows(rows) {}
  // Marks every child stale, announces the wanted rows, then deletes what is still stale. A row
  // that exists must go through keepChild, or the final sweep would remove it. On the first load
  // no row is found and all are created.
  void updateChildren() override {
    markChildrenStale();
    for (int i = 0; i < rows; ++i) {
      const std::string n = rowName(i);
      if (QVYRffNode* c = child(n.c_str()))
        keepChild(c);
      else
        new QVYRffNode(this, n.c_str(), 0);
    }
    deleteStaleChildren();
  }
  int rows;
};

// A list node over a row count; "#n" selects a row, shown by one value child.
class ListNode : public QVYRffNode, public QVYRffRows {
 public:
  ListNode(QVYRffNode* parent, const char* name, int rows) : QVYRffNode(parent, name, 0), rows(rows) {}
  // There is one child whatever the row count, so selecting another row creates no nodes.
  void updateChildren() override {
    markChildrenStale();
    if (QVYRffNode* c = child("value"))
      keepChild(c);
    else
      new QVYRffNode(this, "value", 0);
    deleteStaleChildren();
  }
  bool selectRow(int row) override {
    // An out-of-range row is refused before anything changes, so the earlier selection stays.
    if (row < 0 || row >= rows) return false;
    if (row != current) {
      current = row;
      // The path contains the row number, so a cached path is out of date once the row changes.
      // Selecting the same row again keeps the cache.
      invalidatePath();
    }
    return true;
  }
  void deselectRow() override { current = -1; }
  bool isRowLoaded() const override { return current >= 0; }
  int currentRow() const override { return current; }
  void computePath() override {
    // The base class has to fill pathCache first, since the suffix is appended to it. With row 7
    // selected the path ends in "List#7".
    QVYRffNode::computePath();
    if (current >= 0) pathCache += "#" + QByteArray::number(current);
  }
  int rows;
  // -1 means that no row is selected.
  int current = -1;
};

class Root : public QVYRffNode {
 public:
  Root() : QVYRffNode(nullptr, nullptr, 3) { setRootNode(this); }
};

void benchTree(int rows) {
  Root root;
  root.ensureLoaded();
  auto* table = new RowsNode(&root, "table", rows);

  auto t = Clock::now();
  table->ensureLoaded();
  const double build = nsSince(t);

  t = Clock::now();
  // Without this, ensureLoaded could find the children already loaded and the refresh would
  // measure nothing.
  table->invalidateChildren();
  table->ensureLoaded();  // every row announced again and kept
  const double refresh = nsSince(t);

  // The paths are made before the clock starts, so that the lookup figure does not include
  // building strings.
  std::vector<std::string> paths;
  paths.reserve(size_t(rows));
  for (int i = 0; i < rows; ++i) paths.push_back("/table/" + rowName(i));
  t = Clock::now();
  int found = 0;
  // Hits are counted, and the count is compared with rows when the result line is printed.
  for (int i = 0; i < rows; ++i) found += root.findNode(paths[size_t(i)].c_str(), 3) != nullptr;
  const double lookup = nsSince(t);

  t = Clock::now();
  size_t pathBytes = 0;
  for (QVYRffNode* c : table->children(QVYRffNode::IfLoaded)) pathBytes += size_t(c->path().size());
  const double pathTime = nsSince(t);

  // Rows deleted one by one from the middle outwards, as a user would.
  const int removed = rows / 4;
  t = Clock::now();
  // The index runs upwards from the middle: with 8191 rows, 2047 are deleted, r04095 to r06141.
  // The time includes finding each row by name.
  for (int i = 0; i < removed; ++i) delete table->child(rowName(rows / 2 + i).c_str());
  const double remove = nsSince(t);

  t = Clock::now();
  // Only the remaining rows are left to delete, so this time is divided by rows - removed, 6144
  // for 8191 rows.
  table->deleteChildren();
  const double drop = nsSince(t);

  auto* list = new ListNode(&root, "List", rows);
  t = Clock::now();
  int rowsFound = 0;
  char path[64];
  for (int i = 0; i < rows; ++i) {
    // Each path names another row, so every lookup has to change the selection before it reaches
    // the value child.
    std::snprintf(path, sizeof path, "List#%d/value", i);
    rowsFound += root.findNode(path, 3) != nullptr;
  }
  const double listLookup = nsSince(t);
  delete list;

  std::printf("%6d rows | build %6.0f | refresh %6.0f | findNode %6.0f | path %5.0f | delete one %6.0f | "
              "delete all %5.0f | List#n/value %6.0f ns/row%s\n",
              rows, build / rows, refresh / rows, lookup / rows, pathTime / rows, remove / removed, drop / (rows - removed),
              listLookup / rows, (found == rows && rowsFound == rows && pathBytes) ? "" : "  (LOOKUP FAILED)");
}

// ---- record arrays ------------------------------------------------------------

struct Glyph {
  uint32_t id;
  uint32_t pointCount;
  int16_t* points;
};

// Gives access to the one nested array of a record, the points at child index 0; any other index
// gives null. In store mode the descriptor's count and data are written back into the record.
// Otherwise the descriptor is filled from the record.
RecArray* glyphAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* g = static_cast<Glyph*>(item);
  if (childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    g->pointCount = desc->count;
    g->points = static_cast<int16_t*>(desc->data);
    return desc;
  }
  return RecArraySet(g->pointCount, g->points, sizeof(int16_t), nullptr, nullptr, nullptr, desc);
}

int compareGlyphs(const void* a, const void* b) {
  const uint32_t x = static_cast<const Glyph*>(a)->id, y = static_cast<const Glyph*>(b)->id;
  // Compares instead of subtracting, because the difference of two unsigned ids can wrap: 1 - 3 is
  // a huge positive number.
  return x < y ? -1 : x > y;
}

void benchRecords(uint32_t count) {
  RecArray glyphs;
  RecArrayInit(sizeof(Glyph), glyphAccessor, compareGlyphs, nullptr, &glyphs);

  auto t = Clock::now();
  for (uint32_t i = 0; i < count; ++i) {
    RecArrayResize(&glyphs, glyphs.count, 1);  // one record at a time, at the end
    Glyph* g = static_cast<Glyph*>(RecArrayItem(&glyphs, i));
    // Scatters the ids so that sorting has work to do: with 8191 records they begin 0, 7919, 7647.
    // 7919 is a prime that divides none of the counts used, so no id repeats and sort-unique keeps
    // every record.
    g->id = (i * 7919u) % count;
    RecArray pts;
    // Nothing here has set the points of the new record yet, so this relies on RecArrayResize
    // handing out zeroed records.
    glyphAccessor(g, 0, &pts, RECARRAY_GET);
    for (uint32_t k = 0; k < 4; ++k) {
      RecArrayResize(&pts, pts.count, 1);
      static_cast<int16_t*>(pts.data)[k] = int16_t(i + k);
    }
    // The resizes above changed only the local descriptor. Without storing it back, the record
    // would keep its old count and pointer.
    glyphAccessor(g, 0, &pts, RECARRAY_STORE);
  }
  const double build = nsSince(t);

  t = Clock::now();
  RecArray copy;
  RecArrayCopy(&copy, &glyphs, RECARRAY_STORAGE);
  const double deepCopy = nsSince(t);

  t = Clock::now();
  uint32_t length = 0;
  // The first call has no destination and only finds the length; the second writes the bytes. Both
  // calls and the allocation between them are timed.
  RecArrayCopyRange(nullptr, &length, &glyphs, 0, int32_t(count));
  std::vector<uint8_t> block(length);
  RecArrayCopyRange(block.data(), &length, &glyphs, 0, int32_t(count));
  const double serialize = nsSince(t);

  t = Clock::now();
  RecArray pasted;
  RecArrayInit(sizeof(Glyph), glyphAccessor, compareGlyphs, nullptr, &pasted);
  const int32_t pasteStatus = RecArrayPaste(&pasted, block.data(), &length, 0);
  const double paste = nsSince(t);

  t = Clock::now();
  RecArraySortUnique(&copy);
  const double sortUnique = nsSince(t);

  t = Clock::now();
  RecArrayFree(&glyphs, RECARRAY_STORAGE);
  RecArrayFree(&copy, RECARRAY_STORAGE);
  RecArrayFree(&pasted, RECARRAY_STORAGE);
  // Three arrays of the same size are freed, so a third of the time is the cost for one.
  const double release = nsSince(t) / 3;

  std::printf("%6u records | append %5.0f | deep copy %5.0f | range copy %5.0f | paste %5.0f | "
              "sort-unique %5.0f | free %5.0f ns/record%s\n",
              count, build / count, deepCopy / count, serialize / count, paste / count, sortUnique / count,
              release / count, pasteStatus == RECARRAY_OK ? "" : "  (PASTE FAILED)");
}

}  // namespace

int main() {
  std::printf("Node tree (times per row)\n");
  // Each size is about twice the one before, so a linear cost keeps the per-row figure about
  // level, and a quadratic one doubles it.
  for (int rows : {8191, 16383, 32767, 65535}) benchTree(rows);
  std::printf("\nRecord arrays, each record with 4 child items appended one at a time (times per record)\n");
  for (uint32_t count : {8191u, 16383u, 32767u, 65535u}) benchRecords(count);
  std::printf("\nnodes created %d, alive at exit of the runs %d, most alive %d, findNode calls %u\n",
              QVYRffNode::nodesCreated(), QVYRffNode::nodesAlive(), QVYRffNode::maxNodesAlive(),
              QVYRffNode::findNodeCalls());
  return 0;
}
