// Journey "drawings": an EPS drawing and an SVG drawing imported into two
// empty glyphs of a CFF font through the glyph editor's File > Import, the
// font saved and read by fontTools, and the SVG glyph exported as an SVG
// file: rsvg-convert's render of the export, framed as the editor shows the
// glyph, matches the editor's own picture to within 1 % of the ink pixels.
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <cstdio>

#include "app/quillcharwindow.h"
#include "glypheditor/characterfunction.h"
#include "glypheditor/tools/commandtools.h"
#include "glyphmodel/characterscene.h"
#include "nodes/file.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/journeys/journey.h"

namespace journey_drawings_test {

namespace {

const QString kEps = "EPS Encapsulated PostScript file (*.eps)";
const QString kSvg = "SVG Scalable Vector Graphics file (*.svg)";
const QString kEditableSvg = "Editable SVG Scalable Vector Graphics file (*.svg)";

// A square frame of 160 points with a round hole drawn the other way round,
// as a drawing program writes it.
const char* const kEpsDrawing =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
    "newpath 20 20 moveto 180 20 lineto 180 180 lineto 20 180 lineto closepath\n"
    "150 100 moveto 100 100 50 360 0 arcn closepath\n"
    "fill\nshowpage\n%%EOF\n";

// A leaf of cubic curves with a square window, in a page of 1000 units.
const char* const kSvgDrawing =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">\n"
    "  <path d=\"M100 800C100 400 400 150 800 150C800 550 500 800 100 800Z"
    "M350 550L550 550L550 350L350 350Z\"/>\n"
    "</svg>\n";

// fontTools' view of a glyph: contours, then the box.
const char* const kGlyph = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
name = f.getBestCmap()[int(sys.argv[2])]
rec, box = RecordingPen(), BoundsPen(gs)
gs[name].draw(rec)
gs[name].draw(box)
print(sum(1 for op, a in rec.value if op == "closePath"), sum(1 for op, a in rec.value if op == "curveTo"))
print(" ".join("%.1f" % v for v in box.bounds))
)";

class Journey_drawings : public journey::Journey {
 protected:
  Journey_drawings() : Journey("drawings") {}

  std::string write(const std::string& name, const char* text) {
    const std::string path = dir.file(name);
    quilltest::writeFile(path, std::vector<uint8_t>(text, text + strlen(text)));
    return path;
  }
  // The editor's File > Import with the file and filter given.
  void importInto(QuillCharacterMainWindow* editor, const std::string& path, const QString& filter) {
    prompt.fileNames = {QString::fromStdString(path)};
    prompt.filterChoices = {filter};
    trigger(editor, {"&File", "&Import ..."});
  }
  // Only the glyph's filled image in the editor's view.
  static void showImageOnly(QuillCharacterMainWindow* editor) {
    for (QWidget* panel : journey::dockWidgets(editor, "Foreground Character"))
      for (QCheckBox* box : panel->findChildren<QCheckBox*>())
        if (box->isChecked() != (box->text() == "Image")) QTest::mouseClick(box, Qt::LeftButton);
  }
};

bool inked(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

}  // namespace

TEST_F(Journey_drawings, ImportEpsAndSvgDrawingsAndExportAGlyphAsSvg) {
  step("open a CFF font");
  QVYRffFile* file = openThroughMenu(copyFont("lmsans10-regular.otf"));
  ASSERT_NE(file, nullptr);

  step("File > Import of an EPS drawing into the empty 'space'");
  QuillCharacterMainWindow* space = editGlyphFromFontViewer(file, "/OTF", 0x20);
  ASSERT_NE(space, nullptr);
  importInto(space, write("frame.eps", kEpsDrawing), kEps);
  EXPECT_EQ(errors(), QStringList());
  EXPECT_EQ(space->characterItem()->outline()->contourCount(), 2);
  trigger(space, {"&View", "&Reset"});
  milestone(space, "eps_imported");

  step("File > Import of an SVG drawing into U+00A0, keeping the glyph's metrics");
  QuillCharacterMainWindow* leaf = editGlyphFromFontViewer(file, "/OTF", 0xA0);
  ASSERT_NE(leaf, nullptr);
  prompt.onDialog = [](QDialog* dialog) {
    if (auto* ask = qobject_cast<QVYRCharImportDialog*>(dialog)) ask->m_keep_original_metrics_radio_button->setChecked(true);
  };
  prompt.dialogResult = QDialog::Accepted;
  importInto(leaf, write("leaf.svg", kSvgDrawing), kSvg);
  prompt.onDialog = nullptr;
  EXPECT_EQ(errors(), QStringList());
  EXPECT_EQ(leaf->characterItem()->outline()->contourCount(), 2);

  step("File > Save As, and fontTools reads both drawings");
  const std::string saved = saveAs(file, "drawings.otf");
  EXPECT_EQ(errors(), QStringList());
  // EPS points at 425.19684 points per em of 1000 units: the frame is 376.3
  // units wide and high, with four curves in the hole.
  std::string out = python(kGlyph, {saved, "32"});
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int contours = 0, curves = 0;
  ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %lf %lf %lf %lf", &contours, &curves, &x0, &y0, &x1, &y1), 6) << out;
  EXPECT_EQ(contours, 2) << out;
  EXPECT_GE(curves, 4) << out;
  EXPECT_NEAR(x1 - x0, 160 * 1000 / 425.19684, 1) << out;
  EXPECT_NEAR(y1 - y0, 160 * 1000 / 425.19684, 1) << out;
  // The SVG page is one em: the leaf spans 700 units each way, upright.
  out = python(kGlyph, {saved, "160"});
  ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %lf %lf %lf %lf", &contours, &curves, &x0, &y0, &x1, &y1), 6) << out;
  EXPECT_EQ(contours, 2) << out;
  EXPECT_EQ(curves, 2) << out;
  EXPECT_NEAR(x1 - x0, 700, 1) << out;
  EXPECT_NEAR(y1 - y0, 650, 1) << out;

  step("File > Export of the leaf as an editable SVG file");
  const std::string svg = dir.file("leaf-export.svg");
  prompt.fileNames = {QString::fromStdString(svg)};
  prompt.filterChoices = {kEditableSvg};
  trigger(leaf, {"&File", "E&xport ..."});
  EXPECT_EQ(errors(), QStringList());
  QFile exported(QString::fromStdString(svg));
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(exported.readAll());

  step("rsvg-convert's render of the export against the editor's picture");
  showImageOnly(leaf);
  trigger(leaf, {"&View", "&Reset"});
  QGraphicsView* view = leaf->characterView();
  QApplication::processEvents();
  const QImage shown = view->viewport()->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  milestone(leaf, "svg_imported");
  // Font units to viewport pixels, from the two points farthest apart in x.
  auto* edit = leaf->tool<QVYRffCharacterFunction>(QuillTool::Edit);
  ASSERT_NE(edit, nullptr);
  QVYROutline* o = edit->outline();
  int a = 0, b = 0;
  for (int i = 0; i < o->pointCount(); ++i) {
    if (o->xCoordinates()[i] < o->xCoordinates()[a]) a = i;
    if (o->xCoordinates()[i] > o->xCoordinates()[b]) b = i;
  }
  const QPointF pa = view->viewportTransform().map(edit->pointPosition(a, nullptr));
  const QPointF pb = view->viewportTransform().map(edit->pointPosition(b, nullptr));
  const double s = (pb.x() - pa.x()) / (o->xCoordinates()[b] - o->xCoordinates()[a]);
  const double ox = pa.x() - s * o->xCoordinates()[a], oy = pa.y() + s * o->yCoordinates()[a];
  ASSERT_GT(s, 0.1);
  // The export draws font units at (x, ascent - y): frame the viewport.
  const QRegularExpressionMatch m = QRegularExpression("translate\\(0,-([0-9.]+)\\)").match(text);
  ASSERT_TRUE(m.hasMatch()) << text.left(600).toStdString();
  const double ascent = m.captured(1).toDouble();
  const QString box = QString("viewBox=\"%1 %2 %3 %4\"")
                          .arg(-ox / s, 0, 'f', 4)
                          .arg(ascent - oy / s, 0, 'f', 4)
                          .arg(shown.width() / s, 0, 'f', 4)
                          .arg(shown.height() / s, 0, 'f', 4);
  text.replace(QRegularExpression("viewBox=\"[^\"]*\""), box);
  const QString framed = QString::fromStdString(dir.file("framed.svg")), png = QString::fromStdString(dir.file("rsvg.png"));
  QFile out2(framed);
  ASSERT_TRUE(out2.open(QIODevice::WriteOnly));
  out2.write(text.toUtf8());
  out2.close();
  QProcess rsvg;
  rsvg.start("rsvg-convert", {"-w", QString::number(shown.width()), "-h", QString::number(shown.height()), "-b",
                              "white", "-o", png, framed});
  ASSERT_TRUE(rsvg.waitForFinished(20000));
  ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
  const QImage rendered(png);
  ASSERT_EQ(rendered.size(), shown.size());
  rendered.save(QString::fromStdString(quilltest::outputDir() + "/journeys/drawings_rsvg.png"));
  shown.save(QString::fromStdString(quilltest::outputDir() + "/journeys/drawings_editor_view.png"));
  long ink = 0, differ = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      ink += inked(shown, x, y);
      differ += inked(shown, x, y) != inked(rendered, x, y);
    }
  ASSERT_GT(ink, 10000);
  std::printf("%ld of %ld ink pixels differ (%.3f %%)\n", differ, ink, 100.0 * double(differ) / double(ink));
  EXPECT_LT(double(differ) / double(ink), 0.01) << differ << " of " << ink << " ink pixels differ";
}

}  // namespace journey_drawings_test
