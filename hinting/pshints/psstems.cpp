// The stem finder with ghost stems.
#include "hinting/pshints/psstems.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

int64_t ps_stem_key(int16_t position, int16_t width) {
  return position >= 0 ? int64_t(position) * 100000 + width : int64_t(position) * 100000 - width;
}

int cmpint32(const void* a, const void* b) {
  const int64_t x = *static_cast<const int64_t*>(a), y = *static_cast<const int64_t*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

namespace {

class StemFinder {
 public:
  StemFinder(ps_point* records, const ps_stem_metrics* m, const ps_stem_zones* z, int ignore)
      : r_(records), n_(m->values[1]), m_(m), z_(z), ignore_(ignore != 0) {
    // Each record's contour start and end, found once.
    startOf_.assign(size_t(std::max(n_, 0)), 0);
    endOf_.assign(size_t(std::max(n_, 0)), 0);
    int32_t start = 0;
    for (int32_t i = 0; i < n_; ++i) {
      if (r_[i].label == 12) start = i;
      startOf_[size_t(i)] = start;
    }
    int32_t end = n_ - 1;
    for (int32_t i = n_ - 1; i >= 0; --i) {
      if (r_[i].label == -1) end = i;
      endOf_[size_t(i)] = end;
      if (r_[i].label == 12) end = i > 0 ? i - 1 : 0;
    }
  }

  int16_t horizontal(const ps_pair_list* pairs, ps_stem_list* out);
  int16_t vertical(const ps_pair_list* pairs, ps_stem_list* out);

 private:
  static constexpr int kGhost = 20;
  static constexpr double kSerifReach = 2.5, kArmReach = 4;
  // The width that stands in for the widest stem where a direction has none.
  static constexpr int32_t kNoStemWidth = 100;
  int16_t coord(int32_t i, bool y) const { return y ? r_[i].y : r_[i].x; }
  int16_t& stemOf(int32_t i, bool y) const { return y ? r_[i].hstem : r_[i].vstem; }
  bool hasEdge(int32_t h) const {
    for (int k = 0; k < list_.count; ++k)
      if (list_.position[k] == h || list_.position[k] + list_.width[k] == h) return true;
    return false;
  }
  int find(int32_t lo, int32_t w) const {
    for (int k = 0; k < list_.count; ++k)
      if (list_.position[k] == lo && list_.width[k] == w) return k;
    return -1;
  }
  int append(int32_t lo, int32_t w) {
    if (list_.count >= PS_MAX_STEMS) {
      full_ = true;
      return -1;
    }
    list_.position[list_.count] = int16_t(lo);
    list_.width[list_.count] = int16_t(w);
    ghost_[list_.count] = 0;
    return list_.count++;
  }
  // A ghost stem with its one edge at `edge`, reaching down from it (a top)
  // or up.
  int appendGhost(int32_t edge, bool top) {
    const int k = append(top ? edge - kGhost : edge, kGhost);
    if (k >= 0) ghost_[k] = top ? kTop : kBottom;
    return k;
  }
  // A record lies on a stem's edge; a ghost stem has only its one edge.
  bool onEdge(int32_t i, int k, bool y) const {
    const int32_t c = coord(i, y), lo = list_.position[k], hi = lo + list_.width[k];
    if (ghost_[k] == kTop) return c == hi;
    if (ghost_[k] == kBottom) return c == lo;
    return c == lo || c == hi;
  }
  // Record v and its neighbours on the same line take stem k.
  void assign(int32_t v, int k, bool y) {
    const int16_t value = int16_t(k + 1), at = coord(v, y);
    auto plain = [&](int32_t i) { return i >= 0 && i < n_ && r_[i].label != 14 && coord(i, y) == at; };
    auto take = [&](int32_t i) {
      if (i >= 0 && i < n_) stemOf(i, y) = value;
    };
    take(v);
    const int32_t start = startOf_[size_t(v)], end = endOf_[size_t(v)];
    if (r_[v].label == 12) {
      if (plain(v + 1)) take(v + 1);
      take(end);
      if (plain(end - 1)) take(end - 1);
    } else if (r_[v].label == -1) {
      if (plain(v - 1)) take(v - 1);
      take(start);
      if (plain(start + 1)) take(start + 1);
    } else {
      for (int32_t i : {v - 1, v + 1}) {
        if (!plain(i)) continue;
        take(i);
        if (r_[i].label == 12) take(endOf_[size_t(i)]);
        if (r_[i].label == -1) take(startOf_[size_t(i)]);
      }
    }
  }
  // Records not off-curve without a stem take the first stem with an edge
  // at their coordinate, or stem k alone when k >= 0.
  void byEdges(bool y, int only = -1) {
    for (int32_t i = 0; i < n_; ++i) {
      if (r_[i].label == 14 || stemOf(i, y)) continue;
      for (int k = only < 0 ? 0 : only; k < (only < 0 ? list_.count : only + 1); ++k)
        if (onEdge(i, k, y)) {
          stemOf(i, y) = int16_t(k + 1);
          break;
        }
    }
  }
  void sortInto(ps_stem_list* out, bool y);
  void serifEndStems(bool y);
  bool zoneHeight(uint16_t v, int32_t& h) const;
  int16_t pairStems(const ps_pair_list* pairs, bool& xGhost, bool& capGhost);
  void zoneGhosts(bool xGhost, bool capGhost);
  void pointGhosts();
  void overshootGhosts();
  void edgeGhosts();

  ps_point* r_;
  int32_t n_;
  const ps_stem_metrics* m_;
  const ps_stem_zones* z_;
  bool ignore_;
  std::vector<int32_t> startOf_, endOf_;
  ps_stem_list list_{};
  bool full_ = false;
  bool zoneUsed_[4] = {};  // a record lies at the baseline, cap height, x height, descender
  static constexpr uint8_t kTop = 1, kBottom = 2;
  uint8_t ghost_[PS_MAX_STEMS] = {};  // per stem: 0, or which edge of a ghost stem is real
};

void StemFinder::sortInto(ps_stem_list* out, bool y) {
  const int count = list_.count;
  std::vector<int64_t> keys(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) keys[size_t(k)] = ps_stem_key(list_.position[k], list_.width[k]);
  if (count > 0) std::qsort(keys.data(), keys.size(), sizeof(int64_t), cmpint32);
  out->count = int16_t(count);
  for (int i = 0; i < count; ++i) {
    const int64_t position = keys[size_t(i)] / 100000;
    out->position[i] = int16_t(position);
    out->width[i] = int16_t(std::llabs(keys[size_t(i)]) - std::llabs(position) * 100000);
  }
  std::vector<int16_t> map(size_t(count), 0);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < count; ++i)
      if (out->position[i] == list_.position[j] && out->width[i] == list_.width[j]) map[size_t(j)] = int16_t(i);
  for (int32_t i = 0; i < n_; ++i) {
    int16_t& s = stemOf(i, y);
    if (s > 0 && s <= count) s = int16_t(map[size_t(s - 1)] + 1);
  }
}

// The height of zone code v, with whether a record lies at it; false for
// any other code.
bool StemFinder::zoneHeight(uint16_t v, int32_t& h) const {
  switch (v) {
    case 0xFF: case 0xFFFF: h = z_->baseline; return zoneUsed_[0];
    case 0xFE: case 0xFFFE: h = z_->cap_height; return zoneUsed_[1];
    case 0xFD: case 0xFFFD: h = z_->x_height; return zoneUsed_[2];
    case 0xFC: case 0xFFFC: h = z_->descender; return zoneUsed_[3];
    default: return false;
  }
}

// Stems from the point pairs (a point or a zone code at each end). A pair
// from the baseline to the x height or cap height makes no stem: it only
// asks for that height's ghost stem.
int16_t StemFinder::pairStems(const ps_pair_list* pairs, bool& xGhost, bool& capGhost) {
  const int32_t B = z_->baseline, C = z_->cap_height, X = z_->x_height;
  const int32_t H = m_->values[6] - m_->values[5];
  auto yOf = [&](uint16_t v, int32_t& h) {
    if (v > n_) return zoneHeight(v, h);
    if (v >= n_) return false;
    h = r_[v].y;
    return true;
  };
  for (int p = 0; p < pairs->count; ++p) {
    const uint16_t a = pairs->pairs[p][0], b = pairs->pairs[p][1];
    int32_t ya = 0, yb = 0;
    const bool hasA = yOf(a, ya);
    bool hasB = yOf(b, yb);
    if (hasA && !hasB && (ya == X || ya == C)) yb = B, hasB = true;
    if (!hasA || !hasB || ya == yb) continue;
    const int32_t lo = std::min(ya, yb), w = std::abs(ya - yb);
    int k = find(lo, w);
    if (k < 0 && w <= H) {
      if (lo == B && (lo + w == X || lo + w == C)) {
        if (lo + w == X) xGhost = true;
        if (lo + w == C) capGhost = true;
      } else {
        k = append(lo, w);
      }
    }
    if (full_) return PS_TOO_MANY;
    if (k < 0) continue;
    if (a < n_) assign(a, k, true);
    if (b < n_) assign(b, k, true);
  }
  return PS_OK;
}

// Ghost stems at the alignment heights the glyph reaches (or a pair asked
// for) where no stem has an edge there.
void StemFinder::zoneGhosts(bool xGhost, bool capGhost) {
  const int32_t B = z_->baseline, C = z_->cap_height, X = z_->x_height, D = z_->descender;
  const int32_t yMin = m_->values[5], yMax = m_->values[6];
  if ((yMax == C || capGhost) && !hasEdge(C)) appendGhost(C, true);
  if ((yMax == X || xGhost) && !hasEdge(X)) appendGhost(X, true);
  if (!hasEdge(B)) appendGhost(B, false);
  if (yMin == D && !hasEdge(D)) appendGhost(D, false);
}

// Ghost stems for records that carry a zone code: reaching from the record
// to its zone, at the lower edge for the baseline and descender, the upper
// for the x and cap heights.
void StemFinder::pointGhosts() {
  const int32_t B = z_->baseline, C = z_->cap_height, X = z_->x_height, D = z_->descender;
  for (int32_t i = 0; i < n_ && !full_; ++i) {
    const uint16_t code = uint16_t(r_[i].code);
    if (code <= n_) continue;
    int32_t lo = 0;
    switch (code) {
      case 0xFF: case 0xFFFF: lo = std::min<int32_t>(r_[i].y, B); break;
      case 0xFC: case 0xFFFC: lo = std::min<int32_t>(r_[i].y, D); break;
      case 0xFD: case 0xFFFD: lo = std::max<int32_t>(r_[i].y, X) - kGhost; break;
      case 0xFE: case 0xFFFE: lo = std::max<int32_t>(r_[i].y, C) - kGhost; break;
      default: continue;
    }
    const bool below = code == 0xFF || code == 0xFFFF || code == 0xFC || code == 0xFFFC;
    if (hasEdge(below ? lo : lo + kGhost)) continue;
    const int k = appendGhost(below ? lo : lo + kGhost, !below);
    if (k >= 0 && !r_[i].hstem && onEdge(i, k, true)) r_[i].hstem = int16_t(k + 1);
  }
}

// Ghost stems at the glyph's extremes where they overshoot a zone by less
// than a ghost's width, and at its top where it stays as little below the
// cap or x height (serifs and flat tops drawn just under the zone).
void StemFinder::overshootGhosts() {
  const int32_t B = z_->baseline, C = z_->cap_height, X = z_->x_height, D = z_->descender;
  const int32_t yMin = m_->values[5], yMax = m_->values[6];
  auto overshoot = [&](int32_t edge, int32_t lo) {
    if (hasEdge(edge)) return;
    const int k = appendGhost(edge, lo != edge);
    if (k >= 0) byEdges(true, k);
  };
  const int O = kGhost;
  if (B - O < yMin && yMin < B) overshoot(yMin, yMin);
  if (C < yMax && yMax < C + O) overshoot(yMax, yMax - kGhost);
  if (X < yMax && yMax < X + O) overshoot(yMax, yMax - kGhost);
  if (D - O < yMin && yMin <= D) overshoot(yMin, yMin);
  if (C - O < yMax && yMax < C) overshoot(yMax, yMax - kGhost);
  if (X - O < yMax && yMax < X) overshoot(yMax, yMax - kGhost);
}

// Ghost stems at the other flat tops and bottoms within a ghost's width of
// a zone that no stem has an edge at: a top (ink below, the outline running
// back in x) near the cap or x height, a bottom (ink above) near the
// baseline or descender; the outlines run counter-clockwise round the ink.
void StemFinder::edgeGhosts() {
  const int32_t B = z_->baseline, C = z_->cap_height, X = z_->x_height, D = z_->descender;
  auto near = [](int32_t y, int32_t zone) { return std::abs(y - zone) < kGhost; };
  for (int32_t i = 0; i < n_ && !full_; ++i) {
    if (r_[i].label == 14 || r_[i].label == -1 || r_[i].hstem) continue;
    const int32_t start = startOf_[size_t(i)], end = endOf_[size_t(i)];
    if (end - start < 3) continue;
    const int32_t before = i == start ? end - 1 : i - 1, after = i + 1;
    const int32_t y = r_[i].y, yb = r_[before].y, ya = r_[after].y;
    const int32_t run = r_[after].x - r_[before].x;
    // An end of the edge: the outline leaves it on at least one side.
    const bool top = yb <= y && ya <= y && (yb < y || ya < y) && run < 0 && (near(y, C) || near(y, X));
    // A ghost's lower edge above 0 reads as a top ghost's: bottoms over the
    // baseline are left alone.
    const bool bottom =
        yb >= y && ya >= y && (yb > y || ya > y) && run > 0 && y <= 0 && (near(y, B) || near(y, D));
    if ((!top && !bottom) || hasEdge(y)) continue;
    const int k = appendGhost(y, top);
    if (k >= 0) byEdges(true, k);
  }
}

// Stems across serif widths: an edge along the direction (a straight
// segment, or a curve point whose tangent runs along it) that no stem holds
// yet, such as the end or top of a serif or a terminal, is paired with an
// edge of the opposite run on its ink side (curve extrema count as partners
// too), so that the serif's end gets a stem of its own where it
// reaches past the stroke beside it; a stem that overlaps the stroke's then
// goes into a hint set of its own. Widths beyond kSerifReach times the
// widest stem found so far, ghosts aside (kNoStemWidth where there is
// none), are no serif, unless the partner runs alongside the whole edge (an
// arm, up to kArmReach times). The outlines run counter-clockwise round the
// ink: a run up has the ink to its left, a run right has it above.
void StemFinder::serifEndStems(bool y) {
  struct Edge {
    int32_t a, b;    // the edge's records (one for a curve point)
    int32_t at;      // its coordinate across the direction
    int run;         // +1 up (vertical edges) or right (horizontal ones), -1 back
    int32_t lo, hi;  // its extent along the direction
    bool partnerOnly = false;  // a curve extremum
  };
  std::vector<Edge> edges;
  for (int32_t i = 0; i + 1 < n_; ++i) {
    if (r_[i].label == -1 || r_[i].label == 14 || r_[i + 1].label == 14) continue;
    const int32_t across = coord(i, y), along0 = coord(i, !y), along1 = coord(i + 1, !y);
    if (coord(i + 1, y) != across || along0 == along1) continue;
    edges.push_back({i, i + 1, across, along1 > along0 ? 1 : -1, std::min(along0, along1), std::max(along0, along1)});
  }
  for (int32_t i = 0; i < n_; ++i) {
    if (r_[i].label == 14) continue;
    const int32_t start = startOf_[size_t(i)], end = endOf_[size_t(i)];
    const int32_t before = i == start ? end - 1 : i - 1, after = i == end ? start + 1 : i + 1;
    bool tangent = false;
    for (int32_t c : {before, after}) {
      if (c < 0 || c >= n_ || r_[c].label != 14 || coord(c, y) != coord(i, y) || coord(c, !y) == coord(i, !y))
        continue;
      const int run = (c == after) == (coord(c, !y) > coord(i, !y)) ? 1 : -1;
      edges.push_back({i, i, coord(i, y), run, coord(i, !y), coord(i, !y)});
      tangent = true;
    }
    // A curve point where the outline turns back across the direction (both
    // neighbours on one side) is an extremum: a partner, never a serif end.
    if (tangent || before < 0 || after >= n_ || (r_[before].label != 14 && r_[after].label != 14)) continue;
    const int32_t db = coord(before, y) - coord(i, y), da = coord(after, y) - coord(i, y);
    if (int64_t(db) * da <= 0 || coord(after, !y) == coord(before, !y)) continue;
    const int run = coord(after, !y) > coord(before, !y) ? 1 : -1;
    edges.push_back({i, i, coord(i, y), run, coord(i, !y), coord(i, !y), true});
  }
  int32_t widest = 0;
  for (int k = 0; k < list_.count; ++k)
    if (!ghost_[k]) widest = std::max<int32_t>(widest, list_.width[k]);
  const double reach = double(widest ? widest : kNoStemWidth);
  for (const Edge& e : edges) {
    if (e.partnerOnly || stemOf(e.a, y) || stemOf(e.b, y)) continue;
    // The side of the ink across the edge: lower coordinates for a vertical
    // edge running up, higher ones for a horizontal edge running right.
    const int side = (y ? 1 : -1) * e.run;
    // The nearest partner that lies beside the edge (apart along the
    // direction by no more than the stem's width) within an arm's reach,
    // else the nearest of all.
    const Edge *best = nullptr, *beside = nullptr;
    for (const Edge& f : edges) {
      if (f.run != -e.run || (f.at - e.at) * side <= 0) continue;
      const int32_t w = std::abs(f.at - e.at);
      if (!best || w < std::abs(best->at - e.at)) best = &f;
      if (std::max(f.lo, e.lo) - std::min(f.hi, e.hi) <= w && w <= kArmReach * reach &&
          (!beside || w < std::abs(beside->at - e.at)))
        beside = &f;
    }
    if (beside) best = beside;
    if (!best) continue;
    const int32_t w = std::abs(best->at - e.at), lo = std::min(best->at, e.at);
    const bool alongside = best->lo <= e.lo && e.hi <= best->hi;
    if (double(w) > (alongside ? kArmReach : kSerifReach) * reach) continue;
    int k = find(lo, w);
    if (k < 0) k = append(lo, w);
    if (k < 0) return;
    for (int32_t i : {e.a, e.b}) {
      stemOf(i, y) = int16_t(k + 1);
      // A contour's closing record stands for its start as well.
      if (r_[i].label == -1) stemOf(startOf_[size_t(i)], y) = int16_t(k + 1);
    }
  }
}

int16_t StemFinder::horizontal(const ps_pair_list* pairs, ps_stem_list* out) {
  const int32_t heights[4] = {z_->baseline, z_->cap_height, z_->x_height, z_->descender};
  for (int z = 0; z < 4; ++z) {
    zoneUsed_[z] = false;
    for (int32_t i = 0; i < n_ && !zoneUsed_[z]; ++i) zoneUsed_[z] = r_[i].y == heights[z];
  }
  bool xGhost = false, capGhost = false;
  if (const int16_t st = pairStems(pairs, xGhost, capGhost)) return st;
  if (!ignore_) zoneGhosts(xGhost, capGhost);
  byEdges(true);
  if (!ignore_) {
    pointGhosts();
    overshootGhosts();
    edgeGhosts();
  }
  // The ghosts have taken their edges at the zones first.
  serifEndStems(true);
  if (full_) return PS_TOO_MANY;
  sortInto(out, true);
  return PS_OK;
}

int16_t StemFinder::vertical(const ps_pair_list* pairs, ps_stem_list* out) {
  list_.count = 0;
  const int32_t extent = m_->values[4];
  for (int p = 0; p < pairs->count; ++p) {
    const uint16_t a = pairs->pairs[p][0], b = pairs->pairs[p][1];
    if (a >= n_ || b >= n_) continue;
    const int32_t xa = r_[a].x, xb = r_[b].x, lo = std::min(xa, xb), w = std::abs(xa - xb);
    int k = find(lo, w);
    if (k < 0 && w <= extent) k = append(lo, w);
    if (full_) return PS_TOO_MANY;
    if (k < 0) continue;
    assign(a, k, false);
    assign(b, k, false);
  }
  byEdges(false);
  serifEndStems(false);
  if (full_) return PS_TOO_MANY;
  sortInto(out, false);
  return PS_OK;
}

}  // namespace

int16_t psstemfind(ps_point* records, const ps_stem_metrics* metrics, const ps_stem_zones* zones,
                   int ignore_baselines, const ps_pair_list* hpairs, const ps_pair_list* vpairs,
                   ps_stem_list* hstems_out, ps_stem_list* vstems_out) {
  hstems_out->count = vstems_out->count = 0;
  StemFinder finder(records, metrics, zones, ignore_baselines);
  const int16_t st = finder.horizontal(hpairs, hstems_out);
  if (st) return st;
  return finder.vertical(vpairs, vstems_out);
}
