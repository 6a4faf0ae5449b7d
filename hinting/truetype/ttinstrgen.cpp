// The TrueType instruction generator: the phases of one direction and the
// driver that frames them into a glyph program.
#include "hinting/truetype/ttinstrgen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "fontlib/ttops.h"
#include "hinting/truetype/hintlists.h"

tt_settings tt_control_settings(const hint_pair_lists* control) {
  tt_settings s{{0, 0}, {0, 0}, {64, 64}};
  if (!control) return s;
  const hint_pair_list& w = control->lists[0];
  const int c = w.count;
  if (c < 0 || w.capacity < c + 4 || !w.first || !w.second) return s;
  s.single_width[TT_Y] = w.first[c], s.cut_in[TT_Y] = w.second[c];
  s.single_width[TT_X] = w.first[c + 1], s.cut_in[TT_X] = w.second[c + 1];
  s.min_distance[TT_Y] = w.first[c + 2];
  s.min_distance[TT_X] = w.first[c + 3];
  return s;
}

namespace {

// The flag bits of the opcode families the phases write. SVTCA[a] and
// IUP[a]: a = 1 for x, 0 for y. MDAP[a] and MIAP[a]: a = 1 rounds.
// MDRP[abcde] and MIRP[abcde]: a sets rp0 to the moved point, b keeps the
// minimum distance, c rounds, de are the distance type (the colour).
constexpr uint8_t kAxisX = 0x01, kRound = 0x01;
constexpr uint8_t kSetRp0 = 0x10, kMinDistance = 0x08, kRoundDistance = 0x04;
constexpr uint8_t kMdapRound = ttop::MDAP | kRound, kMiapRound = ttop::MIAP | kRound;
// The rounded MDRP forms a link starts from: setting rp0 to the moved
// point, or leaving it.
constexpr uint8_t kMdrpSetRp0 = ttop::MDRP | kSetRp0 | kRoundDistance, kMdrpKeepRp0 = ttop::MDRP | kRoundDistance;
// The MIRP of an MDRP form: the same flags, against a control value.
constexpr uint8_t indirect(uint8_t mdrp) { return uint8_t(mdrp - ttop::MDRP + ttop::MIRP); }

constexpr int16_t kFull = TT_VALUES_FULL, kOpsFull = TT_PROGRAM_FULL;
// Across x, the most rounded moves from a point rounded where it is to a
// point placed from it by its span: each may add half a pixel of drift.
constexpr int32_t kChainedMoves = 3;

struct Entry {
  int32_t glyph;
  int32_t group;
  int32_t zone;     // phase 1
  int32_t colour;   // phase 3
  int32_t ref;      // phase 3: reference group
  int32_t cv;       // phase 3: control value, -1 for none
};

// A reference of phases 4 to 6: a group (>= 0) or a zone z as -(z + 1).
struct Hinted {
  float coord;
  int32_t ref;
};

struct Ranged {
  int32_t glyph, lower, upper, kind;
};

// A vertical edge of the record: the straight segment between two on-curve
// positions a and b at one x.
struct Edge {
  int32_t a, b;
  float x, y0, y1;
  bool up;
};

class Axis {
 public:
  Axis(const hint_pair_lists* control, ik_char* ch, int d, int32_t sw, int32_t ci, tt_work* w)
      : control_(control), ch_(ch), d_(d), sw_(sw), ci_(ci), w_(w), n_(ch->points.count) {}

  int16_t run();

 private:
  // ---- the record
  float coord(int32_t p) const { return d_ == TT_X ? ch_->points.x[p] : ch_->points.y[p]; }
  uint16_t word(int32_t p) const { return uint16_t(ch_->points.labels[p]); }
  void mark(int32_t p, uint16_t m, bool on) {
    ch_->points.labels[p] = int16_t(on ? word(p) | m : word(p) & ~m);
  }
  bool point(int32_t p) const { return p >= 0 && p < n_; }
  int32_t glyph(int32_t p) const { return ttglyfpoint(ch_, p); }
  template <class F>
  void items(int type, F f) const {
    if (!ch_->hints) return;
    const hint_list& l = ch_->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; l.items && words > 0 && i < l.usNumOfInstr; ++i) f(l.items + size_t(i) * size_t(words));
  }
  // Zones of the record's own control record, and of the argument's.
  const hint_pair_list* ownZones() const { return ch_->pairs ? &ch_->pairs->lists[1] : nullptr; }
  int32_t zoneCount() const { return control_ ? control_->lists[1].count : 0; }
  int32_t widthCount() const { return control_ ? control_->lists[0].count : 0; }
  int32_t controlValue(int32_t w) const { return w >= 0 && w < widthCount() ? zoneCount() + w : -1; }

  // ---- candidates, from an index of the positions at each coordinate
  static uint32_t keyOf(float v) {
    if (v == 0) v = 0;  // one key for +0 and -0
    uint32_t k;
    std::memcpy(&k, &v, sizeof k);
    return k;
  }
  void buildIndex() {
    int32_t f = 0, l = 0;
    for (int32_t c = 0; tt_contour_bounds(ch_, c, &f, &l); ++c)
      for (int32_t j = f; j < l; ++j) {
        index_[keyOf(coord(j))].push_back(j);
        positions_.push_back(j);
      }
  }
  // Lists the candidates at c into list (each glyph number once per list).
  template <class Make>
  int listCandidates(float c, std::vector<Entry>& list, std::vector<char>& listed, Make make) {
    auto it = index_.find(keyOf(c));
    if (it == index_.end()) return 0;
    int added = 0;
    for (int32_t j : it->second) {
      if (!ttrefcandidate(ch_, d_, j, c)) continue;
      const int32_t g = glyph(j);
      if (listed[size_t(g)]) continue;
      listed[size_t(g)] = 1;
      list.push_back(make(g));
      ++added;
    }
    return added;
  }
  bool candidate(int32_t p, float c) const { return ttrefcandidate(ch_, d_, p, c) != 0; }

  // ---- emission
  bool roomFor(int32_t values, int32_t ops, int16_t& st) const {
    if (w_->value_count + values >= w_->value_capacity) {
      st = kFull;
      return false;
    }
    if (w_->opcode_count + ops >= w_->opcode_capacity) {
      st = kOpsFull;
      return false;
    }
    return true;
  }
  void v(int32_t x) { tt_add_value(w_, x); }
  void op(uint8_t o) { tt_add_opcode(w_, o); }

  int16_t phase1();
  void phase1ZoneAnchors(std::vector<char>& listed);
  void phase1ZonePoints(std::vector<char>& listed);
  int16_t phase1Emit();
  int16_t phase2();
  int16_t phase3();
  void phase3Lists();
  int16_t phase3Emit();
  int16_t emitLink(size_t i, size_t j);
  int16_t emitAcross();
  void setSingleWidth(int32_t width, int32_t cutIn) { v(width), v(cutIn), op(ttop::SSW), op(ttop::SSWCI); }
  int16_t phases4to6();
  int16_t placeAcross(const std::vector<Hinted>& hinted);
  int32_t standardWidthNear(float width) const;
  float widestStandardWidth() const;
  std::vector<Hinted> hintedCoordinates() const;
  int16_t phase4or5(const Hinted& h, bool below);
  std::vector<std::vector<Ranged>> phase6Lists(const std::vector<Hinted>& hinted) const;
  int16_t phase6(const std::vector<Hinted>& hinted);
  int16_t interpolate(const std::vector<Ranged>& list, int32_t lowerRef, int32_t upperRef);
  static bool isZone(int32_t ref) { return ref < 0; }
  int16_t phase7();
  int16_t phase8();
  int16_t phase9();
  int16_t phase10();
  int32_t refPoint(int32_t ref) const;
  int32_t colourOf(int32_t p0, int32_t p1) const;

  const hint_pair_lists* control_;
  ik_char* ch_;
  int d_;
  int32_t sw_, ci_;
  tt_work* w_;
  int32_t n_;
  int32_t counter_ = 0;
  std::unordered_map<uint32_t, std::vector<int32_t>> index_;
  std::vector<int32_t> positions_;  // every contour's first to second-last position
  std::vector<Entry> p1_, p2_, p3_;
  std::vector<int32_t> groupPoint_;  // per group: the glyph number of its first entry, -1 for none
  // Across x, per glyph number: the rounded moves between the point and one
  // rounded where it is (0 for that point itself), -1 for none yet.
  std::vector<int32_t> moves_;
  std::vector<char> in20_, in21_;
  bool hintedAny_ = false;
};

// The move of a link, rounded, with the minimum distance, in its colour,
// from the MDRP form given (kMdrpSetRp0 or kMdrpKeepRp0): MIRP against a
// standard width's control value, else MDRP. A link is a stem: rounded
// without the minimum distance, a stem under half a pixel wide lost its
// width altogether.
uint8_t linkMove(uint8_t mdrp, int32_t colour, int32_t cv) {
  return uint8_t((cv >= 0 ? indirect(mdrp) : mdrp) + kMinDistance + colour);
}

void noteGroup(std::vector<int32_t>& groupPoint, int32_t group, int32_t glyph) {
  if (size_t(group) >= groupPoint.size()) groupPoint.resize(size_t(group) + 1, -1);
  if (groupPoint[size_t(group)] < 0) groupPoint[size_t(group)] = glyph;
}

// Emits the groups of a list: consecutive entries of one group.
template <class F>
void eachGroup(const std::vector<Entry>& list, F f) {
  for (size_t i = 0; i < list.size();) {
    size_t j = i;
    while (j < list.size() && list[j].group == list[i].group) ++j;
    f(i, j);
    i = j;
  }
}

// Zone anchors (type 3): a group of the points at the anchor's height, on
// the zone of the record's own zones at that height when there is one. The
// zone is the one the anchor names, else the one at its height. An anchor
// that no candidate at its height stands for (the extreme of a curve, which
// lies in a run of points) is a group of its own.
void Axis::phase1ZoneAnchors(std::vector<char>& listed) {
  items(3, [&](const int16_t* it) {
    if (!point(it[0])) return;
    int32_t zone = -1;
    const hint_pair_list* z = ownZones();
    if (z && z->first && it[1] >= 0 && it[1] < z->count && float(z->first[it[1]]) == coord(it[0])) zone = it[1];
    for (int k = 0; z && z->first && k < z->count && zone < 0; ++k)
      if (float(z->first[k]) == coord(it[0])) zone = k;
    const int32_t g = counter_++;
    listCandidates(coord(it[0]), p1_, listed, [&](int32_t gl) { return Entry{gl, g, zone, 0, 0, -1}; });
    const int32_t own = glyph(it[0]);
    if (!listed[size_t(own)] && word(it[0]) != 14) {
      listed[size_t(own)] = 1;
      p1_.push_back(Entry{own, g, zone, 0, 0, -1});
    }
  });
}

// The zone points that y links refer to: a group at the reference's height
// on the zone its type 8 item names. The reference counts as anchored
// while its candidates are listed; once it joins the group it loses its
// zone-point mark, so that phase 9 does not place it again.
void Axis::phase1ZonePoints(std::vector<char>& listed) {
  items(4, [&](const int16_t* it) {
    const int32_t p1 = it[1];
    if (!point(p1) || !point(it[0]) || !(word(p1) & TT_ZONE_POINT)) return;
    int32_t zone = -1;
    bool found = false;
    items(8, [&](const int16_t* z) {
      if (!found && z[0] == p1) zone = z[1], found = true;
    });
    const bool had = word(p1) & TT_ANCHOR_Y;
    mark(p1, TT_ANCHOR_Y, true);
    const int32_t g = counter_++;
    const int32_t g1 = glyph(p1);
    listCandidates(coord(p1), p1_, listed, [&](int32_t gl) {
      if (gl == g1) mark(p1, TT_ZONE_POINT, false);
      return Entry{gl, g, zone, 0, 0, -1};
    });
    if (!had) mark(p1, TT_ANCHOR_Y, false);
  });
}

// Each group: MIAP on its zone or a rounded MDAP, the rest aligned to it.
int16_t Axis::phase1Emit() {
  int16_t st = TT_OK;
  eachGroup(p1_, [&](size_t i, size_t j) {
    if (st) return;
    const int32_t k = int32_t(j - i), zone = p1_[i].zone;
    if (!roomFor(k + 2, 3, st)) return;
    if (k > 3) v(k - 1);
    if (zone != -1) v(zone);
    for (size_t e = i; e < j; ++e) v(p1_[e].glyph);
    if (k > 3) op(ttop::SLOOP);
    op(zone != -1 ? kMiapRound : kMdapRound);
    if (k > 3)
      op(ttop::ALIGNRP);
    else
      for (int32_t e = 1; e < k; ++e) op(ttop::ALIGNRP);
  });
  return st;
}

int16_t Axis::phase1() {
  if (d_ != TT_Y) return TT_OK;
  std::vector<char> listed(size_t(n_) + 1, 0);
  phase1ZoneAnchors(listed);
  phase1ZonePoints(listed);
  const int16_t st = phase1Emit();
  for (const Entry& e : p1_) noteGroup(groupPoint_, e.group, e.glyph);
  return st;
}

int16_t Axis::phase2() {
  std::vector<char> listed(size_t(n_) + 1, 0);
  auto group = [&](float c) {
    const int32_t g = counter_++;
    listCandidates(c, p2_, listed, [&](int32_t gl) { return Entry{gl, g, -1, 0, 0, -1}; });
  };
  items(d_ == TT_Y ? 1 : 2, [&](const int16_t* it) {
    if (point(it[0])) group(coord(it[0]));
  });
  const uint16_t anchor = d_ == TT_Y ? TT_ANCHOR_Y : TT_ANCHOR_X;
  items(d_ == TT_Y ? 4 : 5, [&](const int16_t* it) {
    if (!point(it[0]) || !point(it[1])) return;
    if ((word(it[1]) & anchor) && !(word(it[1]) & TT_CURVE_STEM)) group(coord(it[1]));
  });
  int16_t st = TT_OK;
  // Across x the anchors are placed with the links (phase 3).
  if (d_ == TT_Y) eachGroup(p2_, [&](size_t i, size_t j) {
      if (st) return;
      const int32_t k = int32_t(j - i);
      if (!roomFor(k + 2, 3, st)) return;
      v(k - 1);
      for (size_t e = i; e < j; ++e) v(p2_[e].glyph);
      op(ttop::SLOOP);
      op(kMdapRound);
      op(ttop::ALIGNRP);
    });
  for (const Entry& e : p2_) noteGroup(groupPoint_, e.group, e.glyph);
  return st;
}

int32_t Axis::colourOf(int32_t p0, int32_t p1) const {
  const bool above = coord(p0) > coord(p1);
  if (in21_[size_t(p0)]) return above ? 2 : 1;
  if (in20_[size_t(p0)]) return above ? 1 : 2;
  return 0;
}

// The stem links of the direction (types 4 and 5), sorted so that a link
// comes after the link that moves its reference: a group of the points at
// the moved point's coordinate, referring to the group that holds the
// reference (phase 2 first, then an earlier link's group, then phase 1).
void Axis::phase3Lists() {
  const int type = d_ == TT_Y ? 4 : 5;
  if (ch_->hints) ttsortlinks(&ch_->hints[type - 1]);
  std::vector<char> listed(size_t(n_) + 1, 0);
  // The first group of each glyph number in the lists of phases 1 to 3.
  std::vector<int32_t> first1(size_t(n_) + 1, -1), first2(size_t(n_) + 1, -1), first3(size_t(n_) + 1, -1);
  for (size_t i = p1_.size(); i-- > 0;) first1[size_t(p1_[i].glyph)] = p1_[i].group;
  for (size_t i = p2_.size(); i-- > 0;) first2[size_t(p2_[i].glyph)] = p2_[i].group;
  items(type, [&](const int16_t* it) {
    const int32_t p0 = it[0], p1 = it[1];
    if (!point(p0) || !point(p1)) return;
    const int32_t g1 = glyph(p1), building = counter_;
    int32_t ref = first2[size_t(g1)];
    if (ref < 0 && first3[size_t(g1)] >= 0 && first3[size_t(g1)] != building) ref = first3[size_t(g1)];
    if (ref < 0) ref = first1[size_t(g1)];
    if (ref < 0) {
      std::fputs(">>> ERROR: absolute reference stem not found !\n", stderr);
      return;
    }
    const int32_t g = counter_++;
    const int32_t colour = colourOf(p0, p1), cv = controlValue(it[2]);
    const size_t before = p3_.size();
    listCandidates(coord(p0), p3_, listed, [&](int32_t gl) { return Entry{gl, g, -1, colour, ref, cv}; });
    for (size_t e = before; e < p3_.size(); ++e) {
      if (first3[size_t(p3_[e].glyph)] < 0) first3[size_t(p3_[e].glyph)] = g;
      noteGroup(groupPoint_, g, p3_[e].glyph);
    }
  });
}

// Each group: MIRP (with a control value) or MDRP from its reference
// group's point, in the link's colour, the rest aligned to it.
int16_t Axis::phase3Emit() {
  int16_t st = TT_OK;
  eachGroup(p3_, [&](size_t i, size_t j) {
    if (!st) st = emitLink(i, j);
  });
  return st;
}

int16_t Axis::emitLink(size_t i, size_t j) {
  const Entry& head = p3_[i];
  const int32_t ref = refPoint(head.ref);
  if (ref < 0) return TT_OK;
  const int32_t k = int32_t(j - i);
  int16_t st = TT_OK;
  if (!roomFor(k + 3, 4, st)) return st;
  v(ref);
  if (k >= 2) v(k - 1);
  if (head.cv >= 0) v(head.cv);
  for (size_t e = i; e < j; ++e) v(p3_[e].glyph);
  op(ttop::SRP0);
  if (k >= 2) op(ttop::SLOOP);
  op(linkMove(kMdrpSetRp0, head.colour, head.cv));
  if (k >= 2) op(ttop::ALIGNRP);
  return st;
}

// Across x, the hinted groups (anchors and links alike) from left to right.
// A link goes from its reference once that is placed, an anchor from a link
// placed already that refers to it (the stem's other edge), each as a link
// moves; any other group is rounded where it is. Each point placed notes
// its rounded moves from a point rounded where it is, which bound the
// chains of spans placeAcross makes from it.
int16_t Axis::emitAcross() {
  struct Group {
    float c;
    const std::vector<Entry>* list;
    size_t i, j;
  };
  std::vector<Group> groups;
  for (const std::vector<Entry>* list : {&p2_, &p3_})
    eachGroup(*list, [&](size_t i, size_t j) {
      groups.push_back({coord(ttrecordpoint(ch_, (*list)[i].glyph)), list, i, j});
    });
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.c < b.c; });
  std::vector<char> done(size_t(n_) + 1, 0);         // by glyph number
  std::vector<char> emitted(size_t(counter_) + 1, 0);  // by group
  std::vector<int32_t> moved;
  int16_t st = TT_OK;
  for (const Group& g : groups) {
    moved.clear();
    for (size_t e = g.i; e < g.j; ++e)
      if (!done[size_t((*g.list)[e].glyph)]) moved.push_back((*g.list)[e].glyph);
    const Entry& head = (*g.list)[g.i];
    emitted[size_t(head.group)] = 1;
    if (moved.empty()) continue;
    // A link from its reference, an anchor from a link placed already that
    // refers to it (the stem's other edge), else rounded where it is.
    int32_t from = -1, cv = -1, colour = 0;
    if (g.list == &p3_ && head.ref >= 0 && emitted[size_t(head.ref)]) {
      from = refPoint(head.ref), cv = head.cv, colour = head.colour;
    } else if (g.list == &p2_) {
      for (const Entry& l : p3_)
        if (l.ref == head.group && emitted[size_t(l.group)] && done[size_t(l.glyph)]) {
          from = l.glyph, cv = l.cv;
          break;
        }
    }
    const int32_t k = int32_t(moved.size());
    if (!roomFor(k + 3, 4, st)) return st;
    if (from >= 0) {
      v(from);
      v(k - 1);
      if (cv >= 0) v(cv);
      for (int32_t m : moved) v(m);
      op(ttop::SRP0);
      op(ttop::SLOOP);
      op(linkMove(kMdrpSetRp0, colour, cv));
    } else {
      v(k - 1);
      for (int32_t m : moved) v(m);
      op(ttop::SLOOP);
      op(kMdapRound);
    }
    op(ttop::ALIGNRP);
    for (int32_t m : moved) done[size_t(m)] = 1, moves_[size_t(m)] = from >= 0 ? moves_[size_t(from)] + 1 : 0;
  }
  return st;
}

int16_t Axis::phase3() {
  phase3Lists();
  const bool links = !p3_.empty() && !(p1_.empty() && p2_.empty());
  if (!links && d_ == TT_Y) return TT_OK;
  int16_t st = TT_OK;
  // The single width holds for the links only: set before, cleared after.
  const bool single = sw_ >= 1 && links;
  if (single) {
    if (!roomFor(2, 2, st)) return st;
    setSingleWidth(sw_, ci_);
  }
  st = d_ == TT_X ? emitAcross() : phase3Emit();
  if (!st && single) {
    if (!roomFor(2, 2, st)) return st;
    setSingleWidth(0, 0);
  }
  return st;
}

int32_t Axis::refPoint(int32_t ref) const {
  if (ref < 0) return -ref - 1;  // a zone's twilight point
  return size_t(ref) < groupPoint_.size() ? groupPoint_[size_t(ref)] : -1;
}

std::vector<Hinted> Axis::hintedCoordinates() const {
  // Hinted coordinates in the order phase 2, phase 3, phase 1, zones; at
  // one coordinate the first found stands.
  std::vector<Hinted> hinted;
  for (const std::vector<Entry>* list : {&p2_, &p3_, &p1_})
    for (const Entry& e : *list) hinted.push_back({coord(ttrecordpoint(ch_, e.glyph)), e.group});
  const hint_pair_list* z = ownZones();
  if (d_ == TT_Y && z && z->first) {
    auto zone = [&](int32_t p, int32_t k) {
      if (point(p) && k >= 0 && k < z->count) hinted.push_back({float(z->first[k]), -(k + 1)});
    };
    items(3, [&](const int16_t* it) { zone(it[0], it[1]); });
    items(8, [&](const int16_t* it) { zone(it[0], it[1]); });
    items(14, [&](const int16_t* it) { zone(it[0], it[1]); });
    items(15, [&](const int16_t* it) { zone(it[0], it[3]); });
  }
  std::stable_sort(hinted.begin(), hinted.end(), [](const Hinted& a, const Hinted& b) { return a.coord < b.coord; });
  hinted.erase(std::unique(hinted.begin(), hinted.end(),
                           [](const Hinted& a, const Hinted& b) { return a.coord == b.coord; }),
               hinted.end());
  return hinted;
}

int16_t Axis::phase4or5(const Hinted& h, bool below) {
  std::vector<Ranged> list;
  for (int32_t p : positions_) {
    const uint16_t w = word(p);
    if (!tteligible(w, d_)) continue;
    const float c = coord(p);
    const bool take =
        below ? (c < h.coord || (c == h.coord && (!candidate(p, h.coord) || isZone(h.ref)))) : c > h.coord;
    if (take) list.push_back({glyph(p), h.ref, 0, ttpointkind(w, d_)});
  }
  if (list.empty()) return TT_OK;
  const int32_t k = int32_t(list.size());
  int16_t st = TT_OK;
  if (!roomFor(k + 3, k + 3, st)) return st;
  const int32_t ref = refPoint(h.ref);
  if (ref < 0) return TT_OK;
  if (isZone(h.ref)) v(0), op(ttop::SZP0);
  v(ref), op(ttop::SRP0);
  for (const Ranged& e : list) v(e.glyph), op(e.kind == 1 ? kMdrpKeepRp0 : ttop::MDRP);
  if (isZone(h.ref)) v(1), op(ttop::SZP0);
  return TT_OK;
}

std::vector<std::vector<Ranged>> Axis::phase6Lists(const std::vector<Hinted>& hinted) const {
  // Per interval (by its upper end), the points strictly inside it and
  // those at its upper end that are not grouped there.
  std::vector<std::vector<Ranged>> buckets(hinted.size());
  for (int32_t p : positions_) {
    const uint16_t w = word(p);
    if (!tteligible(w, d_)) continue;
    const float c = coord(p);
    auto up = std::upper_bound(hinted.begin(), hinted.end(), c, [](float x, const Hinted& h) { return x < h.coord; });
    size_t u = size_t(up - hinted.begin());
    if (u > 0 && hinted[u - 1].coord == c) {
      // At a hinted coordinate: listed with the interval it closes.
      const Hinted& at = hinted[u - 1];
      if (u - 1 == 0 || (candidate(p, c) && !isZone(at.ref))) continue;
      u = u - 1;
    }
    if (u == 0 || u >= hinted.size()) continue;
    buckets[u].push_back({glyph(p), hinted[u - 1].ref, hinted[u].ref, ttpointkind(w, d_)});
  }
  return buckets;
}

// The points of one interval: IP between the points of its two ends (a
// zone's twilight point through zone pointers 0 and 1), the anchored ones
// rounded after.
int16_t Axis::interpolate(const std::vector<Ranged>& list, int32_t lowerRef, int32_t upperRef) {
  const int32_t lower = refPoint(lowerRef), upper = refPoint(upperRef);
  if (lower < 0 || upper < 0) return TT_OK;
  const int32_t k = int32_t(list.size());
  int32_t j = 0;
  for (const Ranged& e : list) j += e.kind == 1;
  const int32_t zones = isZone(lowerRef) + isZone(upperRef);
  int16_t st = TT_OK;
  if (!roomFor(2 * zones + k + j + 3, j + 2 * zones + 4, st)) return st;
  if (isZone(lowerRef)) v(0);
  v(lower);
  if (isZone(upperRef)) v(0);
  v(upper);
  if (k > 1) v(k);
  for (const Ranged& e : list) v(e.glyph);
  for (int i = 0; i < zones; ++i) v(1);
  for (const Ranged& e : list)
    if (e.kind == 1) v(e.glyph);
  if (isZone(lowerRef)) op(ttop::SZP0);
  op(ttop::SRP1);
  if (isZone(upperRef)) op(ttop::SZP1);
  op(ttop::SRP2);
  if (k > 1) op(ttop::SLOOP);
  op(ttop::IP);
  if (isZone(lowerRef)) op(ttop::SZP0);
  if (isZone(upperRef)) op(ttop::SZP1);
  for (int i = 0; i < j; ++i) op(kMdapRound);
  return TT_OK;
}

int16_t Axis::phase6(const std::vector<Hinted>& hinted) {
  const std::vector<std::vector<Ranged>> buckets = phase6Lists(hinted);
  int16_t st = TT_OK;
  for (size_t u = 1; u < buckets.size() && !st; ++u)
    if (!buckets[u].empty()) st = interpolate(buckets[u], hinted[u - 1].ref, hinted[u].ref);
  return st;
}

namespace {

// The vertical edges of a record, and per position the edges it ends.
std::vector<Edge> verticalEdges(const ik_char* ch, std::vector<std::vector<int32_t>>* at) {
  std::vector<Edge> edges;
  at->assign(size_t(ch->points.count), {});
  const float* x = ch->points.x;
  const float* y = ch->points.y;
  auto on = [&](int32_t j) { return (uint16_t(ch->points.labels[j]) & TT_LABEL_BITS) != 14; };
  int32_t f = 0, l = 0;
  for (int32_t c = 0; tt_contour_bounds(ch, c, &f, &l); ++c)
    for (int32_t j = f; j < l; ++j) {
      const int32_t n = j + 1 < l ? j + 1 : f;
      if (!on(j) || !on(n) || x[j] != x[n] || y[j] == y[n]) continue;
      (*at)[size_t(j)].push_back(int32_t(edges.size()));
      (*at)[size_t(n)].push_back(int32_t(edges.size()));
      edges.push_back({j, n, x[j], std::min(y[j], y[n]), std::max(y[j], y[n]), y[n] > y[j]});
    }
  return edges;
}

// Per edge, the nearest edge of the other direction on the given side that
// overlaps it in height, -1 for none: the edge it makes a stem, a counter or
// a serif's span with.
std::vector<int32_t> partnerEdges(const std::vector<Edge>& edges, bool left) {
  std::vector<int32_t> partner(edges.size(), -1);
  for (size_t i = 0; i < edges.size(); ++i) {
    const Edge& s = edges[i];
    for (size_t k = 0; k < edges.size(); ++k) {
      const Edge& t = edges[k];
      if (t.up == s.up || (left ? t.x >= s.x : t.x <= s.x) || std::min(s.y1, t.y1) <= std::max(s.y0, t.y0)) continue;
      const int32_t best = partner[i];
      if (best < 0 || (left ? t.x > edges[size_t(best)].x : t.x < edges[size_t(best)].x)) partner[i] = int32_t(k);
    }
  }
  return partner;
}

}  // namespace

// The control value of the standard width nearest to a width, when that
// is within a tenth of the standard width, else -1. (A link takes a
// standard width within 1.5 % of the em, about a sixth of a usual stem;
// the narrower reach keeps counters and serifs out.)
float Axis::widestStandardWidth() const {
  const hint_pair_list* widths = control_ ? &control_->lists[0] : nullptr;
  float widest = 0;
  for (int32_t k = 0; widths && widths->first && k < widthCount(); ++k) widest = std::max(widest, float(widths->first[k]));
  return widest;
}

int32_t Axis::standardWidthNear(float width) const {
  const hint_pair_list* widths = control_ ? &control_->lists[0] : nullptr;
  int32_t best = -1;
  float nearest = 0;
  for (int32_t k = 0; widths && widths->first && k < widthCount(); ++k) {
    const float standard = float(widths->first[k]), off = std::abs(width - standard);
    if (standard > 0 && off <= standard / 10 && (best < 0 || off < nearest)) best = controlValue(k), nearest = off;
  }
  return best;
}

// Across x, the points phases 4 to 6 would place (outside the hinted
// coordinates, and between them by interpolation) are placed from left to
// right, each at its rounded distance, at least the minimum distance, from
// the point it makes a span with: the nearest edge of the other direction
// beside its own that overlaps it in height and is placed already (on its
// left, else on its right). Such a span (a stroke the stem finder passed
// over, a serif's span over its stem, the gap between two strokes) then
// comes out at one whole number of pixels in every glyph, where placed
// unrounded beside rounded stems it came out a pixel fraction apart from one
// glyph to the next and from the linked strokes of its width. A span at a
// standard stem width moves as a link at that width would, MIRP against the
// standard width. The white spans wider than twice the widest standard
// width (counters, a glyph's sides) and the points on no such edge are
// rounded where they are, and a point placed from one that is itself
// kChainedMoves rounded moves away from a point rounded where it is starts
// anew where it is too, so that the rounding of a long chain of spans does
// not carry a glyph's right side away from its place.
int16_t Axis::placeAcross(const std::vector<Hinted>& hinted) {
  std::vector<char> placed(size_t(n_) + 1, 0);  // by glyph number
  for (const std::vector<Entry>* list : {&p1_, &p2_, &p3_})
    for (const Entry& e : *list) placed[size_t(e.glyph)] = 1;
  std::vector<Ranged> work;  // record positions
  for (int32_t p : positions_) {
    const uint16_t w = word(p);
    if (!tteligible(w, d_)) continue;
    const float c = coord(p);
    auto at = std::lower_bound(hinted.begin(), hinted.end(), c, [](const Hinted& h, float x) { return h.coord < x; });
    if (at != hinted.end() && at->coord == c && candidate(p, c)) continue;  // in a group there
    work.push_back({p, 0, 0, ttpointkind(w, d_)});
  }
  std::stable_sort(work.begin(), work.end(), [&](const Ranged& a, const Ranged& b) { return coord(a.glyph) < coord(b.glyph); });
  std::vector<std::vector<int32_t>> edgesAt;
  const std::vector<Edge> edges = verticalEdges(ch_, &edgesAt);
  const std::vector<int32_t> lefts = partnerEdges(edges, true), rights = partnerEdges(edges, false);
  // The glyph point of the partner edge of position p on one side that a
  // point may be placed from, -1 for none; ink tells whether the span
  // between is a stroke (outer contours run clockwise, so ink lies right of
  // an edge that runs up).
  bool ink = false;
  auto partnerPoint = [&](int32_t p, const std::vector<int32_t>& partners, bool left) {
    for (int32_t e : edgesAt[size_t(p)]) {
      const int32_t t = partners[size_t(e)];
      if (t < 0) continue;
      for (int32_t q : {edges[size_t(t)].a, edges[size_t(t)].b}) {
        const int32_t g = glyph(q);
        if (placed[size_t(g)] && moves_[size_t(g)] >= 0 && moves_[size_t(g)] < kChainedMoves) {
          ink = edges[size_t(left ? t : e)].up;
          return g;
        }
      }
    }
    return int32_t(-1);
  };
  const float reach = widestStandardWidth() * 2;
  int16_t st = TT_OK;
  int32_t rp0 = -1;
  for (const Ranged& e : work) {
    const int32_t g = glyph(e.glyph);
    int32_t ref = partnerPoint(e.glyph, lefts, true);
    if (ref < 0) ref = partnerPoint(e.glyph, rights, false);
    const float width = ref >= 0 ? std::abs(coord(ttrecordpoint(ch_, ref)) - coord(e.glyph)) : 0;
    const int32_t cv = ref >= 0 ? standardWidthNear(width) : -1;
    if (!roomFor(3, 2, st)) return st;
    placed[size_t(g)] = 1;
    if (ref < 0 || (cv < 0 && !ink && width > reach)) {
      v(g), op(kMdapRound), rp0 = g;  // rounded where it is; MDAP sets rp0
      moves_[size_t(g)] = 0;
      continue;
    }
    if (ref != rp0) v(ref), op(ttop::SRP0), rp0 = ref;
    if (cv >= 0) v(cv);
    v(g), op(linkMove(kMdrpKeepRp0, 0, cv));  // MIRP or MDRP, rp0 kept
    moves_[size_t(g)] = moves_[size_t(ref)] + 1;
  }
  return st;
}

int16_t Axis::phases4to6() {
  const std::vector<Hinted> hinted = hintedCoordinates();
  hintedAny_ = !hinted.empty();
  if (hinted.empty()) return TT_OK;
  if (d_ == TT_X) return placeAcross(hinted);
  // Phases 4 and 5: one reference each; phase 6: between each hinted
  // coordinate and the next above it.
  int16_t st = phase4or5(hinted.front(), true);
  if (!st) st = phase4or5(hinted.back(), false);
  if (!st) st = phase6(hinted);
  return st;
}

int16_t Axis::phase7() {
  if (!ch_->hints) return TT_OK;
  const hint_list& l = ch_->hints[14];
  const int words = l.usNumOfBytes / 2;
  int16_t st = TT_OK;
  for (int i = 0; l.items && words >= 2 && i < l.usNumOfInstr && !st; ++i) {
    const int16_t* it = l.items + size_t(i) * size_t(words);
    if (!point(it[0]) || !point(it[1])) continue;
    const int32_t ref = d_ == TT_X ? it[1] : it[0], moved = d_ == TT_X ? it[0] : it[1];
    if (!roomFor(2, 2, st)) break;
    v(glyph(ref)), op(ttop::SRP0), v(glyph(moved)), op(ttop::MDRP);
  }
  return st;
}

// A direction without hinted coordinates: the anchored points rounded, the
// rest touched where they are; across x every point is rounded, as the
// points of hinted glyphs are, so that the spans of such a glyph come out
// as theirs do.
int16_t Axis::phase8() {
  if (hintedAny_) return TT_OK;
  int16_t st = TT_OK;
  for (int32_t p : positions_) {
    const uint16_t w = word(p);
    if (!tteligible(w, d_)) continue;
    if (!roomFor(1, 1, st)) break;
    v(glyph(p)), op(ttpointkind(w, d_) == 1 || d_ == TT_X ? kMdapRound : ttop::MDAP);
  }
  return st;
}

int16_t Axis::phase9() {
  if (d_ != TT_Y) return TT_OK;
  int16_t st = TT_OK;
  items(8, [&](const int16_t* it) {
    if (st || !point(it[0]) || !(word(it[0]) & TT_ZONE_POINT) || it[1] < 0 || it[1] >= zoneCount()) return;
    if (!roomFor(2, 1, st)) return;
    v(it[1]), v(glyph(it[0])), op(kMiapRound);
  });
  return st;
}

int16_t Axis::phase10() {
  const int type = d_ == TT_Y ? 9 : 10;
  if (!ch_->hints) return TT_OK;
  ttsortlinks(&ch_->hints[type - 1]);
  std::vector<Entry> list;
  items(type, [&](const int16_t* it) {
    if (point(it[0]) && point(it[1])) list.push_back({it[0], 0, 0, colourOf(it[0], it[1]), it[1], controlValue(it[2])});
  });
  if (list.empty()) return TT_OK;
  const int32_t n = int32_t(list.size());
  int32_t cvs = 0;
  for (const Entry& e : list) cvs += e.cv >= 0;
  const bool single = sw_ > 0;
  int16_t st = TT_OK;
  if (!roomFor(2 * n + cvs + (single ? 4 : 0), 2 * n + (single ? 4 : 0), st)) return st;
  if (single) setSingleWidth(sw_, ci_);
  for (const Entry& e : list) {
    v(glyph(e.ref));
    if (e.cv >= 0) v(e.cv);
    v(glyph(e.glyph));
    op(ttop::SRP0);
    op(linkMove(kMdrpKeepRp0, e.colour, e.cv));
  }
  if (single) setSingleWidth(0, 0);
  return st;
}

int16_t Axis::run() {
  if (int16_t(n_) <= 0) return TT_OK;
  moves_.assign(size_t(n_) + 1, -1);
  in20_.assign(size_t(n_), 0);
  in21_.assign(size_t(n_), 0);
  items(20, [&](const int16_t* it) {
    if (point(it[0])) in20_[size_t(it[0])] = 1;
  });
  items(21, [&](const int16_t* it) {
    if (point(it[0])) in21_[size_t(it[0])] = 1;
  });
  buildIndex();
  int16_t st = phase1();
  if (!st) st = phase2();
  if (!st) st = phase3();
  if (!st) st = phases4to6();
  if (!st) st = phase7();
  if (!st) st = phase8();
  if (!st) st = phase9();
  if (!st) st = phase10();
  return st;
}

}  // namespace

int16_t ttinstraxis(const hint_pair_lists* control, ik_char* ch, int direction, int32_t single_width, int32_t cut_in,
                    tt_work* work) {
  try {
    Axis axis(control, ch, direction, single_width, cut_in, work);
    return axis.run();
  } catch (const std::bad_alloc&) {
    return TT_NO_MEMORY;
  }
}

int16_t ttinstrgen(const hint_pair_lists* control, ik_char* ch, uint8_t** program, tt_glyph_record* out) {
  *program = nullptr;
  out->push_count = 0;
  out->instruction_length = 0;
  if (!ch || !ch->hints || int16_t(ch->points.count) <= 0) return TT_OK;
  if (!tt_contours_valid(ch)) return TT_BAD_RECORD;
  ttpointmarks(ch);
  struct Unmark {
    ik_char* ch;
    ~Unmark() { ttpointunmark(ch); }
  } unmark{ch};
  TtWork work;
  if (work.alloc(ch->points.count)) return TT_NO_MEMORY;
  tt_work* w = work.get();
  const tt_settings s = tt_control_settings(control);
  // Minimum distances other than 64 px/64 are set before each direction.
  if (s.min_distance[TT_X] != 64) tt_add_value(w, s.min_distance[TT_X]), tt_add_opcode(w, ttop::SMD);
  int16_t st = ttinstraxis(control, ch, TT_X, s.single_width[TT_X], s.cut_in[TT_X], w);
  if (st) return st;
  if (tt_add_opcode(w, ttop::SVTCA)) return TT_PROGRAM_FULL;
  if (s.min_distance[TT_X] != 64 || s.min_distance[TT_Y] != 64) {
    if (tt_add_value(w, s.min_distance[TT_Y])) return TT_VALUES_FULL;
    if (tt_add_opcode(w, ttop::SMD)) return TT_PROGRAM_FULL;
  }
  st = ttinstraxis(control, ch, TT_Y, s.single_width[TT_Y], s.cut_in[TT_Y], w);
  if (st) return st;
  if (w->opcode_capacity - w->opcode_count < 2) return TT_PROGRAM_FULL;
  tt_add_opcode(w, ttop::IUP | kAxisX);
  tt_add_opcode(w, ttop::IUP);
  int32_t length = 0;
  st = ttpushpack(w->values, w->value_count, w->program, w->program_capacity, &length);
  if (st) return st;
  st = ttopcodecopy(w->opcodes, w->opcode_count, w->program, w->program_capacity, &length);
  if (st) return st;
  if (length < 4) return TT_OK;
  if (length > 0xFFFF) return TT_PROGRAM_FULL;
  uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size_t(length)));
  if (!bytes) return TT_NO_MEMORY;
  std::memcpy(bytes, w->program, size_t(length));
  *program = bytes;
  out->instruction_length = uint16_t(length);
  out->push_count = int16_t(std::min<int32_t>(w->value_count, 0x7FFF));
  return TT_OK;
}
