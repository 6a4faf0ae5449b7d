// Every simple glyph (every tenth in the normal run) of two TrueType fonts,
// hinted by the TrueType autohint driver and encoded with its generated
// program, put into a fontTools copy of the font: fontTools reads back the
// rounded points and disassembles every program, and FreeType loads every
// glyph with its bytecode at 6 to 72 ppem under interpreters 35 and 40.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/truetype/hintlists.h"
#include "hinting/truetype/ttglyfencode.h"
#include "hinting/truetype/ttrecords.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "outline/kxbpath.h"
#include "tests/hinting/glyffont.h"
#include "tests/support/testsupport.h"

namespace ttglyf_fonts_test {

namespace {

// The test draws sampled glyphs, hints and encodes each, and collects binary records, expected
// point lists and glyph ids side by side. This embedded script splices the records into a copy of
// the font and reports how many glyphs differ; FreeType then loads that copy for the listed ids.
// Each record is a big-endian glyph id (2 bytes), a length (4 bytes) and the glyph bytes, so
// writer and script must agree on that header. The script drops the font's own fpgm, prep and cvt
// tables, leaving the generated programs to run without them, and raises the maxp limits to fit
// the new programs.
const char kRebuild[] = R"(
import sys, struct
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph
f = TTFont(sys.argv[1])
glyf = f['glyf']
order = f.getGlyphOrder()
blob = open(sys.argv[2], 'rb').read()
want = {}
for line in open(sys.argv[3]):
    gid, pts = line.rstrip('\n').split(':')
    want[int(gid)] = pts
pos = replaced = bad = programs = 0
longest = stack = 0
while pos < len(blob):
    gid, n = struct.unpack('>HI', blob[pos:pos + 6]); pos += 6
    g = Glyph(blob[pos:pos + n]); pos += n
    g.expand(glyf)
    c, e, fl = g.getCoordinates(glyf)
    got = ' '.join('%d,%d,%d' % (c[i][0], c[i][1], fl[i] & 1) for i in range(len(c)))
    if got != want[gid]:
        bad += 1
        if bad < 4: print('differs', gid, got[:200], '|', want[gid][:200])
    code = g.program.getBytecode()
    if code:
        asm = g.program.getAssembly()
        programs += 1
        longest = max(longest, len(code))
        stack = max(stack, sum(len(l.split()) for l in asm if l and not l[0].isalpha()))
    glyf[order[gid]] = g
    replaced += 1
m = f['maxp']
m.maxSizeOfInstructions = max(m.maxSizeOfInstructions, longest)
m.maxStackElements = max(m.maxStackElements, stack + 16)
for t in ('fpgm', 'prep', 'cvt '):
    if t in f: del f[t]
f.save(sys.argv[4])
print('replaced', replaced, 'bad', bad, 'programs', programs)
)";

// The points the driver's straight-stem items link (record positions), x
// then y: each item's linked point and its anchor.
void driverStems(const ik_char* r, std::vector<int32_t> linked[2]) {
  if (!r->hints) return;
  for (int d = 0; d < 2; ++d) {
    // Lists are stored at type minus one: x reads type 5 at index 4, y reads type 4 at index 3.
    const hint_list& l = r->hints[d == 0 ? 4 : 3];
    // The item size is in bytes while the items are 16-bit words: 6 bytes make 3 words, so item 2
    // starts at word 6.
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; i < l.usNumOfInstr; ++i) {
      linked[d].push_back(l.items[words * i]);
      linked[d].push_back(l.items[words * i + 1]);
    }
  }
}

class TtGlyfFonts : public ::testing::TestWithParam<const char*> {};

// Collects everything while each record is alive, then rebuilds the font once, then renders. Glyph
// ids are pushed only after a successful encode, so their count is what the script must report as
// replaced.
TEST_P(TtGlyfFonts, AutohintedGlyphsReadAndRender) {
  hinting_install();
  const std::string path = quilltest::requireFont(GetParam());
  hintingtest::GlyfFont font(path);
  ASSERT_TRUE(font.ok());
  const std::vector<uint8_t> head = quilltest::tablesOf(path, hintingtest::tag("head")).at(0);
  // unitsPerEm is a big-endian 16-bit value at byte 18 of the head table.
  const int upem = head.at(18) << 8 | head.at(19);
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  // Guidelines are given in the autohinter's em, not the font's: 0.5, 0.7 and -0.2 em become 7500,
  // 10500 and -3000.
  params.guidelines[4] = 0.5f * 15000, params.guidelines[6] = 0.7f * 15000;
  params.guidelines[10] = -0.2f * 15000;
  std::vector<uint8_t> blob;
  std::string expected;
  std::vector<int> gids;
  std::vector<std::pair<int, int>> stemPoints[2];  // glyph, point number; x then y
  for (int gid = 0; gid < font.count(); ++gid) {
    if (!font.simple(gid) || !quilltest::inSweep(size_t(gid), size_t(font.count()), size_t(font.count() / 10 + 1)))
      continue;
    KxbPtr b;
    kxb_set_kind(b.get(), KXB_KIND_QQ);
    kxb_set_units_per_em(b.get(), upem);
    kxb_path_begin(b.get());
    font.draw(b.get(), gid);
    kxb_path_end(b.get());
    // A glyph without an outline, such as a space, gets no record, no expected line and no id,
    // which keeps the three in step.
    if (b->point_count == 0) continue;
    ASSERT_EQ(kxb_qq_cleanup(b.get()), 0) << gid;
    hintingtest::keepLeftEdge(b.get());
    hint_pair_lists* lists = nullptr;
    ik_char* record = nullptr;
    // As the glyph repository hints: in the autohinter's em of 15000, the
    // record scaled back to the font's units.
    ASSERT_EQ(kxb_convert(b.get(), 15000, KXB_KIND_QQ), 0) << gid;
    ASSERT_EQ(autohintqq(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000.0f, &params,
                         &lists, &record),
              0)
        << gid;
    // With 2048 units per em, a coordinate of 7500 comes back as 1024.
    const float back = float(upem) / 15000.0f;
    // The metrics are scaled along with the points because the encoder places the glyph by its
    // side bearing and bounds; mixed units would shift the x coordinates.
    for (float* v : {&record->advance_width, &record->lsb, &record->bbox_width, &record->rsb, &record->xmin,
                     &record->xmax, &record->ymin, &record->ymax})
      *v *= back;
    for (int32_t k = 0; k < record->points.count; ++k) {
      record->points.x[k] *= back;
      record->points.y[k] *= back;
    }
    // Record positions are turned into glyph point numbers here, since the mapping needs the
    // record, which is deleted at the end of this pass.
    std::vector<int32_t> linked[2];
    driverStems(record, linked);
    for (int d = 0; d < 2; ++d)
      for (int32_t p : linked[d]) stemPoints[d].push_back({gid, int(ttglyfpoint(record, p))});
    // The points as the glyph holds them: each contour from its last
    // position, rounded.
    std::string want;
    int32_t first = 0;
    for (int32_t k = 0; k < record->contours.count; ++k) {
      const int32_t last = record->contours.last[k];
      auto add = [&](int32_t p) {
        if (!want.empty()) want += ' ';
        want += std::to_string(std::lround(record->points.x[p])) + "," + std::to_string(std::lround(record->points.y[p])) +
                "," + (record->points.labels[p] == 14 ? "0" : "1");
      };
      // The closing position repeats the first, so only one of them is written. A contour at
      // positions 0 to 4 gives 4, 1, 2, 3, which become glyph points 0 to 3.
      add(last);
      for (int32_t p = first + 1; p < last; ++p) add(p);
      first = last + 1;
    }
    tt_glyph_record out{};
    ASSERT_EQ(ttglyfencode(lists, record, 0, &out), 0) << gid;
    // Matches the script's '>HI' unpacking: glyph 300 starts with bytes 1 and 44.
    const uint8_t h[6] = {uint8_t(gid >> 8), uint8_t(gid), uint8_t(out.glyph_size >> 24), uint8_t(out.glyph_size >> 16),
                          uint8_t(out.glyph_size >> 8), uint8_t(out.glyph_size)};
    blob.insert(blob.end(), h, h + 6);
    blob.insert(blob.end(), out.glyph_data, out.glyph_data + out.glyph_size);
    // The encoder's buffer belongs to the caller and is freed once its bytes are in the blob.
    std::free(out.glyph_data);
    hint_pair_lists_delete(&lists);
    ik_char_delete(&record);
    expected += std::to_string(gid) + ":" + want + "\n";
    gids.push_back(gid);
  }
  quilltest::TempDir dir;
  const std::string blobFile = dir.file("glyphs.bin"), wantFile = dir.file("points.txt"), copy = dir.file("copy.ttf");
  ASSERT_TRUE(quilltest::writeFile(blobFile, blob));
  ASSERT_TRUE(quilltest::writeFile(wantFile, std::vector<uint8_t>(expected.begin(), expected.end())));
  int code = -1;
  const std::string out = quilltest::runPython(kRebuild, {path, blobFile, wantFile, copy}, &code);
  ASSERT_EQ(code, 0) << out;
  std::printf("%s: %s", GetParam(), out.c_str());
  // Checks both numbers at once: a missing glyph changes the first, a differing point list the
  // second.
  EXPECT_NE(out.find("replaced " + std::to_string(gids.size()) + " bad 0"), std::string::npos) << out;

  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  long loads = 0, errors = 0;
  for (FT_UInt version : {TT_INTERPRETER_VERSION_35, TT_INTERPRETER_VERSION_40}) {
    // The version is set before the face is opened, and each version gets its own face, so no
    // state prepared under the other interpreter is reused.
    ASSERT_EQ(FT_Property_Set(lib, "truetype", "interpreter-version", &version), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, copy.c_str(), 0, &face), 0);
    for (int ppem = 6; ppem <= 72; ++ppem) {
      ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)), 0);
      for (int gid : gids) {
        ++loads;
        // The counter moves only when a load fails; the first three failures are reported singly
        // and the total is checked at the end.
        if (FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_AUTOHINT) && ++errors <= 3)
          ADD_FAILURE() << GetParam() << " glyph " << gid << " at " << ppem << " ppem, interpreter " << version;
      }
    }
    // The linked stem points on the pixel grid at 9 to 48 ppem: in y under
    // both interpreters, in x under 35. Points stay near their unhinted
    // place: an edge aligned to another and linked on adds up two stem
    // widths' rounding (a descender tab on a stem's edge), so a few lie
    // beyond a pixel, none beyond a pixel and a half.
    long onGrid[2] = {0, 0}, checked[2] = {0, 0}, far = 0, compared = 0;
    FT_Pos worst = 0;
    for (int ppem = 9; ppem <= 48; ++ppem) {
      ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)), 0);
      for (int d = 0; d < 2; ++d) {
        // Interpreter 40 largely ignores hinting moves in x, so the grid check in x would say
        // nothing there.
        if (d == 0 && version != TT_INTERPRETER_VERSION_35) continue;
        for (const auto& [gid, point] : stemPoints[d]) {
          // Failed loads were already counted in the pass over 6 to 72 ppem.
          if (FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_AUTOHINT)) continue;
          const FT_Outline& o = face->glyph->outline;
          if (point >= o.n_points) continue;
          const FT_Pos v = d == 0 ? o.points[point].x : o.points[point].y;
          ++checked[d];
          // Outline coordinates are in 1/64 pixel: 128 is on the grid, 130 is not.
          onGrid[d] += v % 64 == 0;
        }
      }
      for (size_t i = 0; i < gids.size(); i += 7) {
        if (FT_Load_Glyph(face, FT_UInt(gids[i]), FT_LOAD_NO_AUTOHINT)) continue;
        // Copied because the next load overwrites the face's single glyph slot.
        std::vector<FT_Vector> hinted(face->glyph->outline.points,
                                      face->glyph->outline.points + face->glyph->outline.n_points);
        if (FT_Load_Glyph(face, FT_UInt(gids[i]), FT_LOAD_NO_HINTING)) continue;
        const FT_Outline& o = face->glyph->outline;
        // A pixel, and two 1/64 for the rounding of FreeType's scaled points.
        for (int p = 0; p < o.n_points && p < int(hinted.size()); ++p) {
          const FT_Pos moved = std::max(std::labs(o.points[p].x - hinted[size_t(p)].x),
                                        std::labs(o.points[p].y - hinted[size_t(p)].y));
          ++compared;
          worst = std::max(worst, moved);
          if (moved > 66) {
            if (++far <= 3)
              std::printf("glyph %d point %d at %d ppem: (%ld, %ld) hinted (%ld, %ld)\n", gids[i], p, ppem,
                          long(o.points[p].x), long(o.points[p].y), long(hinted[size_t(p)].x),
                          long(hinted[size_t(p)].y));
          }
        }
      }
    }
    for (int d = 0; d < 2; ++d) {
      // Nothing is checked in x under interpreter 40; skipping it also avoids a division by zero.
      if (!checked[d]) continue;
      const double share = double(onGrid[d]) / double(checked[d]);
      std::printf("%s interpreter %u: %.1f %% of %ld linked stem points on the grid in %s\n", GetParam(), version,
                  100 * share, checked[d], d == 0 ? "x" : "y");
      EXPECT_GE(share, 0.99) << (d == 0 ? "x" : "y");
    }
    std::printf("%s interpreter %u: %ld of %ld points more than a pixel from their unhinted place, at most %.2f px\n",
                GetParam(), version, far, compared, double(worst) / 64);
    // Allows one point in a thousand in whole numbers: 50000 compared points permit 50.
    EXPECT_LE(far * 1000, compared);
    EXPECT_LE(worst, 96 + 2);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  std::printf("%s: %zu glyphs, %ld FreeType loads, %ld errors\n", GetParam(), gids.size(), loads, errors);
  EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TtGlyfFonts, ::testing::Values("DejaVuSans.ttf", "LiberationSans-Regular.ttf"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // Test names cannot hold the dots and hyphens of the file names, so
                           // they are chosen by index; another font needs its own name here to
                           // keep them unique.
                           return std::string(i.index == 0 ? "DejaVuSans" : "LiberationSans");
                         });

}  // namespace

}  // namespace ttglyf_fonts_test
