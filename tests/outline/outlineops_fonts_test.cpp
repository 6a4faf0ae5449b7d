// The contouring and hidden-lines tools on whole glyphs of six faces
// (Latin upright and italic, Arabic, symbols, Malayalam, CJK) against
// shapely: each glyph united with its copy shifted by 0.31 of its width,
// the hidden lines of glyphs whose own contours overlap, and offsets of
// +-20 and +-60 units per 1000 em compared with shapely's mitre buffer of
// each part of the glyph, its holes buffered the other way (the tool
// offsets every contour on its own: the mitre at a sharp notch of one part
// does not cut through another part, as it does in a buffer of the whole).
// The glyphs are drawn with 32 chords a curve and filled non-zero. A
// fixed sample of each face; every glyph with QUILL_FULL_SWEEPS=1.
// Fixtures from the same faces hold the shapes that lost parts before.
#include "tests/outline/outlineops_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tests/geometry/flatpen.h"
#include "tests/outline/glyphrings.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace outlineops_fonts_test {

// A thick swash capital (strokes 190 units thick) shrunk by less than half
// its stroke keeps its pieces; a result that loses one is refused and the
// glyph stays as it was, as is a grown result that leaves part of the
// offset uncovered. The engine is replaced by ones that lose ground: one
// that returns nothing, one that returns the glyph as it was (growing, the
// band round it is lost) and one that drops the outer contour.
namespace {
enum class Loss { Everything, Nothing, Tail };
Loss g_loss = Loss::Everything;
void losingContourBe(float* header, const int16_t*, int, int16_t* labels, float* x, float* y, int, float, float,
                     float, const float*, int, int, int, int, int, int& status) {
  status = 0;
  if (g_loss == Loss::Everything) header[7] = 0;
  if (g_loss != Loss::Tail) return;
  // The first contour (the outer contour of the ring and its tail) dropped.
  const int n = int(header[7]);
  int second = 1;
  while (second < n && labels[second] != KXB_START) ++second;
  std::copy(labels + second, labels + n, labels);
  std::copy(x + second, x + n, x);
  std::copy(y + second, y + n, y);
  header[7] = float(n - second);
}
}  // namespace

TEST(OutlineOpsFonts, ContouringThatLosesAPieceIsRefused) {
  const std::string font = fixtureFont();
  if (font.empty()) return;
  expectAgreement(font, {"swash"}, {"-20", "-60", "20", "60"});
  FtGlyphSource source;
  ASSERT_TRUE(source.open(font, 0)) << source.error();
  int gid = 0;
  while (gid < source.glyphCount() && source.glyphName(unsigned(gid)) != "swash") ++gid;
  struct Case {
    Loss loss;
    float d;
  };
  for (const Case& c : {Case{Loss::Everything, -60}, Case{Loss::Nothing, 20}, Case{Loss::Tail, -60}}) {
    KxbPtr b;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    const std::vector<float> x(b->x, b->x + b->point_count), y(b->y, b->y + b->point_count);
    g_loss = c.loss;
    outline_engines().contourbe = losingContourBe;
    const int status = offset(b.get(), c.d);
    outline_engines_reset();
    EXPECT_NE(status, 0) << int(c.loss);
    EXPECT_EQ(std::vector<float>(b->x, b->x + b->point_count), x) << int(c.loss);
    EXPECT_EQ(std::vector<float>(b->y, b->y + b->point_count), y) << int(c.loss);
  }
}

// Shapes of the kinds that went wrong on faces no test here has, which
// agree: a spike between two curves bending away from each other (its
// mitre follows the curves' end tangents), a comb of teeth closer than
// twice the offset, a bowl crossed by a diagonal stroke and a letter
// inside an enclosing circle.
TEST(OutlineOpsFonts, FixtureShapesAgreeWithShapely) {
  expectAgreement(fixtureFont(), {"mitrecurves", "comb", "barredbowl", "circled"}, {"h", "20", "-20", "60", "-60"});
}

// Cracks a few degrees wide at the end of a curve that bends near it,
// shrunk: the crack's mitre spike, tens of offsets long, runs through the
// ground beyond the crack's tip and cuts the stroke it reaches. The
// estimated tangents (6 degrees for 2.5) gave a spike less than half as
// long, the arms of the spike drawn with the curve bowed across each
// other, and the check of the result, taking the crack's sides along the
// curve's first chord, found the stroke's cut ground missing and withheld
// the result: the arch's far leg kept a band the spike cuts away (9 % of
// the area at -60), a Lao tone mark a bar (11 % at -20), and a Coptic
// letter, two playing cards and an italic club were withheld.
TEST(OutlineOpsFonts, CrackMitreCutsTheStrokeBeyondItsTip) {
  expectAgreement(fixtureFont(), {"crackspike"}, {"-20", "-60"});
  expectAgreement("DejaVuSans.ttf", {"uni0ECA", "uni03E3"}, {"-20"});
  expectAgreement("DejaVuSans.ttf", {"u1F0D6", "u1F0DC"}, {"-60"});
  expectAgreement("LiberationSerif-Italic.ttf", {"club"}, {"-60"});
}

// A bowl that runs into a short straight segment leaving it a few degrees
// off its end tangent, the join drawn as a smooth one, shrunk to a small
// remnant of the head: the join's offset point, moved along the segment's
// normal alone, fell units behind the bowl's last offset points, the
// offset curve turned back on itself into the segment, and the remnant
// kept a wedge below the segment's offset (20 % of the area; a CJK comma
// of this shape 64 %). A join whose sides part by more than two degrees
// is joined as a corner.
TEST(OutlineOpsFonts, KinkWhereABowlRunsIntoALineIsACorner) {
  expectAgreement(fixtureFont(), {"kinkedtail"}, {"-20", "-60", "20", "60"});
}

// A round head on a neck whose long left curve meets the head's curve 6
// degrees off its tangent (a wheelchair symbol's head), shrunk to a small
// remnant: joined smoothly, the spline through the kink bent round it over
// the neck's long last span, and the remnant's side stood 5 units off the
// curve's offset (8 % of its area at -60 per 1000 em). A kink whose
// smoothing strays past the curves' accuracy is a corner.
TEST(OutlineOpsFonts, KinkBetweenTwoCurvesIsACorner) {
  expectAgreement(fixtureFont(), {"kinkedneck"}, {"-20", "-60", "20", "60"});
}

// A round loop at a stem's foot, its curve running into a right-angled
// notch where the stem leaves it (a Lao letter's loop), shrunk: the mitre
// of the notch reaches into the loop, and its arm beside the curve, drawn
// as a curve point, bowed with the curve's offset of a radius of a few
// units and tilted the remnant's side by 3 degrees (5 % of its area at -60
// per 1000 em). The arms of a notch blunter than 135 degrees are straight.
TEST(OutlineOpsFonts, MitreArmsOfABluntNotchAreStraightWhenShrinking) {
  expectAgreement(fixtureFont(), {"notchedloop"}, {"-20", "-60", "20", "60"});
}

// A negative circled letter: a disc with cut-outs, a counter of the letter
// and a piece inside another cut-out drawn the way of the cut-outs, so that
// the non-zero fill keeps them. The engine took them for counters of
// counters and lost the cut-outs after them.
TEST(OutlineOpsFonts, PiecesInsideCutOutsStayFilled) {
  expectAgreement(fixtureFont(), {"negcircled"}, {"h", "20", "-20", "60", "-60"});
}

// A long straight edge of a TrueType glyph between curves that bend
// tightly near it (a CJK stroke's head and tail), grown: the last offset
// point of a curve landed a tenth of a unit past the offset of the edge's
// end, the zigzag that makes was merged into a curve point, and the edge's
// offset came back as curves sagging eight to ten units below it (a strip
// along the top edge of CJK strokes was lost, 2-4 % of the glyph). On the
// fixture, its top edge leaving the head's curve or running into the
// tail's 8 degrees off the curve's tangent, and on three glyphs of a CJK
// TrueType face that lost the strip.
TEST(OutlineOpsFonts, StraightEdgeBetweenTightCurvesStaysStraightGrown) {
  expectAgreement(quadFixtureFont(), {"headedbar", "tailedbar"}, {"20", "60", "-20"});
  const std::string ming = "/usr/share/fonts/truetype/arphic/uming.ttc";
  ASSERT_TRUE(std::filesystem::exists(ming)) << ming << " is not installed (run scripts/setup.sh)";
  expectAgreement(ming, {"uni7826", "uni799C", "uni58D4"}, {"20"});
}

// A CJK stroke's head whose last curve leaves the head's top corner back
// along the way it came (its control a unit behind the corner) and turns
// round within a twenty-fifth of a unit, grown: offset along that end
// tangent, the corner's outgoing offset point and the curve's first ones
// swept round the corner's far side into the stroke and left a pocket in
// the grown head, which the offset check withheld (a fifth of the withheld
// glyphs of a Ming face at +20 per 1000 em). The curve leaves the corner
// the way it runs. (shapely's buffer mitres the corner along the hook's
// tangent, which holds for a twenty-fifth of a unit: at +60 its mitre,
// bevelled past 2.6 offsets, stands 8 units above the one the stroke's
// edges give, 1.7 % of the area; at +20 the two agree.)
TEST(OutlineOpsFonts, HookAHairLongAtACornerIsNotFollowed) {
  expectAgreement(quadFixtureFont(), {"hookedhead"}, {"20", "-20", "-60"}, 2.6);
}

// A square with two cut-outs that overlap (a bar and a round hole), alone
// and offset: filled non-zero, where the cut-outs overlap is filled, and
// the engine took a shape's holes to lie apart (the round hole was filled,
// 18 % too much ground; offset, the glyph was cut out where both holes
// are).
TEST(OutlineOpsFonts, OverlappingCutOutsFillWhereTheyOverlap) {
  expectAgreement(fixtureFont(), {"cutouts"}, {"h", "20", "-20", "60", "-60"});
}

// The same square united with its copy shifted by 0.31 of its width: the
// round hole lies in both squares, and each square's cut-outs still overlap
// one another, so that the rewrite of one square's cut-outs has to tell
// which square each hole is cut from (the round hole was left to the engine
// as it was, and where both holes overlap came back empty, 2.4 % short).
TEST(OutlineOpsFonts, OverlappingCutOutsOfAShapeLaidOverItsCopy) {
  expectAgreement(fixtureFont(), {"cutouts"}, {"u"});
}

// A hole of an ornamented circled letter that crosses the edge of its disc
// into the empty ring between the disc and the frame: filled non-zero, its
// part beyond the edge is filled and its part in the disc empty. The engine
// took the hole for a shape of its own (lost beyond the edge alone, on the
// fixture; on the real glyph, the whole frame came back filled, 11 times
// the area, and shrunk, as a square where nothing stays).
TEST(OutlineOpsFonts, CutOutAcrossTheEdgeOfItsShapeIsFilledBeyondIt) {
  expectAgreement(fixtureFont(), {"framedcross"}, {"h", "u"});
  expectAgreement("LinLibertine_I.otf", {"uni24C6"}, {"h", "-20", "-60"});
}

// Ornamented circled letters whose disc (or a piece in the ring around it)
// runs the way of the empty ground inside the frame it lies in, united with
// the glyph's copy shifted by 0.31 of its width, whose frame crosses it:
// the engine cannot tell how the disc nests among the frames, and its guess
// came back with cut-outs filled (on the fixture, four of the six small
// holes; on Linux Libertine Initials' circled capitals, every cut-out lost,
// 1.3 to 7.8 times the area), so that such a union was refused. It is now
// the non-zero fill traced from the contours themselves, and agrees (on
// Ⓓ, where the tops of two arcs pass a few thousandths of a unit apart,
// once the sides of each arc were told apart nearer than that). A letter
// whose traced fill does not fit stays refused: no wrong union is reported
// as success, and the glyph is left as it was.
TEST(OutlineOpsFonts, UnionWhoseNestingCannotBeToldIsTracedFromItsContours) {
  expectAgreement(fixtureFont(), {"framedholes"}, {"u"});
  expectAgreement("LinLibertine_I.otf",
                  {"uni24B6", "uni24B7", "uni24B8", "uni24B9", "uni24BA", "uni24BB", "uni24BC", "uni24BE",
                   "uni24BF", "uni24C0", "uni24C1", "uni24C2", "uni24C3", "uni24C4", "uni24C5", "uni24C7",
                   "uni24C8", "uni24CA", "uni24CB", "uni24CC", "uni24CD", "uni24CE", "uni24CF"},
                  {"u"});
  const std::vector<std::string> refused = {"uni24C6"};
  for (const auto& [op, c] : sweep("LinLibertine_I.otf", 0, 0, refused, {"u"}, 0)) {
    EXPECT_EQ(c.glyphs, int(refused.size()));
    EXPECT_EQ(c.off + c.laid, 0) << "a wrong union reported as success";
  }

  // Refused, the glyph and its copy stay as they were.
  FtGlyphSource source;
  ASSERT_TRUE(source.open(quilltest::requireFont("LinLibertine_I.otf"), 0)) << source.error();
  int gid = 0;
  while (gid < source.glyphCount() && source.glyphName(unsigned(gid)) != "uni24C6") ++gid;
  KxbPtr b;
  ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
  const int n = b->point_count;
  std::vector<int16_t> l(b->labels, b->labels + n);
  std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
  const float dx = std::round(0.31f * (*std::max_element(x.begin(), x.end()) - *std::min_element(x.begin(), x.end())));
  for (int i = 0; i < n; ++i) l.push_back(l[size_t(i)]), x.push_back(x[size_t(i)] + dx), y.push_back(y[size_t(i)]);
  ASSERT_EQ(kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()), 0);
  std::vector<int32_t> all(size_t(std::count(l.begin(), l.end(), int16_t(KXB_START))), 1);
  kxb_set_selection(b.get(), all.data(), KXB_SELECT_CONTOURS);
  if (kxb_hidden_lines_tool(b.get(), 3) != 0) {
    EXPECT_EQ(std::vector<float>(b->x, b->x + b->point_count), x);
    EXPECT_EQ(std::vector<float>(b->y, b->y + b->point_count), y);
  }
}

// A figure eight drawn as one contour crossing itself: its lobes run
// opposite ways and both are filled. United with its shifted copy it was
// refused (status 1), and offset, the lobe turned inside out was shrunk
// where it should grow and lost.
TEST(OutlineOpsFonts, ContourCrossingItselfIsCutIntoItsLoops) {
  expectAgreement(fixtureFont(), {"eight"}, {"h", "u", "20", "-20", "60", "-60"});
}

// A glyph whose bowls meet at a narrow neck, offset outward by more than
// half the neck: the offset of its outer contour crosses itself at three
// places, and the pieces cut apart at one still cross; the lower bowl was
// lost.
TEST(OutlineOpsFonts, OffsetAcrossANarrowNeckKeepsBothBowls) {
  expectAgreement("NotoSansMalayalam-Regular.ttf", {"malamlym"}, {"60"});
}

// A ring whose counter the backslash of the sign divides, with a letter
// laid over both: the letter runs the way of the ring and is a shape of its
// own, not a counter, and the ring keeps its counters alone and united
// with its shifted copy (they were filled).
TEST(OutlineOpsFonts, RingWithALetterLaidOverItKeepsItsCounters) {
  expectAgreement("NotoSansSymbols-Regular.ttf", {"J.001_enccirclebackslashcomb", "Q.001_enccirclebackslashcomb"},
                  {"h", "u"});
}

// A W with diacritics offset outward: the inner corners of the W fill in,
// and both halves of it stay (a glyph of this shape lost its left half).
TEST(OutlineOpsFonts, WWithDiacriticsOffsetOutwardKeepsBothHalves) {
  expectAgreement("DejaVuSans.ttf", {"Wdieresis"}, {"20", "60"});
  expectAgreement("LiberationSerif-Italic.ttf", {"Wdieresis"}, {"20", "60"});
}

// Letters laid over a ring divided by a backslash, offset both ways: the
// contours that overlap are united first ("remove overlaps"), so no letter
// is offset as a hole of the ring (they were 25 to 130 % off).
TEST(OutlineOpsFonts, ContoursLaidOverOneAnotherAreOffsetAsTheirUnion) {
  expectAgreement("NotoSansSymbols-Regular.ttf",
                  {"O.001_enccirclebackslashcomb", "D.001_enccirclebackslashcomb", "W.001_enccirclebackslashcomb",
                   "Q.001_enccirclebackslashcomb"},
                  {"20", "-20", "60", "-60"});
}

// A cedilla drawn against the foot of a T: its top edge lies along the
// stem's bottom edge, and the two contours neither cross nor overlap.
// Shrunk, the joined shape keeps a thin wedge from the stem into the
// cedilla; each contour was shrunk on its own, and the cedilla came away
// from the stem as a ring of its own.
TEST(OutlineOpsFonts, ContoursRunningAlongEachOtherAreShrunkAsOne) {
  expectAgreement("DejaVuSans.ttf", {"Tcommaaccent"}, {"-20"});
}

// Large glyphs united with their shifted copies: a shade glyph of 84
// contours (168 did not fit the directory the union was handed), and a
// ligature of 744 points (its working outline did not fit the union's
// 10,000 points); both ended with status 1.
TEST(OutlineOpsFonts, LargeGlyphsUniteWithTheirCopies) {
  expectAgreement("LiberationSerif-Italic.ttf", {"shade"}, {"u"});
  expectAgreement("NotoSansArabic-Regular.ttf", {"uniFDFD"}, {"u"});
}

// A shade glyph (a checkerboard of squares touching at their corners) and
// a CJK glyph united with their shifted copies: where two contours meet at
// a point on a third, their contact zones overlapped along it, and the
// trace ended with status 1.
TEST(OutlineOpsFonts, ContoursMeetingOnAnotherUniteWithTheirCopies) {
  expectAgreement("DejaVuSans.ttf", {"shade"}, {"u"});
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid30052"}, {"u"});
}

// Glyphs whose contours all run one way, united with their shifted copies:
// a part of the one lies in a part of the other, clear of its edges (a
// horizontal ray of a sun in the disk of the other sun, 11 and 28 units
// from its edge; the dagesh of a shin in a stroke of the other shin, a
// quarter of a unit from it; dots and strokes of CJK glyphs in strokes of
// their copies). Taken as counters by their nesting, they were left as holes
// (shapely's union has none there).
TEST(OutlineOpsFonts, PartOfOneCopyLyingInTheOtherStaysFilled) {
  expectAgreement("DejaVuSans.ttf", {"uni2600", "uniFB2C", "uniFB2D"}, {"u"});
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid01278", "cid60223"}, {"u"});
}

// CJK glyphs united with their shifted copies where the result of the
// earlier passes touches itself at a point on an edge of the next part: the
// two stretches of that contour along the edge each had a zone reaching
// past the point, so the zones of one contour pair overlapped, and the
// trace ended with status 1.
TEST(OutlineOpsFonts, ContourTouchingItselfOnAnotherUnitesWithItsCopy) {
  expectAgreement("NotoSansCJK-Regular.ttc",
                  {"cid01968", "cid10840", "cid12309", "cid15443", "cid43027", "cid43093", "cid45781", "cid60188"},
                  {"u"});
}

// Counters that meet their outer contour or each other at a corner: a CJK
// counter drawn under a bar with a corner on the bar's, and a circled
// syllable whose ring has two counters meeting at the end of a stroke. A
// counter meeting another contour was made a shape of its own and filled,
// alone and with the shifted copy (the circled syllable's counter with the
// letters in it). A counter of one copy running along an edge of the other
// copy's outer contour is not held by it (the pass refused cid45920 so).
TEST(OutlineOpsFonts, CountersMeetingAtACornerStay) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid20300", "cid02025", "cid45920"}, {"h", "u"});
}

// Strokes thinner than twice an inward offset: the offsets of their two
// sides cross over and nothing is left of them (a ring ran along the middle
// of the stroke). A glyph of twelve lobes with near cusps between them no
// longer fails: the pieces kept over one another left no order of nesting.
TEST(OutlineOpsFonts, StrokesThinnerThanTwiceAnInwardOffsetLeaveNoRing) {
  expectAgreement("DejaVuSans.ttf", {"uni028A"}, {"-60"});
  const auto counts = sweep("DejaVuSans.ttf", 0, 0, {"uni2725"}, {"-60"});
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].second.glyphs, 1);
  EXPECT_EQ(counts[0].second.refused, 0);
}

// CJK glyphs of strokes thinner than twice an inward offset, a diagonal
// stroke leaving a bar at an acute notch: the offsets of the strokes' far
// sides cross over beside the notch and close a small loop that runs the
// outline's way, in the notch between the strokes, outside the glyph; no
// other piece lay round it, and it stayed as a ring (shapely's result is
// empty).
TEST(OutlineOpsFonts, LoopClosedInANotchByStrokesShrunkAwayGoes) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid36700", "cid40567"}, {"-60"});
}

// CJK glyphs shrunk away round a counter beside a notch: a mitre spike of
// the contour's offset reached across the offset of the notch's edges, and
// the loop between them was cut as one an inner corner leaves, which took
// those edges away; the piece of the offset that they had bounded stood
// over the notch, and beside the grown counter a remnant of it stayed
// (shapely's result is empty).
TEST(OutlineOpsFonts, LoopThatTheContourRunsThroughIsNotCutAway) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid12970", "cid15783", "cid42192"}, {"-60"});
}

// Glyphs grown by 60 per 1000 em where a slot between two strokes closes.
// The square mitre of a bar's corner at the slot's mouth reaches past the
// offset of the stroke across the mouth; the loop the closing slot leaves
// was cut at its crossing with the bar's offset, which took that part of
// the mitre with it: a pocket of 40 square units stayed open between the
// grown strokes of one CJK glyph, one of 3,860 over a bar of another.
// Holding such a loop back goes wrong elsewhere, and these stay whole: the
// zero-width joiner of the Arabic face (an arrowhead of strokes 36 units
// thick on a stem), where a wider loop round the held one was cut in its
// place and took the stem; a double arrow crossed by two bars, whose
// pieces overlap along the line of the bars' grown ends and lost an
// arrowhead (a quarter of the glyph); an arrow over a small counter, and a
// CJK glyph whose counter of 250 square units lies beside a held loop,
// which the splitting took to be covered twice and dropped.
TEST(OutlineOpsFonts, MitreBesideAClosingSlotIsKept) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid03222", "cid14969", "cid09061"}, {"60"});
  expectAgreement("NotoSansArabic-Regular.ttf", {"uni200D"}, {"60"});
  expectAgreement("DejaVuSans.ttf", {"uni21FC", "uni20E1"}, {"60"});
}

// CJK glyphs shrunk by 20 per 1000 em, each losing a ring to a cut that did
// not go through. A notch of 43 degrees between two curved legs, under a
// bar: by the curves' end tangents its mitre reaches through the bar and
// parts the legs. The outline turns there by 137 degrees, by the working
// splines' estimates by 133: neither of the joins that follow the curves'
// tangents (past 135 degrees, and short of it) took the corner, and its
// mitre came 5 units short, leaving a bridge 2 units thick. A crack of 2.4
// degrees beside a bar: its mitre spike, 950 units long, runs back through
// the bar and cuts it in two; the spike is a loop of its own running the
// other way, and its long sides passed through the bar between the points
// tried along them, so it was not cut from the bar.
TEST(OutlineOpsFonts, CutsThroughAStrokeKeepItsPartsApart) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid12015", "cid31239"}, {"-20"});
}

// A CJK glyph whose top stroke is exactly twice an inward offset thick:
// the stroke's offset sides meet, and the outer contour runs out along its
// own edge and back; the removal of overlaps ended with status 1.
TEST(OutlineOpsFonts, StrokeExactlyTwiceAnInwardOffsetLeavesNoSpur) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid35467"}, {"-20"});
}

// A CJK glyph (a place-of-interest sign: four loops round a middle square,
// every stroke 40 units thick) shrunk by 20 per 1000 em: the holes, grown,
// unite into one contour pinched at the four corners of the square, and
// the shrunk outline less that contour ended with status 1. What is left
// is four crescents a fraction of a unit thick, where the loops are a
// little thicker than 40 (about 100 square units in all, of the glyph's
// 188,000): their area moves by several per cent with the curve fit, so
// only the refusal is checked.
TEST(OutlineOpsFonts, ContourPinchedAtTheCornersOfASquareIsShrunk) {
  const auto counts = sweep("NotoSansCJK-Regular.ttc", 0, 0, {"cid00896"}, {"-20"});
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].second.glyphs, 1);
  EXPECT_EQ(counts[0].second.refused, 0);
}

// A CJK glyph grown by 60 per 1000 em: a smooth run of the offset turns
// back on itself at two of its points a unit apart, and the boolean engine
// draws the run's chords there as lines, the last crossing the first; the
// removal of overlaps ended with status 1.
TEST(OutlineOpsFonts, SmoothRunTurningBackOnItselfIsUnited) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid04140"}, {"60"});
}

// Flat curves grown by 60 per 1000 em: the biarcs of their offsets have
// radii over 100,000 units, and the boolean engine that removes the
// overlaps drew each as its chord, up to two units inside the curve. The
// grown curve of a parenthesis lies a unit or two from the grown five
// beside it, and the chord closed that gap, leaving a counter shapely does
// not have; the needle a mitre leaves beside such a curve in a CJK glyph
// crossed the chord, and the removal ended with status 1. Grown by 20, two
// CJK glyphs lost a counter where the grown corner of a stroke crossed such
// a chord 12 units inside the curve it stood for.
TEST(OutlineOpsFonts, FlatCurvesAreFollowedWhereOverlapsAreRemoved) {
  expectAgreement("NotoSansSymbols-Regular.ttf", {"uni2482"}, {"60"});
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid38175"}, {"60"});
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid23375", "cid38885"}, {"20"});
}

// Glyphs whose strokes stand closer than twice an outward offset: the
// growth closes the gap between them and the counter behind it stays (its
// loop was cut away as if an inner corner had left it).
TEST(OutlineOpsFonts, GrowthThatClosesAGapKeepsTheCounter) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"#7380", "#29192"}, {"20"});
}

// A crack: the outline turns back on itself at the end of a curve, its two
// sides less than two degrees apart. Growing, it was taken for a spike and
// grew a mitre hundreds of em long (the result 66 times the glyph's area);
// shrinking, it stays a spike into the ground.
TEST(OutlineOpsFonts, CrackAtTheEndOfACurveIsClosedNotSpiked) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"#49016"}, {"20", "-20", "60", "-60"});
}

// Cracks whose two sides cross just short of the tip, four degrees apart
// there: the curves' end tangents turn the contour the way a spike turns,
// and the crack grew a mitre 1,700 units long that cut the glyph's pieces
// apart (the left half of a CJK glyph lost, 9 % of its ground; another
// grew 7 % too much). Seen from the tip as far out as the offset reaches,
// the sides enclose the crack.
TEST(OutlineOpsFonts, CrackWhoseSidesCrossAtItsTipIsClosedNotSpiked) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid31480", "cid19927"}, {"60"});
}

// Mitres of growing contours beside curves: their arms were drawn as part
// of the curve's offset and bowed off their straight lines by up to ten
// units where the curve bends near its end, leaving a pocket of 248 square
// units in a counter the growth closes (cid43039) and losing 12 % of the
// ground of another CJK glyph. A shrinking contour keeps its arms as they
// were: straightened, the arms beside the hamza of the Arabic letters
// parted its remnant in two.
TEST(OutlineOpsFonts, MitreArmsBesideCurvesAreStraight) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid43039", "cid40899"}, {"60"});
  expectAgreement("DejaVuSans.ttf", {"uni0654"}, {"-20"});
}

// A diagonal stroke that meets a box at the box's corner, shrunk: the
// mitres of the two notches beside the corner run along the offsets of the
// stroke's sides, which the contour passes twice, and close a loop turned
// inside out between them. Where the two passes only touch, the splitting
// found no crossing to cut, and the loop hung on the stroke's piece as a
// triangle across the notch where the shrunk glyph has nothing (cid22849,
// 2.5 % of the area; beside a curved stroke, cid41246; inside the join of
// a stroke and a box, cid41930).
TEST(OutlineOpsFonts, LoopHangingOnATouchIsCutAway) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid22849", "cid41246", "cid41930"}, {"-20"});
}

// A counter whose outline starts with a spur of no width (it runs a unit
// back along the edge it came by): shrunk hard, the glyph goes, but the
// spur was mitred as a spike turning back by under two degrees, its mitre
// thousands of units long, and a triangle of 200 square units stayed where
// shapely's result is empty; at -20 the glyph was 0.4 % too large.
TEST(OutlineOpsFonts, SpurOfNoWidthIsNotMitred) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid36578"}, {"-20", "-60"});
}

// A box whose shrunk piece runs, along a curve drawn with many points, into
// a small loop turned inside out beside it: by the count of its points the
// piece lay inside that loop, which cancelled it, and the whole box was
// lost (CJK cid18220 at -20, 41 % of the area; cid19540, 36 %).
TEST(OutlineOpsFonts, PieceReachingIntoALoopTurnedInsideOutStays) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid18220", "cid19540"}, {"-20"});
}

// A counter of few points, grown: the loop search round a zigzag at one of
// its corners reached round the counter to a crossing on its far side and
// cut all but that crossing's tiny loop away, and the counter was filled
// (CJK cid62891 and cid40438 at -20, 16 % of the area).
TEST(OutlineOpsFonts, CounterOfFewPointsKeepsItsGrowth) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid62891", "cid40438"}, {"-20"});
}

// A hairline needle of the outline, grown (in CJK cid55260 a curve that
// runs back along a straight edge a third of a unit from it, the two within
// a degree of each other): it was mitred like a spike of that angle, and
// the glyph grew an antenna thousands of units long (cid55260 at +20, 12 %
// of the area; cid09176 at +60, 20 %).
TEST(OutlineOpsFonts, HairlineNeedleIsBevelled) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid55260", "cid09176"}, {"20", "60"});
}

// A roof stroke with a slot at either end, shrunk: the stroke is thinner
// than twice the offset, and the shrunk outline closes off both slots as
// cavities of one piece. Only the first was cut from it, and a ring of
// some 7,600 square units was left where shapely's result is empty; a
// playing card shrunk hard kept the ground its second cavity cuts away,
// and two of its parts came out as one (a fifth too much ground). An
// alchemical sign and a raised capital of an italic face hold two cavities
// of one piece that overlap each other: cut in one go, they left a ring
// or failed.
TEST(OutlineOpsFonts, TwoCavitiesOfOnePieceAreBothCut) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid01286"}, {"-20"});
  // The card's shrunk result loses a remnant some 25 units wide beside its
  // cavities that the exact offset keeps: withheld, or (once the remnant
  // is kept) agreeing with shapely.
  for (const auto& [op, c] : sweep("DejaVuSans.ttf", 0, 0, {"u1F0D8"}, {"-60"})) {
    EXPECT_EQ(c.glyphs, 1) << op;
    EXPECT_EQ(c.off + c.laid + c.refused, 0) << op;
  }
  expectAgreement("NotoSansSymbols-Regular.ttf", {"u1F70E"}, {"-60"});
  expectAgreement("LiberationSerif-Italic.ttf", {"uni1D2F"}, {"-60"});
}

// Small round glyphs of a quadratic face shrunk: the offset curves were
// rebuilt as one quadratic each, which moved them by up to 4 units (3 and
// 5 % of the area of a hamza and a Lao vowel sign).
TEST(OutlineOpsFonts, OffsetCurvesOfAQuadraticFaceStayWhereTheOffsetPutThem) {
  expectAgreement("DejaVuSans.ttf", {"uni0654", "uni0ECD"}, {"-20"});
}

// Growth that closes a counter off beside an inner corner: the counter
// hangs as a lobe in the loop the corner leaves, and the loop was cut with
// it.
TEST(OutlineOpsFonts, CounterClosedBesideAnInnerCornerStays) {
  expectAgreement("NotoSansSymbols-Regular.ttf", {"u1F713", "u1F76E"}, {"60"});
}

// A hole drawn round a letter inside a frame: growing, the hole's offset
// is cut into a large piece and a mitre spike that sticks out of it along
// a shared edge; the spike piece was the widest and was kept alone, so the
// frame's ground was left where the hole had grown over it (shapely's
// result is empty).
TEST(OutlineOpsFonts, HoleGrowingOverItsFrameKeepsItsLargestPiece) {
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid35112"}, {"-60"});
}

// Pieces of a growing contour that cross once beside the point where they
// were cut apart pass through each other there too: they are joined and
// split again (a counter was lost, or a ring kept that shapely does not
// have). The piece of no area such a join can leave goes: kept, it cost
// the next contour its offset (a counter of the cup was filled).
TEST(OutlineOpsFonts, PiecesCrossingBesideTheirCutAreSplitAgain) {
  expectAgreement("NotoSansArabic-Regular.ttf", {"uniFDFD.001"}, {"60"});
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid29568"}, {"-20"});
  expectAgreement("NotoSansSymbols-Regular.ttf", {"u1F54F"}, {"60"});
}

// An arrowhead's acute corner beside the inner corner where its barb meets
// the shaft: growing, the corner's mitre spike and the inner corner's loop
// make one loop that crosses itself; it was cut whole and the spike went
// with it (the male, female and transgender signs lost 2 % of their area,
// and a counter between two arrowheads was filled).
TEST(OutlineOpsFonts, MitreSpikeBesideAnInnerCornerStays) {
  expectAgreement("NotoSansSymbols-Regular.ttf", {"uni26A6", "uni26A7"}, {"60"});
  expectAgreement("NotoSansCJK-Regular.ttc", {"cid16676"}, {"60"});
}

// Thin remnants between the bowls of combining marks shrunk: each ends at
// the mitre of the notch where the bowls meet, whose point the curves'
// estimated end tangents moved by units (the remnants came out 17 % too
// large).
TEST(OutlineOpsFonts, RemnantsBetweenBowlsEndAtTheMitreOfTheirNotch) {
  expectAgreement("LiberationSerif-Italic.ttf", {"uni033C", "uni035A"}, {"-20"});
}

// Corners beside curves that bend away from the side grown to: the mitres
// follow the curves' end tangents. Two arms grown by 60 per 1000 em meet
// over the notch between them (their mitres overlap by half a unit) and
// close a counter; a cusp between two curves 13 degrees apart, grown by
// 20, sends a spike 362 units long across the middle bar of a 3 and splits
// its counter.
TEST(OutlineOpsFonts, MitresBesideBendingCurvesFollowTheirEndTangents) {
  expectAgreement("DejaVuSans.ttf", {"uni0223"}, {"60"});
  expectAgreement("DejaVuSans.ttf", {"uni2778"}, {"20"});
}

// A hook a few units long at the end of a stroke, grown: the curve that
// leaves its tip starts back along the edge that arrives there, 11 degrees
// from it, and turns round within four units. Mitred along the tangents,
// the tip grew a needle ten offsets long (on a glyph of a Ming face, 22,839
// square units past the exact offset at 60 per 1000 em); the arms, seen
// from the tip as far out as the offset reaches, turn by less than a right
// angle, and the mitre is bevelled.
TEST(OutlineOpsFonts, MitrePastItsArmsIsBevelled) {
  // shapely's buffer mitres the hook along the curve's end tangent too; its
  // mitres bevelled where they reach past 2.6 offsets (a turn of 135
  // degrees, past which the bevelling mitre joins cut them) give the
  // ground the arms cover.
  expectAgreement(fixtureFont(), {"hook"}, {"20", "60"}, 2.6);
}

// A Ming glyph whose one contour passes within a third of a unit of itself
// (its counters open to the outside through slits), grown by 60 per 1000
// em: the offset crosses itself twice within five units, and cut apart
// there, the two large pieces that run the contour's way pass through each
// other at both cuts and cross nowhere else. They were not joined, and the
// larger alone was kept: the right half of the glyph was lost (23 % of
// the area). They exchange their runs between the two points instead.
// (The face is not among the test fonts every font sweep walks: its four
// faces of 27,000 glyphs each would lengthen them for nothing.)
TEST(OutlineOpsFonts, PiecesPassingThroughEachOtherAtTheirCutsKeepTheirGround) {
  const std::string ming = "/usr/share/fonts/truetype/arphic/uming.ttc";
  ASSERT_TRUE(std::filesystem::exists(ming)) << ming << " is not installed (run scripts/setup.sh)";
  expectAgreement(ming, {"u6B0C"}, {"60"});
}

// A glyph thinner than twice an inward offset leaves an empty outline, not
// a failure.
TEST(OutlineOpsFonts, InwardOffsetThatConsumesTheGlyphIsEmpty) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  if (font.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(font, 0)) << source.error();
  int gid = 0;
  while (gid < source.glyphCount() && source.glyphName(unsigned(gid)) != "quotesinglbase") ++gid;
  KxbPtr b;
  ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
  ASSERT_GT(b->point_count, 0);
  const double advance = b->advance_width;
  EXPECT_EQ(offset(b.get(), -0.06f * float(source.unitsPerEm())), 0);
  EXPECT_EQ(b->point_count, 0);
  EXPECT_EQ(b->advance_width, advance);
}

// The sweep over the six faces (300 glyphs with outlines each, or the whole
// face where it has fewer; every glyph with QUILL_FULL_SWEEPS=1). Every operation, the offsets both ways included,
// holds to 99.5 % of the glyphs of the six faces together, and no glyph
// whose contours are simple is refused.
// QUILL_SWEEP_FACE (part of a file name, or a path of a face of its own) and QUILL_SWEEP_OPS (operations
// separated by commas, as "20,-60") narrow the sweep to what is looked at;
// QUILL_SWEEP_LIMIT sets the sample of each face (3000 takes 2,979 glyphs
// of the CJK face); QUILL_SWEEP_SHARD (see `sweep`) a part of it.
// QUILL_SWEEP_PIECES=1 lists the pieces missing or extra of each case
// found off (=all: of every case); QUILL_KEEP_CASES=1 leaves the cases
// file (the results' points, one case a line) in the temporary folder.
TEST(OutlineOpsFonts, SixFacesAgreeWithShapely) {
  const char* limitText = std::getenv("QUILL_SWEEP_LIMIT");
  const size_t limit = limitText && std::atoi(limitText) > 0 ? size_t(std::atoi(limitText)) : 300;
  const std::vector<std::pair<std::string, int>> six = {
      {"DejaVuSans.ttf", 0},          {"LiberationSerif-Italic.ttf", 0}, {"NotoSansArabic-Regular.ttf", 0},
      {"NotoSansSymbols-Regular.ttf", 0}, {"NotoSansMalayalam-Regular.ttf", 0}, {"NotoSansCJK-Regular.ttc", 0}};
  const char* onlyFace = std::getenv("QUILL_SWEEP_FACE");
  // A path of its own ("/usr/share/fonts/.../face.ttc:2" for the third
  // face of a collection): that face alone, found or not among the six.
  std::vector<std::pair<std::string, int>> faces = six;
  if (onlyFace && *onlyFace == '/') {
    const std::string path = onlyFace;
    const size_t colon = path.rfind(':');
    faces = {colon == std::string::npos ? std::make_pair(path, 0)
                                        : std::make_pair(path.substr(0, colon), std::atoi(path.c_str() + colon + 1))};
    onlyFace = nullptr;
  }
  std::vector<std::string> ops = {"u", "h", "20", "-20", "60", "-60"};
  if (const char* only = std::getenv("QUILL_SWEEP_OPS"); only && *only) {
    ops.clear();
    std::stringstream list(only);
    for (std::string op; std::getline(list, op, ',');) ops.push_back(op);
  }
  // QUILL_SWEEP_NAMES (glyph names separated by commas, "#12" for glyph
  // 12): those glyphs in place of the sample.
  std::vector<std::string> names;
  if (const char* only = std::getenv("QUILL_SWEEP_NAMES"); only && *only) {
    std::stringstream list(only);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  }
  std::vector<std::pair<std::string, Counts>> all;
  // Each face's check runs while the tools work on the next face.
  std::optional<Check> pending;
  for (const auto& [file, index] : faces)
    if (!onlyFace || file.find(onlyFace) != std::string::npos) {
      std::optional<Check> next = startSweep(file, index, limit, names, ops);
      for (const auto& c : finishSweep(std::move(pending))) all.push_back(c);
      pending = std::move(next);
    }
  for (const auto& c : finishSweep(std::move(pending))) all.push_back(c);
  for (const std::string& op : ops) {
    Counts sum;
    for (const auto& [name, c] : all)
      if (name == op)
        sum.glyphs += c.glyphs, sum.off += c.off, sum.refused += c.refused, sum.laid += c.laid,
            sum.withheld += c.withheld;
    std::printf("all faces, %s: %d glyphs, %d off, %d refused, %d off whose contours overlap, %d withheld\n",
                op.c_str(), sum.glyphs, sum.off, sum.refused, sum.laid, sum.withheld);
    EXPECT_EQ(sum.refused, 0) << op;
    // An offset withheld because it would lose a piece is told to the user
    // and leaves the glyph; it stays rare (0.3 % of the glyphs, at least one
    // of slack).
    EXPECT_LE(sum.withheld, std::max(1, sum.glyphs * 3 / 1000)) << op;
    // 99.5 % of the glyphs, at least one glyph of slack for a small sample.
    // A glyph whose contours overlap one another counts like any other: the
    // share is of all glyphs; only a refusal is excused, and only where a
    // contour crosses itself.
    EXPECT_LE(sum.off + sum.laid, std::max(1, sum.glyphs / 200)) << op;
  }
}

// Small round remnants of a quadratic face shrunk hard (the eyes of smiling
// faces, 35 units across after -60): the offset curves came back as
// quadratics that all lay inside them, 1.5 % of the area short.
TEST(OutlineOpsFonts, SmallRoundRemnantsKeepTheirArea) {
  expectAgreement("DejaVuSans.ttf", {"smileface", "u1F600"}, {"-60"});
}

// A small round symbol of a quadratic face shrunk hard: the on-curve
// points between the rebuilt quadratics were dropped as implied when they
// lay within a whole unit of the midpoint of their controls, which moved
// the remnant's curves by half a unit (2.4 % of its area).
TEST(OutlineOpsFonts, RebuiltQuadraticsKeepTheirOnCurvePoints) {
  expectAgreement("NotoSansSymbols-Regular.ttf", {"u1F74E"}, {"-60"});
}

// A cusp where a tail leaves a loop, drawn as two on-curve points in one
// place: the segment of no length between them gave the cusp a made-up
// direction, and shrunk, its join left a wedge of the offset standing
// outside the glyph (shapely's result is empty at -60).
TEST(OutlineOpsFonts, CuspDrawnAsTwoPointsInOnePlaceIsJoinedOnce) {
  expectAgreement("NotoSansArabic-Regular.ttf", {"uni06AB"}, {"-20", "-60"});
}

// A dashed box of an invisible character (a rectangle 84 units wide at
// 2,048 units per em) shrunk to a stroke two units wide: the results came
// back on whole units of the 15,000-unit em, 0.14 font units, and the
// stroke 5 % too wide.
TEST(OutlineOpsFonts, StrokeShrunkToAUnitOrTwoKeepsItsWidth) {
  expectAgreement("LiberationSerif-Italic.ttf", {"uni200C", "house"}, {"-20"});
}

// The round dots of a Malayalam colon shrunk to remnants 4 units wide:
// their smooth points were offset along the estimated tangents of the
// working points, a fraction of a degree off, and the remnants' sides
// moved by a tenth of a unit (1.2 % of their area).
TEST(OutlineOpsFonts, SmoothPointsOfSmallDotsAreOffsetAlongTheirOwnNormals) {
  expectAgreement("NotoSansMalayalam-Regular.ttf", {"colon.mlym"}, {"-60"});
}

// Negative circled and squared letters whose B has a sliver of its own
// filling the notch between its bowls up to the notch's corner: the corner
// tangents were looked up by place alone, and the hole's corner there took
// the sliver's, which run the other way; shrunk, the corner's inner loop
// was joined on the wrong side and stayed as a wedge in the grown hole.
TEST(OutlineOpsFonts, ContoursMeetingAtACornerKeepTheirOwnTangents) {
  expectAgreement("NotoSansSymbols-Regular.ttf", {"u1F151", "uni24ED", "u1F18E"}, {"-20", "-60"});
}

// Negative circled letters of a serif italic (a disc with a letter cut out,
// in a square frame), with pieces inside cut-outs drawn the way of the
// cut-outs: hidden lines gave the frame's square filled and shrunk, they
// came back as a square with the disc and the letter lost.
TEST(OutlineOpsFonts, NegativeCircledLettersKeepTheirCutOuts) {
  expectAgreement("LinLibertine_I.otf", {"uni24C1", "uni24C3", "uni24C5", "uni24C7"}, {"h", "-20", "-60"});
}

// A cubic face's points at fractions of a unit: the tools get them from
// FreeType floored to whole units, and the check judges the result against
// the exact offset of that outline. Judged against the fractions, the
// remnant of a bar 42.2 units thick shrunk by 20 per 1000 em came out a
// unit too thick (it is 43 as loaded), a third of its area; so did the
// hairline remnants of circled digits and letters of a serif face.
TEST(OutlineOpsFonts, CubicPointsAreJudgedAsTheToolsGetThem) {
  expectAgreement(fixtureFont(), {"hairbar"}, {"-20"});
  expectAgreement("LinLibertine_R.otf", {"uni2466"}, {"-20"});
}

// A V whose right stroke has an outer side drawn as one nearly straight
// curve that bends both ways, shrunk to a remnant 17 units thick: the
// conversion to curve points gave the curve one point, at its inflection,
// and the arcs through it stray from the curve by two units; the remnant's
// side followed the arcs (4 % too much ground on a circled V).
TEST(OutlineOpsFonts, NearlyStraightCurveBendingBothWaysIsFollowed) {
  expectAgreement(fixtureFont(), {"vee"}, {"-20", "-60", "20", "60"});
  expectAgreement("LinBiolinum_R.otf", {"uni24CB"}, {"-20"});
}

// The stem of an f shrunk to a remnant 9 units thick, whose right side runs
// on into a long, slowly turning curve: where the remnant's two sides cross
// at its tip, the arc beside the crossing ended at the joint of two arcs,
// which is no point of the outline; the cut dropped it, and the side came
// back as a straight chord sixty units long, a unit off the curve.
TEST(OutlineOpsFonts, ArcCutAtACrossingKeepsItsCurve) {
  expectAgreement(fixtureFont(), {"fstem"}, {"-20", "-60", "20", "60"});
  expectAgreement("LinLibertine_R.otf", {"uni24D5"}, {"-20"});
}

// A sloping edge of a CJK stroke whose curve ends at a corner with its
// control a unit past the corner (the curve turns round within a fortieth
// of a unit) while the next curve leaves the way the edge ran, grown: the
// mitre along the curve's end tangent is a needle ten offsets long, which
// at +20 per 1000 em reaches past its arms and is bevelled. The offset
// point on the hook's side lay inside the stroke, and the bevel from it
// left a wedge of the grown band uncovered; the offset check withheld the
// result (two glyphs of a Ming face). (shapely's buffer keeps the needle;
// bevelled past 2.6 offsets at +20, as the tool's, the two agree.)
TEST(OutlineOpsFonts, BevelBesideAHookAHairLongKeepsTheGrownBand) {
  expectAgreement(quadFixtureFont(), {"hookedslope"}, {"20"}, 2.6);
  expectAgreement(quadFixtureFont(), {"hookedslope"}, {"60", "-20", "-60"});
  const std::string ming = "/usr/share/fonts/truetype/arphic/uming.ttc";
  ASSERT_TRUE(std::filesystem::exists(ming)) << ming << " is not installed (run scripts/setup.sh)";
  expectAgreement(ming, {"u21075", "u231F9"}, {"20"});
  expectAgreement(ming, {"u231F9"}, {"60"});
}

}  // namespace outlineops_fonts_test
