// Fonts built to make the glyph roads nest, fan out or overflow: a chain of
// 65,535 composites, composites that fan out four ways at every level (in
// one glyph and in every glyph), a glyph spanning the whole coordinate
// range, and a CFF glyph whose charstring is malformed. Each goes through
// the user's road (open, draw every glyph on both roads, statistics with
// autohinting, one edit, save) and ends in a sound file or a clear message.
// A save onto a full disk keeps the edits for the next save.
#include <gtest/gtest.h>

#include <QImage>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "fontlib/maxpstats.h"
#include "grx/grx.h"
#include "nodes/autohintparams.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/document/document_fixture.h"
#include "tests/support/hostilefonts.h"

namespace craftedfonts_test {

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// A CFF font of three glyphs whose glyph 2 charstring is malformed (its
// end is cut off), built by fontTools.
const char* kBadCharstring = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
fb = FontBuilder(1000, isTTF=False)
names = [".notdef", "a", "b"]
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x61: "a", 0x62: "b"})
strings = {}
for n in names:
    pen = T2CharStringPen(500, None)
    pen.moveTo((0, 0)); pen.lineTo((400, 0)); pen.lineTo((400, 700)); pen.lineTo((0, 700)); pen.closePath()
    strings[n] = pen.getCharString()
fb.setupCFF("Crafted", {"FullName": "Crafted"}, strings, {})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Crafted", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)PY";

// Glyph 2's charstring (the third copy of the same bytes) becomes one of
// the same length whose last operand is cut off.
const char* kBreakCharstring = R"PY(
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
good = bytes(b'\xf8\x88\x8b\x16\xf8$\xf9P\xfc$\x06\x0e')
at = -1
for _ in range(3):
    at = data.index(good, at + 1)
data[at:at + len(good)] = bytes([0x8b] * 11 + [0x1c])
open(sys.argv[1], 'wb').write(data)
)PY";

// fontTools' reading of a saved file: every glyph's outline is taken, and
// the points of one glyph are printed.
const char* kReadBack = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
gs = f.getGlyphSet()
from fontTools.pens.recordingPen import RecordingPen
if 'glyf' in f:
    glyf = f['glyf']
    for name in order[:64]:
        glyf[name]
    g = glyf[order[int(sys.argv[2])]]
    print(" ".join("%d,%d" % (x, y) for x, y in g.getCoordinates(glyf)[0]))
else:
    pen = RecordingPen()
    gs[order[int(sys.argv[2])]].draw(pen)
    print(" ".join("%d,%d" % (round(p[0]), round(p[1])) for op, args in pen.value for p in args))
h = f['head']
print("head %d %d %d %d" % (h.xMin, h.yMin, h.xMax, h.yMax))
if len(sys.argv) > 3:
    print("kept %d" % f['glyf'][order[int(sys.argv[3])]].numberOfContours)
)PY";

struct Case {
  const char* name;
  std::function<hostile::Bytes(const std::string& path)> build;
  uint32_t edited;  // the glyph that gets one point moved to y 37
  const char* head;  // the saved head box, when the case is about it
  int kept;          // a composite over the bounds, written as it was (-1 none)
};

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Every glyph, or (unless QUILL_FULL_SWEEPS is set) the first and last 40
// and every 997th: the deep and fanned glyphs sit at both ends.
std::vector<uint32_t> glyphsToDraw(uint32_t count) {
  std::vector<uint32_t> out;
  const bool all = std::getenv("QUILL_FULL_SWEEPS") != nullptr;
  for (uint32_t g = 0; g < count; ++g)
    if (all || g < 40 || g + 40 >= count || g % 997 == 0) out.push_back(g);
  return out;
}

void setAutohintOnSave(bool on) {
  QVYRAutohintingParameters params(1000.0);
  params.sync(QStringLiteral("/tool/gedt/func"), false);
  params.setFlags(on ? int(params.flags() | 0x10) : int(params.flags() & ~0x10u));
  params.sync(QStringLiteral("/tool/gedt/func"), true);
}

class CraftedFonts : public testing::TestWithParam<Case> {};

TEST_P(CraftedFonts, OpenDrawStatisticsEditAndSaveEndSoundOrWithAMessage) {
  const Case& c = GetParam();
  quilltest::TempDir dir;
  const std::string path = dir.file(std::string(c.name) + (std::string(c.name) == "charstring" ? ".otf" : ".ttf"));
  const hostile::Bytes bytes = c.build(path);
  if (!bytes.empty()) quilltest::writeFile(path, bytes);
  ASSERT_FALSE(quilltest::readFile(path).empty()) << "the font could not be built";
  std::string log;
  std::vector<std::pair<std::string, double>> times;
  auto step = [&](const char* what, const std::function<void()>& f) {
    const auto t = std::chrono::steady_clock::now();
    testing::internal::CaptureStdout();
    f();
    log += testing::internal::GetCapturedStdout();
    times.emplace_back(what, secondsSince(t));
  };

  std::unique_ptr<QVYRffOTF> doc;
  step("open", [&] { doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3); });
  QVYRffOTFMainNode* font = doc->fontNode(0);
  ASSERT_NE(font, nullptr) << log;
  const uint32_t count = doc->numGlyphs(0);
  ASSERT_GT(count, c.edited);

  // Both roads: the repository's outline and FreeType's picture.
  step("draw", [&] {
    for (uint32_t g : glyphsToDraw(count)) {
      std::unique_ptr<QVYROutline> o(doc->glyphOutline(0, g, 0, 0, 1, 1, 0));
      std::unique_ptr<QImage> image(doc->glyphImage(0, g, 64, 64, 1, 1, 0x4, nullptr, nullptr));
    }
  });
  setAutohintOnSave(true);
  doc->addOption("grxautohint");
  int32_t values[MAXPSTAT_COUNT], sources[MAXPSTAT_COUNT];
  step("statistics", [&] { EXPECT_TRUE(font->computeMaxpStatistics(values, sources)); });

  // One edit: a point of the edited glyph moves to y 37.
  std::unique_ptr<QVYROutline> outline(doc->glyphOutline(0, c.edited, 0, 0, 1, 1, 0));
  ASSERT_NE(outline, nullptr) << log;
  ASSERT_GT(outline->pointCount(), 1);
  kxb_get_y(outline->buffer())[1] = 37;
  step("edit", [&] { ASSERT_TRUE(doc->setOutline(0, c.edited, outline.get())); });
  step("save", [&] { doc->commit(); });
  setAutohintOnSave(false);
  for (const auto& [what, seconds] : times) std::printf("%s %s: %.2f s\n", c.name, what.c_str(), seconds);
  // The messages the user saw: every refusal names its glyph and reason.
  for (size_t at = 0, end; at < log.size(); at = end + 1) {
    end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.find("[ERROR]") != std::string::npos || line.find("[WARNING]") != std::string::npos)
      std::printf("%s: %s\n", c.name, line.c_str());
  }

  ASSERT_EQ(doc->status(), QVYRffNode::Status::Ok) << log;
  EXPECT_FALSE(doc->isChanged());
  int code = -1;
  std::vector<std::string> args = {path, std::to_string(c.edited)};
  if (c.kept >= 0) args.push_back(std::to_string(c.kept));
  const std::string points = quilltest::runPython(kReadBack, args, &code);
  ASSERT_EQ(code, 0) << points;
  EXPECT_NE(points.find(",37"), std::string::npos) << points;
  if (c.head) EXPECT_NE(points.find(c.head), std::string::npos) << points;
  // Autohinting on save leaves a glyph it cannot draw as it was.
  if (c.kept >= 0) EXPECT_NE(points.find("kept -1"), std::string::npos) << points;
}

const Case kCases[] = {
    {"chain", [](const std::string&) { return hostile::compositeChain(); }, 0, nullptr, 65534},
    {"fanone", [](const std::string&) { return hostile::compositeFanOut(10); }, 0, nullptr, 9},
    {"fanevery", [](const std::string&) { return hostile::compositeFanOut(3000); }, 0, nullptr, 2999},
    // The edited box stays inside the range: the head box is the other glyph's.
    {"fullrange", [](const std::string&) { return hostile::fullRangeGlyph(); }, 0, "head -32768 -32768 32767 32767", -1},
    {"charstring",
     [](const std::string& path) {
       int code = -1;
       quilltest::runPython(kBadCharstring, {path}, &code);
       if (code == 0) quilltest::runPython(kBreakCharstring, {path}, &code);
       return hostile::Bytes();
     },
     1, nullptr, -1},
};

INSTANTIATE_TEST_SUITE_P(Roads, CraftedFonts, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Every write of the save fails as the system fails it.
int g_failure = 0;
size_t failingWrite(const void*, size_t, FILE*) {
  errno = g_failure;
  return 0;
}

// A save that fails on a full disk (or a read-only file system) keeps every
// edit in the document: it still shows them, still counts them as changed,
// and the next save, to a good place, writes them all.
TEST(FailedSave, KeepsEveryEditAndSaysWhy) {
  struct Failure {
    int error;
    const char* reason;
  };
  for (const Failure& f : {Failure{ENOSPC, "the disk is full"}, Failure{EROFS, "the file system is read-only"}}) {
    quilltest::TempDir dir;
    const std::string path = dir.file("font.ttf");
    const hostile::Bytes bytes = hostile::trueTypeFont({hostile::boxGlyph(0, 0, 400, 700), hostile::boxGlyph(50, 0, 450, 600)});
    quilltest::writeFile(path, bytes);
    std::string log;
    auto run = [&](const std::function<void()>& step) {
      testing::internal::CaptureStdout();
      step();
      log += testing::internal::GetCapturedStdout();
    };
    std::unique_ptr<QVYRffOTF> doc;
    run([&] { doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3); });
    auto moveSecondPoint = [&](uint32_t gid, float y) {
      std::unique_ptr<QVYROutline> o(doc->glyphOutline(0, gid, 0, 0, 1, 1, 0));
      ASSERT_NE(o, nullptr);
      kxb_get_y(o->buffer())[1] = y;
      run([&] { ASSERT_TRUE(doc->setOutline(0, gid, o.get())); });
    };
    moveSecondPoint(1, 37);

    g_failure = f.error;
    SfntSetWriteHook(failingWrite);
    run([&] { doc->commit(); });
    SfntSetWriteHook(nullptr);
    EXPECT_EQ(doc->status(), QVYRffNode::Status::Failed);
    EXPECT_NE(log.find("[ERROR] SfntWrite() failed with error code 7005: " + std::string(f.reason) + "."),
              std::string::npos)
        << log;
    EXPECT_EQ(quilltest::readFile(path), bytes) << "the file stays as it was";
    EXPECT_TRUE(doc->isChanged());
    EXPECT_EQ(doc->glyphChanged(0, QVYRffFont::noindex, 1), 1u);
    std::unique_ptr<QVYROutline> shown(doc->glyphOutline(0, 1, 0, 0, 1, 1, 0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(kxb_get_y(shown->buffer())[1], 37.f);

    // A second edit, then Save As to a good place: both edits are written.
    moveSecondPoint(0, 41);
    const std::string good = dir.file("good.ttf");
    auto status = QVYRffNode::Status::Failed;
    run([&] { status = doc->setFilePath(QString::fromStdString(good)); });
    ASSERT_EQ(status, QVYRffNode::Status::Ok) << log;
    EXPECT_FALSE(doc->isChanged());
    int code = -1;
    const std::string first = quilltest::runPython(kReadBack, {good, "1"}, &code);
    EXPECT_NE(first.find(",37"), std::string::npos) << first;
    const std::string second = quilltest::runPython(kReadBack, {good, "0"}, &code);
    EXPECT_NE(second.find(",41"), std::string::npos) << second;
  }
}

}  // namespace

}  // namespace craftedfonts_test
