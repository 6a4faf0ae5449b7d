// The repository's CFF writer road: begin (options, glyph infos, encoding
// lists, the new font's ".notdef"), one glyph at a time from its outline or
// source charstring, and end (top dictionary, padding, the bytes).
#include "grx/grxcffwrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fontlib/largeblock.h"
#include "grx/grx.h"
#include "grx/grxcff.h"
#include "grx/grxshared.h"
#include "outline/autohint.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffwrite.h"

namespace {

// Writes the repository's glyphs as a new CFF table through the target CFF's writer. Begin gives
// each glyph an info, the glyph calls fill in a name or CID and play an outline or charstring into
// the writer's callbacks, and end closes the font and hands over the bytes. Options, infos and
// current glyph live in the repository, but the used CIDs and the new-font dictionary are
// file-wide, so one write must end before another begins. The outline player also serves to
// collect stems, and grxCffCopyFont copies a font without using the infos.
void printError(int code) { std::printf("[ERROR] %s\n", cffErrorText(code)); }

bool isCff(const GRXSource* s) { return s && (s->kind == GRX_SOURCE_CFF || s->kind == GRX_SOURCE_CID); }

// The CIDs the glyphs of a CID-keyed write have, one byte per CID.
std::vector<uint8_t> usedCids;

// The new-font top dictionary of a write with GRX_OPT_NEWFONT.
CffTopDict* newFontTop = nullptr;

void freeNewFontTop() {
  if (!newFontTop) return;
  // The font dictionary is a separate block, so it goes first. Its FontName points at a static
  // string and must not be freed.
  std::free(newFontTop->FDArray.array);
  std::free(newFontTop);
  newFontTop = nullptr;
}

CffTopDict* makeNewFontTop(int32_t upm) {
  freeNewFontTop();
  auto* top = static_cast<CffTopDict*>(std::calloc(1, sizeof(CffTopDict)));
  auto* fd = static_cast<CffFontDict*>(std::calloc(1, sizeof(CffFontDict)));
  if (!top || !fd) {
    std::free(top);
    std::free(fd);
    return nullptr;
  }
  top->FDArray.count = 1;
  top->FDArray.array = fd;
  cffInitTopDict(top);
  static char name[] = "GRXGlyphRepository";
  fd->FontName = name;
  // 1000 units per em is the CFF default and needs no matrix. With 2048 units the scale is 1/2048,
  // about 0.000488, and the top and font dictionaries both get it.
  if (upm > 0 && upm != 1000) {
    const float m[6] = {1.0f / float(upm), 0, 0, 1.0f / float(upm), 0, 0};
    fd->FontMatrix.count = 6;
    std::memcpy(fd->FontMatrix.array, m, sizeof m);
    top->FontMatrix = fd->FontMatrix;
  }
  newFontTop = top;
  return top;
}

// Whether the table as read gives one name to more than one glyph. Such a
// font is written with its names as they came; a rename to a name another
// glyph has is refused where the user makes it (the glyph info list).
bool repeatsNames(GRXCff* cff) {
  if (!cff || grxCffIsCid(cff)) return false;
  const int32_t n = grxCffGlyphCount(cff);
  // The views hold no copies, so the stored names must stay in place during the loop. insert
  // reports false in its second member when an equal name is already there.
  std::unordered_set<std::string_view> seen;
  seen.reserve(size_t(std::max(n, 0)));
  for (int32_t gid = 0; gid < n; ++gid) {
    const CffGlyphInfo* info = grxCffStoredGlyphInfo(cff, gid);
    if (info && info->name && !seen.insert(info->name).second) return true;
  }
  return false;
}

// The writer's glyph info of glyph index while a write runs, else null.
CffGlyphInfo* writeInfo(GRX* g, int32_t index) {
  // An index of -1 is normal input here: currentGlyph has it between glyphs, and encoding entries
  // without a glyph are negative too.
  if (!g || !g->writeInfos || index < 0 || uint32_t(index) >= g->writeInfoCount) return nullptr;
  return &g->writeInfos[index];
}

void freeWriteInfos(GRX* g) {
  std::free(g->writeInfos);
  g->writeInfos = nullptr;
  g->writeInfoCount = 0;
}

// One fresh info a glyph, held from the begin of a write to its end.
bool allocWriteInfos(GRX* g) {
  freeWriteInfos(g);
  const uint32_t n = uint32_t(grxGlyphCount(g));
  // Room for one info is requested even when there are no glyphs, so that null can only mean a
  // failed allocation.
  g->writeInfos = static_cast<CffGlyphInfo*>(SfntAllocLarge(sizeof(CffGlyphInfo) * (n ? n : 1)));
  if (!g->writeInfos) return false;
  g->writeInfoCount = n;
  for (uint32_t i = 0; i < n; ++i) {
    cffInitGlyphInfo(&g->writeInfos[i]);
    g->writeInfos[i].nameId = 0;
  }
  return true;
}

// The writer's begin with the current glyph's info, whatever it is handed.
int beginCurrent(CffGlyphCallbacks* cb, CffGlyphInfo*) {
  GRX* g = static_cast<GRX*>(cb->indirect);
  // When a source charstring is played, the info passed in describes the source glyph. The one
  // prepared for this write replaces it, because that one carries the name or CID to be written
  // and the codes set at the begin.
  CffGlyphInfo* info = writeInfo(g, g->currentGlyph);
  if (!info) return CFF_BEGIN_FAIL;
  return cffWriterGlyphCallbacks.begin(cb, info);
}

// Prepares the current glyph's info; false when it cannot be written.
bool prepareInfo(GRX* g, int32_t index) {
  GRXGlyph& e = g->glyphs[index];
  CffGlyphInfo* written = writeInfo(g, index);
  if (!written) return false;
  const CffGlyphInfo* source = nullptr;
  if (isCff(e.source)) {
    auto* cff = static_cast<GRXCff*>(e.source->data);
    if (grxCffSelectGlyph(cff, e.key) == 0) source = grxCffGlyphInfo(cff);
  }
  const bool sourceCid = source && (source->flags & CFF_GLYPH_CID);
  CffGlyphInfo& info = *written;
  // The repository's own name wins over the source's. A CID source gives no name here; its CID is
  // looked at separately in both branches below.
  const char* name = e.name ? e.name : (source && !sourceCid ? source->name : nullptr);
  if (g->options & GRX_OPT_CID) {
    int cid = -1;
    // The empty branch accepts the CID found in the name. A number out of range, as in CID70000,
    // falls through to the source's CID or to a free one.
    if (name && std::sscanf(name, "CID%d", &cid) == 1 && cid >= 0 && cid <= 0xFFFF) {
    } else if (sourceCid) {
      cid = source->cid;
    } else {
      // A glyph without a CID takes the lowest CID not in use, kept as its
      // name.
      cid = -1;
      for (int32_t c = 1; c <= 0xFFFF && cid < 0; ++c)
        if (!usedCids[size_t(c)]) cid = c;
      if (cid < 0) return false;
      // Marking the CID at once keeps the next unnamed glyph from getting the same one. With 0, 1,
      // 2 and 4 in use, this glyph gets 3 and the next one 5. CIDs from names and sources were
      // marked by grxWriteCffBegin, which must have run first.
      usedCids[size_t(cid)] = 1;
      char buffer[24];
      std::snprintf(buffer, sizeof buffer, "CID%d", cid);
      char* copy = static_cast<char*>(std::malloc(std::strlen(buffer) + 1));
      if (!copy) return false;
      std::strcpy(copy, buffer);
      std::free(e.name);
      // The repository owns this copy. A later write reads the CID back from it, so the glyph
      // keeps its number.
      e.name = copy;
    }
    // A font dictionary index outside 0 to 255 means the glyph has none of its own, and the CID
    // source's is used, else 0. The result is then held within the target's array: with 3
    // dictionaries, 7 becomes 2, and with none the -1 becomes 0.
    int32_t fd = e.fd >= 0 && e.fd <= 255 ? e.fd : (source && sourceCid ? source->fd : 0);
    const int32_t fdCount = grxCffFdCount(grxTargetCff(g));
    if (fd > fdCount - 1) fd = fdCount - 1;
    if (fd < 0) fd = 0;
    info.cid = uint16_t(cid);
    info.fd = uint8_t(fd);
    info.flags |= CFF_GLYPH_CID;
    info.name = nullptr;
    return true;
  }
  // A name-keyed font needs a name for each glyph, so one is made from the source's CID or else
  // from the glyph index. It is stored in the glyph because the info only borrows the pointer.
  if (!name) {
    char buffer[24];
    if (sourceCid) std::snprintf(buffer, sizeof buffer, "CID%d", int(source->cid));
    else std::snprintf(buffer, sizeof buffer, "GID%d", int(index));
    char* copy = static_cast<char*>(std::malloc(std::strlen(buffer) + 1));
    if (!copy) return false;
    std::strcpy(copy, buffer);
    std::free(e.name);
    e.name = copy;
    name = copy;
  }
  info.name = name;
  info.flags &= uint16_t(~CFF_GLYPH_CID);
  return true;
}

}  // namespace

// The CID a glyph has or will get in a CID-keyed write: from its name, else
// its CID source; -1 when neither tells.
int32_t grxIndexCidForWrite(GRX* g, int32_t index) {
  const GRXGlyph* e = grxGlyph(g, index);
  if (!e) return -1;
  int cid = -1;
  // The number is not checked for range here, so callers have to do it. Text after the digits is
  // ignored: CID12.alt gives 12.
  if (e->name && std::sscanf(e->name, "CID%d", &cid) == 1) return cid;
  if (isCff(e->source)) {
    const CffGlyphInfo* info = grxCffStoredGlyphInfo(static_cast<GRXCff*>(e->source->data), e->key);
    if (info && (info->flags & CFF_GLYPH_CID)) return info->cid;
  }
  return -1;
}

CffGlyphInfo* grxCffBeginGlyph(GRX* g, int32_t index) {
  GRXCff* target = grxTargetCff(g);
  if (!target || !grxGlyph(g, index)) return nullptr;
  // This must be set before the writer's begin callback runs, since beginCurrent finds the info
  // through it. Each successful call is paired with grxCffEndGlyph, which sets it back to -1.
  g->currentGlyph = index;
  if (!prepareInfo(g, index)) {
    g->currentGlyph = -1;
    return nullptr;
  }
  CffGlyphCallbacks cb = cffWriterGlyphCallbacks;
  cb.begin = beginCurrent;
  // A null stem callback also tells grxEmitOutline to skip its hint work.
  if (g->options & GRX_OPT_NOHINTS) {
    cb.stem = nullptr;
    cb.flex = nullptr;
  }
  cb.direct = target->writer;
  cb.indirect = g;
  grxCffSetGlyphCallbacks(target, &cb);
  return writeInfo(g, index);
}

void grxCffEndGlyph(GRX* g) {
  if (g) g->currentGlyph = -1;
}

// ---- outlines into glyph callbacks -------------------------------------------------------

// The width of the ghost stems the hint generator makes at a zone, in its
// 1000-unit em.
constexpr int32_t kGhostWidth = 20;

// Finds the double a float coordinate came from, in an axis that settle has sorted and made
// unique. A source value of 100.1 becomes about 100.0999985 as a float; looked up by that float,
// it comes back as 100.1. A value that is no exact float, or is not in the list, has been moved or
// edited and is returned unchanged.
double GRXExactCoordinates::of(const std::vector<std::pair<float, double>>& axis, double v) {
  const float f = float(v);
  if (double(f) != v) return v;
  auto at = std::lower_bound(axis.begin(), axis.end(), f,
                             [](const std::pair<float, double>& p, float key) { return p.first < key; });
  return at != axis.end() && at->first == f ? at->second : v;
}

namespace {

void exactPoint(CffGlyphCallbacks* cb, double x, double y) {
  auto* e = static_cast<GRXExactCoordinates*>(cb->direct);
  e->x.emplace_back(float(x), x);
  e->y.emplace_back(float(y), y);
}
int exactBegin(CffGlyphCallbacks*, CffGlyphInfo*) { return CFF_BEGIN_CONTINUE; }
void exactWidth(CffGlyphCallbacks*, double) {}
void exactCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3) {
  exactPoint(cb, x1, y1);
  exactPoint(cb, x2, y2);
  exactPoint(cb, x3, y3);
}
void exactEnd(CffGlyphCallbacks*) {}

// One value a float: where two values of the glyph share a float (they
// differ in the last bits only), the float is ambiguous and keeps itself.
void settle(std::vector<std::pair<float, double>>& axis) {
  // Sorting brings equal floats together, and of relies on the order for its binary search. Two
  // entries of the same float and the same double merge into one.
  std::sort(axis.begin(), axis.end());
  std::vector<std::pair<float, double>> out;
  out.reserve(axis.size());
  for (size_t i = 0; i < axis.size();) {
    size_t j = i;
    bool one = true;
    while (j < axis.size() && axis[j].first == axis[i].first) {
      if (axis[j].second != axis[i].second) one = false;
      ++j;
    }
    out.emplace_back(axis[i].first, one ? axis[i].second : double(axis[i].first));
    i = j;
  }
  axis.swap(out);
}

}  // namespace

bool grxCffExactCoordinates(GRXCff* cff, int32_t gid, GRXExactCoordinates* out) {
  out->x.clear();
  out->y.clear();
  // The glyph is read by a 16-bit tag, so a larger index would wrap round to a different glyph. On
  // failure both lists are empty, and of then returns each value as it is.
  if (!cff || !cff->reader || gid < 0 || gid > 0xFFFF) return false;
  CffGlyphCallbacks cb = {out,        nullptr, nullptr, exactBegin, exactWidth, exactPoint, exactPoint,
                          exactCurve, nullptr, nullptr, nullptr,    nullptr,    exactEnd};
  grxCffForgetGlyph(cff);
  const int status = cffReaderGetGlyphByTag(cff->reader, uint16_t(gid), &cb);
  grxCffForgetGlyph(cff);
  if (status) {
    out->x.clear();
    out->y.clear();
    return false;
  }
  settle(out->x);
  settle(out->y);
  return true;
}

// Plays an outline, with optional hints, into a set of callbacks: begin, width, stems and path,
// end. It returns 1 only when begin asks to quit or fails. An answer of width only skips the path,
// and an answer other than continue or width only plays nothing more, yet still returns 0.
int grxEmitOutline(kxb* b, const t1hints* h, CffGlyphInfo* info, CffGlyphCallbacks* cb,
                   const GRXExactCoordinates* exact) {
  const int answer = cb->begin(cb, info);
  if (answer == CFF_BEGIN_QUIT || answer == CFF_BEGIN_FAIL) return 1;
  if (answer == CFF_BEGIN_CONTINUE || answer == CFF_BEGIN_WIDTH_ONLY) cb->width(cb, kxb_get_advance_width(b));
  if (answer == CFF_BEGIN_CONTINUE) {
    const int32_t n = kxb_get_point_count(b);
    const int16_t* labels = kxb_get_labels(b);
    const float* x = kxb_get_x(b);
    const float* y = kxb_get_y(b);
    // The points are shifted so that the left edge lies at the side bearing: with a bearing of 50
    // and xmin 30, each x moves by 20. The scale below takes hinter units to font units, 2.048 for
    // a 2048-unit em.
    const double dx = kxb_get_lsb(b) - kxb_get_xmin(b);
    const double s = kxb_get_units_per_em(b, 15000) / 1000.0;
    auto ex = [&](double v) { return exact ? GRXExactCoordinates::of(exact->x, v) : v; };
    auto ey = [&](double v) { return exact ? GRXExactCoordinates::of(exact->y, v) : v; };
    int32_t current = -1;  // hint set
    bool anySet = false;
    // The hinter's edges lie on its 1000-unit grid: each is put back on the
    // outline coordinate it stands for (within half a step of that grid),
    // else on a whole unit, so that a stem adds no fraction the outline has
    // not.
    std::vector<double> xs, ys;
    if (h && cb->stem && h->hint_count > 0) {
      xs.reserve(size_t(n));
      ys.reserve(size_t(n));
      for (int32_t i = 0; i < n; ++i) {
        xs.push_back(ex(x[i] + dx));
        ys.push_back(ey(y[i]));
      }
      std::sort(xs.begin(), xs.end());
      std::sort(ys.begin(), ys.end());
    }
    // Half a hinter step in font units, but at least half a unit: 1.024 for a 2048-unit em, 0.5
    // for 1000. The small addition lets an edge exactly half a step away count despite rounding.
    const double reach = std::max(0.5, 0.5 * s) + 1e-6;
    auto onOutline = [&](const std::vector<double>& sorted, double e) {
      // Starts at the first coordinate within reach and keeps the nearest. An edge of 100 at 2048
      // units is 204.8 and goes to an outline coordinate of 205; with nothing near, it is rounded
      // to a whole unit.
      auto at = std::lower_bound(sorted.begin(), sorted.end(), e - reach);
      double best = std::round(e), gap = reach;
      for (; at != sorted.end() && *at <= e + reach; ++at)
        if (std::fabs(*at - e) < gap) {
          gap = std::fabs(*at - e);
          best = *at;
        }
      return best;
    };
    auto hintsFor = [&](int32_t p) {
      if (!h || !cb->stem || h->group_count <= 0) return;
      // For the first control point of a curve, the end point decides the hint set. The set has to
      // be announced before the curve is played, and the curve's other two points are never asked
      // about.
      if (labels[p] == KXB_CONTROL && p > 0 && p + 2 < n && labels[p + 1] == KXB_CONTROL &&
          labels[p + 2] != KXB_CONTROL)
        p += 2;
      int32_t set = -1;
      // The search starts at the current set, so sets only move forward. Ranges exclude their end,
      // and a point in none of them leaves the current set in force.
      for (int32_t k = current < 0 ? 0 : current; k < h->group_count && k < T1HINTS_ARRAY_INTS; ++k)
        if (p >= h->range_first[k] && p < h->range_end[k]) {
          set = k;
          break;
        }
      if (set < 0 || set == current) return;
      bool first = true;
      for (int32_t k = 0; k < h->hint_count && k < T1HINTS_ARRAY_INTS; ++k) {
        if (h->group[k] != set) continue;
        const bool vertical = h->direction[k] == 2;
        double e0 = h->edge1[k] * s, e1 = h->edge2[k] * s;
        int flags = vertical ? CFF_STEM_VERT : 0;
        if (vertical) {
          e0 += dx;
          e1 += dx;
        }
        {
          const std::vector<double>& sorted = vertical ? xs : ys;
          const double s0 = onOutline(sorted, e0), s1 = onOutline(sorted, e1);
          // If both edges went to the same coordinate, the stem would lose its width, so each is
          // rounded by itself instead.
          if (s0 != s1) {
            e0 = s0;
            e1 = s1;
          } else {
            e0 = std::round(e0);
            e1 = std::round(e1);
          }
        }
        // The test uses the hinter's unscaled edges, so it holds for any em size. At 1000 units,
        // edges 700 and 720 are played as 720 and 700, a width of -20; edges 0 and 20 are played
        // as 21 and 0, a width of -21.
        if (!vertical && h->edge2[k] - h->edge1[k] == kGhostWidth) {
          // A ghost stem marks one edge at a zone: written as the format's
          // ghost hint (width -20 for a top edge, -21 for a bottom edge), so
          // that no second edge is made up where the outline has none.
          const double edge = h->edge1[k] > 0 ? e1 : e0;
          e0 = h->edge1[k] > 0 ? edge : edge + 21;
          e1 = h->edge1[k] > 0 ? edge - 20 : edge;
        }
        // Only the first stem of a later set carries the new-set flag. The first set needs none,
        // as there is no earlier one to replace.
        if (first && anySet) flags |= CFF_STEM_NEW_SET;
        first = false;
        cb->stem(cb, flags, e0, e1);
      }
      anySet = true;
      current = set;
    };
    for (int32_t i = 0; i < n; ++i) {
      hintsFor(i);
      const double px = ex(x[i] + dx), py = ey(y[i]);
      if (labels[i] == KXB_START) {
        // A start point followed by another start, or by nothing, has no path to draw and is left
        // out.
        if (i + 1 < n && labels[i + 1] != KXB_START) cb->move(cb, px, py);
      } else if (labels[i] == KXB_CONTROL) {
        if (i == 0) cb->move(cb, px, py);
        else if (n - i < 3 || labels[i + 1] != KXB_CONTROL || labels[i + 2] == KXB_CONTROL) cb->line(cb, px, py);
        else {
          cb->curve(cb, px, py, ex(x[i + 1] + dx), ey(y[i + 1]), ex(x[i + 2] + dx), ey(y[i + 2]));
          // The loop's own step makes it three points used up.
          i += 2;
        }
      } else if (i == 0) {
        cb->move(cb, px, py);
      } else {
        cb->line(cb, px, py);
      }
    }
  }
  if (answer == CFF_BEGIN_CONTINUE || answer == CFF_BEGIN_WIDTH_ONLY) cb->end(cb);
  return 0;
}

namespace {

// State for the two passes of grxStemsFromOutline. With fill off the stems are only counted; with
// fill on they are stored, and the rooms are the array sizes in floats.
struct StemCollect {
  GRXStems* stems;
  bool fill;
  uint32_t hRoom, vRoom;
};

int collectBegin(CffGlyphCallbacks*, CffGlyphInfo*) { return CFF_BEGIN_CONTINUE; }
void collectWidth(CffGlyphCallbacks*, double) {}
void collectPoint(CffGlyphCallbacks*, double, double) {}
void collectCurve(CffGlyphCallbacks*, double, double, double, double, double, double) {}
void collectEnd(CffGlyphCallbacks*) {}
void collectStem(CffGlyphCallbacks* cb, int flags, double e0, double e1) {
  auto* c = static_cast<StemCollect*>(cb->direct);
  const bool vertical = flags & CFF_STEM_VERT;
  // The count is in floats, two for each stem, so three horizontal stems give an hCount of 6.
  // While filling, it is also the next write position.
  uint32_t& count = vertical ? c->stems->vCount : c->stems->hCount;
  if (c->fill) {
    if (count + 2 > (vertical ? c->vRoom : c->hRoom)) return;
    float* edges = vertical ? c->stems->v : c->stems->h;
    edges[count] = float(e0);
    edges[count + 1] = float(e1);
  }
  count += 2;
}

}  // namespace

int grxStemsFromOutline(kxb* b, const t1hints* h, GRXStems** out) {
  *out = grxStemsNew();
  if (!*out) return 2;
  StemCollect c{*out, false, 0, 0};
  CffGlyphCallbacks cb = {&c,           nullptr,      nullptr, collectBegin, collectWidth, collectPoint, collectPoint,
                          collectCurve, collectStem,  nullptr, nullptr,      nullptr,      collectEnd};
  CffGlyphInfo info;
  cffInitGlyphInfo(&info);
  if (grxEmitOutline(b, h, &info, &cb)) return 4;
  GRXStems* s = *out;
  if (s->hCount) s->h = static_cast<float*>(std::calloc(s->hCount, sizeof(float)));
  if (s->vCount) s->v = static_cast<float*>(std::calloc(s->vCount, sizeof(float)));
  if ((s->hCount && !s->h) || (s->vCount && !s->v)) return 5;
  // The second pass plays the same outline and hints, so it meets the same stems. The counts
  // restart at zero because they now serve as write positions, and the rooms keep the sizes found.
  c.fill = true;
  c.hRoom = s->hCount;
  c.vRoom = s->vCount;
  s->hCount = s->vCount = 0;
  if (grxEmitOutline(b, h, &info, &cb)) return 6;
  return 0;
}

// ---- the write ---------------------------------------------------------------------------

int grxWriteCffBegin(GRX* g, int32_t /*count*/, const int32_t* /*indices*/, uint32_t options) {
  GRXCff* target = grxTargetCff(g);
  if (!target || !grxCffTopDict(target)) return 1;
  g->options = options;
  // The target's kind decides this, not the caller: a CID target is written CID-keyed unless a new
  // font is asked for. The two options therefore never stand together, and a new font is always
  // name-keyed.
  if (grxCffIsCid(target) && !(options & GRX_OPT_NEWFONT)) g->options |= GRX_OPT_CID;
  else g->options &= ~uint32_t(GRX_OPT_CID);
  // Every glyph gets an info, listed or not: the encoding gives codes to
  // glyphs by index.
  if (!allocWriteInfos(g)) {
    g->options = 0;
    freeWriteInfos(g);
    return 1;
  }
  if (g->options & GRX_OPT_CID) {
    usedCids.assign(0x10000, 0);
    // CID 0 belongs to .notdef, so it is never given to a glyph that lacks a CID.
    usedCids[0] = 1;
    for (int32_t i = 0; i < grxGlyphCount(g); ++i)
      if (const int32_t cid = grxIndexCidForWrite(g, i); cid >= 0 && cid <= 0xFFFF) usedCids[size_t(cid)] = 1;
  }
  // Codes are gathered only for a name-keyed write that keeps the font. A glyph's first code goes
  // into its info and further ones into a chain of nodes from the repository: if codes 32 and 160
  // both give glyph 1, its info holds 32 and links to a node with 160.
  if (!(g->options & (GRX_OPT_CID | GRX_OPT_NEWFONT))) {
    int spare = 0;
    for (uint32_t code = 0; code < 256; ++code) {
      CffGlyphInfo* info = writeInfo(g, g->encoding[code]);
      if (!info) continue;
      CffCode* last = &info->codes;
      bool present = false;
      for (CffCode* c = &info->codes; c; c = c->next) {
        present = present || c->code == code;
        last = c;
      }
      if (present) continue;
      if (info->codes.code == CFF_NO_CODE) {
        info->codes.code = code;
      } else if (spare < 256) {
        CffCode* node = &g->encodingNodes[spare++];
        *node = CffCode{nullptr, code};
        last->next = node;
      }
    }
  }
  // Where every glyph comes from CFF tables, the subroutiniser's work is
  // bounded by their size: edits and autohinting's stems make the glyphs
  // somewhat larger, subroutines played out over and over make them many
  // times larger.
  uint64_t sourceBytes = 0;
  bool allCff = g->sourceCount > 0;
  for (uint32_t s = 0; s < g->sourceCount; ++s) {
    if (!isCff(&g->sources[s])) {
      // The loop goes on after a source that is not CFF, because the remaining CFF sources still
      // have to be reset for reading.
      allCff = false;
      continue;
    }
    auto* cff = static_cast<GRXCff*>(g->sources[s].data);
    sourceBytes += cff->streams.source.length;
    grxCffForgetGlyph(cff);
    if (int st = cffReaderClearSeen(cff->reader)) printError(st);
  }
  // For sources of 100000 bytes in total the bound is 300000 + 262144 = 562144. With any source
  // that is not CFF, 0 is passed.
  cffWriterSetSubroutiniseBound(target->writer, allCff ? 3 * sourceBytes + (1u << 18) : 0);
  // Repeated charstring runs become subroutines unless the caller asks
  // for the flat form.
  int32_t setFlags = (g->options & GRX_OPT_FLATCFF) ? 0x70 : 0x70 | CFF_SET_SUBRS;
  if (repeatsNames(target)) setFlags |= CFF_SET_REPEATED_NAMES;
  int status = cffWriterBeginSet(target->writer, setFlags);
  if (status) {
    printError(status);
    g->options = 0;
    freeWriteInfos(g);
    return status;
  }
  status = cffWriterBeginFont(target->writer, nullptr);
  if (status) {
    printError(status);
    // The set was already begun, so it is closed before the error is returned.
    cffWriterEndSet(target->writer);
    g->options = 0;
    freeWriteInfos(g);
    return status;
  }
  if (!(g->options & GRX_OPT_NEWFONT)) return 0;
  // A new font: its own empty ".notdef" first; glyph 0 steps aside.
  GRXGlyph* first = grxGlyph(g, 0);
  if (first) {
    // The name pointer is kept aside and a static string stands in, so the new font does not hold
    // two glyphs called .notdef. grxWriteCffEnd puts the pointer back; until then the glyph's name
    // must not be freed.
    g->scratchBorrowedName = first->name;
    static char notNotdef[] = ".not.notdef";
    first->name = notNotdef;
  }
  CffGlyphInfo info;
  cffInitGlyphInfo(&info);
  info.name = ".notdef";
  info.nameId = -1;
  info.codes = CffCode{nullptr, CFF_NO_CODE};
  CffGlyphCallbacks cb = cffWriterGlyphCallbacks;
  cb.direct = target->writer;
  const int answer = cb.begin(&cb, &info);
  if (answer == CFF_BEGIN_CONTINUE) {
    cb.width(&cb, 1000);
    cb.end(&cb);
    return 0;
  }
  printError(CFF_ERR_CALLBACK_FAIL);
  // A failed begin undoes its own changes and closes the writer, so the caller must not call
  // grxWriteCffEnd after it.
  if (first) first->name = g->scratchBorrowedName;
  g->scratchBorrowedName = nullptr;
  cffWriterEndFont(target->writer, nullptr);
  cffWriterEndSet(target->writer);
  g->options = 0;
  freeWriteInfos(g);
  return CFF_ERR_CALLBACK_FAIL;
}

// Writes one glyph between begin and end. It returns 0, or 1 for a missing glyph, target or info,
// 2 when the callbacks stop the play, 3 for a reader error, and 4 when there is neither an outline
// nor a CFF source.
int grxWriteCffGlyph(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  GRXCff* target = grxTargetCff(g);
  if (!e || !target) return 1;
  kxb* b = nullptr;
  t1hints* h = nullptr;
  grxIndexKxbDataT1HintsAlloc(g, index, &b, &h);
  bool loaded = false;
  // Without an edited outline, a CFF glyph in the target's units keeps a null outline, and its
  // charstring is played straight into the writer. Other glyphs, and CFF glyphs of a different em
  // size, have to be loaded as outlines.
  if (!b && !(isCff(e->source) && grxIndexUnitsPerEm(g, index) == grxTargetUnitsPerEm(g))) {
    b = grxIndexOutline(g, index, 1);
    loaded = true;
  }
  (void)loaded;
  int status = 0;
  // An outline from a CFF glyph of the target's units plays the glyph's own
  // coordinates wherever it still has them.
  GRXExactCoordinates exact;
  const bool own = b && isCff(e->source) && grxIndexUnitsPerEm(g, index) == grxTargetUnitsPerEm(g) &&
                   grxCffExactCoordinates(static_cast<GRXCff*>(e->source->data), e->key, &exact);
  CffGlyphInfo* info = grxCffBeginGlyph(g, index);
  if (!info) {
    status = 1;
  } else if (b) {
    if (grxEmitOutline(b, h, info, grxCffGlyphCallbacks(target), own ? &exact : nullptr)) status = 2;
  } else if (!isCff(e->source)) {
    status = 4;
  } else {
    auto* source = static_cast<GRXCff*>(e->source->data);
    grxCffForgetGlyph(source);
    const int st = cffReaderGetGlyphByTag(source->reader, uint16_t(e->key), grxCffGlyphCallbacks(target));
    if (st == CFF_ERR_QUIT || st == CFF_ERR_CALLBACK_FAIL) {
      status = 2;
    } else if (st) {
      printError(st);
      status = 3;
    }
  }
  // Both calls also run after a failure, so that no glyph stays current and the outline and hints
  // are released.
  grxCffEndGlyph(g);
  grxIndexKxbDataT1HintsFree(g, index, &b, &h);
  return status;
}

// Closes the write and passes the finished bytes to the caller, who frees them. After a successful
// begin it must run even if a glyph failed, since it also restores glyph 0's name and clears the
// options and infos.
int grxWriteCffEnd(GRX* g, uint8_t** bytes, uint32_t* length) {
  if (bytes) *bytes = nullptr;
  if (length) *length = 0;
  GRXCff* target = grxTargetCff(g);
  if (!target) return 1;
  int status = 0;
  const CffTopDict* top = grxCffTopDict(target);
  if (g->options & GRX_OPT_NEWFONT) {
    top = makeNewFontTop(grxTargetUnitsPerEm(g));
    if (!top) status = 1;
  }
  if (!status) {
    status = cffWriterEndFont(target->writer, top);
    if (status) printError(status);
    const int es = cffWriterEndSet(target->writer);
    if (es) printError(es);
    if (!status) status = es;
  } else {
    // Without a top dictionary there is no font to finish, but the writer's font and set are still
    // closed.
    cffWriterEndFont(target->writer, nullptr);
    cffWriterEndSet(target->writer);
  }
  CffStreamBuffer* dest = grxCffDestinationBuffer(target);
  if (!status) {
    // The table is filled up to a multiple of four: a length of 10 gets 2 zeros. The outer
    // remainder turns 4 into 0 when the length already fits.
    const size_t pad = (4 - dest->length % 4) % 4;
    static const char zeros[4] = {0, 0, 0, 0};
    if (cffBufferSeek(dest, int64_t(dest->length)) || (pad && cffBufferWrite(dest, pad, zeros) != pad)) {
      std::printf("[ERROR] Failed to add CFF padding bytes.\n");
      status = 1;
    }
  }
  if (!status) {
    const char* borrowed = nullptr;
    char* owned = nullptr;
    size_t n = 0;
    cffBufferDetach(dest, &borrowed, &owned, &n);
    // The length is returned in 32 bits, so a larger buffer is refused instead of being cut short.
    if (!owned || n > 0xFFFFFFFFu) {
      std::free(owned);
      status = 1;
    } else {
      *bytes = reinterpret_cast<uint8_t*>(owned);
      *length = uint32_t(n);
    }
  }
  if (g->options & GRX_OPT_NEWFONT) {
    if (GRXGlyph* first = grxGlyph(g, 0)) first->name = g->scratchBorrowedName;
    // The dictionary can go only now, because cffWriterEndFont has used it above.
    freeNewFontTop();
  }
  g->scratchBorrowedName = nullptr;
  g->options = 0;
  freeWriteInfos(g);
  return status;
}

int grxWriteCff(GRX* g, int32_t count, const int32_t* indices, uint32_t options, uint8_t** bytes, uint32_t* length) {
  if (bytes) *bytes = nullptr;
  if (length) *length = 0;
  if (!g || !bytes || !length) return 1;
  // An empty list succeeds with null bytes and length 0. A null list means all glyphs, and count
  // is then ignored.
  if (indices && count == 0) return 0;
  const int32_t n = indices ? count : grxGlyphCount(g);
  int status = grxWriteCffBegin(g, n, indices, options);
  if (status) return status;
  int glyphStatus = 0;
  // The first glyph that fails stops the loop, but the end still runs to reset the repository.
  for (int32_t k = 0; k < n && !glyphStatus; ++k) {
    const int32_t i = indices ? indices[k] : k;
    glyphStatus = grxWriteCffGlyph(g, i);
    if (glyphStatus)
      std::printf("write cff glyphs : grxWriteCffGlyph(pgrx,%u) failed with error code %d\n", unsigned(i),
                  glyphStatus);
  }
  status = grxWriteCffEnd(g, bytes, length);
  if (!status) status = glyphStatus;
  if (status) {
    // The end can produce bytes although a glyph failed. They are dropped, so a caller sees either
    // a full table or null with an error; an error from the end comes before the glyph's.
    std::free(*bytes);
    *bytes = nullptr;
    *length = 0;
  }
  return status;
}

int grxWriteCffTable(GRX* g, uint32_t options, uint8_t** bytes, uint32_t* length) {
  return grxWriteCff(g, 0, nullptr, options, bytes, length);
}

// Copies a whole font by letting the reader play each glyph into the writer, with no repository
// involved. A caller's callbacks can change glyphs on the way, but direct is always set to this
// CFF's writer.
int grxCffCopyFont(GRXCff* cff, uint8_t** bytes, uint32_t* length, const CffGlyphCallbacks* callbacks) {
  if (bytes) *bytes = nullptr;
  if (length) *length = 0;
  if (!cff || !bytes || !length) return 1;
  grxCffForgetGlyph(cff);
  CffGlyphCallbacks cb = callbacks ? *callbacks : cffWriterGlyphCallbacks;
  cb.direct = cff->writer;
  grxCffSetGlyphCallbacks(cff, &cb);
  int status = cffReaderClearSeen(cff->reader);
  if (status) {
    printError(status);
    return status;
  }
  cffWriterSetSubroutiniseBound(cff->writer, 2 * uint64_t(cff->streams.source.length) + (1u << 18));
  // Names are copied as they stand, so repeated ones are allowed without looking for them first.
  status = cffWriterBeginSet(cff->writer, 0x70 | CFF_SET_SUBRS | CFF_SET_REPEATED_NAMES);
  if (!status) status = cffWriterBeginFont(cff->writer, nullptr);
  if (status) {
    printError(status);
    return status;
  }
  status = cffReaderIterateGlyphs(cff->reader, grxCffGlyphCallbacks(cff));
  if (status) printError(status);
  // After a failed read the font is closed with a null dictionary, and the set is closed as well.
  // The first error is the one returned.
  int es = cffWriterEndFont(cff->writer, status ? nullptr : grxCffTopDict(cff));
  if (es) printError(es);
  if (!status) status = es;
  es = cffWriterEndSet(cff->writer);
  if (!status) status = es;
  if (status) return status;
  CffStreamBuffer* dest = grxCffDestinationBuffer(cff);
  const size_t pad = (4 - dest->length % 4) % 4;
  static const char zeros[4] = {0, 0, 0, 0};
  if (cffBufferSeek(dest, int64_t(dest->length)) || (pad && cffBufferWrite(dest, pad, zeros) != pad)) {
    std::printf("[ERROR] Failed to add CFF padding bytes.\n");
    return 1;
  }
  const char* borrowed = nullptr;
  char* owned = nullptr;
  size_t n = 0;
  cffBufferDetach(dest, &borrowed, &owned, &n);
  *bytes = reinterpret_cast<uint8_t*>(owned);
  *length = uint32_t(n);
  return owned ? 0 : 1;
}
