// What TrueType autohinting through the save road gives a rasteriser,
// beside ttfautohint on the same glyphs: each font given (default: the
// TrueType test fonts) is cut to a sample of glyphs with every hint removed
// (fontTools), autohinted by the program's save and by ttfautohint (run as
// its own process), and both are read with FreeType at 9 to 36 ppem:
// pedantic load errors (interpreters 35 and 40), the share of key heights
// (flat tops and bottoms of H E F I L T Z x z v w and the digits) on whole
// pixels, and the share of stem widths kept: per ppem, the vertical stems
// of one unhinted width (pairs of opposite vertical segments) that keep one
// hinted width, under interpreter 40 (x left alone) and 35 (x hinted); and
// the same share for the pairs under 15 % of the em alone, the strokes
// themselves (the wider pairs are counters and the spans of serifs, whose
// hinted width follows the rounding of the stems inside or beside them).
// A font with CFF outlines (the CJK collection's first face by default) is
// measured in its TrueType form: its sample is made quadratic by
// scripts/cjk_truetype.py before both autohinters run.
// Not part of CI; ttfautohint comes from Debian's ttfautohint.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/quietstdout.h"
#include "bench/runcapture.h"
#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "hinting/install.h"
#include "nodes/autohintparams.h"

namespace {

const char kKeys[] = "HEFILTZxzvw0123456789";

struct Figures {
  long glyphs = 0, loads = 0, errors35 = 0, errors40 = 0;
  long heights = 0, heightsOnGrid = 0;
  long widthGroups = 0, widthGroupsKept = 0;      // interpreter 40
  long widthGroups35 = 0, widthGroupsKept35 = 0;  // interpreter 35
  // The same for pairs under 15 % of the em.
  long strokeGroups = 0, strokeGroupsKept = 0, strokeGroups35 = 0, strokeGroupsKept35 = 0;
};

struct Segment {
  int a, b;  // point numbers
  double x, y0, y1;
  bool up;
};

// Vertical segments between consecutive on-curve points of the unhinted
// outline, and the stems they make: each segment with the nearest opposite
// one to its right that overlaps it in y.
std::vector<std::pair<Segment, Segment>> stemsOf(const FT_Outline& o) {
  std::vector<Segment> segs;
  int start = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    const int end = o.contours[c];
    for (int p = start; p <= end; ++p) {
      const int q = p == end ? start : p + 1;
      if (!(o.tags[p] & 1) || !(o.tags[q] & 1) || o.points[p].x != o.points[q].x || o.points[p].y == o.points[q].y)
        continue;
      segs.push_back({p, q, double(o.points[p].x), double(std::min(o.points[p].y, o.points[q].y)),
                      double(std::max(o.points[p].y, o.points[q].y)), o.points[q].y > o.points[p].y});
    }
    start = end + 1;
  }
  std::vector<std::pair<Segment, Segment>> stems;
  for (const Segment& s : segs) {
    const Segment* best = nullptr;
    for (const Segment& t : segs)
      if (t.up != s.up && t.x > s.x && std::min(s.y1, t.y1) > std::max(s.y0, t.y0) && (!best || t.x < best->x))
        best = &t;
    if (best) stems.push_back({s, *best});
  }
  return stems;
}

void measure(const std::string& path, Figures* f) {
  FT_Library lib = nullptr;
  FT_Init_FreeType(&lib);
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    std::printf("  cannot open %s\n", path.c_str());
    FT_Done_FreeType(lib);
    return;
  }
  f->glyphs = face->num_glyphs;
  for (FT_UInt version : {TT_INTERPRETER_VERSION_35, TT_INTERPRETER_VERSION_40}) {
    FT_Property_Set(lib, "truetype", "interpreter-version", &version);
    for (int ppem = 9; ppem <= 36; ++ppem) {
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
      for (FT_Long g = 0; g < face->num_glyphs; ++g) {
        if (version == TT_INTERPRETER_VERSION_35) ++f->loads;
        if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT))
          ++(version == TT_INTERPRETER_VERSION_35 ? f->errors35 : f->errors40);
      }
    }
  }
  // The stems of every glyph, unhinted, by width.
  std::vector<std::vector<std::pair<Segment, Segment>>> stems(size_t(face->num_glyphs));
  for (FT_Long g = 0; g < face->num_glyphs; ++g)
    if (!FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE)) stems[size_t(g)] = stemsOf(face->glyph->outline);
  // Per ppem, the unhinted widths that keep one hinted width: interpreter
  // 40 (which leaves x alone unless told otherwise) and 35 (which moves
  // x as the programs say).
  const long strokeLimit = long(face->units_per_EM) * 15 / 100;
  auto widthsKept = [&](int ppem, long* groups, long* kept, long* strokeGroups, long* strokesKept) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
    std::map<long, std::set<long>> widths;  // unhinted width: hinted widths
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      if (stems[size_t(g)].empty() || FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_AUTOHINT)) continue;
      const FT_Outline& o = face->glyph->outline;
      for (const auto& [a, b] : stems[size_t(g)])
        if (a.a < o.n_points && b.a < o.n_points)
          widths[long(b.x - a.x)].insert(long(o.points[b.a].x - o.points[a.a].x));
    }
    for (const auto& [w, hinted] : widths) {
      ++*groups;
      *kept += hinted.size() == 1;
      if (w > strokeLimit) continue;
      ++*strokeGroups;
      *strokesKept += hinted.size() == 1;
    }
  };
  const FT_UInt v35 = TT_INTERPRETER_VERSION_35, v40 = TT_INTERPRETER_VERSION_40;
  FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
  for (int ppem = 9; ppem <= 36; ++ppem)
    widthsKept(ppem, &f->widthGroups35, &f->widthGroupsKept35, &f->strokeGroups35, &f->strokeGroupsKept35);
  FT_Property_Set(lib, "truetype", "interpreter-version", &v40);
  for (int ppem = 9; ppem <= 36; ++ppem) {
    widthsKept(ppem, &f->widthGroups, &f->widthGroupsKept, &f->strokeGroups, &f->strokeGroupsKept);
    for (const char* c = kKeys; *c; ++c) {
      const FT_UInt gid = FT_Get_Char_Index(face, FT_ULong(*c));
      if (!gid || FT_Load_Glyph(face, gid, FT_LOAD_NO_AUTOHINT)) continue;
      const FT_Outline& o = face->glyph->outline;
      // The highest and lowest points where they end a horizontal segment
      // (round tops and bottoms are not key heights).
      FT_Pos top = LONG_MIN, bottom = LONG_MAX;
      bool flatTop = false, flatBottom = false;
      int start = 0;
      for (int c = 0; c < o.n_contours; ++c) {
        const int end = o.contours[c];
        for (int p = start; p <= end; ++p) {
          const int q = p == end ? start : p + 1;
          const bool flat = (o.tags[p] & 1) && (o.tags[q] & 1) && o.points[p].y == o.points[q].y;
          const FT_Pos y = o.points[p].y;
          if (y > top) flatTop = flat, top = y;
          else if (y == top) flatTop = flatTop || flat;
          if (y < bottom) flatBottom = flat, bottom = y;
          else if (y == bottom) flatBottom = flatBottom || flat;
        }
        start = end + 1;
      }
      if (!flatTop) top = LONG_MIN;
      if (!flatBottom) bottom = LONG_MAX;
      for (FT_Pos y : {top, bottom}) {
        if (y == LONG_MIN || y == LONG_MAX) continue;
        ++f->heights;
        f->heightsOnGrid += y % 64 == 0;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

void print(const char* who, const Figures& f, double seconds) {
  std::printf("  %-11s %6.2f s  %ld glyphs; pedantic errors %ld (v35) %ld (v40) of %ld loads; key heights on the grid %5.1f %%; "
              "stem widths kept %5.1f %% (v40) %5.1f %% (v35); under 15 %% of the em %5.1f %% (v40) %5.1f %% (v35)\n",
              who, seconds, f.glyphs, f.errors35, f.errors40, f.loads, f.heights ? 100.0 * f.heightsOnGrid / f.heights : 0.0,
              f.widthGroups ? 100.0 * f.widthGroupsKept / f.widthGroups : 0.0,
              f.widthGroups35 ? 100.0 * f.widthGroupsKept35 / f.widthGroups35 : 0.0,
              f.strokeGroups ? 100.0 * f.strokeGroupsKept / f.strokeGroups : 0.0,
              f.strokeGroups35 ? 100.0 * f.strokeGroupsKept35 / f.strokeGroups35 : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  // The autohinting choice goes into a settings store of our own, never
  // the user's.
  QTemporaryDir settings;
  ::setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  QCoreApplication app(argc, argv);
  std::vector<std::string> fonts;
  for (int i = 1; i < argc; ++i) fonts.push_back(argv[i]);
  if (fonts.empty())
    fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
             "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
             "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
             "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
  QTemporaryDir dir;
  QVYRAutohintingParameters params(1000.0);
  params.setFlags(QVYRAutohintingParameters::StraightStems | QVYRAutohintingParameters::CurveStems |
                  QVYRAutohintingParameters::AutohintOnSave);
  params.sync(QStringLiteral("/tool/gedt/func"), true);
  hinting_install();
  for (const std::string& font : fonts) {
    const std::string sample = dir.filePath("sample").toStdString();
    const std::string stripped = dir.filePath("stripped.ttf").toStdString();
    const std::string ours = dir.filePath("ours.ttf").toStdString();
    const std::string theirs = dir.filePath("theirs.ttf").toStdString();
    int status = 0;
    runCapture({"/usr/bin/python3", QUILL_SCRIPTS_DIR "/strip_hints.py", font, sample, kKeys, "200"}, 0, &status);
    if (!status) {
      // CFF outlines: the sample's TrueType form.
      char tag[4] = {};
      if (FILE* in = std::fopen(sample.c_str(), "rb")) {
        if (std::fread(tag, 1, 4, in) != 4) tag[0] = 0;
        std::fclose(in);
      }
      if (std::string(tag, 4) == "OTTO")
        runCapture({"/usr/bin/python3", QUILL_SCRIPTS_DIR "/cjk_truetype.py", sample, stripped}, 0, &status);
      else
        runCapture({"/bin/mv", sample, stripped}, 0, &status);
    }
    if (status) {
      std::printf("%s: cannot strip\n", font.c_str());
      continue;
    }
    runCapture({"/bin/cp", stripped, ours});
    QElapsedTimer t;
    t.start();
    {
      QuietStdout quiet;
      QVYRffOTF doc(QString::fromStdString(ours), 3);
      QVYRffOTFMainNode* node = doc.fontNode(0);
      if (node && node->glyphRepository()) {
        node->glyphTableNode()->ensureLoaded();
        node->glyphTableNode()->setChanged(true);
      }
      doc.commit();
    }
    const double oursSeconds = t.nsecsElapsed() / 1e9;
    // QUILL_HINTGRID_KEEP names a folder that keeps our fonts, to compare
    // two builds' glyph programs.
    if (const char* keep = std::getenv("QUILL_HINTGRID_KEEP"))
      runCapture({"/bin/cp", ours, std::string(keep) + "/" + font.substr(font.rfind('/') + 1)});
    t.restart();
    runCapture({"/usr/bin/ttfautohint", stripped, theirs}, 0, &status);
    const double theirSeconds = t.nsecsElapsed() / 1e9;
    Figures a, b;
    std::printf("%s\n", font.c_str());
    measure(ours, &a);
    print("ours", a, oursSeconds);
    if (status) {
      std::printf("  ttfautohint failed (status %d)\n", status);
      continue;
    }
    measure(theirs, &b);
    print("ttfautohint", b, theirSeconds);
  }
  return 0;
}
