// The 'kern' viewer on DejaVuSans, LiberationSans and FreeSans against
// fontTools: the subtable combo, the pairs in the grid, the kerned pair drawn
// over the unkerned one, edits and selections redrawing the preview, closing
// with the document, and its settings.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QTest>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/otf.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/textview.h"
#include "nodes/ffwidget.h"
#include "nodes/gridcells.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/kerndisplay.h"

namespace kerndisplay_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

constexpr uint32_t none = 0xFFFFFFFFu;

std::vector<std::string> oracle(const std::vector<std::string>& args) {
  return quilltest::viewerOracle("kern_oracle.py", args);
}

std::unique_ptr<QVYRffOTF> openFont(const std::string& path) {
  testing::internal::CaptureStdout();
  auto doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
  testing::internal::GetCapturedStdout();
  return doc;
}

std::unique_ptr<OTFKernDisplay> viewerOn(QVYRffOTF* doc) {
  formtest::useFormFont();
  auto viewer = std::make_unique<OTFKernDisplay>();
  viewer->setOTF(doc, 0);
  viewer->resize(640, 560);
  formtest::showAndSettle(viewer.get());
  return viewer;
}

// The glyph ids the four preview cells show, row by row.
std::vector<uint32_t> previewGlyphs(OTFKernDisplay* viewer) {
  std::vector<uint32_t> ids;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      QVYRffCharacterItem* item = viewer->m_text_view->hasItem(row, column)
                                      ? viewer->m_text_view->item(row, column)
                                      : nullptr;
      ids.push_back(item ? item->glyphId() : 0xDEADu);
    }
  return ids;
}

// The row of the pair (left, right) in the shown subtable, -1 when absent.
int pairRow(OTFKernDisplay* viewer, int left, int right) {
  QVYRffXNode pairs = viewer->pairs();
  const int n = pairs.rowCount();
  for (int row = 0; row < n; ++row)
    if (pairs.valueInt(row, "left") == left && pairs.valueInt(row, "right") == right) return row;
  return -1;
}

// Rightmost columns of black and of grey glyph ink in the preview, each
// where the glyph covers about half a pixel: the glyphs' image colours over
// white (black about 75, grey about 210 at full cover). Rows from 0.1 to
// 0.8 em above the base line hold the capitals' ink; columns that are not
// white 0.85 em up, where no capital reaches, carry the boxes' lines.
void rightmostInk(OTFKernDisplay* viewer, int* dark, int* grey) {
  *dark = *grey = -1;
  const QImage image = viewer->m_text_view->viewport()->grab().toImage();
  const double em = viewer->m_ppem_spinbox->value();
  const int base = viewer->m_text_view->mapFromScene(viewer->m_text_view->item(1, 0)->scenePos()).y();
  const int clear = base - int(0.85 * em);
  for (int y = base - int(0.8 * em); y < base - int(0.1 * em); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (qRed(image.pixel(x, clear)) < 250) continue;
      const int r = qRed(image.pixel(x, y));
      if (r < 165) *dark = std::max(*dark, x);
      if (r < 233) *grey = std::max(*grey, x);
    }
}

}  // namespace

TEST(KernViewer, OneSubtableAndFontToolsPairCounts) {
  const struct {
    const char* font;
    int pairs;
  } cases[] = {{"DejaVuSans.ttf", 2727}, {"LiberationSans-Regular.ttf", 908}, {"FreeSans.otf", 464}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    const std::string path = quilltest::requireFont(c.font);
    const std::vector<std::string> counts = oracle({"pairs", path});
    ASSERT_EQ(counts, std::vector<std::string>{std::to_string(c.pairs)});
    auto doc = openFont(path);
    auto viewer = viewerOn(doc.get());
    EXPECT_TRUE(viewer->QWidget::windowTitle().contains("'kern' Table Viewer"));
    ASSERT_EQ(viewer->m_subtable_combo->count(), 1);
    EXPECT_EQ(viewer->m_subtable_combo->itemText(0), "Subtable 0");
    EXPECT_FALSE(viewer->m_subtable_combo->isEnabled());
    EXPECT_FALSE(viewer->m_ttc_group->isVisibleTo(viewer.get()));
    EXPECT_EQ(viewer->pairs().path(), viewer->kernList().path() + "#0/KerningPairs");
    EXPECT_EQ(viewer->m_table_widget->xnode().path(), viewer->pairs().path());
    QVYRffXNode pairs = viewer->pairs();
    EXPECT_EQ(pairs.rowCount(), c.pairs);
    // The first pair is selected and previewed.
    const QVYRffSelection* s = viewer->m_table_widget->selection();
    EXPECT_EQ(s->first(), 0u);
    EXPECT_EQ(s->last(), 0u);
    const uint32_t left = uint32_t(pairs.valueInt(0, "left")), right = uint32_t(pairs.valueInt(0, "right"));
    EXPECT_EQ(previewGlyphs(viewer.get()), (std::vector<uint32_t>{left, right, left, right}));
  }
}

TEST(KernViewer, AVPairKernedOverUnkernedSelectionsEditsAndClose) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  const std::vector<std::string> av = oracle({"pair", path, "A", "V"});
  ASSERT_EQ(av.size(), 1u);
  int gidA = -1, gidV = -1, value = 0;
  std::istringstream(av[0]) >> gidA >> gidV >> value;
  ASSERT_EQ(value, -131);
  auto doc = openFont(path);
  auto viewer = viewerOn(doc.get());
  const int row = pairRow(viewer.get(), gidA, gidV);
  ASSERT_GE(row, 0);
  viewer->m_table_widget->selectRows(unsigned(row), unsigned(row));
  viewer->m_table_widget->ensureVisible(viewer->pairs().path().c_str(), unsigned(row));
  EXPECT_EQ(previewGlyphs(viewer.get()),
            (std::vector<uint32_t>{uint32_t(gidA), uint32_t(gidV), uint32_t(gidA), uint32_t(gidV)}));
  // Boxes and captions on the grey left and the black right glyph only; the
  // black row above the grey one.
  const uint32_t flags[] = {0xA400A1, 0xA40001, 0xA40001, 0xA400A1};
  for (int i = 0; i < 4; ++i) {
    QVYRffCharacterItem* item = viewer->m_text_view->item(i / 2, i % 2);
    EXPECT_EQ(item->showFlags(), flags[i]) << i;
  }
  EXPECT_EQ(viewer->m_text_view->item(0, 0)->zValue(), 0);
  EXPECT_EQ(viewer->m_text_view->item(1, 0)->zValue(), 1);
  EXPECT_EQ(viewer->m_ppem_spinbox->value(), 160);

  // The black V's ink ends 131 * 160 / 2048 px left of the grey V's.
  QApplication::processEvents();
  int dark = -1, grey = -1;
  rightmostInk(viewer.get(), &dark, &grey);
  formtest::writeGrab(viewer.get(), "kernviewer-dejavu-AV");
  ASSERT_GT(grey, dark);
  EXPECT_NEAR(grey - dark, 131.0 * 160 / 2048, 1.0);

  // Two rows: an empty preview; one again: the pair again.
  viewer->m_table_widget->selectRows(unsigned(row), unsigned(row) + 1);
  EXPECT_EQ(previewGlyphs(viewer.get()), (std::vector<uint32_t>{none, none, none, none}));
  viewer->m_table_widget->selectRows(unsigned(row), unsigned(row));
  EXPECT_EQ(previewGlyphs(viewer.get())[3], uint32_t(gidV));

  // A value typed into the grid: the two rows coincide.
  const QByteArray cellPath = QByteArray::fromStdString(viewer->pairs().path()) + "#" + QByteArray::number(row) +
                              "/value";
  QVYRffLineEdit* cell = viewer->m_table_widget->findLineEdit(cellPath.constData());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(), "-131");
  cell->setFocus();
  cell->selectAll();
  QTest::keyClicks(cell, "0");
  QTest::keyClick(cell, Qt::Key_Return);
  EXPECT_EQ(QVYRffXNode(viewer->pairs()).valueInt(row, "value"), 0);
  QApplication::processEvents();
  EXPECT_EQ(viewer->m_text_view->item(1, 1)->scenePos(), viewer->m_text_view->item(0, 1)->scenePos());
  formtest::writeGrab(viewer.get(), "kernviewer-dejavu-AV-zero");

  // The ppem spin box redraws at the new size.
  const double before = viewer->m_text_view->item(0, 0)->boundingRect().width();
  viewer->m_ppem_spinbox->setValue(80);
  EXPECT_NEAR(viewer->m_text_view->item(0, 0)->boundingRect().width(), before / 2, 2.0);

  // Closing the document closes the viewer.
  QPointer<OTFKernDisplay> window = viewer.release();
  window->setAttribute(Qt::WA_DeleteOnClose);
  doc.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST(KernViewer, ThreeSubtablesAndAFontWithoutKern) {
  quilltest::TempDir dir;
  const std::string three = dir.file("three.ttf");
  oracle({"three", quilltest::requireFont("DejaVuSans.ttf"), three});
  auto doc = openFont(three);
  auto viewer = viewerOn(doc.get());
  ASSERT_EQ(viewer->m_subtable_combo->count(), 3);
  EXPECT_EQ(viewer->m_subtable_combo->itemText(2), "Subtable 2");
  EXPECT_TRUE(viewer->m_subtable_combo->isEnabled());
  EXPECT_EQ(viewer->m_subtable_combo->currentIndex(), 0);
  viewer->m_subtable_combo->setCurrentIndex(2);
  emit viewer->m_subtable_combo->activated(2);
  QVYRffXNode pairs = viewer->pairs();
  EXPECT_EQ(pairs.rowCount(), 1);
  EXPECT_EQ(viewer->m_table_widget->xnode().path(), viewer->kernList().path() + "#2/KerningPairs");
  EXPECT_EQ(viewer->m_table_widget->selection()->first(), 0u);
  // Another font (here the same one again) starts on the first subtable.
  viewer->setFontIndex(0);
  EXPECT_EQ(viewer->m_subtable_combo->currentIndex(), 0);
  EXPECT_EQ(QVYRffXNode(viewer->pairs()).rowCount(), 2727);

  // No 'kern' table: an empty, disabled combo, no pairs, no glyphs.
  auto plain = openFont(quilltest::requireFont("NotoSans-Regular.ttf"));
  viewer->setOTF(plain.get(), 0);
  EXPECT_EQ(viewer->m_subtable_combo->count(), 0);
  EXPECT_FALSE(viewer->m_subtable_combo->isEnabled());
  EXPECT_FALSE(viewer->kernList().isNull());
  EXPECT_TRUE(viewer->pairs().isNull());
  EXPECT_FALSE(viewer->m_table_widget->xnode().isValid());
  EXPECT_EQ(previewGlyphs(viewer.get()), (std::vector<uint32_t>{none, none, none, none}));
}

TEST(KernViewer, DefaultsAndSettingsWrittenOnDeactivation) {
  // The viewers of the other tests wrote theirs when they lost the focus.
  vyrSettings().close();
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
            QCoreApplication::applicationName())
      .remove("display/kern");
  auto viewer = std::make_unique<OTFKernDisplay>();
  EXPECT_EQ(viewer->m_ppem_spinbox->value(), 160);
  EXPECT_EQ(viewer->previewShowFlags(), 0xA400A1u);
  EXPECT_EQ(viewer->m_subtable_combo->count(), 0);
  viewer->resize(600, 600);
  viewer->show();
  viewer->m_ppem_spinbox->setValue(72);
  viewer->m_splitter->setSizes({400, 150});
  const QList<int> sizes = viewer->m_splitter->sizes();
  const quilltest::FocusElsewhere moved(viewer.get());
  ASSERT_TRUE(moved.active);
  viewer.reset();
  OTFKernDisplay next;
  EXPECT_EQ(next.m_ppem_spinbox->value(), 72);
  next.resize(600, 600);
  next.show();
  EXPECT_EQ(next.m_splitter->sizes(), sizes);
}

}  // namespace kerndisplay_test
