// Glyph point numbers, point marks, the link order, push packing and the
// work buffers of the TrueType instruction generator.
#include "hinting/truetype/ttrecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <unordered_map>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/ttops.h"
#include "hinting/truetype/hintlists.h"
#include "outline/curvepoints.h"

// Marks a glyph's points from its hint table and outline, answers questions about those marks,
// orders links and packs generated values and opcodes into program bytes. ttpointmarks writes the
// marks into the upper bits of the label words, where ttrefcandidate, tteligible and ttpointkind
// expect them until ttpointunmark strips them again. ttsortlinks works on the hint list itself and
// needs no marks. Values and opcodes gather in a tt_work whose capacities are fixed at allocation,
// so appending reports a full buffer instead of growing it.
bool tt_contour_bounds(const ik_char* ch, int32_t c, int32_t* first, int32_t* last) {
  if (!ch || c < 0 || c >= ch->contours.count || !ch->contours.last) return false;
  // The directory stores inclusive last positions, so a contour starts one past its predecessor's
  // end: with ends 4 and 9, contour 1 is 5..9.
  const int32_t f = c == 0 ? 0 : ch->contours.last[c - 1] + 1, l = ch->contours.last[c];
  if (l < f || l >= ch->points.count || f < 0) return false;
  *first = f;
  *last = l;
  return true;
}

// Each contour must start right after the one before and hold at least one position, so passing
// this means the ends strictly rise. A record with no contours passes even with null arrays.
bool tt_contours_valid(const ik_char* ch) {
  if (!ch || ch->contours.count < 0 || ch->points.count < 0) return false;
  if (ch->contours.count > 0 && (!ch->contours.last || !ch->points.labels || !ch->points.x || !ch->points.y))
    return false;
  int32_t f = 0, l = 0;
  for (int32_t c = 0; c < ch->contours.count; ++c)
    if (!tt_contour_bounds(ch, c, &f, &l)) return false;
  return true;
}

namespace {

// Labels are stored signed; going through uint16_t keeps the 0x8000 mark an ordinary bit instead
// of a sign that spreads when widened.
uint16_t word(const ik_char* ch, int32_t i) { return uint16_t(ch->points.labels[i]); }
void setWord(ik_char* ch, int32_t i, uint16_t v) { ch->points.labels[i] = int16_t(v); }
void addMark(ik_char* ch, int32_t i, uint16_t m) { setWord(ch, i, word(ch, i) | m); }
bool has(const ik_char* ch, int32_t i, uint16_t m) { return (word(ch, i) & m) != 0; }
int labelOf(uint16_t w) { return w & TT_LABEL_BITS; }

// A contour's first and last positions both take the union of their marks.
void joinEnds(ik_char* ch) {
  int32_t f = 0, l = 0;
  for (int32_t c = 0; tt_contour_bounds(ch, c, &f, &l); ++c) {
    // The label bits are masked out of the union, so each end keeps its own label and only marks
    // travel.
    const uint16_t marks = (word(ch, f) | word(ch, l)) & uint16_t(~TT_LABEL_BITS);
    addMark(ch, f, marks);
    addMark(ch, l, marks);
  }
}

// Points carrying one of these count as part of a run whatever their geometry.
constexpr uint16_t kFixedMarks = TT_ANCHOR_X | TT_ANCHOR_Y | TT_ZONE_POINT;

// The loop stops before l because l repeats the first point; the joinEnds after the pass copies
// the first position's mark to it. Only TT_IN_RUN is added, which none of the tests here read, so
// earlier marks cannot sway later points.
void markLinePoints(ik_char* ch, int32_t f, int32_t l) {
  const float* x = ch->points.x;
  const float* y = ch->points.y;
  for (int32_t m = f; m <= l - 1; ++m) {
    const int32_t at = m == f ? l : m;  // the first position is judged by its twin
    const int32_t p = m == f ? l - 1 : m - 1, n = m + 1;
    const uint16_t w = word(ch, at);
    bool mark = labelOf(w) == 14 || (w & kFixedMarks);
    if (!mark) {
      // A plain on-curve neighbour at exactly the same x or y makes a horizontal or vertical edge
      // with this point. One such neighbour is enough to keep the point out of the run, and the
      // distance test is skipped.
      auto plainBeside = [&](int32_t o) {
        const uint16_t ow = word(ch, o);
        return labelOf(ow) != 14 && !(ow & kFixedMarks) && (x[o] == x[at] || y[o] == y[at]);
      };
      if (!plainBeside(p) && !plainBeside(n)) {
        float d = 0, ux = 0, uy = 0;
        line_distance_(x[at], y[at], x[p], y[p], x[n], y[n], d, ux, uy);
        // Less than 1.5 units off, to either side, still counts as on the line.
        mark = std::fabs(d) < 1.5f;
      }
    }
    if (mark) addMark(ch, m, TT_IN_RUN);
  }
}

void markBetweenPairs(ik_char* ch, int32_t f, int32_t l) {
  // Position of the latest pair mark still waiting for its opposite, or -1.
  int32_t open = -1;
  for (int32_t j = f; j <= l - 1; ++j) {
    if (!has(ch, j, TT_PAIR_FIRST | TT_PAIR_SECOND)) continue;
    if (open < 0) {
      open = j;
      continue;
    }
    const bool closes = (has(ch, open, TT_PAIR_SECOND) && has(ch, j, TT_PAIR_FIRST)) ||
                        (has(ch, open, TT_PAIR_FIRST) && has(ch, j, TT_PAIR_SECOND));
    // The marks don't say which item they came from, so the nearest opposite roles close a
    // stretch. With first marks at 2 and 5 and a second mark at 8, open moves from 2 to 5 and 5..8
    // is marked, both ends included.
    if (closes) {
      for (int32_t k = open; k <= j; ++k) addMark(ch, k, TT_BETWEEN_PAIR);
      open = -1;
    } else {
      open = j;
    }
  }
}

void markRunEnds(ik_char* ch, int32_t f, int32_t l) {
  // The last position stands for the point before f + 1, as joinEnds has made both ends agree. A
  // run across the contour's start is thus seen as already open. With only 3 and 4 in a run, 2
  // gets TT_RUN_BEFORE and 5 gets TT_RUN_AFTER.
  bool inRun = has(ch, l, TT_IN_RUN);
  for (int32_t j = f + 1; j <= l; ++j) {
    const bool line = has(ch, j, TT_IN_RUN);
    if (!inRun && line) {
      inRun = true;
      addMark(ch, j - 1, TT_RUN_BEFORE);
    } else if (inRun && !line) {
      inRun = false;
      addMark(ch, j, TT_RUN_AFTER);
    }
  }
}

// The strongly connected groups of the graph (Tarjan's method without
// recursion): a group number per node.
std::vector<int> linkCycles(const std::vector<std::vector<int>>& after) {
  const int n = int(after.size());
  std::vector<int> index(size_t(n), -1), low(size_t(n), 0), group(size_t(n), -1), stack;
  std::vector<char> onStack(size_t(n), 0);
  // Explicit call stack, so a long chain of links cannot exhaust the real one.
  std::vector<std::pair<int, size_t>> walk;  // node, next edge
  int counter = 0, groups = 0;
  for (int root = 0; root < n; ++root) {
    if (index[size_t(root)] >= 0) continue;
    walk.push_back({root, 0});
    index[size_t(root)] = low[size_t(root)] = counter++;
    stack.push_back(root);
    onStack[size_t(root)] = 1;
    while (!walk.empty()) {
      // v and e refer into walk, so they dangle after the push_back below or the pop_back; neither
      // may be used past those points.
      auto& [v, e] = walk.back();
      if (e < after[size_t(v)].size()) {
        const int w = after[size_t(v)][e++];
        if (index[size_t(w)] < 0) {
          index[size_t(w)] = low[size_t(w)] = counter++;
          stack.push_back(w);
          onStack[size_t(w)] = 1;
          walk.push_back({w, 0});
        } else if (onStack[size_t(w)]) {
          low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
        }
        continue;
      }
      const int done = v;
      walk.pop_back();
      // This stands in for the return from a recursive call: the parent takes over the lowest
      // index its finished child could reach.
      if (!walk.empty()) low[size_t(walk.back().first)] = std::min(low[size_t(walk.back().first)], low[size_t(done)]);
      // Nothing earlier on the stack is reachable from here, so all nodes above and including this
      // one form one group.
      if (low[size_t(done)] == index[size_t(done)]) {
        int w = -1;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[size_t(w)] = 0;
          group[size_t(w)] = groups;
        } while (w != done);
        ++groups;
      }
    }
  }
  return group;
}

// The marks one hint item gives its points.
void markItem(ik_char* ch, int type, const int16_t* item, int words) {
  const int32_t n = ch->points.count;
  // Positions outside the record are dropped here, so a bad item cannot write past the labels.
  auto mark = [&](int16_t p, uint16_t m) {
    if (p >= 0 && p < n) addMark(ch, p, m);
  };
  switch (type) {
    case 6: mark(item[0], TT_ANCHOR_Y); break;
    case 7: mark(item[0], TT_ANCHOR_X); break;
    case 8: mark(item[0], TT_ZONE_POINT); break;
    case 9: mark(item[0], TT_ANCHOR_Y | TT_CURVE_STEM); break;
    case 10: mark(item[0], TT_ANCHOR_X | TT_CURVE_STEM); break;
    case 13: mark(item[0], TT_KEEP_X); break;
    case 14: mark(item[0], TT_KEEP_Y); break;
    case 15:
      mark(item[0], TT_PAIR_FIRST);
      if (words > 1) mark(item[1], TT_PAIR_SECOND);
      break;
    default: break;
  }
}

bool sortedLinkType(int type) {
  switch (type) {
    case 4: case 5: case 9: case 10: case 11: case 12: return true;
    default: return false;
  }
}

// Per link, the links that must come after it: those whose reference it
// moves.
std::vector<std::vector<int>> linksAfter(const int16_t* items, int n, int words) {
  // Keyed by word 0, the moved point. It is a multimap because several links may move the same
  // point, and all of them must precede a link that refers to it.
  std::unordered_multimap<int16_t, int> movers;
  movers.reserve(size_t(n));
  for (int i = 0; i < n; ++i) movers.emplace(items[size_t(i) * size_t(words)], i);
  std::vector<std::vector<int>> after(static_cast<size_t>(n));
  for (int b = 0; b < n; ++b) {
    auto range = movers.equal_range(items[size_t(b) * size_t(words) + 1]);
    // A link whose moved point is its own reference must not wait on itself. With links (5,3) and
    // (3,1), link 1 moves 3, so after[1] holds 0 and link 1 goes first.
    for (auto it = range.first; it != range.second; ++it)
      if (it->second != b) after[size_t(it->second)].push_back(b);
  }
  return after;
}

// The link order: the groups of links that wait on each other in a cycle
// (list order within a group) go out in the order of their first links,
// each as soon as the groups it waits on are out.
std::vector<int> linkOrder(const std::vector<std::vector<int>>& after) {
  const int n = int(after.size());
  const std::vector<int> group = linkCycles(after);
  const int groups = group.empty() ? 0 : *std::max_element(group.begin(), group.end()) + 1;
  std::vector<int> firstOf(size_t(groups), n), waiting(size_t(groups), 0);
  std::vector<std::vector<int>> members(static_cast<size_t>(groups)), next(static_cast<size_t>(groups));
  for (int i = 0; i < n; ++i) {
    const int g = group[size_t(i)];
    firstOf[size_t(g)] = std::min(firstOf[size_t(g)], i);
    // Indices arrive in rising order, which is what keeps list order inside a cycle.
    members[size_t(g)].push_back(i);
    for (int b : after[size_t(i)])
      if (group[size_t(b)] != g) {
        // Parallel edges between two groups are kept in next and counted in waiting alike, so the
        // count still falls to exactly 0.
        next[size_t(g)].push_back(group[size_t(b)]);
        ++waiting[size_t(group[size_t(b)])];
      }
  }
  using Entry = std::pair<int, int>;  // first link, group
  // std::greater puts the smallest first link on top. For (5,3), (7,1), (3,1) link 0 waits on link
  // 2, so the order is 1, 2, 0.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> ready;
  for (int g = 0; g < groups; ++g)
    if (waiting[size_t(g)] == 0) ready.push({firstOf[size_t(g)], g});
  std::vector<int> order;
  order.reserve(size_t(n));
  while (!ready.empty()) {
    const int g = ready.top().second;
    ready.pop();
    order.insert(order.end(), members[size_t(g)].begin(), members[size_t(g)].end());
    for (int h : next[size_t(g)])
      if (--waiting[size_t(h)] == 0) ready.push({firstOf[size_t(h)], h});
  }
  // Edges between groups cannot form a cycle, so every group comes out and the result has n
  // entries, as ttsortlinks needs for its copy.
  return order;
}

}  // namespace

// Each contour before this one holds its start twice, so one number is lost per contour passed.
// With ends 4 and 9, position 4 becomes 0, and both 5 and 9 become 4. Without contours the
// position is returned unchanged.
int32_t ttglyfpoint(const ik_char* ch, int32_t position) {
  const int32_t n = ch->contours.count;
  if (n <= 0) return position;
  int32_t c = 0;
  while (c < n - 1 && ch->contours.last[c] < position) ++c;
  if (position == ch->contours.last[c]) position = c == 0 ? 0 : ch->contours.last[c - 1] + 1;
  return position - c;
}

// Adds back one position for each closing duplicate passed, so a valid number gives a contour's
// first position, not its last. With ends 4 and 9, number 3 stays 3 and number 4 becomes 5.
int32_t ttrecordpoint(const ik_char* ch, int32_t number) {
  int32_t p = number, c = 0;
  while (c < ch->contours.count && ch->contours.last[c] <= p) ++p, ++c;
  return p;
}

void ttpointmarks(ik_char* ch) {
  if (!tt_contours_valid(ch)) return;
  // Item marks go first since the geometry passes read anchors and pair marks. List k holds type k
  // + 1.
  for (int k = 0; ch->hints && k < HINT_LIST_TYPES; ++k) {
    const hint_list& list = ch->hints[k];
    const int words = list.usNumOfBytes / 2;
    if (!list.items || words <= 0) continue;
    for (int i = 0; i < list.usNumOfInstr; ++i) markItem(ch, k + 1, list.items + size_t(i) * size_t(words), words);
  }
  joinEnds(ch);
  // markLinePoints must precede markRunEnds, which looks for the TT_IN_RUN marks it sets. The
  // joinEnds after each pass lets the next one see the same marks at both ends.
  void (*const passes[3])(ik_char*, int32_t, int32_t) = {markLinePoints, markBetweenPairs, markRunEnds};
  for (auto pass : passes) {
    int32_t f = 0, l = 0;
    for (int32_t c = 0; tt_contour_bounds(ch, c, &f, &l); ++c)
      if (l - f > 2) pass(ch, f, l);
    joinEnds(ch);
  }
}

// ttpointmarks only adds bits, so stale marks survive a second marking unless this runs in
// between.
void ttpointunmark(ik_char* ch) {
  if (!ch || !ch->points.labels) return;
  for (int32_t i = 0; i < ch->points.count; ++i) setWord(ch, i, word(ch, i) & TT_LABEL_BITS);
}

int ttrefcandidate(const ik_char* ch, int direction, int32_t position, float coordinate) {
  if (position < 0 || position >= ch->points.count) return 0;
  const bool inX = direction == TT_X;
  if ((inX ? ch->points.x : ch->points.y)[position] != coordinate) return 0;
  const uint16_t w = word(ch, position);
  // Compares the whole word, so this stops an off-curve point without marks; one with marks is
  // judged by the tests below.
  if (w == 14) return 0;
  const uint16_t anchor = inX ? TT_ANCHOR_X : TT_ANCHOR_Y;
  // Inside a run, only a point anchored in this direction by something other than a curved-stem
  // link can serve.
  if ((w & TT_IN_RUN) && (!(w & anchor) || (w & TT_CURVE_STEM))) return 0;
  if (w & (inX ? TT_PAIR_FIRST : TT_PAIR_SECOND)) return 0;
  if (w & (inX ? TT_KEEP_X : TT_KEEP_Y)) return 0;
  // Between a pair, x accepts just the second point and y just the first, matching the exclusion
  // above.
  if ((w & TT_BETWEEN_PAIR) && !(w & (inX ? TT_PAIR_SECOND : TT_PAIR_FIRST))) return 0;
  return 1;
}

bool tteligible(uint16_t w, int direction) {
  const bool between = w & TT_BETWEEN_PAIR;
  // Outside pairs, points off a run and the points bordering one pass in both directions. A run
  // point marked 0x4010 fails here, then passes in x through its anchor and fails in y.
  if (!between && ((w & (TT_RUN_BEFORE | TT_RUN_AFTER)) || !(w & TT_IN_RUN))) return true;
  if (direction == TT_X)
    return (w & TT_PAIR_SECOND) || (!between && ((w & TT_KEEP_X) || ((w & TT_ANCHOR_X) && !(w & TT_CURVE_STEM))));
  return (w & TT_PAIR_FIRST) || (!between && ((w & TT_KEEP_Y) || ((w & TT_ANCHOR_Y) && !(w & TT_CURVE_STEM))));
}

int ttpointkind(uint16_t w, int direction) {
  if (w & (direction == TT_X ? TT_ANCHOR_X : TT_ANCHOR_Y)) return 1;
  if (w & (direction == TT_X ? TT_KEEP_X : TT_KEEP_Y)) return 2;
  return 0;
}

// Two links that move each other's reference give -1 in either argument order, and unrelated links
// give 0, so this is no valid comparison for std::sort.
int ttlinkorder(const int16_t* a, const int16_t* b) {
  if (a[0] == b[1]) return -1;
  if (a[1] == b[0]) return 1;
  return 0;
}

int ttsortlinks(hint_list* list) {
  if (!list || !sortedLinkType(list->type)) return 1;
  const int n = list->usNumOfInstr, words = list->usNumOfBytes / 2;
  // linksAfter reads word 1 of every item, hence at least two words.
  if (n < 2 || !list->items || words < 2) return 0;
  // Link a must come before link b when a moves b's reference.
  const std::vector<int> order = linkOrder(linksAfter(list->items, n, words));
  // Items are copied whole into a scratch list, as the order is a permutation that cannot be
  // written over its own source.
  std::vector<int16_t> sorted(size_t(n) * size_t(words));
  for (int i = 0; i < n; ++i)
    std::memcpy(&sorted[size_t(i) * size_t(words)], list->items + size_t(order[size_t(i)]) * size_t(words),
                size_t(words) * sizeof(int16_t));
  std::memcpy(list->items, sorted.data(), sorted.size() * sizeof(int16_t));
  return 0;
}

int16_t ttpushpack(const int16_t* values, int32_t count, uint8_t* program, int32_t capacity, int32_t* length) {
  if (count <= 0) return TT_OK;
  int32_t at = *length;
  if (capacity - at < 1) return TT_PROGRAM_FULL;
  // Packing runs backwards so that values[0] is pushed last and lands on top. For {1, 300, 2, 3}
  // the output is PUSHB[1] 3 2, PUSHW[0] 1 44, PUSHB[0] 1: eight bytes.
  int32_t i = count - 1;
  while (i >= 0) {
    const bool bytes = values[i] >= 0 && values[i] <= 255;
    // A run ends where values change between byte and word size, or at 255, the most the count
    // byte can hold.
    int32_t k = 0;
    while (i - k >= 0 && k < 255 && (values[i - k] >= 0 && values[i - k] <= 255) == bytes) ++k;
    const int32_t free = capacity - at;
    // Tells the two statuses apart: ten words with 10 bytes free give 3000 here, while with 15
    // free they pass this test and give 3010 below, needing 22.
    if (free <= k) return TT_VALUES_FULL;
    const int32_t size = 1 + (k > 8 ? 1 : 0) + k * (bytes ? 1 : 2);
    if (size > free) return TT_PROGRAM_FULL;
    // The short forms encode at most eight values in the opcode itself; longer runs need a count
    // byte.
    if (k > 8) {
      program[at++] = bytes ? ttop::NPUSHB : ttop::NPUSHW;
      program[at++] = uint8_t(k);
    } else {
      program[at++] = uint8_t((bytes ? ttop::PUSHB : ttop::PUSHW) + k - 1);  // PUSHB[k-1], PUSHW[k-1]
    }
    for (int32_t j = 0; j < k; ++j, --i) {
      const uint16_t v = uint16_t(values[i]);
      if (!bytes) program[at++] = uint8_t(v >> 8);
      program[at++] = uint8_t(v & 0xFF);
    }
  }
  *length = at;
  return TT_OK;
}

int16_t ttopcodecopy(const uint8_t* opcodes, int32_t count, uint8_t* program, int32_t capacity, int32_t* length) {
  if (count <= 0) return TT_OK;
  // Summed in 64 bits so that a large count cannot wrap past the test; nothing is copied on
  // refusal.
  if (int64_t(*length) + count > capacity) return TT_PROGRAM_FULL;
  std::memcpy(program + *length, opcodes, size_t(count));
  *length += count;
  return TT_OK;
}

int16_t tt_work_alloc(tt_work* w, int32_t points) {
  *w = tt_work{};
  // The bound keeps 20 * n within int32_t: 0x7FFFFF points give 167772140.
  if (points < 0 || points > 0x7FFFFF) return TT_NO_MEMORY;
  // Zero points still get buffers for one, so a null pointer after allocation can only mean
  // failure.
  const size_t n = size_t(std::max<int32_t>(points, 1));
  w->points = points;
  w->value_capacity = w->opcode_capacity = w->program_capacity = int32_t(20 * n);
  w->list_capacity = int32_t(5 * n);
  w->values = static_cast<int16_t*>(SfntCalloc(20 * n * sizeof(int16_t)));
  w->opcodes = static_cast<uint8_t*>(SfntCalloc(20 * n));
  w->program = static_cast<uint8_t*>(SfntCalloc(20 * n));
  bool ok = w->values && w->opcodes && w->program;
  // The allocation stands before && ok, so it runs for each list even after a failure;
  // tt_work_free accepts the mix of null and held pointers.
  for (int i = 0; i < TT_WORK_LISTS; ++i) ok = (w->lists[i] = static_cast<int16_t*>(SfntCalloc(5 * n * 2))) && ok;
  if (!ok) {
    tt_work_free(w);
    return TT_NO_MEMORY;
  }
  return TT_OK;
}

// The reset at the end nulls the pointers, so freeing twice does nothing more.
void tt_work_free(tt_work* w) {
  if (!w) return;
  std::free(w->values);
  std::free(w->opcodes);
  std::free(w->program);
  for (int16_t* l : w->lists) std::free(l);
  *w = tt_work{};
}

int16_t tt_add_value(tt_work* w, int32_t value) {
  if (w->value_count >= w->value_capacity) return TT_VALUES_FULL;
  // Narrowed to 16 bits, so the caller must keep values within -32768..32767.
  w->values[w->value_count++] = int16_t(value);
  return TT_OK;
}

int16_t tt_add_opcode(tt_work* w, uint8_t opcode) {
  if (w->opcode_count >= w->opcode_capacity) return TT_PROGRAM_FULL;
  w->opcodes[w->opcode_count++] = opcode;
  return TT_OK;
}
