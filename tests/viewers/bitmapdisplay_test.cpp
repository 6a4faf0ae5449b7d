// The bitmap viewer on terminus and on fixtures fontTools builds from it:
// strikes and GID ranges, the cell's blocks against fontTools' bits, moving
// by GID within a sparse strike, metric edits saved and read back, the two
// table pairs, and its settings.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/otf.h"
#include "nodes/application.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/bitmapdisplay.h"
#include "viewers/charwidget.h"

namespace bitmapdisplay_test {

namespace {

// The document knows an sfnt file by its suffix: copies end in ".otf".
struct Doc : quilltest::FontCopy {
  explicit Doc(const std::string& font) : FontCopy(font, "font.otf") {}
};

std::vector<std::string> oracle(const std::vector<std::string>& args) {
  return quilltest::viewerOracle("bitmap_oracle.py", args);
}

const std::string& terminus() {
  static const std::string p = quilltest::requireFont("terminus-normal.otb");
  return p;
}

// The sparse fixture (strike 0: GIDs 3, 5, 9; strike 1: GID 5), built once.
const std::string& sparse() { return quilltest::oracleFont("bitmap_oracle.py", {"sparse", terminus()}, "sparse.otf"); }

// One strike with index subtables of all five formats, out of GID order.
const std::string& formats() {
  return quilltest::oracleFont("bitmap_oracle.py", {"formats", terminus()}, "formats.otf");
}

// The two rows of a fixture image: the GID's low byte, then a full row.
std::vector<std::string> gidRows(int gid) {
  std::string bits;
  for (int b = 7; b >= 0; --b) bits += (gid >> b) & 1 ? '#' : '.';
  return {bits, "########"};
}

std::unique_ptr<OTFBitmapDisplay> viewerOn(QVYRffOTF* doc) {
  formtest::useFormFont();
  auto viewer = std::make_unique<OTFBitmapDisplay>();
  viewer->setOTF(doc, 0);
  viewer->resize(640, 520);
  formtest::showAndSettle(viewer.get());
  return viewer;
}

// Chooses an item of a combo as the user does.
void activate(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// The cell's picture as rows of '#' (dark) and '.', one character per
// bitmap pixel: the dark pixels' box is cut into as many blocks as the
// expected rows' ink spans, and each block is probed at its centre.
std::vector<std::string> cellBlocks(QVYRffCharWidget* cell, const std::vector<std::string>& expected) {
  int minRow = -1, maxRow = -1, minCol = 1 << 20, maxCol = -1;
  for (size_t r = 0; r < expected.size(); ++r) {
    const size_t first = expected[r].find('#'), last = expected[r].rfind('#');
    if (first == std::string::npos) continue;
    if (minRow < 0) minRow = int(r);
    maxRow = int(r);
    minCol = std::min(minCol, int(first));
    maxCol = std::max(maxCol, int(last));
  }
  const QImage image = cell->grab().toImage();
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 64) ink |= QRect(x, y, 1, 1);
  std::vector<std::string> rows(expected.size(), std::string(expected.empty() ? 0 : expected[0].size(), '.'));
  if (minRow < 0 || ink.isEmpty()) return rows;
  const double bw = double(ink.width()) / (maxCol - minCol + 1);
  const double bh = double(ink.height()) / (maxRow - minRow + 1);
  for (int r = minRow; r <= maxRow; ++r)
    for (int c = minCol; c <= maxCol; ++c) {
      const int x = ink.left() + int((c - minCol + 0.5) * bw);
      const int y = ink.top() + int((r - minRow + 0.5) * bh);
      if (qGray(image.pixel(x, y)) < 64) rows[size_t(r)][size_t(c)] = '#';
    }
  return rows;
}

std::vector<std::string> tail(const std::vector<std::string>& lines, size_t from) {
  return {lines.begin() + std::ptrdiff_t(std::min(from, lines.size())), lines.end()};
}

}  // namespace

TEST(BitmapViewer, TerminusStrikesRangeAndTheBitsOfA) {
  const std::vector<std::string> strikes = oracle({"strikes", terminus()});
  const std::vector<std::string> bits = oracle({"bits", terminus(), "2", "A"});
  ASSERT_EQ(strikes.size(), 1u);
  ASSERT_GE(bits.size(), 3u);
  Doc f(terminus());
  auto viewer = viewerOn(f.doc.get());
  EXPECT_TRUE(viewer->QWidget::windowTitle().contains("Bitmap Viewer"));
  QStringList sizes;
  for (int i = 0; i < viewer->m_size_combo->count(); ++i) sizes << viewer->m_size_combo->itemText(i);
  EXPECT_EQ(sizes.size(), 9);
  EXPECT_EQ(sizes.join(';').toStdString(), strikes[0]);
  EXPECT_TRUE(viewer->m_size_combo->isEnabled());
  EXPECT_EQ(viewer->m_ebdtbdat_combo->count(), 1);
  EXPECT_FALSE(viewer->m_ebdtbdat_combo->isEnabled());
  EXPECT_EQ(viewer->bitmapTableKind(), 1);
  EXPECT_EQ(viewer->m_CharWidget->showFlags() & 0x3000000u, 0x1000000u);

  activate(viewer->m_size_combo, 2);
  int first = -1, last = -1;
  std::istringstream(bits[0]) >> first >> last;
  EXPECT_EQ(viewer->m_gid_spinbox->minimum(), first);
  EXPECT_EQ(viewer->m_gid_spinbox->maximum(), last);
  EXPECT_TRUE(viewer->m_gid_spinbox->isEnabled());
  EXPECT_TRUE(viewer->m_strike_scroll->isVisible());
  EXPECT_EQ(viewer->m_strike_scroll->maximum(), last - first);

  // Outline off, "A" of the 16 x 16 strike: one dark block per bitmap pixel.
  viewer->m_outline_checkbox->setChecked(false);
  const int gidA = std::stoi(bits[1]);
  viewer->m_gid_spinbox->setValue(gidA);
  EXPECT_EQ(viewer->currentGid(), uint32_t(gidA));
  EXPECT_EQ(viewer->m_strike_scroll->value(), gidA - first);
  EXPECT_EQ(viewer->m_horiAdvance_edit->text(), "8");
  formtest::writeGrab(viewer.get(), "bitmapviewer-terminus-A");
  const std::vector<std::string> expected = tail(bits, 3);
  EXPECT_EQ(cellBlocks(viewer->m_CharWidget, expected), expected);
}

TEST(BitmapViewer, SparseStrikeGidStepsAndSingleGlyphStrike) {
  Doc f(sparse());
  auto viewer = viewerOn(f.doc.get());
  ASSERT_EQ(viewer->m_size_combo->count(), 2);
  EXPECT_EQ(viewer->m_gid_spinbox->minimum(), 3);
  EXPECT_EQ(viewer->m_gid_spinbox->maximum(), 9);
  EXPECT_EQ(viewer->currentGid(), 3u);
  // The arrows step to the next glyph the strike has.
  viewer->m_gid_spinbox->setValue(5);
  EXPECT_EQ(viewer->currentGid(), 5u);
  viewer->m_gid_spinbox->stepUp();
  EXPECT_EQ(viewer->currentGid(), 9u);
  EXPECT_EQ(viewer->m_gid_spinbox->value(), 9);
  EXPECT_EQ(viewer->m_strike_scroll->value(), 2);
  viewer->m_gid_spinbox->stepDown();
  EXPECT_EQ(viewer->currentGid(), 5u);
  EXPECT_EQ(viewer->m_gid_spinbox->value(), 5);
  // Typed GIDs: up from 3 to 4 reaches 5, down from 9 to 6 reaches 5.
  EXPECT_EQ(viewer->strikeRowForGid(9), 2u);
  viewer->m_strike_scroll->setValue(0);
  EXPECT_EQ(viewer->strikeRowForGid(4), 1u);
  viewer->m_strike_scroll->setValue(2);
  EXPECT_EQ(viewer->strikeRowForGid(6), 1u);
  EXPECT_EQ(viewer->strikeRowForGid(100), 2u);
  viewer->m_strike_scroll->setValue(0);
  EXPECT_EQ(viewer->strikeRowForGid(0), 0u);

  // The cell draws the strike's bits: GID 9 in binary over a full row.
  viewer->m_outline_checkbox->setChecked(false);
  viewer->m_strike_scroll->setValue(2);
  const std::vector<std::string> nine = {"....#..#", "########"};
  EXPECT_EQ(cellBlocks(viewer->m_CharWidget, nine), nine);
  formtest::writeGrab(viewer.get(), "bitmapviewer-sparse");

  // A strike of one glyph: no scroll bar, no GID spin box.
  activate(viewer->m_size_combo, 1);
  EXPECT_FALSE(viewer->m_strike_scroll->isVisible());
  EXPECT_FALSE(viewer->m_gid_spinbox->isEnabled());
  EXPECT_EQ(viewer->currentGid(), 5u);
  EXPECT_EQ(viewer->m_gid_spinbox->value(), 5);
}

// The sparse fixture's strikes hold other glyph sets at the same rows: a
// size change keeps the glyph, with its metrics, and names one the new
// strike lacks beside the nearest glyph above.
TEST(BitmapViewer, AnotherStrikeSizeKeepsTheGlyph) {
  Doc f(sparse());
  auto viewer = viewerOn(f.doc.get());
  ASSERT_EQ(viewer->m_size_combo->count(), 2);
  viewer->m_outline_checkbox->setChecked(false);
  activate(viewer->m_size_combo, 1);
  ASSERT_EQ(viewer->currentGid(), 5u);
  activate(viewer->m_size_combo, 0);
  EXPECT_EQ(viewer->currentGid(), 5u);
  EXPECT_EQ(viewer->m_strike_scroll->value(), 1);
  EXPECT_EQ(viewer->m_gid_spinbox->value(), 5);
  EXPECT_EQ(cellBlocks(viewer->m_CharWidget, gidRows(5)), gidRows(5));
  EXPECT_EQ(viewer->metricPath("horiAdvance").toStdString(), viewer->strike().path() + "#1/metrics/horiAdvance");
  EXPECT_FALSE(viewer->m_CharWidget->caption().contains("in this strike"));
  // GID 9 is in strike 0 only: strike 1 shows its one glyph and says so.
  viewer->m_gid_spinbox->setValue(9);
  ASSERT_EQ(viewer->currentGid(), 9u);
  activate(viewer->m_size_combo, 1);
  EXPECT_EQ(viewer->currentGid(), 5u);
  EXPECT_TRUE(viewer->m_CharWidget->caption().contains("; no glyph 9 in this strike"))
      << viewer->m_CharWidget->caption().toStdString();
  formtest::writeGrab(viewer.get(), "bitmapviewer-size-kept");
  // Back to strike 0: the glyph shown (5) stays, and the note is gone.
  activate(viewer->m_size_combo, 0);
  EXPECT_EQ(viewer->currentGid(), 5u);
  EXPECT_FALSE(viewer->m_CharWidget->caption().contains("in this strike"));
}

// Types a GID into the spin box as the user does: all selected, the
// digits, Enter.
void typeGid(QSpinBox* box, int gid) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::number(gid));
  QTest::keyClick(box, Qt::Key_Return);
}

TEST(BitmapViewer, TheGlyphTypedIsTheGlyphDrawnAcrossIndexFormats) {
  Doc f(formats());
  auto viewer = viewerOn(f.doc.get());
  viewer->m_outline_checkbox->setChecked(false);
  EXPECT_EQ(viewer->m_gid_spinbox->minimum(), 10);
  EXPECT_EQ(viewer->m_gid_spinbox->maximum(), 1008);
  QSpinBox* box = viewer->m_gid_spinbox;
  struct Case {
    int gid;
    int indexFormat;
  };
  // Each digit typed must not move the strike: "705" typed from 11 is not
  // 7, then the glyph after 70, then 705.
  for (const Case& c : {Case{705, 4}, {10, 1}, {1003, 5}, {12, 1}, {201, 2}, {400, 3}, {707, 4}, {401, 3},
                        {1008, 5}, {700, 4}, {11, 1}}) {
    SCOPED_TRACE(c.gid);
    typeGid(box, c.gid);
    EXPECT_EQ(viewer->currentGid(), uint32_t(c.gid));
    EXPECT_EQ(box->value(), c.gid);
    QVYRffXNode strike = viewer->strike();
    EXPECT_EQ(strike.valueInt(viewer->m_strike_scroll->value(), "indexFormat"), c.indexFormat);
    EXPECT_EQ(cellBlocks(viewer->m_CharWidget, gidRows(c.gid)), gidRows(c.gid));
    EXPECT_FALSE(viewer->m_CharWidget->caption().contains("in this strike"));
    if (c.gid == 1003) formtest::writeGrab(viewer.get(), "bitmapviewer-formats-1003");
  }
  // A GID the strike lacks is named; the nearest glyph above is shown.
  typeGid(box, 702);
  EXPECT_EQ(viewer->currentGid(), 705u);
  EXPECT_EQ(box->value(), 705);
  EXPECT_TRUE(viewer->m_CharWidget->caption().contains("; no glyph 702 in this strike"))
      << viewer->m_CharWidget->caption().toStdString();
  EXPECT_EQ(cellBlocks(viewer->m_CharWidget, gidRows(705)), gidRows(705));
  formtest::writeGrab(viewer.get(), "bitmapviewer-formats-missing");
  // The arrows step to the next glyph present, without a note.
  box->stepUp();
  EXPECT_EQ(viewer->currentGid(), 707u);
  EXPECT_FALSE(viewer->m_CharWidget->caption().contains("in this strike"));
  box->stepDown();
  EXPECT_EQ(viewer->currentGid(), 705u);
}

TEST(BitmapViewer, MetricEditorsFollowTheRow) {
  Doc f(sparse());
  auto viewer = viewerOn(f.doc.get());
  QLineEdit* edits[] = {viewer->m_width_edit,        viewer->m_height_edit,       viewer->m_horiBearingX_edit,
                        viewer->m_horiBearingY_edit, viewer->m_horiAdvance_edit,  viewer->m_vertBearingX_edit,
                        viewer->m_vertBearingY_edit, viewer->m_vertAdvance_edit};
  auto shown = [&] {
    std::string s;
    for (QLineEdit* e : edits) s += (s.empty() ? "" : " ") + e->text().toStdString();
    return s;
  };
  // fontTools' eight metrics of each glyph of strike 0, row by row.
  const std::vector<std::string> metrics = oracle({"metrics", sparse(), "0"});
  ASSERT_EQ(metrics.size(), 3u);
  for (int row : {1, 2, 0, 1}) {
    viewer->m_strike_scroll->setValue(row);
    EXPECT_EQ(std::to_string(viewer->currentGid()) + " " + shown(), metrics[size_t(row)]);
    EXPECT_EQ(viewer->metricPath("horiAdvance"),
              QByteArray(viewer->strike().path().c_str()) + "#" + QByteArray::number(row) + "/metrics/horiAdvance");
  }
}

// Types a value into a metric editor as the user does.
void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST(BitmapViewer, HoriAdvanceEditedAndSavedAloneAndOversizedImagesRefused) {
  Doc f(sparse());
  auto viewer = viewerOn(f.doc.get());
  viewer->m_strike_scroll->setValue(1);
  ASSERT_EQ(viewer->currentGid(), 5u);
  EXPECT_TRUE(viewer->m_horiAdvance_edit->isEnabled());
  EXPECT_TRUE(viewer->m_vertAdvance_edit->isEnabled());
  typeInto(viewer->m_horiAdvance_edit, "42");
  EXPECT_EQ(viewer->m_horiAdvance_edit->text(), "42");
  EXPECT_TRUE(f.doc->isChanged());
  // An 8 x 2 image cannot become 200 pixels wide: refused, the old width kept.
  QTextEdit messages;
  QVYRApplication::application()->setMessageTextEdit(&messages);
  typeInto(viewer->m_width_edit, "200");
  QVYRApplication::application()->removeMessageTextEdit(&messages);
  const std::string log = messages.toPlainText().toStdString();
  EXPECT_NE(log.find("[ERROR] The bitmap of glyph 5 holds 2 bytes, too few for 200 x 2 pixels."), std::string::npos)
      << log;
  viewer->m_strike_scroll->setValue(0);
  viewer->m_strike_scroll->setValue(1);
  EXPECT_EQ(viewer->m_width_edit->text(), "8");
  EXPECT_EQ(viewer->m_horiAdvance_edit->text(), "42");

  // fontTools reads back only that metric changed: strike 1's GID 5 and
  // every image stay as they were.
  const std::string saved = f.saveAs("edited.otf");
  std::vector<std::string> expected = oracle({"dump", sparse()});
  ASSERT_EQ(expected.size(), 4u);
  ASSERT_EQ(expected[1], "0 5 8 2 1 2 15 -4 0 3 05ff");
  expected[1] = "0 5 8 2 1 2 42 -4 0 3 05ff";
  EXPECT_EQ(oracle({"dump", saved}), expected);
}

TEST(BitmapViewer, MetricsTheImageDoesNotCarryStayReadOnly) {
  // Terminus: small metrics in the image (index format 1) carry the five
  // horizontal values; index format 2 shares one set among its glyphs.
  Doc f(terminus());
  auto viewer = viewerOn(f.doc.get());
  activate(viewer->m_size_combo, 2);
  QVYRffXNode strike = viewer->strike();
  int small = -1, shared = -1;
  for (int row = 0; row < strike.rowCount() && (small < 0 || shared < 0); ++row) {
    const int format = strike.valueInt(row, "indexFormat");
    if (format == 1 && small < 0) small = row;
    if (format == 2 && shared < 0) shared = row;
  }
  ASSERT_GE(small, 0);
  ASSERT_GE(shared, 0);
  viewer->m_strike_scroll->setValue(small);
  EXPECT_TRUE(viewer->m_horiAdvance_edit->isEnabled());
  EXPECT_TRUE(viewer->m_height_edit->isEnabled());
  EXPECT_FALSE(viewer->m_vertAdvance_edit->isEnabled());
  EXPECT_FALSE(viewer->m_vertBearingX_edit->isEnabled());
  viewer->m_strike_scroll->setValue(shared);
  EXPECT_FALSE(viewer->m_horiAdvance_edit->isEnabled());
  EXPECT_FALSE(viewer->m_width_edit->isEnabled());
  EXPECT_FALSE(f.doc->isChanged());

  // A small-metrics advance saved: the five bytes before the image hold it.
  viewer->m_strike_scroll->setValue(small);
  const std::string gid = std::to_string(viewer->currentGid());
  typeInto(viewer->m_horiAdvance_edit, "13");
  const std::string saved = f.saveAs("edited.otf");
  std::vector<std::string> expected = oracle({"dump", terminus(), "2"});
  std::vector<std::string> after = oracle({"dump", saved, "2"});
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].rfind("2 " + gid + " ", 0) != 0) continue;
    std::istringstream in(expected[i]);
    std::vector<std::string> fields(std::istream_iterator<std::string>(in), {});
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_NE(fields[6], "13");
    fields[6] = "13";
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
    expected[i] = line;
  }
  EXPECT_EQ(after, expected);
}

TEST(BitmapViewer, TablePairsAndTheirOwnBits) {
  quilltest::TempDir dir;
  const std::string renamed = dir.file("renamed.otf"), both = dir.file("both.otf");
  oracle({"renamed", sparse(), renamed});
  oracle({"both", sparse(), both});
  const std::vector<std::string> three = {"......##", "########"};
  const std::vector<std::string> flipped = {"#.....##", "########"};
  {
    // Only 'bloc'/'bdat': shown through kind 1 with the 'EBLC' bit.
    Doc f(renamed);
    auto viewer = viewerOn(f.doc.get());
    viewer->m_outline_checkbox->setChecked(false);
    ASSERT_EQ(viewer->m_ebdtbdat_combo->count(), 1);
    EXPECT_EQ(viewer->m_ebdtbdat_combo->itemText(0), "bloc/bdat");
    EXPECT_EQ(viewer->bitmapTableKind(), 1);
    EXPECT_EQ(viewer->m_CharWidget->showFlags() & 0x3000000u, 0x1000000u);
    EXPECT_EQ(viewer->m_size_combo->count(), 2);
    EXPECT_EQ(viewer->currentGid(), 3u);
    EXPECT_EQ(cellBlocks(viewer->m_CharWidget, three), three);
  }
  {
    Doc f(both);
    auto viewer = viewerOn(f.doc.get());
    viewer->m_outline_checkbox->setChecked(false);
    ASSERT_EQ(viewer->m_ebdtbdat_combo->count(), 2);
    EXPECT_EQ(viewer->m_ebdtbdat_combo->itemText(0), "bloc/bdat");
    EXPECT_EQ(viewer->m_ebdtbdat_combo->itemText(1), "EBLC/EBDT");
    EXPECT_TRUE(viewer->m_ebdtbdat_combo->isEnabled());
    EXPECT_EQ(viewer->bitmapTableKind(), 5);
    EXPECT_EQ(viewer->m_CharWidget->showFlags() & 0x3000000u, 0x2000000u);
    EXPECT_EQ(cellBlocks(viewer->m_CharWidget, flipped), flipped);
    formtest::writeGrab(viewer.get(), "bitmapviewer-bdat");
    activate(viewer->m_ebdtbdat_combo, 1);
    EXPECT_EQ(viewer->bitmapTableKind(), 3);
    EXPECT_EQ(viewer->m_CharWidget->showFlags() & 0x3000000u, 0x1000000u);
    EXPECT_EQ(cellBlocks(viewer->m_CharWidget, three), three);
    activate(viewer->m_ebdtbdat_combo, 0);
    EXPECT_EQ(cellBlocks(viewer->m_CharWidget, flipped), flipped);
  }
}

TEST(BitmapViewer, DefaultsAndSettingsWrittenOnDeactivation) {
  auto viewer = std::make_unique<OTFBitmapDisplay>();
  EXPECT_EQ(viewer->m_zoom_spinbox->value(), 20);
  EXPECT_EQ(viewer->m_CharWidget->zoomIndex(), 20);
  EXPECT_FALSE(viewer->m_outline_checkbox->isChecked());
  EXPECT_FALSE(viewer->m_CharWidget->showFlags() & 0x2u);
  // Without bitmaps: no kind, no strikes, no glyph, no bound editors.
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  viewer->setOTF(f.doc.get(), 0);
  EXPECT_EQ(viewer->bitmapTableKind(), 0);
  EXPECT_TRUE(viewer->sizeTable().isNull());
  EXPECT_EQ(viewer->m_size_combo->count(), 0);
  EXPECT_EQ(viewer->currentGid(), 0xFFFFFFFFu);
  EXPECT_TRUE(viewer->m_horiAdvance_edit->text().isEmpty());

  viewer->m_zoom_spinbox->setValue(35);
  viewer->m_outline_checkbox->setChecked(true);
  viewer->show();
  const quilltest::FocusElsewhere moved(viewer.get());
  ASSERT_TRUE(moved.active);
  viewer.reset();
  OTFBitmapDisplay next;
  EXPECT_EQ(next.m_zoom_spinbox->value(), 35);
  EXPECT_EQ(next.m_CharWidget->zoomIndex(), 35);
  EXPECT_TRUE(next.m_outline_checkbox->isChecked());
  EXPECT_TRUE(next.m_CharWidget->showFlags() & 0x2u);
}

}  // namespace bitmapdisplay_test
