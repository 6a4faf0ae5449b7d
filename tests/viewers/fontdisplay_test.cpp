// The font viewer over its grid (defaults, settings written on deactivation
// and read by the next viewer, confirmed and unconfirmed ranges, the
// selector range of format 14, the font switch of a collection), and font
// and glyph printing to PDF files read back with poppler's pdfinfo and
// pdftotext, against fontTools' metrics.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "dictionary/otfnodedict.h"
#include "nodes/application.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/charwidget.h"
#include "viewers/fontdisplay.h"
#include "viewers/printlayout.h"

namespace fontdisplay_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

struct Doc : quilltest::FontCopy {
  explicit Doc(const std::string& font, int access = 1) : FontCopy(font, std::string(), access) {}
  uint32_t gidOf(uint32_t code) { return doc->fontNode(0)->glyphServices()->gidOfUnicode(code); }
};

using quilltest::pythonLines;

std::string run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

int pdfPages(const QString& pdf) {
  const std::string info = run(QStringLiteral("pdfinfo"), {pdf});
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

using Messages = quilltest::MessageLog;

// A prompt that accepts the print dialog and points its printer at a PDF
// file, with an optional page range.
struct PdfPrompt : quilltest::ScriptedPrompt {
  explicit PdfPrompt(const QString& file, int from = 0, int to = 0) {
    dialogResult = file.isNull() ? QDialog::Rejected : QDialog::Accepted;
    onDialog = [=](QDialog* dialog) {
      auto* print = qobject_cast<QPrintDialog*>(dialog);
      if (!print || file.isNull()) return;
      QPrinter* printer = print->printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(file);
      if (from > 0) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(from, to);
      }
    };
  }
};

std::vector<uint32_t> shownGids(QVYRffFontWidget* grid) {
  std::vector<uint32_t> gids;
  for (int k = 0;; ++k) {
    auto* cell = grid->cellContainer()->findChild<QVYRffCharWidget*>(QString::number(k));
    if (!cell) break;
    if (cell->isVisibleTo(grid)) gids.push_back(cell->glyphId());
  }
  return gids;
}

void confirm(QComboBox* combo, const QString& text) {
  combo->lineEdit()->setText(text);
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
}

TEST(FontViewer, DefaultsSettingsRangesAndEncodings) {
  // The test environment keeps the settings in an empty private folder;
  // this is the first test of the run to use them.
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const std::vector<std::string> cmap = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print([i for i, s in enumerate(f['cmap'].tables) if (s.platformID, s.platEncID) == (3, 1)][0])\n"
      "m = f['cmap'].getcmap(3, 1).cmap\nprint(' '.join(str(f.getGlyphID(m[c])) for c in range(0x41, 0x5B)))\n",
      {f.path});
  ASSERT_EQ(cmap.size(), 2u);
  std::vector<uint32_t> expected;
  std::istringstream in(cmap[1]);
  for (uint32_t g; in >> g;) expected.push_back(g);

  formtest::useFormFont();
  auto viewer = std::make_unique<OTFFontDisplay>();
  EXPECT_EQ(viewer->showFlags() & 0xFFFFFFu, 0x20C091u);
  EXPECT_EQ(viewer->m_fontwidget->zoomIndex(), 5);
  EXPECT_EQ(viewer->m_fontwidget->columns(), 8);
  viewer->setOTF(f.doc.get(), 0);
  viewer->resize(900, 640);
  formtest::showAndSettle(viewer.get());
  EXPECT_EQ(viewer->m_fontwidget->columnCount(), 8);
  formtest::writeGrab(viewer.get(), "fontviewer-dejavusans");

  // Ranges: typed only filters nothing, confirmed filters, emptied shows all.
  viewer->m_code_combo->setCurrentIndex(std::stoi(cmap[0]) + 1);
  EXPECT_EQ(viewer->encoding(), uint(std::stoi(cmap[0])));
  EXPECT_TRUE(viewer->m_varselrange_combo->isHidden());
  const uint32_t all = viewer->m_fontwidget->shownCount();
  viewer->m_coderange_combo->lineEdit()->setText(QStringLiteral("0x41-0x5a"));
  EXPECT_EQ(viewer->m_fontwidget->shownCount(), all);
  confirm(viewer->m_coderange_combo, QStringLiteral("0x41-0x5a"));
  EXPECT_EQ(viewer->m_fontwidget->shownCount(), 26u);
  EXPECT_EQ(shownGids(viewer->m_fontwidget), expected);
  viewer->m_coderange_combo->lineEdit()->clear();
  EXPECT_EQ(viewer->m_fontwidget->shownCount(), all);
  const int items = viewer->m_coderange_combo->count();
  confirm(viewer->m_coderange_combo, QStringLiteral("junk"));
  EXPECT_EQ(viewer->m_coderange_combo->count(), items);
  EXPECT_EQ(viewer->m_coderange_combo->currentText(), QString());
  EXPECT_EQ(viewer->m_fontwidget->shownCount(), all);

  // Settings: written when the window is deactivated, read by the next one.
  viewer->m_outline_checkbox->setChecked(true);
  viewer->m_split_spinbox->setValue(12);
  const quilltest::FocusElsewhere moved(viewer.get());
  ASSERT_TRUE(moved.active);
  ASSERT_FALSE(viewer->isActiveWindow());
  viewer.reset();
  OTFFontDisplay next;
  EXPECT_TRUE(next.m_outline_checkbox->isChecked());
  EXPECT_EQ(next.m_split_spinbox->value(), 12);
  EXPECT_TRUE(next.showFlags() & 0x2u);
  EXPECT_EQ(next.m_fontwidget->columns(), 12);
}

// Codes typed as type designers write them find their glyph; a text the
// field does not read says below the field what it takes.
TEST(FontViewer, CodeFieldReadsTheUsualHexFormsAndSaysWhatItTakes) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  const uint32_t gid = f.gidOf(0x6C38);
  ASSERT_NE(gid, 0u);
  formtest::useFormFont();
  OTFFontDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  viewer.resize(900, 640);
  formtest::showAndSettle(&viewer);
  viewer.m_code_combo->setCurrentIndex(int(f.doc->defaultEncoding(0)) + 1);
  const uint32_t all = viewer.m_fontwidget->shownCount();
  struct Case {
    const char* text;
    std::vector<uint32_t> codes;
  };
  const std::vector<Case> cases = {
      {"6C38", {0x6C38}},        {"U+6C38", {0x6C38}},       {"uni6C38", {0x6C38}},
      {"0x6c38", {0x6C38}},      {"u+6c38", {0x6C38}},       {"27704", {0x6C38}},
      {"U+0041-U+0043, 6C38", {0x41, 0x42, 0x43, 0x6C38}},  {"Codes: 41-43", {41, 42, 43}},
  };
  for (const Case& c : cases) {
    confirm(viewer.m_coderange_combo, QString::fromLatin1(c.text));
    std::vector<uint32_t> expected;
    for (uint32_t code : c.codes) expected.push_back(f.gidOf(code));
    EXPECT_EQ(shownGids(viewer.m_fontwidget), expected) << c.text;
    EXPECT_TRUE(viewer.m_coderange_message->isHidden()) << c.text;
  }
  for (const char* bad : {"zz", "U+", "uni", "6C38-", "1-2-3"}) {
    confirm(viewer.m_coderange_combo, QString::fromLatin1(bad));
    EXPECT_EQ(viewer.m_fontwidget->shownCount(), all) << bad;
    EXPECT_EQ(viewer.m_coderange_combo->currentText(), QString()) << bad;
    ASSERT_TRUE(viewer.m_coderange_message->isVisibleTo(&viewer)) << bad;
    const QString message = viewer.m_coderange_message->text();
    EXPECT_TRUE(message.contains(QStringLiteral("\"%1\" is not a code").arg(QLatin1String(bad)))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("U+6C38"))) << message.toStdString();
  }
  formtest::writeGrab(&viewer, "fontviewer-code-not-read");
  // What reads is shown and what does not is named.
  confirm(viewer.m_coderange_combo, QStringLiteral("6C38, zz"));
  EXPECT_EQ(shownGids(viewer.m_fontwidget), std::vector<uint32_t>{gid});
  EXPECT_TRUE(viewer.m_coderange_message->text().startsWith(QStringLiteral("\"zz\" is not a code")));
  // Emptying the field or changing the encoding takes the message away.
  viewer.m_coderange_combo->lineEdit()->clear();
  EXPECT_TRUE(viewer.m_coderange_message->isHidden());
  confirm(viewer.m_coderange_combo, QStringLiteral("zz"));
  viewer.m_code_combo->setCurrentIndex(0);
  EXPECT_TRUE(viewer.m_coderange_message->isHidden());
}

TEST(FontViewer, SelectorRangeForFormat14AndTheFontSwitchKeepsTheEncoding) {
  // The encoding combo names the subtables through the node dictionary.
  QVYRffOTFNodeDict dict;
  QVYRff::nodeDictionary = &dict;
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  OTFFontDisplay viewer;
  viewer.setOTF(f.doc.get(), 0);
  int uvs = -1, unicode = -1;
  for (int i = 0; i < viewer.m_code_combo->count(); ++i) {
    viewer.m_code_combo->setCurrentIndex(i);
    if (viewer.m_fontwidget->varselWidth() != 0) uvs = i;
    if (viewer.m_code_combo->currentText().contains(QStringLiteral("Microsoft; Unicode full"))) unicode = i;
  }
  ASSERT_GT(uvs, 0);
  viewer.m_code_combo->setCurrentIndex(uvs);
  EXPECT_FALSE(viewer.m_varselrange_combo->isHidden());
  viewer.m_code_combo->setCurrentIndex(0);
  EXPECT_TRUE(viewer.m_varselrange_combo->isHidden());
  ASSERT_GT(unicode, 0);
  viewer.m_code_combo->setCurrentIndex(unicode);
  const QString text = viewer.m_code_combo->currentText();
  viewer.setFontIndex(1);
  EXPECT_EQ(viewer.fontIndex(), 1u);
  EXPECT_EQ(viewer.m_code_combo->currentText(), text);
  EXPECT_NE(viewer.encoding(), QVYRff::noindex);
  QVYRff::nodeDictionary = nullptr;
}

// ---- printing ----

// The file line of a printed page's header as pdftotext lays it out: the
// path whole, or shortened in its middle to its head and tail around
// "…", and the date clear of it on the right.
void expectFileLine(const std::string& text, const std::string& path, std::optional<bool> shortened) {
  const QString all = QString::fromStdString(text);
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Font File: (\\S.*\\S) +(\\w{3} \\w{3} +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4})\\n"))
          .match(all);
  ASSERT_TRUE(m.hasMatch()) << text.substr(0, 400);
  const QString shown = m.captured(1), whole = QString::fromStdString(path);
  const qsizetype dots = shown.indexOf(QChar(0x2026));
  if (shortened) EXPECT_EQ(dots >= 0, *shortened) << shown.toStdString();
  if (dots < 0) {
    EXPECT_EQ(shown, whole);
    return;
  }
  EXPECT_GT(dots, 10);
  EXPECT_TRUE(whole.startsWith(shown.left(dots))) << shown.toStdString();
  EXPECT_TRUE(whole.endsWith(shown.mid(dots + 1))) << shown.toStdString();
  EXPECT_GT(shown.size() - dots, 10);
}

TEST(Printing, FontPagesHeadersAndRanges) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  quilltest::TempDir out;
  Messages messages;
  const QString pdf = QString::fromStdString(out.file("font.pdf"));
  {
    PdfPrompt prompt(pdf);
    QVYRffPrintLayout layout;
    layout.printFont(nullptr, f.doc.get(), 0, QVYRff::noindex, QString(), QString(), 0x20C091 | 0x20000, 16, 5);
  }
  // The page count from the layout's own geometry on the same printer.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(out.file("probe.pdf")));
  int expected = 0;
  {
    QPainter painter(&printer);
    QVYRffPrintLayout probe;
    probe.computePage(&painter, f.doc.get(), 0, QVYRff::noindex, false);
    QVYRffFontLayout layout;
    layout.setFontInfo(f.doc.get(), 0);
    layout.setParameters(16, 5, 0x20C091);
    layout.computeGeometry(probe.body, 40);
    const int rows = int((layout.shownCount() + 15) / 16);
    const int r = std::max(1, probe.body.height() / layout.cellHeight());
    expected = (rows + r - 1) / r;
  }
  EXPECT_EQ(pdfPages(pdf), expected);
  const std::string text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  size_t pages = 0;
  for (size_t at = text.find("Font File:"); at != std::string::npos; at = text.find("Font File:", at + 1)) ++pages;
  EXPECT_EQ(int(pages), expected);
  // Whole where it fits beside the date (a private folder of a usual
  // temporary directory); a path too long for that is shortened.
  expectFileLine(text, f.path, f.path.size() <= 60 ? std::optional<bool>(false) : std::nullopt);
  EXPECT_NE(text.find("Encoding: Glyph Index (GID)"), std::string::npos);
  EXPECT_NE(text.find("page 2 of " + std::to_string(expected)), std::string::npos);

  // A selection adds its line; a page range prints those pages only.
  const QString ranged = QString::fromStdString(out.file("ranged.pdf"));
  const uint32_t unicode = f.doc->defaultEncoding(0);
  {
    PdfPrompt prompt(ranged);
    QVYRffPrintLayout layout;
    layout.printFont(nullptr, f.doc.get(), 0, unicode, QStringLiteral("0x41-0x5a"), QString(), 0x20091, 16, 5);
  }
  EXPECT_EQ(pdfPages(ranged), 1);
  // The range as the font viewer's field reads it: U+0041-U+005A too.
  const QString designer = QString::fromStdString(out.file("designer.pdf"));
  {
    PdfPrompt prompt(designer);
    QVYRffPrintLayout layout;
    layout.printFont(nullptr, f.doc.get(), 0, unicode, QStringLiteral("U+0041-U+005A"), QString(), 0x20091, 16, 5);
  }
  const std::string designed = run(QStringLiteral("pdftotext"), {designer, QStringLiteral("-")});
  EXPECT_NE(designed.find("Selection: 0x00000041 - 0x0000005a"), std::string::npos) << designed.substr(0, 300);
  const QString two = QString::fromStdString(out.file("two.pdf"));
  {
    PdfPrompt prompt(two, 2, 3);
    QVYRffPrintLayout layout;
    layout.printFont(nullptr, f.doc.get(), 0, QVYRff::noindex, QString(), QString(), 0x20091, 16, 5);
  }
  EXPECT_EQ(pdfPages(two), 2);
  const std::string selected = run(QStringLiteral("pdftotext"), {ranged, QStringLiteral("-")});
  // DejaVu Sans's default encoding is its format-12 subtable: four-byte codes.
  EXPECT_NE(selected.find("Selection: 0x00000041 - 0x0000005a"), std::string::npos) << selected;

  // A file deep enough that its path would run into the date, its name
  // printed letter for letter (no "ffi" ligature for its letters).
  quilltest::FontCopy deep(quilltest::requireFont("DejaVuSans.ttf"), "office-fifty-" + std::string(160, 'n') + ".ttf", 1);
  const QString far = QString::fromStdString(out.file("far.pdf"));
  {
    PdfPrompt prompt(far, 1, 1);
    QVYRffPrintLayout layout;
    layout.printFont(nullptr, deep.doc.get(), 0, QVYRff::noindex, QString(), QString(), 0x20091, 16, 5);
  }
  expectFileLine(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), far, QStringLiteral("-")}), deep.path,
                 true);

  // Cancelled and without a file.
  {
    PdfPrompt cancel{QString()};
    QVYRffPrintLayout layout;
    layout.printFont(nullptr, f.doc.get(), 0, QVYRff::noindex, QString(), QString(), 0x20091, 16, 5);
    layout.printFont(nullptr, nullptr, 0, QVYRff::noindex, QString(), QString(), 0x20091, 16, 5);
  }
  EXPECT_NE(messages.text().find("[NOTE] Print font canceled by user."), std::string::npos);
  EXPECT_NE(messages.text().find("[ERROR] Don't know which font to print."), std::string::npos);
}

// Each page holds whole rows: every glyph's caption is printed once, on one
// page, and lies above the page's foot (the foot no longer cuts a row that
// the next page repeats).
TEST(Printing, PagesHoldWholeRowsAndEveryGlyphOnce) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  quilltest::TempDir out;
  const QString pdf = QString::fromStdString(out.file("rows.pdf"));
  {
    PdfPrompt prompt(pdf);
    QVYRffPrintLayout layout;
    layout.printFont(nullptr, f.doc.get(), 0, QVYRff::noindex, QString(), QString(), 0x20C091 | 0x20000, 16, 5);
  }
  const std::vector<std::string> glyphs = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1])['maxp'].numGlyphs)\n", {f.path});
  ASSERT_EQ(glyphs.size(), 1u);
  const int numGlyphs = std::stoi(glyphs[0]);
  // pdftotext's words with their boxes, page by page: the cells' captions
  // are their GIDs, drawn at the top of each cell.
  const std::string bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                                               "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  std::vector<int> seen(size_t(numGlyphs), 0);
  int pages = 0;
  for (const QString& page : QString::fromStdString(bbox).split(QStringLiteral("<page ")).mid(1)) {
    ++pages;
    struct Word {
      double top, bottom;
      QString text;
    };
    std::vector<Word> words;
    for (auto it = word.globalMatch(page); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    // The header ends with its "Encoding:" line; the foot is the last line.
    double headerBottom = 0, footTop = 0;
    for (const Word& w : words) {
      if (w.text == QLatin1String("Encoding:")) headerBottom = w.bottom;
      footTop = std::max(footTop, w.top);
    }
    ASSERT_GT(headerBottom, 0) << pages;
    int captions = 0;
    for (const Word& w : words) {
      bool number = false;
      const int gid = w.text.toInt(&number);
      if (!number || w.top <= headerBottom || w.top >= footTop) continue;
      ASSERT_TRUE(gid >= 0 && gid < numGlyphs) << gid;
      ++seen[size_t(gid)];
      ++captions;
    }
    EXPECT_GT(captions, 0) << "page " << pages << " is empty";
  }
  EXPECT_GT(pages, 1);
  EXPECT_EQ(pdfPages(pdf), pages);
  for (int gid = 0; gid < numGlyphs; ++gid) EXPECT_EQ(seen[size_t(gid)], 1) << "GID " << gid;
  const QString kept = QString::fromStdString(quilltest::outputDir()) + "/printed-rows.pdf";
  QFile::remove(kept);
  QFile::copy(pdf, kept);
}

TEST(Printing, AGlyphPageShowsItsNameCodesBoxAndMetrics) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  quilltest::TempDir out;
  Messages messages;
  const uint32_t a = f.gidOf('A');
  const std::vector<std::string> facts = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\ng = f['glyf']['A']\n"
      "print(g.xMin, g.yMin, g.xMax, g.yMax)\nprint(*f['hmtx']['A'])\n",
      {f.path});
  ASSERT_EQ(facts.size(), 2u);
  const QString pdf = QString::fromStdString(out.file("glyph.pdf"));
  {
    PdfPrompt prompt(pdf);
    QVYRffPrintLayout layout;
    layout.printGlyph(nullptr, f.doc.get(), 0, a, QVYRff::noindex, QVYRff::noindex, 0, 0, 0, false, 0, 0x20091, 5);
  }
  const std::string text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_NE(text.find("Name:"), std::string::npos) << text;
  std::istringstream box(facts[0]), metrics(facts[1]);
  for (std::string v; box >> v;) EXPECT_NE(text.find(v), std::string::npos) << v;
  std::string advance, lsb;
  metrics >> advance >> lsb;
  EXPECT_NE(text.find("LSB:"), std::string::npos);
  EXPECT_NE(text.find(advance), std::string::npos);
  EXPECT_NE(text.find("0x0041"), std::string::npos);

  // Accepted without a printer: the error line, no file.
  {
    quilltest::ScriptedPrompt prompt;
    prompt.dialogResult = QDialog::Accepted;
    prompt.onDialog = [](QDialog* dialog) {
      if (auto* print = qobject_cast<QPrintDialog*>(dialog)) {
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(QString());
      }
    };
    QVYRffPrintLayout layout;
    layout.printGlyph(nullptr, f.doc.get(), 0, a, QVYRff::noindex, QVYRff::noindex, 0, 0, 0, false, 0, 0x20091, 5);
  }
  EXPECT_NE(messages.text().find("[ERROR] No printer selected."), std::string::npos);

  // Cancelled: the note and no file.
  const QString cancelled = QString::fromStdString(out.file("cancelled.pdf"));
  {
    PdfPrompt prompt{QString()};
    QVYRffPrintLayout layout;
    layout.printGlyph(nullptr, f.doc.get(), 0, a, QVYRff::noindex, QVYRff::noindex, 0, 0, 0, false, 0, 0x20091, 5);
  }
  EXPECT_FALSE(QFile::exists(cancelled));
  EXPECT_NE(messages.text().find("[NOTE] Print font canceled by user."), std::string::npos);
}

TEST(Printing, AGlyphOfAFontWithVerticalMetricsShowsThem) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  quilltest::TempDir out;
  const uint32_t gid = f.gidOf(0x6C38);
  const std::vector<std::string> vmtx = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=0, lazy=True)\n"
      "n = f.getGlyphOrder()[int(sys.argv[2])]\nprint(*f['vmtx'][n])\n",
      {f.path, std::to_string(gid)});
  ASSERT_EQ(vmtx.size(), 1u);
  const QString pdf = QString::fromStdString(out.file("cjk.pdf"));
  {
    PdfPrompt prompt(pdf);
    QVYRffPrintLayout layout;
    layout.printGlyph(nullptr, f.doc.get(), 0, gid, QVYRff::noindex, QVYRff::noindex, 0, 0, 0, false, 0, 0x20091, 5);
  }
  const std::string text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_NE(text.find("TSB:"), std::string::npos) << text;
  EXPECT_NE(text.find("ADH:"), std::string::npos);
  std::istringstream in(vmtx[0]);
  std::string height, tsb;
  in >> height >> tsb;
  EXPECT_NE(text.find(height), std::string::npos) << height;
  EXPECT_NE(text.find(tsb), std::string::npos) << tsb;
}

}  // namespace

}  // namespace fontdisplay_test
