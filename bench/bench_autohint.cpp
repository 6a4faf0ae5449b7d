// Times the autohint drivers over every glyph of a font with the
// autohinter's table as the program installs it; with --references, beside
// psautohint and ttfautohint on the same glyphs (run here as separate
// processes; several minutes): psautohint on the font's CFF form, ttfautohint
// on its TrueType form (the font itself when it is TrueType, else the form
// scripts/cjk_truetype.py makes), and for a CFF font psautohint's stems of
// every glyph beside ours (--missed lists the stems we miss and the glyphs
// where psautohint replaces hints and we do not; --hinted FILE compares
// with psautohint's font from an earlier run instead of running the
// references). autohint runs on the cubic outlines and
// autohintqq on their quadratic form, both at 15000 units per em as the
// glyph repository hands them over. Conversion and copying are done
// beforehand. Default font: NotoSansCJK-Regular.ttc, font 0.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/truetype/ttglyfencode.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "bench/runcapture.h"
#include "tests/hinting/pshints/psreference.h"
#include "tools/outline-cli/ftload.h"

namespace {

// The coordinates (x when `vertical`, else y) where a cubic outline can
// hold a stem edge: its on-curve points and the extrema of its curves.
std::vector<double> outlineEdges(const kxb* b, bool vertical) {
  const float* v = vertical ? b->x : b->y;
  std::vector<double> out;
  for (int32_t i = 0; i < b->point_count; ++i) {
    if (b->labels[i] == KXB_CONTROL) continue;
    out.push_back(v[i]);
    // A curve from here: two controls, then the next on-curve point (the
    // contour's start when this curve closes it).
    int32_t end = i + 3;
    if (i + 2 >= b->point_count || b->labels[i + 1] != KXB_CONTROL || b->labels[i + 2] != KXB_CONTROL) continue;
    if (end >= b->point_count || b->labels[end] == KXB_START) {
      end = i;
      while (end > 0 && b->labels[end] != KXB_START) --end;
    }
    const double a0 = v[i], a1 = v[i + 1], a2 = v[i + 2], a3 = v[end];
    // The roots of the derivative A t^2 + B t + C.
    const double A = -a0 + 3 * a1 - 3 * a2 + a3, B = 2 * (a0 - 2 * a1 + a2), C = a1 - a0;
    std::vector<double> ts;
    if (std::fabs(A) < 1e-9) {
      if (std::fabs(B) > 1e-9) ts.push_back(-C / B);
    } else if (const double disc = B * B - 4 * A * C; disc >= 0) {
      ts.push_back((-B + std::sqrt(disc)) / (2 * A));
      ts.push_back((-B - std::sqrt(disc)) / (2 * A));
    }
    for (double t : ts)
      if (t > 0 && t < 1) {
        const double u = 1 - t;
        out.push_back(u * u * u * a0 + 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t * a3);
      }
  }
  return out;
}

// psautohint's stems of every glyph beside ours: the share of its stems we
// find per direction, of ours it has, and of its glyphs with hint
// replacement where we replace too; with `missed`, the stems of each glyph
// that we miss, to see which kinds the stem finder passes over.
// Reads psautohint's font as the timing run wrote it.
void compareStems(FtGlyphSource& source, const std::string& hinted, bool missed) {
  std::string names;
  for (int gid = 1; gid < source.glyphCount(); ++gid) names += (names.empty() ? "" : ",") + source.glyphName(unsigned(gid));
  int status = 0;
  const std::string oracle = runCapture({"/usr/bin/python3", "-c", psreference::kOracle, "-", hinted, names}, 0, &status);
  if (status) {
    std::printf("psautohint stems: the oracle failed (status %d)\n", status);
    return;
  }
  psreference::Stems theirs, ours;
  psreference::Zones zones;
  psreference::parseOracle(oracle, &theirs, &zones);
  const autohint_params params = psreference::paramsFor(zones);
  KxbPtr b;
  long onEdge = 0, written = 0;
  std::vector<std::string> offEdge;
  for (int gid = 1; gid < source.glyphCount(); ++gid) {
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    if (kxb_convert(b.get(), 15000, KXB_KIND_BE) || kxb_build_contour_dir(b.get())) continue;
    t1hints* h = t1hints_alloc();
    const std::string name = source.glyphName(unsigned(gid));
    if (!autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h)) {
      const psreference::GlyphStems& g = ours[name] = psreference::oursOf(h, zones.upem);
      // Every stem edge (a ghost's one edge) within 2 units of the outline
      // where it runs along the stem: an on-curve point's coordinate or a
      // curve's extremum between its points (the side of a bowl).
      const double k = zones.upem / 15000.0;
      const std::vector<double> xs = outlineEdges(b.get(), true), ys = outlineEdges(b.get(), false);
      auto near = [&](double v, bool vertical) {
        for (double e : vertical ? xs : ys)
          if (std::fabs(e * k - v) <= 2) return true;
        return false;
      };
      for (int d = 0; d < 2; ++d)
        for (const psreference::Stem& s : d ? g.v : g.h) {
          ++written;
          if (near(s.lo, d) && (s.ghost || near(s.hi, d))) ++onEdge;
          else if (offEdge.size() < 20) offEdge.push_back(name + (d ? " v " : " h ") + std::to_string(s.lo) + " " + std::to_string(s.hi));
        }
    }
    t1hints_free(&h);
  }
  std::printf("our stems on an edge of the outline (within 2 units): %ld of %ld\n", onEdge, written);
  if (missed)
    for (const std::string& o : offEdge) std::printf("off the outline %s\n", o.c_str());
  const psreference::Agreement a = psreference::compare(theirs, ours);
  for (int d = 0; d < 2; ++d)
    std::printf("%s stems: psautohint's %ld, found in ours %.1f %%; ours %ld, found in psautohint's %.1f %%\n",
                d ? "vertical  " : "horizontal", a.theirs[d], 100 * a.share(a.theirsFound[d], a.theirs[d]), a.ours[d],
                100 * a.share(a.oursFound[d], a.ours[d]));
  std::printf("all stems: psautohint's found in ours %.1f %%\n",
              100 * a.share(a.theirsFound[0] + a.theirsFound[1], a.theirs[0] + a.theirs[1]));
  std::printf("hint replacement: psautohint in %ld glyphs, ours too in %.1f %% of them; ours alone in %ld glyphs\n",
              a.replaced, 100 * a.share(a.replacedBoth, a.replaced), a.replacedOursOnly);
  if (!missed) return;
  for (const auto& [name, t] : theirs) {
    const psreference::GlyphStems& o = ours[name];
    if (t.replaced && !o.replaced) std::printf("unreplaced %s\n", name.c_str());
    for (int d = 0; d < 2; ++d)
      for (const psreference::Stem& s : d ? t.v : t.h)
        if (!psreference::matches(s, d ? o.v : o.h))
          std::printf("missed %s %s %g %g%s\n", name.c_str(), d ? "v" : "h", s.lo, s.hi, s.ghost ? " ghost" : "");
    for (int d = 0; d < 2; ++d)
      for (const psreference::Stem& s : d ? o.v : o.h)
        std::printf("ours %s %s %g %g%s\n", name.c_str(), d ? "v" : "h", s.lo, s.hi, s.ghost ? " ghost" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  bool reference = false, missed = false;
  std::string given;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--references" || std::string(argv[i]) == "--psautohint")
      reference = true;
    else if (std::string(argv[i]) == "--hinted" && i + 1 < argc)
      given = argv[++i];
    else if (std::string(argv[i]) == "--missed")
      reference = missed = true;
    else
      path = argv[i];
  }
  FtGlyphSource source;
  if (!source.open(path, 0)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  hinting_install();
  // Compact copies: one outline buffer per glyph would hold its full point
  // capacity.
  struct Glyph {
    std::vector<float> header;
    std::vector<int16_t> dir, labels;
    std::vector<float> x, y;
  };
  auto keep = [](kxb* b) {
    const int32_t n = b->point_count;
    return Glyph{{b->header, b->header + KXB_HEADER_SIZE},
                 {b->contour_dir, b->contour_dir + b->contour_dir_size},
                 {b->labels, b->labels + n},
                 {b->x, b->x + n},
                 {b->y, b->y + n}};
  };
  std::vector<Glyph> cubic, quadratic;
  int64_t points = 0;
  using Clock = std::chrono::steady_clock;
  const auto c0 = Clock::now();
  KxbPtr b, q;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    // A TrueType font's own quadratic outlines go to the quadratic road.
    kxb_copy(q.get(), b.get());
    if (kxb_convert(b.get(), 15000, KXB_KIND_BE)) continue;
    // The quadratic form with its implied on-curve points made explicit, as
    // the glyph repository hands TrueType outlines to the driver.
    if (kxb_convert(q.get(), 15000, KXB_KIND_QQ) || kxb_qq_cleanup(q.get())) continue;
    kxb_build_contour_dir(b.get());
    kxb_build_contour_dir(q.get());
    points += b->point_count;
    cubic.push_back(keep(b.get()));
    quadratic.push_back(keep(q.get()));
  }
  const double tPrepare = std::chrono::duration<double>(Clock::now() - c0).count();
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  params.guidelines[4] = 7800;
  params.guidelines[6] = 11000;
  params.guidelines[10] = -1800;
  // Each call works on a fresh copy (the drivers sort and relabel in place);
  // only the calls are timed.
  Glyph w;
  double tCubic = 0, tQuad = 0, tEncode = 0, slowCubic = 0, slowQuad = 0;
  size_t slowCubicAt = 0, slowQuadAt = 0;
  int failures = 0, qfailures = 0, encodeFailures = 0;
  // A digest of everything the drivers write (stems, groups, glyph
  // programs), so that a rework that should change nothing can show it.
  uint64_t digest = 1469598103934665603ull;
  auto mix = [&digest](const void* p, size_t n) {
    for (size_t k = 0; k < n; ++k) digest = (digest ^ static_cast<const uint8_t*>(p)[k]) * 1099511628211ull;
  };
  for (size_t i = 0; i < cubic.size(); ++i) {
    w = cubic[i];
    t1hints* h = t1hints_alloc();
    const auto t0 = Clock::now();
    failures += autohint(w.header.data(), w.dir.data(), int32_t(w.dir.size()), w.labels.data(), w.x.data(), w.y.data(),
                         15000, &params, h) != 0;
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    tCubic += t;
    if (t > slowCubic) slowCubic = t, slowCubicAt = i;
    mix(&h->hint_count, sizeof h->hint_count);
    mix(&h->group_count, sizeof h->group_count);
    for (int32_t* a : {h->group, h->direction, h->edge1, h->edge2}) mix(a, sizeof(int32_t) * size_t(h->hint_count));
    for (int32_t* a : {h->range_first, h->range_end}) mix(a, sizeof(int32_t) * size_t(h->group_count));
    t1hints_free(&h);
  }
  const uint64_t cubicDigest = digest;
  digest = 1469598103934665603ull;
  for (size_t i = 0; i < quadratic.size(); ++i) {
    w = quadratic[i];
    hint_pair_lists* lists = nullptr;
    ik_char* record = nullptr;
    const auto t0 = Clock::now();
    qfailures += autohintqq(w.header.data(), w.dir.data(), int32_t(w.dir.size()), w.labels.data(), w.x.data(),
                            w.y.data(), 15000, &params, &lists, &record) != 0;
    const auto t1 = Clock::now();
    const double t = std::chrono::duration<double>(t1 - t0).count();
    tQuad += t;
    if (t > slowQuad) slowQuad = t, slowQuadAt = i;
    if (record) {
      tt_glyph_record out{};
      const int16_t st = ttglyfencode(lists, record, 0, &out);
      if (st && ++encodeFailures <= 3) {
        std::printf("ttglyfencode status %d, %d points, %d contours:", st, record->points.count, record->contours.count);
        for (int i = 0; i < record->points.count; ++i)
          std::printf(" %d(%g,%g)", record->points.labels[i], record->points.x[i], record->points.y[i]);
        std::printf(" metrics %g %g %g %g %g %g\n", record->advance_width, record->lsb, record->xmin, record->xmax,
                    record->ymin, record->ymax);
      }
      mix(&st, sizeof st);
      if (!st) mix(out.glyph_data, out.glyph_size);
      std::free(out.glyph_data);
      tEncode += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    hint_pair_lists_delete(&lists);
    ik_char_delete(&record);
  }
  std::printf("loading and conversion to 15000 units, both kinds: %.1f s (not part of the figures)\n", tPrepare);
  std::printf("%s font 0: %zu glyphs, %lld cubic points\n", path.c_str(), cubic.size(), (long long)points);
  std::printf("autohint   %.2f s (%d failed)   target < 8 s; slowest glyph: outline %zu (%zu points), %.1f ms\n",
              tCubic, failures, slowCubicAt, cubic.empty() ? size_t(0) : cubic[slowCubicAt].labels.size(),
              slowCubic * 1000);
  std::printf("autohintqq %.2f s (%d failed)   target < 8 s; slowest glyph: outline %zu (%zu points), %.1f ms\n",
              tQuad, qfailures, slowQuadAt, quadratic.empty() ? size_t(0) : quadratic[slowQuadAt].labels.size(),
              slowQuad * 1000);
  std::printf("ttglyfencode %.2f s (%d failed); with autohintqq %.2f s   target < 10 s\n", tEncode, encodeFailures,
              tQuad + tEncode);
  std::printf("output digest %016llx (cubic road), %016llx (quadratic road)\n", (unsigned long long)cubicDigest,
              (unsigned long long)digest);
  if (!given.empty()) {
    // psautohint's font from an earlier run: only the stem comparison.
    compareStems(source, given, missed);
    return 0;
  }
  if (reference) {
    char dir[] = "/tmp/bench_autohintXXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string face = std::string(dir) + "/face", hinted = std::string(dir) + "/hinted";
    // Face 0 as fontTools writes it out, and its TrueType form.
    const bool trueType = source.kind() == KXB_KIND_QQ;
    runCapture({"/usr/bin/python3", "-c",
                "import sys\nfrom fontTools.ttLib import TTFont\nTTFont(sys.argv[1], fontNumber=0).save(sys.argv[2])",
                path, face + (trueType ? ".ttf" : ".otf")});
    if (!trueType) runCapture({"/usr/bin/python3", QUILL_SCRIPTS_DIR "/cjk_truetype.py", face + ".otf", face + ".ttf"});
    const double ours[2] = {tCubic, tQuad + tEncode};
    struct Reference {
      const char* name;
      std::vector<std::string> command;
      double ours;
    };
    std::vector<Reference> references;
    if (!trueType)
      references.push_back({"psautohint", {"/usr/bin/psautohint", "-a", "-o", hinted + ".otf", face + ".otf"}, ours[0]});
    references.push_back({"ttfautohint", {"/usr/bin/ttfautohint", face + ".ttf", hinted + ".ttf"}, ours[1]});
    for (const Reference& r : references) {
      if (access(r.command[0].c_str(), X_OK) != 0) {
        std::printf("%-11s not installed\n", r.name);
        continue;
      }
      int status = 0;
      const auto t0 = Clock::now();
      runCapture(r.command, 0, &status);
      const double t = std::chrono::duration<double>(Clock::now() - t0).count();
      std::printf("%-11s %.1f s (status %d): ours %.2f s, %.0f times as fast\n", r.name, t, status, r.ours,
                  r.ours > 0 ? t / r.ours : 0.0);
    }
    if (!trueType) compareStems(source, hinted + ".otf", missed);
    for (const char* suffix : {".otf", ".ttf"}) {
      std::remove((face + suffix).c_str());
      std::remove((hinted + suffix).c_str());
    }
    rmdir(dir);
  }
  return 0;
}
