// The PostScript hint generator: preparation, the point stream, the stem
// finder and the groups, and the assembly of the hint-replacement output.
#include "hinting/pshints/pshintgen.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "hinting/pshints/psgroups.h"
#include "hinting/pshints/psstems.h"
#include "hinting/pshints/psstream.h"
#include "hinting/pshints/pszones.h"

namespace {

int16_t truncShort(float v) {
  if (!(v > -32769.0f && v < 32768.0f)) return v < 0 ? INT16_MIN : INT16_MAX;
  return int16_t(v);
}

// The hint entries and groups before they go out.
struct Assembly {
  std::vector<int32_t> group, dir, edge1, edge2, first, end;
  void stems(const hint_group& g, int direction, int groupNumber) {
    for (int m = 0; m < g.member_count; ++m) {
      group.push_back(groupNumber);
      dir.push_back(direction);
      edge1.push_back(g.positions[m]);
      edge2.push_back(g.positions[m] + g.widths[m]);
    }
  }
};

struct CounterEntry {
  int32_t dir, group, e1, e2;
};

// The counter items of types 18 (horizontal) and 19 (vertical) whose group
// lies in 1..99 and whose points exist, with the largest group in *most.
std::vector<CounterEntry> counterEntries(const ik_char* ch, int32_t* most) {
  std::vector<CounterEntry> entries;
  const int32_t n = ch->points.count;
  for (int type : {18, 19}) {
    const hint_list& l = ch->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; l.items && words >= 3 && i < l.usNumOfInstr; ++i) {
      const int16_t* it = l.items + size_t(i) * size_t(words);
      if (it[2] < 1 || it[2] > 99 || it[0] < 0 || it[0] >= n || it[1] < 0 || it[1] >= n) continue;
      const float* c = type == 18 ? ch->points.y : ch->points.x;
      entries.push_back({type == 18 ? 1 : 2, it[2], truncShort(c[it[0]]), truncShort(c[it[1]])});
      if (it[2] > *most) *most = it[2];
    }
  }
  return entries;
}

}  // namespace

int16_t pscounterhints(const ik_char* ch, const ps_hint_output* out) {
  if (!ch->hints) return PS_OK;
  int32_t most = 0;
  const std::vector<CounterEntry> entries = counterEntries(ch, &most);
  if (entries.size() > size_t(PS_MAX_ENTRIES)) return PS_TOO_MANY;
  for (size_t i = 0; i < entries.size(); ++i) {
    out->counter_dir[i] = entries[i].dir;
    out->counter_group[i] = entries[i].group;
    out->counter_edge1[i] = entries[i].e1;
    out->counter_edge2[i] = entries[i].e2;
  }
  *out->counter_count = int32_t(entries.size());
  *out->counter_max = most;
  return PS_OK;
}

namespace {

// The record in the 1000-unit em, in place: the factor f scales points and
// metrics alike.
void scaleRecord(ik_char* ch, float f) {
  for (int32_t i = 0; i < ch->points.count; ++i) ch->points.x[i] *= f, ch->points.y[i] *= f;
  for (float* m : {&ch->advance_width, &ch->lsb, &ch->bbox_width, &ch->rsb, &ch->xmin, &ch->xmax, &ch->ymin,
                   &ch->ymax})
    *m *= f;
}

// The work arrays of one glyph: the stream needs at most nine bytes a point.
struct Work {
  explicit Work(int32_t n)
      : labels(size_t(n)),
        rx(size_t(n)),
        ry(size_t(n)),
        x(size_t(n)),
        y(size_t(n)),
        flags(size_t(n)),
        codes(size_t(n)),
        stream(size_t(9) * size_t(n) + 4),
        records(size_t(n) + 10) {}
  std::vector<int16_t> labels, rx, ry;
  std::vector<float> x, y;
  std::vector<uint16_t> flags;
  std::vector<int32_t> codes;
  std::vector<uint8_t> stream;
  std::vector<ps_point> records;
  ps_pair_list hpairs{}, vpairs{};
};

// The points packed into the byte stream and read back as point records,
// each contour end carrying its step from the point before: 0 or the
// stream's status.
int16_t pointRecords(int32_t n, Work& w) {
  const int16_t st = intbs2extbs(w.x.data(), w.y.data(), w.flags.data(), w.codes.data(), n, w.stream.data(),
                                 int32_t(w.stream.size()), PS_ZONE_THRESHOLD, n > 251, w.rx.data(), w.ry.data());
  if (st) return st;
  ps_decode_state state{3, 3, 1, 0, 0, 0, 0};
  extbs2points(w.stream.data(), int32_t(w.stream.size()), w.records.data(), int32_t(w.records.size()), &state, n, 4,
               uint16_t(getshort_le(w.stream.data())));
  std::vector<ps_point>& r = w.records;
  for (int32_t i = 1; i < n; ++i)
    if (r[size_t(i)].label == -1) {
      r[size_t(i)].dx = int16_t(r[size_t(i)].x - r[size_t(i) - 1].x);
      r[size_t(i)].dy = int16_t(r[size_t(i)].y - r[size_t(i) - 1].y);
    }
  return PS_OK;
}

bool overflows(const Assembly& a) {
  return a.group.size() > size_t(PS_MAX_ENTRIES) || a.first.size() > size_t(PS_MAX_ENTRIES);
}

// The hint replacement: group 0 with the first groups' stems, then a new
// group wherever the outline moves into another group of either direction,
// each carrying the full current sets of both directions. 0, or 4345 when
// the entries outgrow the output.
int16_t assemble(const std::vector<ps_point>& records, int32_t n, const HintGroupTable& htable, int16_t hcount,
                 const HintGroupTable& vtable, int16_t vcount, Assembly& a) {
  if (hcount <= 0 && vcount <= 0) return PS_OK;
  a.first.push_back(0);
  a.end.push_back(n - 1);
  if (hcount > 0) a.stems(htable[0], 1, 0);
  if (vcount > 0) a.stems(vtable[0], 2, 0);
  if (hcount <= 1 && vcount <= 1) return PS_OK;
  int h = 1, v = 1;
  for (int32_t i = 0; i < n; ++i) {
    const ps_point& r = records[size_t(i)];
    bool change = false;
    if (r.hgroup && r.hgroup != h) {
      change = true;
      h = r.hgroup;
      if (r.vgroup && r.vgroup != v) v = r.vgroup;
    } else if (r.vgroup && r.vgroup != v) {
      change = true;
      v = r.vgroup;
    }
    if (!change) continue;
    a.end.back() = i;
    const int g = int(a.first.size());
    a.first.push_back(i);
    a.end.push_back(n - 1);
    if (h <= hcount) a.stems(htable[h - 1], 1, g);
    if (v <= vcount) a.stems(vtable[v - 1], 2, g);
    if (overflows(a)) return PS_TOO_MANY;
  }
  return PS_OK;
}

void writeOutput(const Assembly& a, const ps_hint_output* out) {
  for (size_t i = 0; i < a.group.size(); ++i) {
    out->stem_group[i] = a.group[i];
    out->stem_dir[i] = a.dir[i];
    out->stem_edge1[i] = a.edge1[i];
    out->stem_edge2[i] = a.edge2[i];
  }
  for (size_t g = 0; g < a.first.size(); ++g) {
    out->group_first[g] = a.first[g];
    out->group_end[g] = a.end[g];
  }
  *out->hint_count = int32_t(a.group.size());
  *out->group_count = int32_t(a.first.size());
}

// Every step from the scaled record to the assembled groups; the output is
// written only once all of them have succeeded.
int16_t generate(ik_char* ch, const ps_zone_input* zones, const ps_hint_output* out, int ignore_baselines) {
  const int32_t n = ch->points.count;
  Work w(n);
  const float f = 1000.0f / float(zones->em);
  scaleRecord(ch, f);
  int16_t st = fogl2intbs(ch, w.labels.data(), w.x.data(), w.y.data(), w.flags.data(), w.codes.data(), 1, &w.hpairs,
                          &w.vpairs);
  if (st) return st;
  const ps_stem_metrics metrics{{0, int16_t(n), truncShort(ch->advance_width), truncShort(ch->lsb),
                                 truncShort(ch->bbox_width), truncShort(ch->ymin), truncShort(ch->ymax)}};
  const ps_stem_zones heights{truncShort(float(zones->cap_height) * f), truncShort(float(zones->x_height) * f),
                              truncShort(float(zones->descender) * f), 1000, 0};
  st = pointRecords(n, w);
  if (st) return st;
  ps_stem_list hstems{}, vstems{};
  st = psstemfind(w.records.data(), &metrics, &heights, ignore_baselines, &w.hpairs, &w.vpairs, &hstems, &vstems);
  if (st) return st;
  HintGroupTable htable, vtable;
  int16_t hcount = 0, vcount = 0;
  st = psstemgroups(w.records.data(), n, &hstems, &vstems, htable.entries(), &hcount, vtable.entries(), &vcount);
  if (st) return st;
  Assembly a;
  st = assemble(w.records, n, htable, hcount, vtable, vcount, a);
  if (st) return st;
  if (overflows(a)) return PS_TOO_MANY;
  // Counters first: a refusal there leaves every output untouched.
  if (!a.first.empty()) {
    st = pscounterhints(ch, out);
    if (st) return st;
  }
  writeOutput(a, out);
  return PS_OK;
}

}  // namespace

int16_t pshintgen(ik_char* ch, const ps_zone_input* zones, const ps_hint_output* out, int ignore_baselines) {
  const int32_t n = ch->points.count;
  if (n <= 1) return PS_OK;
  if (n > PS_MAX_POINTS || zones->em <= 0 || !ch->points.labels) return PS_TOO_MANY;
  try {
    return generate(ch, zones, out, ignore_baselines);
  } catch (const std::bad_alloc&) {
    std::printf("malloc failed - not enough memory !\n");
    return PS_NO_MEMORY;
  }
}

int16_t pshintgen_entry(ik_char* ch, float em, float cap_height, float x_height, float descender,
                        int32_t* hint_count, int32_t* group_count, int32_t* const arrays[6], void** unkept,
                        void** kept, int32_t* const further[4], int ignore_baselines) {
  if (!ch || !hint_count || !group_count || !arrays || !further) return PS_TOO_MANY;
  auto whole = [](float v) { return std::isfinite(v) ? int32_t(std::fmax(-1e9f, std::fmin(1e9f, v))) : 0; };
  const ps_zone_input zones{whole(em), whole(cap_height), whole(x_height), whole(descender)};
  int32_t counterCount = 0, counterMax = 0;
  const ps_hint_output out{hint_count, group_count, arrays[0], arrays[1], arrays[2],    arrays[3],  arrays[4],
                           arrays[5],  &counterCount, &counterMax, further[0], further[1], further[2], further[3]};
  const int16_t st = pshintgen(ch, &zones, &out, ignore_baselines);
  if (unkept) *unkept = reinterpret_cast<void*>(static_cast<intptr_t>(counterCount));
  if (kept) *kept = reinterpret_cast<void*>(static_cast<intptr_t>(counterMax));
  return st;
}
