// The glyph editor's export and import tools, reached from the window's File
// menu with a scripted prompt: remembered filters and directories, EPS and
// SVG files checked by Ghostscript, rsvg-convert and xmllint against
// FreeType's render, SVG imports drawn by fontTools with either metrics,
// refusals, undo, and an EPS round trip checked by fontTools after saving.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>
#include <memory>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/commandtools.h"
#include "glyphmodel/characterscene.h"
#include "hinting/install.h"
#include "nodes/settings.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace glyphfiles_test {

namespace {

// The initializer runs while the program loads, so the environment is registered before the tests
// start. GoogleTest takes ownership of the pointer, so nothing here deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// These strings are compared with the text the tools show and are also handed back as the user's
// choice, so they must match the tools' filter names character for character.
const QString epsFilter = "EPS Encapsulated PostScript file (*.eps)";
const QString editableSvgFilter = "Editable SVG Scalable Vector Graphics file (*.svg)";
const QString svgFilter = "SVG Scalable Vector Graphics file (*.svg)";
// Built from the three filters above, which works because variables in one source file are
// initialized in the order they are written. The order of the joined filters matters too, since
// the tests compare the whole list.
const QString exportFilters = epsFilter + ";;" + editableSvgFilter + ";;" + svgFilter;
const QString importFilters = epsFilter + ";;" + svgFilter;
// Ghostscript grows every fill by its fill adjustment; FreeType does not.
const QString noFillAdjust = "0 0 .setfilladjust2";

// A copy of a font under its own name in a private folder, in a glyph editor
// window with the export and import tools attached.
struct Editor {
  // Members are destroyed from the last to the first, so the window goes before the font it was
  // given, and the font before the folder its file lies in. Keep dir, doc and window in this
  // order.
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  QVYRffCharacterMainWindow window;
  QVYRffFuncExport* exporter = nullptr;
  QVYRffFuncImport* importer = nullptr;

  Editor(const std::string& font, uint32_t code) {
    const std::string source = quilltest::requireFont(font);
    path = dir.file(font);
    quilltest::writeFile(path, quilltest::readFile(source));
    // Swallows what opening the font prints, so it does not clutter the test log. GoogleTest
    // allows one stdout capture at a time, so this constructor, run and saveAs must not be called
    // while a test is capturing.
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
    testing::internal::GetCapturedStdout();
    // Sends the application's messages to stdout, where run can capture them. The destructor takes
    // the stream away again, so an Editor has to be alive for as long as a test expects messages.
    QVYRApplication::application()->setMessageStream(stdout);
    window.resize(700, 500);
    window.setFontInfo(doc.get());
    window.setCharInfo(doc->fontNode(0)->glyphServices()->gidOfUnicode(code));
    exporter = new QVYRffFuncExport(window.characterItem());
    importer = new QVYRffFuncImport(window.characterItem());
    window.scene()->addFunction(exporter);
    window.scene()->addFunction(importer);
  }
  ~Editor() { QVYRApplication::application()->removeMessageStream(stdout); }
  QVYROutline* outline() { return window.characterItem()->outline(); }
  // Triggers a File menu command; what the tools printed.
  std::string run(const QString& text) {
    // The text must carry the menu's mnemonic and dots, as in "E&xport ...". Looking the command
    // up by menu rather than calling the tool also proves that the tool has put its action into
    // File.
    QAction* command = nullptr;
    for (QAction* top : window.menuBar()->actions())
      if (top->text() == "&File" && top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->text() == text) command = a;
    EXPECT_NE(command, nullptr) << text.toStdString();
    testing::internal::CaptureStdout();
    // The trigger returns after the scripted prompt has answered, so everything the command prints
    // falls inside the capture. If the command was not found, the failure is recorded above and
    // the guard prevents a null call; the result is then an empty string.
    if (command) command->trigger();
    std::fflush(stdout);
    // Tables the glyph name or metrics load on demand announce themselves.
    std::istringstream lines(testing::internal::GetCapturedStdout());
    std::string printed;
    // Drops the two kinds of loading notes by their opening words and keeps all other lines, so
    // tests can compare the result exactly. A newline is added after each kept line, even if the
    // last one was printed without it.
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("[NOTE] Extern to intern conversion", 0) != 0 &&
          line.rfind("[NOTE] Format has been changed", 0) != 0)
        printed += line + "\n";
    return printed;
  }
  std::string saveAs(const std::string& name) {
    const std::string out = dir.file(name);
    hinting_install();
    testing::internal::CaptureStdout();
    const QVYRffNode::Status status = doc->setFilePath(QString::fromStdString(out));
    const std::string log = testing::internal::GetCapturedStdout();
    // A plain EXPECT is used because GoogleTest's fatal assertions need a function that returns
    // void. A failed save is reported with its log, but the caller still gets the path and goes on
    // to read it.
    EXPECT_EQ(status, QVYRffNode::Status::Ok) << log;
    // The member path is left alone and still names the copy the editor opened, so a test can read
    // the original glyph from it and the changed one from the path returned here.
    return out;
  }
};

// Closes the program's own settings object before a separate QSettings removes the keys, then
// syncs so the removal is written out. Each test calls this first, because the default filter and
// the working directory are offered just as long as nothing is remembered from an earlier export
// or import.
void clearFileSettings() {
  QVYRSettings::instance().close();
  QSettings store;
  for (const char* key : {"/filter/charexport", "/filter/charimport", "/directory/eps", "/directory/svg"})
    store.remove(key);
  store.sync();
}

std::string qs(const QString& s) { return s.toStdString(); }

std::string setting(const char* key) { return QVYRSettings::instance().value(key).toString().toStdString(); }

std::string fileText(const std::string& path) {
  const std::vector<uint8_t> bytes = quilltest::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

// Gives the exit code of a program that ended normally, and -1 if it could not start, crashed or
// ran longer than 30 seconds, so comparing with 0 covers all of these. The output is standard
// output followed by standard error, not interleaved; when the wait fails, the caller's buffer
// keeps its earlier contents.
int runProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return -1;
  if (output) *output = p.readAllStandardOutput() + p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The coverage-weighted centre of the ink of an image (white paper).
QPointF inkCentre(const QImage& image) {
  // Converted to ARGB32 so that grey images from Ghostscript and transparent ones are read alike.
  const QImage g = image.convertToFormat(QImage::Format_ARGB32);
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) {
      const QRgb c = g.pixel(x, y);
      // Opacity times darkness: an opaque black pixel weighs 1, an opaque mid grey about 0.5, and
      // white or fully transparent pixels 0. Antialiased edges thus pull the centre by their
      // coverage, which places it to a fraction of a pixel.
      const double ink = (qAlpha(c) / 255.0) * (1.0 - qGray(c) / 255.0);
      // A pixel's weight sits at its middle, hence the 0.5: a single black pixel at column 3 has
      // its centre at 3.5.
      sum += ink, sx += ink * (x + 0.5), sy += ink * (y + 0.5);
    }
  // An image without ink has no centre; the zero point stands in and avoids a division by zero.
  return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF();
}

// The offset is where the path's own origin lands in the image, not the corner of its box. Ink
// that falls outside the given size is cut off.
QImage fillPath(const QPainterPath& path, const QSize& size, const QPointF& offset) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(offset);
  p.fillPath(path, Qt::black);
  return image;
}

// Needs both opacity and darkness, because a fully transparent pixel may have black colour values
// and would otherwise count as ink.
bool inked(const QImage& g, int x, int y) {
  const QRgb c = g.pixel(x, y);
  return qAlpha(c) > 127 && qGray(c) < 128;
}

// Share of the ink pixels of a file's render that differ from FreeType's
// unhinted outline of the glyph at ppem pixels per em, filled at the same
// place (the two inks' centres aligned, since the file's frame is its own).
double inkDifference(const QImage& file, const std::string& font, uint32_t code, double ppem,
                     const std::string& name) {
  // A file that could not be loaded counts as wholly different, so it fails the callers' limit of
  // 0.01 instead of passing with nothing to compare.
  if (file.isNull()) return 1.0;
  // The size is in pixels, so ppem is the length of one em in the image. Hinting is off because it
  // would move the outline to the pixel grid, which the exported files do not do.
  QRawFont raw(QString::fromStdString(font), ppem, QFont::PreferNoHinting);
  const QList<quint32> ids = raw.glyphIndexesForString(QString(QChar(char16_t(code))));
  // value(0) gives glyph 0 when the font returns no index, so an unmapped character is compared
  // with the missing-glyph shape rather than reading past the list.
  const QPainterPath path = raw.pathForGlyph(ids.value(0));
  const QRectF box = path.boundingRect();
  // Moves the box's top left corner to (4, 4); with 8 pixels added to the size below, about 4
  // pixels of margin surround the glyph and its soft edges are not cut.
  const QPointF start = QPointF(4, 4) - box.topLeft();
  const QImage first = fillPath(path, box.size().toSize() + QSize(8, 8), start);
  // The first fill measures where the ink's centre lies relative to the path's origin, and the
  // second puts that centre on the file's. With start at (6, 24) and a first centre of (16, 30)
  // the distance is (10, 6), so a file centre of (50, 40) gives the offset (40, 34). The second
  // image has the file's size, so the loop below can read both at the same coordinates.
  const QImage ft = fillPath(path, file.size(), inkCentre(file) - (inkCentre(first) - start));
  // Both images are written before they are compared, so they can be looked at when the limit is
  // exceeded.
  file.save(QString::fromStdString(quilltest::outputDir() + "/" + name + "_file.png"));
  ft.save(QString::fromStdString(quilltest::outputDir() + "/" + name + "_freetype.png"));
  const QImage a = file.convertToFormat(QImage::Format_ARGB32);
  long ink = 0, differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool pa = inked(a, x, y), pb = inked(ft, x, y);
      ink += pa;
      differ += pa != pb;
    }
  // Missing and surplus pixels both count as differing while the divisor is the file's ink alone,
  // so the result can exceed 1. A file without ink gives 1 and fails.
  return ink ? double(differ) / double(ink) : 1.0;
}

// The glyph as fontTools' SVGPathPen draws it scaled to 1000 units per em.
std::string svgPathOf(const std::string& font, uint32_t code) {
  // Both axes get the same positive scale, with no flip, because glyphs in an SVG font have y
  // pointing up as in the font itself. For DejaVu Sans the factor is 1000 / 2048, so 2048 units
  // become 1000.
  int exit = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.svgPathPen import SVGPathPen\n"
      "from fontTools.pens.transformPen import TransformPen\n"
      "f = TTFont(sys.argv[1])\ngs = f.getGlyphSet()\ns = 1000.0 / f['head'].unitsPerEm\n"
      "p = SVGPathPen(gs)\ngs[f.getBestCmap()[int(sys.argv[2])]].draw(TransformPen(p, (s, 0, 0, s, 0, 0)))\n"
      "print(p.getCommands())\n",
      {font, std::to_string(code)}, &exit);
  EXPECT_EQ(exit, 0) << out;
  // Keeps the first line, without its newline, so the commands fit into an attribute.
  return out.substr(0, out.find('\n'));
}

// An SVG font of one glyph at 1000 units per em, advance 500.
std::string writeSvgFont(const quilltest::TempDir& dir, const std::string& name, const std::string& d) {
  // The path data goes into the attribute as it stands, so it must not contain quotes or markup.
  // An empty string is allowed and makes a glyph without contours. The glyph is named "O" whatever
  // is drawn, and the tests import it into other glyphs all the same.
  const std::string path = dir.file(name);
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n<defs>\n"
      "<font id=\"t\" horiz-adv-x=\"500\">\n"
      "<font-face font-family=\"T\" units-per-em=\"1000\" ascent=\"800\" descent=\"200\"/>\n"
      "<glyph glyph-name=\"O\" horiz-adv-x=\"500\" d=\"" +
      d + "\"/>\n</font>\n</defs>\n</svg>\n";
  quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  return path;
}

// The points and advance of a glyph of a saved font, as fontTools reads them.
struct SavedGlyph {
  // Holds the curves' control points as well as the points on the outline, in drawing order, so a
  // lost or bent curve shows up and not just a wrong corner.
  std::vector<std::pair<double, double>> points;
  int advance = -1;
  int contours = -1;
};

SavedGlyph savedGlyph(const std::string& font, uint32_t code) {
  int exit = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.recordingPen import RecordingPen\n"
      "f = TTFont(sys.argv[1])\nname = f.getBestCmap()[int(sys.argv[2])]\np = RecordingPen()\n"
      "f.getGlyphSet()[name].draw(p)\n"
      "print(f['hmtx'][name][0], sum(1 for op, a in p.value if op == 'closePath'))\n"
      "for op, args in p.value:\n    for a in args:\n        if a is not None: print(a[0], a[1])\n",
      {font, std::to_string(code)}, &exit);
  EXPECT_EQ(exit, 0) << out;
  SavedGlyph g;
  // The script prints the advance and the contour count first and then one point per line, which
  // is the order read here. Contours are counted by their closePath. A null argument, which a
  // quadratic contour without on-curve points ends with, is skipped by the script because it has
  // no coordinates.
  std::istringstream in(out);
  in >> g.advance >> g.contours;
  for (double x, y; in >> x >> y;) g.points.push_back({x, y});
  return g;
}

}  // namespace

TEST(GlyphExportTool, FiltersDirectoriesAndFilesCheckedByRenderers) {
  clearFileSettings();
  Editor e("DejaVuSans.ttf", 'g');
  quilltest::TempDir out;
  // EPS and SVG get folders of their own, so the checks can tell which format's remembered
  // directory the prompt was opened with.
  QDir().mkpath(QString::fromStdString(out.file("eps")));
  QDir().mkpath(QString::fromStdString(out.file("svg")));
  quilltest::ScriptedPrompt prompt;
  const QString cwd = QDir::currentPath();

  // Cancelled: the EPS filter in the working directory, only the note.
  EXPECT_EQ(e.run("E&xport ..."), "[NOTE] Export of character outline canceled by user.\n");
  ASSERT_EQ(prompt.asked.size(), 1);
  // The prompt records a file question as title, directory, filter list and preselected filter,
  // joined by bars.
  EXPECT_EQ(qs(prompt.asked[0]), qs("Select file to export|" + cwd + "|" + exportFilters + "|" + epsFilter));
  EXPECT_FALSE(QVYRSettings::instance().contains("/filter/charexport"));
  EXPECT_FALSE(QVYRSettings::instance().contains("/directory/eps"));

  // EPS: creator and title in the header; Ghostscript's render of the
  // cropped page against FreeType's at one em = 425.19684 points.
  const std::string eps = out.file("eps/g.eps");
  // A scripted name answers one question and is then used up, so it is set anew before each
  // export. Without a filter choice the preselected filter, here EPS, stays.
  prompt.fileNames = {QString::fromStdString(eps)};
  EXPECT_EQ(e.run("E&xport ..."), "");
  EXPECT_EQ(setting("/filter/charexport"), epsFilter.toStdString());
  EXPECT_EQ(setting("/directory/eps"), out.file("eps"));
  const std::string text = fileText(eps);
  EXPECT_NE(text.find("%%Title: DejaVuSans.ttf, g\n"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("%%Creator: PXM Rediv 1.000\n"), std::string::npos) << text.substr(0, 400);
  const QString png = QString::fromStdString(out.file("eps.png"));
  // At 72 dots per inch one point is one pixel, so the em in points is also the ppem to compare
  // with. The alpha bits smooth the edges, and the PostScript after -c runs before the file, so
  // the fill adjustment is already off when the glyph is painted.
  ASSERT_EQ(runProgram("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r72", "-dGraphicsAlphaBits=4",
                              "-sOutputFile=" + png, "-c", noFillAdjust, "-f", QString::fromStdString(eps)}),
            0);
  const double ppem = 425.19684;
  EXPECT_LT(inkDifference(QImage(png), e.path, 'g', ppem, "export_eps_g"), 0.01);

  // Editable SVG: valid XML, the hhea metrics, rsvg-convert's render.
  const std::string svg2 = out.file("svg/g2.svg");
  prompt.fileNames = {QString::fromStdString(svg2)};
  prompt.filterChoices = {editableSvgFilter};
  EXPECT_EQ(e.run("E&xport ..."), "");
  // The directory offered follows the filter used last: the previous export was EPS, so the prompt
  // opens in the EPS folder although SVG is then chosen.
  EXPECT_EQ(qs(prompt.asked.last()), qs("Select file to export|" + QString::fromStdString(out.file("eps")) + "|" +
                                     exportFilters + "|" + epsFilter));
  EXPECT_EQ(setting("/filter/charexport"), editableSvgFilter.toStdString());
  EXPECT_EQ(setting("/directory/svg"), out.file("svg"));
  EXPECT_EQ(setting("/directory/eps"), out.file("eps"));
  QByteArray lint;
  EXPECT_EQ(runProgram("xmllint", {"--noout", QString::fromStdString(svg2)}, &lint), 0) << lint.toStdString();
  const std::string svgText = fileText(svg2);
  // Both values are in the font's 2048 units per em, and the descent is written as a positive
  // number.
  EXPECT_NE(svgText.find("ascent=\"1901\""), std::string::npos) << svgText.substr(0, 600);
  EXPECT_NE(svgText.find("descent=\"483\""), std::string::npos) << svgText.substr(0, 600);
  const QString svgPng = QString::fromStdString(out.file("svg.png"));
  // One em of 2048 units drawn 425.19684 pixels wide; the drawing's frame
  // is the em square, which cuts the descender, so a copy gets a wider one.
  std::string framed = svgText;
  const std::string box = "viewBox=\"0 0 2048 2048\"";
  // Stops here if the frame is not written exactly so, since replacing at a position that was not
  // found would throw.
  ASSERT_NE(framed.find(box), std::string::npos);
  framed.replace(framed.find(box), box.size(), "viewBox=\"-1024 -1024 4096 4096\"");
  const std::string framedPath = out.file("framed.svg");
  quilltest::writeFile(framedPath, std::vector<uint8_t>(framed.begin(), framed.end()));
  // The zoom is 425.19684 / 2048, about 0.2076 pixels per unit, so the wider frame of 4096 units
  // comes out about 850 pixels wide and the em keeps the size used for the EPS file.
  ASSERT_EQ(runProgram("rsvg-convert", {"-z", QString::number(ppem / 2048.0, 'g', 10), "-o", svgPng,
                                        QString::fromStdString(framedPath)}),
            0);
  EXPECT_LT(inkDifference(QImage(svgPng), e.path, 'g', ppem, "export_svg_g"), 0.01);

  // The next export opens with the editable filter in the SVG directory;
  // the SVG font form is valid XML too.
  const std::string svg1 = out.file("svg/g1.svg");
  prompt.fileNames = {QString::fromStdString(svg1)};
  prompt.filterChoices = {svgFilter};
  EXPECT_EQ(e.run("E&xport ..."), "");
  // The two SVG filters share one directory key, but the filter key tells them apart, so the
  // prompt comes back with the editable one.
  EXPECT_EQ(qs(prompt.asked.last()), qs("Select file to export|" + QString::fromStdString(out.file("svg")) + "|" +
                                     exportFilters + "|" + editableSvgFilter));
  EXPECT_EQ(runProgram("xmllint", {"--noout", QString::fromStdString(svg1)}, &lint), 0) << lint.toStdString();
  EXPECT_NE(fileText(svg1).find("<font"), std::string::npos);

  // A cancel writes no key.
  EXPECT_EQ(e.run("E&xport ..."), "[NOTE] Export of character outline canceled by user.\n");
  EXPECT_EQ(setting("/filter/charexport"), svgFilter.toStdString());
}

TEST(GlyphExportTool, LatinModernEpsAndExportWithoutOutline) {
  clearFileSettings();
  Editor e("lmroman10-regular.otf", 'a');
  quilltest::TempDir out;
  quilltest::ScriptedPrompt prompt;
  const std::string eps = out.file("a.eps");
  prompt.fileNames = {QString::fromStdString(eps)};
  EXPECT_EQ(e.run("E&xport ..."), "");
  const QString png = QString::fromStdString(out.file("a.png"));
  ASSERT_EQ(runProgram("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r72", "-dGraphicsAlphaBits=4",
                              "-sOutputFile=" + png, "-c", noFillAdjust, "-f", QString::fromStdString(eps)}),
            0);
  // The em has the same size on the page as for DejaVu Sans although this font has 1000 units
  // instead of 2048: the drawing is scaled by the em, about 0.425 points per unit here against
  // 0.208 there.
  EXPECT_LT(inkDifference(QImage(png), e.path, 'a', 425.19684, "export_eps_a"), 0.01);

  // A window without a glyph: the writers refuse the empty outline.
  QVYRffCharacterMainWindow empty;
  // The tool is called directly below, as run works on an Editor's own window. The editor e must
  // stay alive meanwhile, because its destructor would remove the stdout stream these messages are
  // read from.
  auto* tool = new QVYRffFuncExport(empty.characterItem());
  empty.scene()->addFunction(tool);
  const struct {
    QString filter;
    std::string name;
    std::string message;
  } cases[] = {
      {epsFilter, "none.eps", "[ERROR] kxb_export_eps(pkxb,\"%1\") failed with error code 111.\n"},
      {editableSvgFilter, "none.svg", "[ERROR] kxb_export_svg(pkxb,\"%1\") failed with error code 111.\n"},
  };
  for (const auto& c : cases) {
    const std::string path = out.file(c.name);
    prompt.fileNames = {QString::fromStdString(path)};
    prompt.filterChoices = {c.filter};
    testing::internal::CaptureStdout();
    tool->exportCharacter();
    std::string expected = c.message;
    expected.replace(expected.find("%1"), 2, path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    // A refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(exists(path));
  }
}

TEST(GlyphImportTool, SvgWithEitherMetricsRefusalsAndUndo) {
  clearFileSettings();
  quilltest::TempDir files;
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const std::string d = svgPathOf(dejavu, 'O');
  ASSERT_FALSE(d.empty());
  const std::string svg = writeSvgFont(files, "O.svg", d);
  quilltest::ScriptedPrompt prompt;
  int treatment = 2;  // 1 keep, 2 imported, 0 cancel
  // Called for each dialog the import opens. It reads treatment by reference, so a test changes
  // the answer by assigning the variable before the next import. With 0 the choice of button does
  // not matter, because the dialog is rejected.
  prompt.onDialog = [&](QDialog* dialog) {
    auto* ask = qobject_cast<QVYRCharImportDialog*>(dialog);
    ASSERT_NE(ask, nullptr);
    (treatment == 1 ? ask->m_keep_original_metrics_radio_button : ask->m_use_imported_metrics_radio_button)
        ->setChecked(true);
    prompt.dialogResult = treatment ? QDialog::Accepted : QDialog::Rejected;
  };

  // Into Latin Modern's space (1000 units, cubic) with the file's metrics.
  {
    Editor e("lmroman10-regular.otf", ' ');
    const int before = e.outline()->contourCount();
    const double advance = e.outline()->advanceWidth();
    prompt.fileNames = {QString::fromStdString(svg)};
    prompt.filterChoices = {svgFilter};
    // Compares exactly the 40 characters written here and ignores the rest of the line. The
    // bearing is 115 of DejaVu's 2048 units carried over to 1000: 115 * 1000 / 2048 = 56.1523.
    EXPECT_EQ(e.run("&Import ...").substr(0, 40), "imported metrics : twid=500, lsb=56.1523");
    EXPECT_EQ(qs(prompt.asked[0]), qs("Select file to import|" + QDir::currentPath() + "|" + importFilters + "|" + epsFilter));
    EXPECT_EQ(qs(prompt.asked[1]), "QVYRCharImportDialog");
    EXPECT_EQ(setting("/filter/charimport"), svgFilter.toStdString());
    EXPECT_EQ(setting("/directory/svg"), files.path());
    // The "O" adds its outer and inner contour to what the glyph already had, so an import adds
    // and does not replace.
    EXPECT_EQ(e.outline()->contourCount(), before + 2);
    EXPECT_DOUBLE_EQ(e.outline()->advanceWidth(), 500.0);
    EXPECT_EQ(e.importer->undoText("Undo %1"), "Undo import SVG");

    // The next import opens with SVG in the SVG folder; cancelling the
    // metrics question imports nothing.
    treatment = 0;
    // Cleared so that index 0 below is this import's question and not the first one's.
    prompt.asked.clear();
    prompt.fileNames = {QString::fromStdString(svg)};
    EXPECT_EQ(e.run("&Import ..."), "[NOTE] Character import canceled by user.\n");
    EXPECT_EQ(qs(prompt.asked[0]), qs("Select file to import|" + QString::fromStdString(files.path()) + "|" +
                                      importFilters + "|" + svgFilter));
    EXPECT_EQ(e.outline()->contourCount(), before + 2);

    // Undo restores the glyph.
    e.importer->undo();
    // A single undo has to bring back both the contours and the advance, so the import must record
    // them as one step.
    EXPECT_EQ(e.outline()->contourCount(), before);
    EXPECT_DOUBLE_EQ(e.outline()->advanceWidth(), advance);
  }

  // Into DejaVu's space (2048 units): the advance scaled; keeping the
  // glyph's metrics keeps them.
  {
    Editor e("DejaVuSans.ttf", ' ');
    const double advance = e.outline()->advanceWidth();
    treatment = 1;
    prompt.fileNames = {QString::fromStdString(svg)};
    // Keeping the glyph's metrics prints no metrics line, unlike the import with the file's
    // metrics further down.
    EXPECT_EQ(e.run("&Import ..."), "");
    EXPECT_EQ(e.outline()->contourCount(), 2);
    EXPECT_DOUBLE_EQ(e.outline()->advanceWidth(), advance);
    e.importer->undo();
    EXPECT_EQ(e.outline()->contourCount(), 0);
    treatment = 2;
    prompt.fileNames = {QString::fromStdString(svg)};
    EXPECT_EQ(e.run("&Import ...").substr(0, 40), "imported metrics : twid=500, lsb=56.1523");
    const SavedGlyph g = savedGlyph(e.saveAs("saved.ttf"), ' ');
    // 500 of 1000 units are half an em, so 500 * 2048 / 1000 = 1024 in this font.
    EXPECT_EQ(g.advance, 1024);
    EXPECT_EQ(g.contours, 2);
  }

  // Refusals: mixed segments, an empty outline with the glyph's metrics.
  {
    Editor e("DejaVuSans.ttf", ' ');
    const std::string mixed = quilltest::dataPath("svg/mixed.svg");
    const std::string empty = writeSvgFont(files, "empty.svg", "");
    treatment = 1;
    prompt.fileNames = {QString::fromStdString(mixed)};
    EXPECT_EQ(e.run("&Import ..."),
              "[ERROR] Cannot import mixed path types in SVG file \"" + mixed + "\".\n");
    prompt.fileNames = {QString::fromStdString(empty)};
    EXPECT_EQ(e.run("&Import ..."), "[NOTE] Refused to import empty outline from file \"" + empty + "\".\n");
    EXPECT_EQ(e.outline()->contourCount(), 0);
    // A refused import must not leave an undo step that would do nothing.
    EXPECT_FALSE(e.importer->canUndo());
  }
}

TEST(GlyphImportTool, EpsRoundTripKeepsTheSizeAndAddsAgain) {
  clearFileSettings();
  quilltest::TempDir files;
  const std::string eps = files.file("O.eps");
  quilltest::ScriptedPrompt prompt;
  {
    // The scope closes this editor before the next one opens, so the two do not share the stdout
    // message stream, which either destructor would remove.
    Editor source("lmroman10-regular.otf", 'O');
    prompt.fileNames = {QString::fromStdString(eps)};
    EXPECT_EQ(source.run("E&xport ..."), "");
  }
  Editor e("lmroman10-regular.otf", ' ');
  const double advance = e.outline()->advanceWidth();
  prompt.fileNames = {QString::fromStdString(eps)};
  EXPECT_EQ(e.run("&Import ..."), "");
  // Import has a filter key of its own, still unset, so EPS is the default here; the directory key
  // is shared with export and already points to the folder written above. As this is the last
  // question asked, an EPS import shows no metrics dialog.
  EXPECT_EQ(qs(prompt.asked.last()), qs("Select file to import|" + QString::fromStdString(files.path()) + "|" +
                                        importFilters + "|" + epsFilter));
  EXPECT_EQ(setting("/directory/eps"), files.path());
  EXPECT_EQ(e.importer->undoText("Undo %1"), "Undo import EPS");
  EXPECT_DOUBLE_EQ(e.outline()->advanceWidth(), advance);
  const SavedGlyph original = savedGlyph(e.path, 'O');
  SavedGlyph g = savedGlyph(e.saveAs("once.otf"), ' ');
  ASSERT_EQ(g.contours, original.contours);
  // The contours may start elsewhere: every point of "O" has its match
  // (a cubic glyph, so the file's curves come back unchanged).
  for (const auto& p : original.points) {
    // Finds the nearest saved point for each original one, within 0.05 units. This alone would not
    // notice surplus points, which is why the contour counts are compared first.
    double best = 1e9;
    for (const auto& q : g.points) best = std::min(best, std::hypot(p.first - q.first, p.second - q.second));
    EXPECT_LE(best, 0.05) << p.first << "," << p.second;
  }
  prompt.fileNames = {QString::fromStdString(eps)};
  EXPECT_EQ(e.run("&Import ..."), "");
  g = savedGlyph(e.saveAs("twice.otf"), ' ');
  // The second import puts another copy beside the first, even though the outlines coincide.
  EXPECT_EQ(g.contours, 2 * original.contours);
}

// A square drawn at x = 100..300 of a 1000-unit em lands there in the saved
// glyph (scaled to DejaVu's 2048 units), whether or not the glyph's left
// side bearing was changed first: the bearing moves the origin, not the
// contours imported afterwards.
TEST(GlyphImportTool, ImportAfterABearingChangeStaysWhereTheFileDrawsIt) {
  clearFileSettings();
  quilltest::TempDir files;
  const std::string svg = writeSvgFont(files, "square.svg", "M100 0L100 200L300 200L300 0Z");
  const std::string eps = files.file("square.eps");
  // The same square in the EPS reader's frame (425 points per em).
  const std::string epsText =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 425 425\nnewpath 42.519684 0 moveto 42.519684 85.039368 lineto "
      "127.559052 85.039368 lineto 127.559052 0 lineto closepath fill\n%%EOF\n";
  quilltest::writeFile(eps, std::vector<uint8_t>(epsText.begin(), epsText.end()));
  quilltest::ScriptedPrompt prompt;
  prompt.onDialog = [&](QDialog* dialog) {
    auto* ask = qobject_cast<QVYRCharImportDialog*>(dialog);
    ASSERT_NE(ask, nullptr);
    ask->m_keep_original_metrics_radio_button->setChecked(true);
    prompt.dialogResult = QDialog::Accepted;
  };
  // The same corners in DejaVu's units: 100, 200 and 300 thousandths of 2048 are 204.8, 409.6 and
  // 614.4.
  const std::vector<std::pair<double, double>> square{{204.8, 0}, {204.8, 409.6}, {614.4, 409.6}, {614.4, 0}};
  for (const auto& [filter, file] : {std::pair{svgFilter, svg}, std::pair{epsFilter, eps}}) {
    // Zero is the control case. If the imported contour moved along with the bearing, it would
    // land 20 or 30 units off, far outside the limit of 1 unit used below.
    for (const double change : {0.0, -20.0, 30.0}) {
      SCOPED_TRACE(qs(filter) + " bearing change " + std::to_string(change));
      Editor e("DejaVuSans.ttf", 'A');
      const int contours = e.outline()->contourCount();
      if (change != 0) {
        // The change goes through beginEdit and endEdit, the way a tool edits the outline, with
        // the advances and the top bearing passed back unchanged so that the left bearing alone
        // differs.
        QVYROutline* o = e.importer->beginEdit("bearing");
        ASSERT_NE(o, nullptr);
        o->setMetrics(o->advanceWidth(), o->leftSideBearing() + change, o->advanceHeight(), o->topSideBearing());
        e.importer->endEdit(o);
      }
      prompt.fileNames = {QString::fromStdString(file)};
      // Set on every pass because the filter of the previous import is remembered across editors,
      // the settings being cleared once at the start.
      prompt.filterChoices = {filter};
      EXPECT_EQ(e.run("&Import ..."), "");
      ASSERT_EQ(e.outline()->contourCount(), contours + 1);
      const SavedGlyph g = savedGlyph(e.saveAs("saved.ttf"), 'A');
      EXPECT_EQ(g.contours, contours + 1);
      for (const auto& [x, y] : square) {
        double best = 1e9;
        for (const auto& q : g.points) best = std::min(best, std::hypot(q.first - x, q.second - y));
        // TrueType stores whole units, so 204.8 can be saved as 205 at best; one unit leaves room
        // for that rounding.
        EXPECT_LE(best, 1.0) << x << "," << y;
      }
    }
  }
}

// The import's messages name the file and say what is wrong in words; a file
// of the other kind than the filter chosen is read by its contents.
TEST(GlyphImportTool, FileKindFromTheContentsAndMessagesInWords) {
  clearFileSettings();
  quilltest::TempDir files;
  auto write = [&](const std::string& name, const std::string& text) {
    const std::string path = files.file(name);
    quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    return path;
  };
  const std::string eps = write("square.eps",
                                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 425 425\nnewpath 42.5 0 moveto 42.5 85 lineto "
                                "127.5 85 lineto 127.5 0 lineto closepath fill\n%%EOF\n");
  const std::string svg = writeSvgFont(files, "square.svg", "M100 0L100 200L300 200L300 0Z");
  const std::string text = write("notes.txt", "a plain text file\n");
  // The path element is never closed, yet the beginning still identifies the file as SVG, so it
  // gets past the check of its kind and fails in the SVG reader.
  const std::string broken = write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L10 10Z\"");
  // Just the name is made; no file is written under it.
  const std::string missing = files.file("missing.svg");
  quilltest::ScriptedPrompt prompt;
  prompt.onDialog = [&](QDialog*) { prompt.dialogResult = QDialog::Accepted; };
  // The first two rows pair a file with the other kind's filter and must still import it; the last
  // three must change nothing.
  const struct {
    std::string file;
    QString filter;
    std::string message;  // %1 the file
    int added;            // contours imported
    const char* undo;
  } cases[] = {
      {eps, svgFilter, "[NOTE] \"%1\" is an EPS file, not SVG as the chosen file type says: it is imported as EPS.\n", 1,
       "Undo import EPS"},
      {svg, epsFilter, "[NOTE] \"%1\" is an SVG file, not EPS as the chosen file type says: it is imported as SVG.\n", 1,
       "Undo import SVG"},
      {text, svgFilter, "[ERROR] Cannot import \"%1\": the file is neither an EPS nor an SVG file.\n", 0, ""},
      {missing, epsFilter, "[ERROR] Cannot import \"%1\": the file cannot be read.\n", 0, ""},
      {broken, svgFilter,
       "[ERROR] Cannot import SVG file \"%1\": it is not an SVG document that can be read (error code 1014).\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Editor e("DejaVuSans.ttf", 'A');
    const int contours = e.outline()->contourCount();
    prompt.fileNames = {QString::fromStdString(c.file)};
    prompt.filterChoices = {c.filter};
    std::string want = c.message;
    want.replace(want.find("%1"), 2, c.file);
    const std::string printed = e.run("&Import ...");
    // An SVG import may go on to print its metrics, depending on the button the dialog starts
    // with, so the text is cut there. Without such a line find gives npos and the whole output is
    // compared.
    EXPECT_EQ(printed.substr(0, printed.find("imported metrics")), want);
    EXPECT_EQ(e.outline()->contourCount(), contours + c.added);
    if (c.added) EXPECT_EQ(e.importer->undoText("Undo %1"), c.undo);
    else EXPECT_FALSE(e.importer->canUndo());
  }
}

}  // namespace glyphfiles_test
