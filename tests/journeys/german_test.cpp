// Journey "german": the program in German over the windows the other
// journeys open (the browser's tree of a font with its table nodes, the
// font viewer, the consistency checker and the GPOS/GSUB viewer on every
// page, the text dump). No text the
// program shows may be an English text of its own that the German
// translation file translates: such a text did not pass through the
// translation machinery.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

#include "app/editor.h"
#include "app/quillapplication.h"
#include "app/quillmainwindow.h"
#include "nodes/file.h"
#include "nodes/node.h"
#include "tests/journeys/journey.h"
#include "viewers/checker.h"
#include "viewers/fontdisplay.h"
#include "viewers/layoutdisplay.h"

namespace journey_german_test {

namespace {

class Journey_german : public journey::Journey {
 protected:
  Journey_german() : Journey("german") {}
  void SetUp() override {
    Journey::SetUp();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    app->loadTranslation();
  }
  void TearDown() override {
    Journey::TearDown();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    app->loadTranslation();
  }
};

// The English texts of the German translation file that it translates
// into something else, as whole-text patterns ("%1" stands for any text).
std::vector<std::pair<QString, QRegularExpression>> translatedSources() {
  QFile ts(qEnvironmentVariable("QUILL_SOURCE_DIR") + "/resources/quill_de.ts");
  EXPECT_TRUE(ts.open(QIODevice::ReadOnly)) << ts.fileName().toStdString();
  std::vector<std::pair<QString, QRegularExpression>> sources;
  QXmlStreamReader xml(&ts);
  QString source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("source")) {
      source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
      const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      if (unfinished || translation.isEmpty() || translation == source) continue;
      const QString plain = QString(source).remove(QLatin1Char('&'));
      // A text of a letter or two ("x", "OK") is no evidence.
      if (plain.size() < 3) continue;
      QString pattern = QRegularExpression::escape(plain);
      pattern.replace(QRegularExpression(QStringLiteral("%L?[0-9n]")), QStringLiteral(".+"));
      sources.emplace_back(source, QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')));
    }
  }
  return sources;
}

// The program's own texts in a window: captions, titles, items.
QStringList shownTexts(QWidget* window) {
  QStringList texts = {window->windowTitle()};
  for (QLabel* l : window->findChildren<QLabel*>()) texts << l->text();
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) texts << b->text();
  for (QGroupBox* g : window->findChildren<QGroupBox*>()) texts << g->title();
  for (QTabWidget* t : window->findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
  for (QComboBox* c : window->findChildren<QComboBox*>())
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
  // Values are the font's, but a missing one reads as the program's "none".
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (!e->isEnabled()) texts << e->text();
  for (QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) items.push_back(tree->topLevelItem(i));
    while (!items.empty()) {
      QTreeWidgetItem* item = items.back();
      items.pop_back();
      for (int c = 0; c < item->columnCount(); ++c) texts << item->text(c);
      for (int i = 0; i < item->childCount(); ++i) items.push_back(item->child(i));
    }
  }
  return texts;
}

// The names of the nodes of a file that are loaded: a node without a title
// of its own shows its name, which is part of its path in every language.
QSet<QString> nodeNames(QVYRffNode* file) {
  QSet<QString> names;
  std::vector<QVYRffNode*> nodes = {file};
  while (!nodes.empty()) {
    QVYRffNode* node = nodes.back();
    nodes.pop_back();
    names.insert(QString::fromUtf8(node->name()));
    for (QVYRffNode* child : node->children(QVYRffNode::IfLoaded)) nodes.push_back(child);
  }
  return names;
}

// The texts of a window that are English texts the German file translates.
QStringList englishLeft(QWidget* window, const std::vector<std::pair<QString, QRegularExpression>>& sources,
                        const QSet<QString>& names = {}) {
  QStringList left;
  for (QString text : shownTexts(window)) {
    if (names.contains(text)) continue;
    text.remove(QLatin1Char('&'));
    if (text.trimmed().isEmpty()) continue;
    for (const auto& [source, pattern] : sources)
      if (pattern.match(text).hasMatch()) {
        left << QStringLiteral("\"%1\" (source \"%2\")").arg(text, source);
        break;
      }
  }
  left.removeDuplicates();
  return left;
}

}  // namespace

TEST_F(Journey_german, TheBrowserTheFontViewerAndTheCheckerSpeakGerman) {
  const auto sources = translatedSources();
  ASSERT_GT(sources.size(), 1000u);

  step("open a font and unfold its tables in the browser");
  const QString path = copyFont("LiberationSans-Regular.ttf");
  window->openPath(path);
  QVYRffFile* file = nullptr;
  for (QVYRffFile* f : window->fileNodes())
    if (f->filePath() == path) file = f;
  ASSERT_NE(file, nullptr);
  clickInBrowser(file, "/OTF/head");
  clickInBrowser(file, "/OTF/GPOS");
  QApplication::processEvents();
  milestone(window, "browser");
  const QStringList browser = englishLeft(window, sources, nodeNames(file));
  EXPECT_TRUE(browser.isEmpty()) << browser.join("\n").toStdString();
  // The table nodes by name, as the issue saw them.
  const QString tree = shownTexts(window).join(QLatin1Char('\n'));
  EXPECT_TRUE(tree.contains("Tabelle 'GPOS'")) << tree.toStdString();
  EXPECT_FALSE(tree.contains("'GPOS' table")) << tree.toStdString();

  step("Tools > Font Viewer");
  clickInBrowser(file, "/OTF");
  window->findChild<QAction*>(QStringLiteral("fontViewer"))->trigger();
  auto* viewer = topLevel<OTFFontDisplay>();
  ASSERT_NE(viewer, nullptr);
  viewer->resize(900, 700);
  QApplication::processEvents();
  milestone(viewer, "fontviewer");
  EXPECT_EQ(viewer->m_code_combo->itemText(0), "Glyphenindex (GID)");
  const QStringList fontViewer = englishLeft(viewer, sources);
  EXPECT_TRUE(fontViewer.isEmpty()) << fontViewer.join("\n").toStdString();

  step("Tools > Consistency Checker, every page");
  window->findChild<QAction*>(QStringLiteral("consistencyChecker"))->trigger();
  auto* checker = topLevel<OTFChecker>();
  ASSERT_NE(checker, nullptr);
  checker->resize(760, 800);
  for (int i = 0; i < checker->m_checker_tab->count(); ++i) {
    checker->m_checker_tab->setCurrentIndex(i);
    QApplication::processEvents();
    milestone(checker, "checker_" + std::to_string(i));
  }
  // Liberation Sans has no 'vhea': its caret fields read "keine".
  EXPECT_EQ(checker->findChild<QLineEdit*>(QStringLiteral("m_vhea_caretSlopeRise_edit"))->text(), "keine");
  const QStringList checkerTexts = englishLeft(checker, sources);
  EXPECT_TRUE(checkerTexts.isEmpty()) << checkerTexts.join("\n").toStdString();

  step("Tools > 'GPOS'/'GSUB' Table Viewer, every page");
  clickInBrowser(file, "/OTF");
  window->findChild<QAction*>(QStringLiteral("layoutViewer"))->trigger();
  auto* layout = topLevel<OTFLayoutDisplay>();
  ASSERT_NE(layout, nullptr);
  layout->resize(1000, 800);
  for (int i = 0; i < layout->m_subtable_tab->count(); ++i) {
    layout->m_subtable_tab->setCurrentIndex(i);
    QApplication::processEvents();
    milestone(layout, "layout_" + std::to_string(i));
    const QStringList layoutTexts = englishLeft(layout, sources, nodeNames(file));
    EXPECT_TRUE(layoutTexts.isEmpty()) << layoutTexts.join("\n").toStdString();
  }

  step("View > Text Dump of the font");
  window->findChild<QAction*>(QStringLiteral("textDump"))->trigger();
  clickInBrowser(file, "/OTF");
  QApplication::processEvents();
  milestone(window, "text_dump");
  const QStringList dump = englishLeft(window, sources, nodeNames(file));
  EXPECT_TRUE(dump.isEmpty()) << dump.join("\n").toStdString();
  window->findChild<QAction*>(QStringLiteral("nestedTables"))->trigger();
}

}  // namespace journey_german_test
