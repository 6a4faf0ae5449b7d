// Where the autohinted heights of a TrueType font land, beside ttfautohint
// (run here as a separate process, only as a reference): each font given
// (default: the test fonts) is cut to about 200 glyphs with its hints
// stripped (scripts/strip_hints.py), autohinted through the font document's
// save with the default parameters and, as the reference, by ttfautohint
// with its defaults. Both are read back with FreeType's interpreters 40 and
// 35 at 9 to 36 ppem. Printed per font:
// - load errors, the pedantic load included;
// - the key heights of the font's own letters: the tops and bottoms that
//   at least 4 % of its letters (not the accented ones) share (within a two-hundredth of the em),
//   and the share of letter and size pairs where such a top or bottom lands
//   on a whole pixel, per height and in all;
// - spans of one width: the share of unhinted widths (spans between two
//   straight edges of opposite direction, met in two glyphs or more) that
//   keep one hinted width at each size, across x (interpreter 35) and y;
//   and the same for the stems among them (up to an eighth of the em).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/quietstdout.h"
#include "bench/runcapture.h"
#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "hinting/install.h"
#include "nodes/autohintparams.h"

namespace {

// Each with the block of its script, whose characters are all kept.
struct TestFont {
  const char* path;
  char32_t first, last;
};
const TestFont kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0, 0},
    {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", 0, 0},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, 0},
    {"/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf", 0, 0},
    {"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", 0x0E00, 0x0E7F},
    {"/usr/share/fonts/truetype/noto/NotoSansMalayalam-Regular.ttf", 0x0D00, 0x0D7F},
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0x0600, 0x06FF},
    {"/usr/share/fonts/truetype/noto/NotoSansGeorgian-Regular.ttf", 0x10A0, 0x10FF},
};

// The Latin letters always kept; the sample adds others.
const char kText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

void autohintOnSave(const std::string& path) {
  QVYRAutohintingParameters params(1000.0);
  params.setFlags(QVYRAutohintingParameters::StraightStems | QVYRAutohintingParameters::CurveStems |
                  QVYRAutohintingParameters::AutohintOnSave);
  params.sync(QStringLiteral("/tool/gedt/func"), true);
  QuietStdout quiet;
  QVYRffOTF doc(QString::fromStdString(path), 3);
  QVYRffOTFMainNode* font = doc.fontNode(0);
  if (!font || !font->glyphRepository()) return;
  font->glyphTableNode()->ensureLoaded();
  font->glyphTableNode()->setChanged(true);
  doc.commit();
}

struct Letter {
  FT_UInt gid;
  int top, bottom;  // point numbers of the highest and lowest on-curve points
  FT_Pos topY, bottomY;
};

struct Span {
  FT_UInt gid;
  int a, b;
  FT_Pos width;
};

// Spans between straight edges of opposite direction in one axis (x: the
// vertical edges), each edge with the nearest such edge beyond it that
// overlaps it.
void spansOf(FT_UInt gid, const FT_Outline& o, bool inX, std::vector<Span>& out) {
  struct Seg {
    int p;
    FT_Pos c, lo, hi;
    bool up;
  };
  std::vector<Seg> segs;
  for (int k = 0, start = 0; k < o.n_contours; start = o.contours[k] + 1, ++k)
    for (int p = start; p <= o.contours[k]; ++p) {
      const int q = p == o.contours[k] ? start : p + 1;
      const FT_Vector a = o.points[p], b = o.points[q];
      const FT_Pos ca = inX ? a.x : a.y, cb = inX ? b.x : b.y, la = inX ? a.y : a.x, lb = inX ? b.y : b.x;
      if ((o.tags[p] & 1) && (o.tags[q] & 1) && ca == cb && la != lb)
        segs.push_back({p, ca, std::min(la, lb), std::max(la, lb), lb > la});
    }
  for (const Seg& s : segs) {
    const Seg* best = nullptr;
    for (const Seg& t : segs)
      if (t.up != s.up && t.c > s.c && std::min(s.hi, t.hi) > std::max(s.lo, t.lo) && (!best || t.c < best->c))
        best = &t;
    if (best) out.push_back({gid, s.p, best->p, best->c - s.c});
  }
}

struct Figures {
  long loads = 0, errors = 0, pedanticErrors = 0;
  // Per key height (side and height), per interpreter: on the grid, all.
  std::map<std::pair<int, FT_Pos>, std::array<long, 4>> heights;
  long widthGroups[2] = {0, 0}, widthKept[2] = {0, 0};
  // The same for the stems only: spans up to an eighth of the em.
  long stemGroups[2] = {0, 0}, stemKept[2] = {0, 0};
};

struct Key {
  int side;  // 1 top, 0 bottom
  FT_Pos height;
};

// The letters of the font (by its cmap) and their key heights.
std::vector<Letter> lettersOf(FT_Face face, std::vector<Key>& keys, std::vector<Span> spans[2]) {
  std::vector<Letter> letters;
  std::set<FT_UInt> seen;
  FT_UInt gid = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &gid); gid; c = FT_Get_Next_Char(face, c, &gid)) {
    // Letters of their own: an accented letter's top is its accent's.
    if (c > 0xFFFF || !QChar(char16_t(c)).isLetter() || !QChar(char16_t(c)).decomposition().isEmpty() ||
        !seen.insert(gid).second)
      continue;
    if (FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE)) continue;
    const FT_Outline& o = face->glyph->outline;
    int top = -1, bottom = -1;
    for (int p = 0; p < o.n_points; ++p) {
      if (!(o.tags[p] & 1)) continue;
      if (top < 0 || o.points[p].y > o.points[top].y) top = p;
      if (bottom < 0 || o.points[p].y < o.points[bottom].y) bottom = p;
    }
    if (top < 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    letters.push_back({gid, top, bottom, o.points[top].y, o.points[bottom].y});
    spansOf(gid, o, true, spans[0]);
    spansOf(gid, o, false, spans[1]);
  }
  const FT_Pos reach = std::max<FT_Pos>(1, face->units_per_EM / 200);
  const size_t least = std::max<size_t>(3, letters.size() / 25);
  for (int side = 0; side < 2; ++side) {
    std::vector<FT_Pos> v;
    for (const Letter& l : letters) v.push_back(side ? l.topY : l.bottomY);
    std::sort(v.begin(), v.end());
    for (size_t i = 0; i < v.size();) {
      size_t j = i;
      while (j < v.size() && v[j] - v[i] <= reach) ++j;
      if (j - i >= least) keys.push_back({side, v[(i + j) / 2]});
      i = j;
    }
  }
  return letters;
}

const Key* keyOf(const std::vector<Key>& keys, int side, FT_Pos y, FT_Pos reach) {
  for (const Key& k : keys)
    if (k.side == side && std::abs(k.height - y) <= reach) return &k;
  return nullptr;
}

// The letters and spans are those of the font at path: the autohinters
// may number a glyph's points anew.
Figures measure(const std::string& path, const std::vector<Key>& keys, FT_Pos reach) {
  Figures f;
  std::vector<Letter> letters;
  std::vector<Span> spans[2];
  {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return f;
    FT_Face face;
    if (FT_New_Face(lib, path.c_str(), 0, &face)) {
      FT_Done_FreeType(lib);
      f.errors = -1;
      return f;
    }
    std::vector<Key> own;
    letters = lettersOf(face, own, spans);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  // Spans of widths met in two glyphs or more.
  std::map<FT_Pos, std::set<FT_UInt>> widthGlyphs[2];
  for (int a = 0; a < 2; ++a)
    for (const Span& s : spans[a]) widthGlyphs[a][s.width].insert(s.gid);
  for (int ii = 0; ii < 2; ++ii) {
    FT_UInt interpreter = ii ? TT_INTERPRETER_VERSION_35 : TT_INTERPRETER_VERSION_40;
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return f;
    FT_Property_Set(lib, "truetype", "interpreter-version", &interpreter);
    FT_Face face;
    if (FT_New_Face(lib, path.c_str(), 0, &face)) {
      FT_Done_FreeType(lib);
      f.errors = -1;
      return f;
    }
    for (int ppem = 9; ppem <= 36; ++ppem) {
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
      for (FT_Long g = 0; g < face->num_glyphs; ++g) {
        ++f.loads;
        f.pedanticErrors += FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT) != 0;
      }
      std::map<FT_UInt, std::vector<FT_Vector>> points;
      for (const Letter& l : letters) {
        if (FT_Load_Glyph(face, l.gid, FT_LOAD_NO_AUTOHINT)) {
          ++f.errors;
          continue;
        }
        const FT_Outline& o = face->glyph->outline;
        if (l.top >= o.n_points || l.bottom >= o.n_points) continue;
        points[l.gid].assign(o.points, o.points + o.n_points);
        for (int side = 0; side < 2; ++side) {
          const Key* k = keyOf(keys, side, side ? l.topY : l.bottomY, reach);
          if (!k) continue;
          auto& h = f.heights[{side, k->height}];
          h[size_t(2 * ii + 1)] += 1;
          const bool on = o.points[side ? l.top : l.bottom].y % 64 == 0;
          h[size_t(2 * ii)] += on;
          // QUILL_BENCH_MISSES=ppem lists the heights off the grid there.
          if (!on && ii == 0 && std::getenv("QUILL_BENCH_MISSES") && ppem == std::atoi(std::getenv("QUILL_BENCH_MISSES")))
            std::printf("  off the grid at %d ppem: glyph %u %s %ld (key %ld): %.3f px\n", ppem, l.gid,
                        side ? "top" : "bottom", long(side ? l.topY : l.bottomY), long(k->height),
                        double(o.points[side ? l.top : l.bottom].y) / 64);
        }
      }
      // Across x under interpreter 35 only (40 leaves x as scaled); y under 40.
      for (int a = 0; a < 2; ++a) {
        if ((a == 0) != (ii == 1)) continue;
        std::map<FT_Pos, std::set<FT_Pos>> hinted;
        for (const Span& s : spans[a]) {
          if (widthGlyphs[a][s.width].size() < 2) continue;
          auto it = points.find(s.gid);
          if (it == points.end() || size_t(std::max(s.a, s.b)) >= it->second.size()) continue;
          const FT_Vector pa = it->second[size_t(s.a)], pb = it->second[size_t(s.b)];
          hinted[s.width].insert(a == 0 ? pb.x - pa.x : pb.y - pa.y);
        }
        for (const auto& [w, set] : hinted) {
          ++f.widthGroups[a];
          f.widthKept[a] += set.size() == 1;
          if (w <= face->units_per_EM / 8) ++f.stemGroups[a], f.stemKept[a] += set.size() == 1;
          // QUILL_BENCH_SPLITS=ppem lists the widths that split there
          // (0: at every size).
          const char* splits = std::getenv("QUILL_BENCH_SPLITS");
          if (set.size() > 1 && splits && (ppem == std::atoi(splits) || std::atoi(splits) == 0)) {
            std::printf("  split at %d ppem, %s width %ld:", ppem, a ? "y" : "x", long(w));
            for (const Span& sp : spans[a])
              if (sp.width == w && points.count(sp.gid)) {
                const auto& pts = points[sp.gid];
                std::printf(" %u:%ld", sp.gid, long(a ? pts[size_t(sp.b)].y - pts[size_t(sp.a)].y : pts[size_t(sp.b)].x - pts[size_t(sp.a)].x));
              }
            std::printf("\n");
          }
        }
      }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  return f;
}

double share(long a, long b) { return b ? 100.0 * double(a) / double(b) : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir settings;
  ::setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  QCoreApplication app(argc, argv);
  hinting_install();
  std::vector<TestFont> fonts;
  for (int i = 1; i < argc; ++i) {
    fonts.push_back({argv[i], 0, 0});
    for (const TestFont& t : kFonts)
      if (std::string(t.path) == argv[i]) fonts.back() = t;
  }
  if (fonts.empty()) fonts.assign(std::begin(kFonts), std::end(kFonts));
  const bool tta = access("/usr/bin/ttfautohint", X_OK) == 0;
  if (!tta) std::printf("ttfautohint not installed: ours only\n");
  QTemporaryDir work;
  long allOn[2][2] = {{0, 0}, {0, 0}}, allAll[2][2] = {{0, 0}, {0, 0}};
  for (const TestFont& test : fonts) {
    const std::string font = test.path;
    QString text = QString::fromLatin1(kText);
    for (char32_t c = test.first; test.last && c <= test.last; ++c) text += QChar(char16_t(c));
    const std::string stripped = work.filePath("stripped.ttf").toStdString();
    const std::string ours = work.filePath("ours.ttf").toStdString();
    const std::string theirs = work.filePath("theirs.ttf").toStdString();
    int status = 0;
    runCapture({"/usr/bin/python3", QUILL_SCRIPTS_DIR "/strip_hints.py", font, stripped, text.toStdString(), "200"}, 0, &status);
    if (status) {
      std::printf("%s: cannot strip (status %d)\n", font.c_str(), status);
      continue;
    }
    QFile::remove(QString::fromStdString(ours));
    QFile::copy(QString::fromStdString(stripped), QString::fromStdString(ours));
    autohintOnSave(ours);
    // QUILL_BENCH_KEEP=folder keeps our autohinted fonts there.
    if (const char* keep = std::getenv("QUILL_BENCH_KEEP"))
      QFile::copy(QString::fromStdString(ours),
                  QDir(QString::fromLocal8Bit(keep)).filePath(QFileInfo(QString::fromStdString(font)).fileName()));
    if (tta) runCapture({"/usr/bin/ttfautohint", stripped, theirs}, 0, &status);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    if (FT_New_Face(lib, stripped.c_str(), 0, &face)) continue;
    std::vector<Key> keys;
    std::vector<Span> spans[2];
    const std::vector<Letter> letters = lettersOf(face, keys, spans);
    const FT_Pos reach = std::max<FT_Pos>(1, face->units_per_EM / 200);
    std::printf("\n%s: %ld glyphs, %zu letters, %zu key heights (upem %d)\n", font.c_str(), face->num_glyphs,
                letters.size(), keys.size(), face->units_per_EM);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    const Figures o = measure(ours, keys, reach);
    const Figures t = tta && !status ? measure(theirs, keys, reach) : Figures{};
    std::printf("  load errors: ours %ld (pedantic %ld) of %ld; ttfautohint %ld (pedantic %ld)\n", o.errors,
                o.pedanticErrors, o.loads, t.errors, t.pedanticErrors);
    std::printf("  %-14s %8s   %-15s %-15s\n", "key height", "letters", "ours 40 / 35 %", "ttfautohint 40 / 35 %");
    long on[2][2] = {{0, 0}, {0, 0}}, all[2][2] = {{0, 0}, {0, 0}};
    for (const auto& [k, h] : o.heights) {
      const auto th = t.heights.count(k) ? t.heights.at(k) : std::array<long, 4>{0, 0, 0, 0};
      std::printf("  %-6s %7ld %8ld   %5.1f / %5.1f   %5.1f / %5.1f\n", k.first ? "top" : "bottom", long(k.second),
                  h[1] / 28, share(h[0], h[1]), share(h[2], h[3]), share(th[0], th[1]), share(th[2], th[3]));
      for (int ii = 0; ii < 2; ++ii) {
        on[0][ii] += h[size_t(2 * ii)], all[0][ii] += h[size_t(2 * ii + 1)];
        on[1][ii] += th[size_t(2 * ii)], all[1][ii] += th[size_t(2 * ii + 1)];
      }
    }
    std::printf("  all key heights on whole pixels: ours %.1f / %.1f %%, ttfautohint %.1f / %.1f %%\n",
                share(on[0][0], all[0][0]), share(on[0][1], all[0][1]), share(on[1][0], all[1][0]),
                share(on[1][1], all[1][1]));
    std::printf("  spans of one width keeping one width: x (35) ours %.1f %% of %ld, ttfautohint %.1f %%; "
                "y (40) ours %.1f %% of %ld, ttfautohint %.1f %%\n",
                share(o.widthKept[0], o.widthGroups[0]), o.widthGroups[0], share(t.widthKept[0], t.widthGroups[0]),
                share(o.widthKept[1], o.widthGroups[1]), o.widthGroups[1], share(t.widthKept[1], t.widthGroups[1]));
    std::printf("  stems (spans up to an eighth of the em) likewise: x ours %.1f %% of %ld, ttfautohint %.1f %%; "
                "y ours %.1f %% of %ld, ttfautohint %.1f %%\n",
                share(o.stemKept[0], o.stemGroups[0]), o.stemGroups[0], share(t.stemKept[0], t.stemGroups[0]),
                share(o.stemKept[1], o.stemGroups[1]), o.stemGroups[1], share(t.stemKept[1], t.stemGroups[1]));
    for (int w = 0; w < 2; ++w)
      for (int ii = 0; ii < 2; ++ii) allOn[w][ii] += on[w][ii], allAll[w][ii] += all[w][ii];
  }
  std::printf("\nall fonts, key heights on whole pixels: ours %.1f / %.1f %%, ttfautohint %.1f / %.1f %%\n",
              share(allOn[0][0], allAll[0][0]), share(allOn[0][1], allAll[0][1]), share(allOn[1][0], allAll[1][0]),
              share(allOn[1][1], allAll[1][1]));
  return 0;
}
