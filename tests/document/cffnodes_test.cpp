// The 'CFF ' table's dictionary nodes and glyph and encoding lists on real
// fonts against fontTools and tx: values shown, edits saved, FD choices
// written, glyph ranges, refused renames.
#include <QFile>

#include <algorithm>
#include <sstream>

#include "document/cffnodes.h"
#include "document/grxnodes.h"
#include "grx/grx.h"
#include "hinting/install.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "nodes/value.h"
#include "nodes/xnode.h"
#include "tests/document/document_fixture.h"
#include "tests/document/fontdoc.h"

namespace cffnodes_test {

namespace {

using doctest::captured;
using doctest::python;

// Checks the dictionaries, glyph list and encoding list of the CFF table against what fontTools
// and tx read from the same fonts. Doc opens a font, values are read by path or from a list's
// selected row, and edits become visible to Python after commit(), when a script reads the file
// again. Both sides are brought to the same text, with numbers printed as "%g", and compared as
// strings. arrayOf() and ourFds() walk their lists with selectRow(), so they leave the last row
// selected.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);
// The comma expression runs hinting_install() while static objects are set up, so it is done
// before a test body starts; the constant just gives the call a place to stand.
const bool kEncoder = (hinting_install(), true);

// A fixed system path, used both by the node tree and by the Python scripts; the test that needs
// it is skipped when the file is absent.
const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Adds a quiet read to the shared font document: what the lookup prints to stdout is swallowed, so
// it does not clutter the test log.
struct Doc : quilltest::FontDoc {
  using FontDoc::FontDoc;
  // GoogleTest allows one stdout capture at a time, so text() must not be called while another
  // capture is open.
  QString text(const char* p, uint32_t face = 0) {
    testing::internal::CaptureStdout();
    const QString t = font(face)->valueText(p);
    testing::internal::GetCapturedStdout();
    return t;
  }
};

// A float array's rows as "%g" numbers joined by blanks.
std::string arrayOf(QVYRffList* list) {
  // A null list gives an empty string, so a missing array shows up as a failed comparison and not
  // as a crash. A font matrix comes out as "0.001 0 0 0.001 0 0", the same form that the Python
  // side prints.
  std::string out;
  for (int r = 0; list && r < list->count(); ++r) {
    list->selectRow(r);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", list->valueDouble("Value"));
    out += (out.empty() ? "" : " ") + std::string(buf);
  }
  return out;
}

// fontTools' values of the first font dictionary of a name-keyed CFF.
const char* kTopScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.encodings.StandardEncoding import StandardEncoding
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1])
t = f['CFF '].cff.topDictIndex[0]
p = t.Private
g = lambda v: ' '.join('%g' % x for x in v)
print(t.Notice)
print(t.FullName, '|', t.FamilyName, '|', t.Weight, '|', '%g' % t.ItalicAngle, '|', g(t.FontBBox))
print(g(t.FontMatrix))
print(g(p.BlueValues), '|', g(p.StemSnapH), '|', '%g' % p.BlueScale, '|', '%g' % p.StdVW)
print(t.charset[5])
names = set(t.charset)
enc = t.Encoding
if enc == 'StandardEncoding': enc = StandardEncoding
print(' '.join(n if n in names else '.notdef' for n in enc))
pen = RecordingPen()
f.getGlyphSet()[t.charset[int(sys.argv[2])]].draw(pen)
print(pen.value)
)PY";

TEST(CffDictionaries, LatinModernShowsAndSavesItsTopAndPrivateValues) {
  const std::string lm = quilltest::requireFont("lmroman10-regular.otf");
  Doc d(lm);
  // The script prints seven lines in a fixed order: notice, names, matrix, private values, name of
  // glyph 5, encoding, and the outline of glyph 36. Six are read now; the stream stays open at the
  // outline, which is compared after the save. A notice with a line break would shift the lines
  // after it.
  const std::string before = python(kTopScript, {d.path, "36"});
  std::istringstream in(before);
  std::string notice, names, matrix, privates, glyph5, encoding;
  std::getline(in, notice);
  std::getline(in, names);
  std::getline(in, matrix);
  std::getline(in, privates);
  std::getline(in, glyph5);
  std::getline(in, encoding);

  EXPECT_EQ(d.text("CFF /FontInfo/Notice").toStdString(), notice);
  char ours[512];
  // The blanks and bars copy what Python's print() puts between its arguments, so the two lines
  // can be compared whole.
  std::snprintf(ours, sizeof ours, "%s | %s | %s | %g | %g %g %g %g",
                d.text("CFF /FontInfo/FullName").toLatin1().constData(),
                d.text("CFF /FontInfo/FamilyName").toLatin1().constData(),
                d.text("CFF /FontInfo/Weight").toLatin1().constData(),
                d.font()->valueDouble("CFF /FontInfo/ItalicAngle"),
                d.font()->valueDouble("CFF /FontInfo/FontBBox.left"),
                d.font()->valueDouble("CFF /FontInfo/FontBBox.bottom"),
                d.font()->valueDouble("CFF /FontInfo/FontBBox.right"),
                d.font()->valueDouble("CFF /FontInfo/FontBBox.top"));
  EXPECT_EQ(std::string(ours), names);
  auto* fontMatrix = d.node<QVYRffCffFloatArray>("CFF /FontInfo/FontMatrix");
  auto* blues = d.node<QVYRffCffFloatArray>("CFF /FontInfo/Private/BlueValues");
  ASSERT_NE(fontMatrix, nullptr);
  ASSERT_NE(blues, nullptr);
  EXPECT_EQ(arrayOf(fontMatrix), matrix);
  char scalars[128];
  std::snprintf(scalars, sizeof scalars, " | %g | %g", d.font()->valueDouble("CFF /FontInfo/Private/BlueScale"),
                d.font()->valueDouble("CFF /FontInfo/Private/StdVW"));
  EXPECT_EQ(arrayOf(blues) + " | " + arrayOf(d.node<QVYRffCffFloatArray>("CFF /FontInfo/Private/StemSnapH")) +
                scalars,
            privates);
  // An array without values is still a node in the tree, with no rows.
  EXPECT_EQ(d.node<QVYRffList>("CFF /FontInfo/XUID")->count(), 0);

  // The encoding's 256 rows.
  auto* codes = d.node<QVYRffList>("CFF /Encoding");
  ASSERT_NE(codes, nullptr);
  // There is a row for each of the 256 codes, used or not. A code whose glyph the font lacks reads
  // ".notdef", which is why the script replaces such names as well.
  ASSERT_EQ(codes->count(), 256);
  std::string shown;
  for (int c = 0; c < 256; ++c) {
    codes->selectRow(c);
    shown += (c ? " " : "") + codes->valueText("id").toStdString();
  }
  EXPECT_EQ(shown, encoding);
  EXPECT_TRUE(codes->child("id")->isReadOnly());

  // Edits: Notice, FontMatrix row 0, BlueValues row 2, glyph 5's name.
  auto* glyphs = d.node<QVYRffList>("CFF /GlyphInfo");
  ASSERT_NE(glyphs, nullptr);
  EXPECT_TRUE(glyphs->child("hAdv")->isReadOnly());
  // The edits cover a string, two number arrays and a glyph name in one commit. The lists move on
  // to the next row before commit(), so the changed rows are no longer the selected ones when the
  // file is written.
  std::string out = captured([&] {
    d.font()->setValueText("CFF /FontInfo/Notice", QStringLiteral("Edited notice"), true);
    fontMatrix->selectRow(0);
    fontMatrix->setValueDouble("Value", 0.0005, true);
    fontMatrix->selectRow(1);
    blues->selectRow(2);
    blues->setValueDouble("Value", 440, true);
    blues->selectRow(3);
    glyphs->selectRow(5);
    glyphs->setValueText("id", QStringLiteral("circumflexedited"), true);
    glyphs->selectRow(6);
    d.doc->commit();
  });
  ASSERT_NE(d.doc->status(), QVYRffNode::Status::Failed) << out;
  std::istringstream after(python(kTopScript, {d.path, "36"}));
  std::string line;
  std::getline(after, line);
  EXPECT_EQ(line, "Edited notice");
  std::getline(after, line);
  // The names line was not edited and has to come back unchanged.
  EXPECT_EQ(line, names);
  std::getline(after, line);
  // Only the first of the six matrix numbers was set; the other five must survive the rewrite.
  EXPECT_EQ(line, "0.0005 0 0 0.001 0 0");
  std::getline(after, line);
  // Row 2 holds the new 440 and its neighbours keep their values. The text is cut at the first
  // bar, so it ends in the blank that print() puts before it.
  EXPECT_EQ(line.substr(0, line.find('|')), "-22 0 440 448 666 677 683 705 ");
  std::getline(after, line);
  EXPECT_EQ(line, "circumflexedited");
  // The encoding line is read just to get to the outline behind it.
  std::getline(after, line);
  std::string outline;
  std::getline(after, outline);
  // The first stream still stands behind its encoding line, so this reads the outline from before
  // the edits.
  std::getline(in, line);
  EXPECT_EQ(outline, line);  // glyph 36 drawn as before
}

TEST(CffGlyphLists, RowsRangesPastesAndRefusedNames) {
  quilltest::TempDir dir;
  const std::string path = dir.file("many.otf");
  // The font has 300 glyphs, more than the 256 codes of an encoding, so the two lists must differ
  // in length. Glyph i has its highest point at 100 + i, which lets a row be recognised by its
  // "top" value as well as by its name.
  python(R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
names = ['.notdef'] + ['g%d' % i for i in range(1, 300)]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41 + i: names[1 + i] for i in range(26)})
strings = {}
for i, n in enumerate(names):
    pen = T2CharStringPen(500, None)
    pen.moveTo((10, 0)); pen.lineTo((10, 100 + i)); pen.lineTo((300, 100)); pen.closePath()
    strings[n] = pen.getCharString()
fb.setupCFF('Many', {'FullName': 'Many'}, strings, {})
fb.setupHorizontalMetrics({n: (500, 10) for n in names})
fb.setupHorizontalHeader()
fb.setupNameTable({'familyName': 'Many', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)PY",
         {path});
  Doc d(path);
  auto* glyphs = d.node<QVYRffCffT1GlyphInfoList>("CFF /GlyphInfo");
  ASSERT_NE(glyphs, nullptr);
  EXPECT_EQ(glyphs->count(), 300);
  EXPECT_EQ(d.node<QVYRffList>("CFF /Encoding")->count(), 256);
  glyphs->selectRow(7);
  EXPECT_EQ(glyphs->valueText("id"), QStringLiteral("g7"));
  // Glyph 7 reaches up to 100 + 7.
  EXPECT_EQ(glyphs->valueInt("top"), 107);
  EXPECT_EQ(glyphs->valueInt("hAdv"), 500);

  // A name another glyph has, or ".notdef" for a second glyph, is refused.
  for (const char* taken : {"g9", ".notdef"}) {
    std::string out = captured([&] {
      glyphs->selectRow(7);
      glyphs->setValueText("id", QString::fromLatin1(taken), true);
    });
    // A refusal has to be reported as well as leave the old name in place.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') > 0 && out.find("[ERROR]") != std::string::npos, true) << out;
    EXPECT_EQ(glyphs->valueText("id"), QStringLiteral("g7"));
  }
  // The glyph repository is asked too, since a refused name must not have reached it. It may have
  // no name of its own for the glyph, which is accepted here.
  const char* kept = grxIndexName(d.font()->glyphTableNode()->repository(), 7);
  EXPECT_EQ(std::string(kept ? kept : "g7"), "g7");

  // Pasted glyphs keep their names; a name taken gets a suffix.
  QVYRClipboard copies;
  ASSERT_TRUE(d.font()->glyphTableNode()->copyGlyphs(&copies, 1, 2));
  // The selection names no rows, so the two copies go to the end, as rows 300 and 301. Their names
  // g1 and g2 are taken by the originals, hence the suffix.
  captured([&] { glyphs->pasteSelection(&copies, QVYRffSelection(glyphs->path().constData()), 1, true); });
  ASSERT_EQ(glyphs->count(), 302);
  glyphs->selectRow(300);
  EXPECT_EQ(glyphs->valueText("id"), QStringLiteral("g1.1"));
  glyphs->selectRow(301);
  EXPECT_EQ(glyphs->valueText("id"), QStringLiteral("g2.1"));
  // Takes the pasted rows out again, so the steps below start from 300 glyphs.
  captured([&] { glyphs->removeSelection(QVYRffSelection(glyphs->path().constData(), 300, 301), 1, true); });
  ASSERT_EQ(glyphs->count(), 300);

  // Removing 3..5 through the list.
  const std::string listPath = glyphs->path().toStdString();
  // Row 4 lies inside the range removed next, so the list is left without a selected row and must
  // report -1.
  glyphs->selectRow(4);
  captured([&] { glyphs->removeSelection(QVYRffSelection(listPath.c_str(), 3, 5), 1, true); });
  // Both ends of the range count: rows 3, 4 and 5 go, and 300 becomes 297. The glyph count in maxp
  // has to follow.
  EXPECT_EQ(glyphs->count(), 297);
  EXPECT_EQ(glyphs->currentRow(), -1);
  EXPECT_EQ(d.font()->valueInt("maxp/Struct/numGlyphs"), 297);

  QVYRClipboard glyf;
  // The one-letter content means nothing to a glyph list; the entries differ in the path they come
  // from, and that decides between the two answers.
  glyf.setEntry("x", 1, "/OTF/glyf/List", 0);
  EXPECT_TRUE(glyphs->canPaste(&glyf, QVYRffSelection()));
  QVYRClipboard encoding;
  encoding.setEntry("x", 1, "/OTF/CFF /Encoding", 0);
  EXPECT_FALSE(glyphs->canPaste(&encoding, QVYRffSelection()));

  // An empty glyph list cannot grow.
  captured([&] { glyphs->removeSelection(QVYRffSelection(listPath.c_str(), 0, 296), 1, true); });
  EXPECT_EQ(glyphs->count(), 0);
  // Growing copies an existing glyph, and here there is none; the call must do nothing and log no
  // error.
  EXPECT_EQ(captured([&] { glyphs->growSelection(QVYRffSelection(listPath.c_str()), 1, true); }).find("[ERROR]"),
            std::string::npos);
  EXPECT_EQ(glyphs->count(), 0);
}

// "<key>\t<value>" for version, CIDFontName, CIDFontVersion and
// CIDFontRevision in the Top DICT of the first font as tx dumps it, and the
// FontName of a font without CIDFontName.
std::string txInfo(const std::string& path) {
  int code = -1;
  // Lines count only inside the section headed "## Top Dict", and a "cid." prefix is dropped so
  // that keys match the node names. CID versions go through '%g', so that "1.000" and "1" compare
  // equal.
  const std::string out = quilltest::runPython(R"PY(
import subprocess, sys
path = sys.argv[1]
args = ['/usr/libexec/afdko/tx', '-dump', '-0'] + (['-i', '0'] if path.endswith('.ttc') else []) + [path]
dump = subprocess.run(args, capture_output=True, text=True).stdout
keys = ('FontName', 'CIDFontName', 'version', 'CIDFontVersion', 'CIDFontRevision')
top = False
found = {}
for line in dump.splitlines():
    if line.startswith('##'):
        top = line.startswith('## Top Dict')
        continue
    parts = line.strip().split(None, 1)
    if not top or len(parts) != 2: continue
    key = parts[0][4:] if parts[0].startswith('cid.') else parts[0]
    if key not in keys: continue
    value = parts[1].strip('"')
    if key in ('CIDFontVersion', 'CIDFontRevision'): value = '%g' % float(value)
    found[key] = value
# A name-keyed font's name is dumped with its one font dictionary.
if 'CIDFontName' not in found:
    found['FontName'] = [l.split('"')[1] for l in dump.splitlines() if l.startswith('FontName')][0]
for key, value in found.items(): print('%s\t%s' % (key, value))
)PY",
                                               {path}, &code);
  // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded here
  // and the output still goes back to the caller.
  EXPECT_EQ(code, 0) << out;
  return out;
}

// Sorting makes the order of the keys irrelevant, as tx and the test list them differently;
// repeated lines are kept and would still count.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

class CffFontInfo : public ::testing::TestWithParam<const char*> {};

TEST_P(CffFontInfo, NamesAndVersionsAgreeWithTx) {
  const std::string path = quilltest::requireFont(GetParam());
  Doc d(path);
  std::ostringstream ours;
  // Whether the CIDFontName node exists decides which keys are expected: a CID font is described
  // by its CID name, version and revision, another one by FontName.
  const bool cid = d.font()->findNode("CFF /FontInfo/CIDFontName") != nullptr;
  if (cid) {
    ours << "CIDFontName\t" << d.text("CFF /FontInfo/CIDFontName").toStdString() << "\n";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d.font()->valueDouble("CFF /FontInfo/CIDFontVersion"));
    ours << "CIDFontVersion\t" << buf << "\n";
    // tx leaves out the default revision 0.
    if (const int revision = d.font()->valueInt("CFF /FontInfo/CIDFontRevision"))
      ours << "CIDFontRevision\t" << revision << "\n";
  } else {
    ours << "FontName\t" << d.text("CFF /FontInfo/FontName").toStdString() << "\n";
  }
  // An empty version is left out, as tx then has no line for it.
  if (!d.text("CFF /FontInfo/version").isEmpty())
    ours << "version\t" << d.text("CFF /FontInfo/version").toStdString() << "\n";
  EXPECT_EQ(sortedLines(ours.str()), sortedLines(txInfo(path)));
  auto* version = d.font()->findNode("CFF /FontInfo/version");
  ASSERT_NE(version, nullptr);
  // In this tree the version can be edited.
  EXPECT_FALSE(version->isReadOnly());
}

// Two name-keyed fonts and one CID-keyed collection, so both branches of the test are run.
INSTANTIATE_TEST_SUITE_P(Fonts, CffFontInfo,
                         ::testing::Values("LinLibertine_R.otf", "lmroman10-regular.otf", "NotoSansCJK-Regular.ttc"));

// FontName and a Private value of every FD, and (with a glyph index) the
// FD that FDSelect gives that glyph and the glyph's outline.
const char* kFdScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))
t = f['CFF '].cff.topDictIndex[0]
for fd in t.FDArray:
    print(fd.FontName, ' '.join('%g' % v for v in getattr(fd.Private, 'BlueValues', [])))
if len(sys.argv) > 3:
    gid = int(sys.argv[3])
    print('fd', t.FDSelect[gid])
    pen = RecordingPen()
    f.getGlyphSet()[f.getGlyphOrder()[gid]].draw(pen)
    print(pen.value)
)PY";

// Writes the same lines as kFdScript: the name, a blank, then the numbers. A dictionary without
// BlueValues ends in that blank on both sides.
std::string ourFds(QVYRffList* fds) {
  std::string out;
  for (int r = 0; r < fds->count(); ++r) {
    fds->selectRow(r);
    // Looked up anew for each row, after selectRow(), because the path leads into the selected
    // dictionary.
    auto* blues = qobject_cast<QVYRffList*>(fds->findNode("Private/BlueValues"));
    out += fds->valueText("FontName").toStdString() + " " + arrayOf(blues) + "\n";
  }
  return out;
}

TEST(CffDictionaries, CjkFdArrayAndAnFdChoiceSaved) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  {
    // The block closes the large collection before the subset is made and opened.
    Doc cjk(kCjk);
    auto* fds = cjk.node<QVYRffCffFDArray>("CFF /FontInfo/FDArray");
    ASSERT_NE(fds, nullptr);
    EXPECT_EQ(ourFds(fds), python(kFdScript, {kCjk, "0"}));
    auto* count = cjk.font()->findNode("CFF /FontInfo/CIDCount");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isReadOnly());
    EXPECT_FALSE(cjk.font()->findNode("CFF /FontInfo/UIDBase")->isReadOnly());
  }
  // A subset of three FDs: glyph 2 moves to another FD.
  quilltest::TempDir dir;
  const std::string subset = dir.file("subset.otf");
  // A Latin letter, a kana, an ideograph and a digit are kept, so that glyphs from several font
  // dictionaries remain; the count is asserted below.
  python(R"PY(
import sys
from fontTools import subset
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=0)
opts = subset.Options(); opts.desubroutinize = True; opts.notdef_outline = True
s = subset.Subsetter(opts)
s.populate(unicodes=[0x41, 0x3042, 0x4E00, 0x31])
s.subset(f)
f.save(sys.argv[2])
)PY",
         {kCjk, subset});
  Doc d(subset);
  auto* fds = d.node<QVYRffCffFDArray>("CFF /FontInfo/FDArray");
  ASSERT_NE(fds, nullptr);
  ASSERT_GE(fds->count(), 3);
  EXPECT_EQ(ourFds(fds), python(kFdScript, {subset, "0"}).substr(0, ourFds(fds).size()));
  // With a glyph index the script also prints that glyph's "fd" number and its outline.
  const std::string before = python(kFdScript, {subset, "0", "2"});
  const int was = std::atoi(before.substr(before.find("fd ") + 3).c_str());
  // Picks a neighbour that differs from the present choice and wraps at the end: with 3
  // dictionaries, 2 becomes 0.
  const int wanted = (was + 1) % fds->count();
  auto* glyphs = d.node<QVYRffCffCIDGlyphInfoList>("CFF /GlyphInfo");
  ASSERT_NE(glyphs, nullptr);
  std::string out = captured([&] {
    glyphs->selectRow(2);
    glyphs->setValueInt("iFD", wanted, true);
    glyphs->selectRow(3);
    d.doc->commit();
  });
  ASSERT_NE(d.doc->status(), QVYRffNode::Status::Failed) << out;
  const std::string after = python(kFdScript, {d.path, "0", "2"});
  // The newline belongs to the search, so that "fd 1" does not match "fd 12".
  EXPECT_NE(after.find("fd " + std::to_string(wanted) + "\n"), std::string::npos) << after;
  // The outline is the line that starts with a bracket. Assigning the glyph to another dictionary
  // may not alter its shape.
  EXPECT_EQ(after.substr(after.find("\n[")), before.substr(before.find("\n[")));
}

}  // namespace

}  // namespace cffnodes_test
