// EPS glyph import: documents painted by hand and the converter's failures
// become outline buffers with their kind, units per em, metrics and user
// codes.
#include <gtest/gtest.h>

#include <fstream>

#include "fontlib/owner.h"
#include "outline/kxbepsimport.h"
#include "psbase/vm.h"
#include "tests/support/testsupport.h"

namespace kxbepsimport_test {

namespace {

using Imported = SfntOwner<kxb, kxb_delete>;

// The stream is a temporary destroyed at the end of the statement, so the text is written out
// before the import opens the file. Binary mode keeps the line ends as they are.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Quiet while the interpreter reports.
struct Quiet {
  // The sink outlives the test unless it is reset; the destructor does so even when an ASSERT
  // leaves the test early.
  Quiet() { PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr); }
  ~Quiet() { PS_Reset_Output_Sink(); }
};

}  // namespace

TEST(EpsGlyphImport, CubicOutlineOfOneEm) {
  quilltest::TempDir dir;
  Quiet quiet;
  write(dir.file("glyph.eps"),
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 400 400\n"
        "100 0 moveto 300 0 lineto 300 200 lineto 200 300 250 350 100 300 curveto closepath fill\n");
  Imported r{kxb_import_eps(dir.file("glyph.eps").c_str())};
  ASSERT_NE(r.get(), nullptr);
  EXPECT_EQ(r->status, KXB_OK);
  EXPECT_EQ(kxb_get_kind(r.get()), KXB_KIND_BE);
  EXPECT_EQ(r->flags, 2u);
  EXPECT_EQ(r->units_per_em, 425);
  EXPECT_EQ(r->advance_width, 425.0);
  EXPECT_EQ(r->advance_height, 425.0);
  EXPECT_EQ(r->tsb, 0.0);
  EXPECT_EQ(r->lsb, 100.0) << "the left side bearing is the outline's xMin";
  // One point comes from moveto, two from lineto, three from curveto and one from closepath, which
  // returns to the start: 1 + 2 + 3 + 1 = 7. The end of the curve, point 5, gets the label
  // KXB_SOFT.
  ASSERT_EQ(r->point_count, 7);
  const int16_t labels[] = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_CONTROL, KXB_CONTROL, KXB_SOFT, KXB_ANCHOR};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r->labels[i], labels[i]) << i;
  EXPECT_EQ(r->x[0], 100);
  EXPECT_EQ(r->x[3], 200);
  EXPECT_EQ(r->y[3], 300);
  EXPECT_EQ(kxb_get_xmin(r.get()), 100);
}

TEST(EpsGlyphImport, EmptyDocumentsAndFailures) {
  quilltest::TempDir dir;
  Quiet quiet;
  write(dir.file("empty.eps"), "%!PS\n1 2 add pop\n");
  // The program runs without error but paints nothing, which counts as success with no points.
  Imported empty{kxb_import_eps(dir.file("empty.eps").c_str())};
  EXPECT_EQ(empty->status, KXB_OK);
  EXPECT_EQ(empty->point_count, 0);

  Imported missing{kxb_import_eps(dir.file("none.eps").c_str())};
  // A file that does not exist still gives a buffer, which carries the failure as user code 2.
  EXPECT_EQ(kxb_get_user_status(missing.get()), 2);
  EXPECT_EQ(missing->point_count, 0);

  // A converter that reports 17 after writing points: user code 17, no
  // points taken.
  kxb_eps_converter previous = kxb_set_eps_converter(
      [](const std::string&, float* header, int16_t* labels, float*, float*, int32_t, const PS_EPS_Options&) {
        header[7] = 3;
        labels[0] = 12;
        return int32_t{17};
      });
  Imported refused{kxb_import_eps(dir.file("empty.eps").c_str())};
  // The earlier converter goes back in before the checks, so later imports do not get the 17 as
  // well.
  kxb_set_eps_converter(previous);
  EXPECT_EQ(kxb_get_user_status(refused.get()), 17);
  EXPECT_EQ(refused->point_count, 0);
}

}  // namespace kxbepsimport_test
