// Node editors: titles, the current editor, edit parents, the file tree, the
// grid editor's selection, the draw window's kinds, the browser editor's
// members and the dump window's form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

#include "app/browserwidget.h"
#include "app/dumper.h"
#include "app/editor.h"
#include "app/editortable.h"
#include "app/editortree.h"
#include "nodes/ffwidget.h"
#include "app/treeitem.h"
#include "nodes/browserapp.h"
#include "nodes/logview.h"
#include "tests/nodes/gridtree.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace editor_test {

using gridtest::Record;
using gridtest::Tree;

namespace {

// The program's application as far as the editors ask it: a label as tool
// display while tools are on, and small font-like files to open.
class ToolApp : public QVYRffBrowserApplication {
 public:
  using QVYRffBrowserApplication::QVYRffBrowserApplication;

  bool isToolWidget(QObject* object) override {
    for (const QPointer<QWidget>& w : made)
      if (w && w == object) return true;
    return false;
  }
  bool hasToolDisplay(QVYRffEditor* editor) override { return tools && isToolWidget(editor->widget()); }
  QWidget* createToolWidget(QVYRffEditor*) override {
    if (!tools) return nullptr;
    auto* label = new QLabel(QStringLiteral("tool"));
    made.append(label);
    return label;
  }
  void setToolNode(QVYRffEditor*) override { ++toolNodeCalls; }
  QVYRffSelection toolSelection(QVYRffEditor*) override { return QVYRffSelection("/font", 1, 2); }
  bool printToolDisplay(QVYRffEditor*) override { return toolPrints; }
  QVYRffNode* openFile(const QString& path) override {
    auto* file = new gridtest::GridFile(path);
    auto* head = new Record(file, "head");
    new QVYRffValue(head, QVYRValidator::UShort, 2048, false, "unitsPerEm", 2);
    return file;
  }

  bool tools = false;
  bool toolPrints = false;
  int toolNodeCalls = 0;
  QList<QPointer<QWidget>> made;
};

ToolApp* app = nullptr;

class ToolAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<ToolApp>();
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolAppEnvironment);

// An editor that shows a plain widget for every kind, so that the base's
// titles and placing can be watched without the node tables.
class PlainEditor : public QVYRffEditor {
 public:
  using QVYRffEditor::QVYRffEditor;
  void makeWidget() override {
    prepareWidgetChange();
    if (!widget()) setWidget(new QWidget);
    finishWidgetChange();
  }
};

class Editors : public ::testing::Test {
 protected:
  void SetUp() override {
    app->setMessageTextEdit(&log);
    log.clear();  // the log's opening note
    app->tools = false;
    app->toolPrints = false;
  }
  void TearDown() override { app->removeMessageTextEdit(&log); }
  std::string messages() const { return log.toPlainText().toStdString(); }

  QTextEdit log;
};

QList<QByteArray> itemPaths(QTreeWidget* tree) {
  QList<QByteArray> paths;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (auto* item = dynamic_cast<QVYRffTWItem*>(*it)) paths << item->nodePath();
  return paths;
}

void focus(QWidget* widget, bool in) {
  QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST_F(Editors, TitleIsFilePathReadOnlyMarkAndNodePath) {
  gridtest::GridFile writable(QStringLiteral("/tmp/fonts/a.otf"));
  gridtest::GridFile readOnly(QStringLiteral("/tmp/fonts/a.otf"));
  readOnly.setAccess(1);
  const struct {
    QVYRffFile* file;
    QString title;
  } cases[] = {{&writable, "/tmp/fonts/a.otf/OTF/head"},
               {&readOnly, "/tmp/fonts/a.otf(read only)/OTF/head"},
               {nullptr, "no file/OTF/head"}};
  for (const auto& c : cases) {
    PlainEditor editor(c.file, "/OTF/head");
    EXPECT_EQ(editor.editTitle(), QString());
    QStringList titles;
    QObject::connect(&editor, &QVYRffEditor::editTitleChanged, [&](const QString& t) { titles << t; });
    editor.setEditType(QVYRffEditor::EditTables);
    EXPECT_EQ(editor.editTitle(), c.title);
    EXPECT_EQ(editor.widget()->windowTitle(), c.title);
    // Rebuilding with the same title reports nothing new.
    editor.makeWidget();
    EXPECT_EQ(titles, QStringList{c.title});
  }
}

TEST_F(Editors, BaseImportExportAndPrintReportTheNode) {
  QVYRffEditor editor(nullptr, "/OTF/cmap");
  editor.importFile();
  editor.exportFile();
  editor.print();
  EXPECT_EQ(messages(),
            "[ERROR] Don't know how to import file to node \"/OTF/cmap\".\n"
            "[ERROR] Don't know how to export node \"/OTF/cmap\" to file.\n"
            "[ERROR] Don't know how to print node \"/OTF/cmap\".\n");
  // The base builds no widget for any kind.
  editor.setEditType(QVYRffEditor::EditNestedTables);
  EXPECT_EQ(editor.widget(), nullptr);
}

TEST_F(Editors, OnlyFocusInChangesTheCurrentEditor) {
  Tree tree;
  auto* a = new QVYRffTableEditor(tree.file, "/");
  QVYRffTableEditor b(tree.file, "/head");
  a->setEditType(QVYRffEditor::EditTables);
  b.setEditType(QVYRffEditor::EditTables);
  focus(a->widget(), true);
  EXPECT_EQ(QVYRffEditor::currentEditor, a);
  EXPECT_TRUE(a->isCurrent());
  // Losing the focus keeps it current: the menus still act on it.
  focus(a->widget(), false);
  EXPECT_EQ(QVYRffEditor::currentEditor, a);
  focus(b.widget(), true);
  EXPECT_EQ(QVYRffEditor::currentEditor, &b);
  b.clearFocus();
  EXPECT_EQ(QVYRffEditor::currentEditor, nullptr);
  a->setFocus();
  EXPECT_EQ(QVYRffEditor::currentEditor, a);
  delete a;
  EXPECT_EQ(QVYRffEditor::currentEditor, nullptr);
}

TEST_F(Editors, EditParentPlacesTheWidgetByMode) {
  PlainEditor editor(nullptr, "/x");
  editor.setEditType(QVYRffEditor::EditTables);
  editor.show();
  QWidget* shown = editor.widget();

  // A container without layout gets a vertical box holding the widget.
  auto* container = new QWidget;
  editor.setEditParent(container, 0);
  ASSERT_NE(qobject_cast<QVBoxLayout*>(container->layout()), nullptr);
  EXPECT_GE(container->layout()->indexOf(shown), 0);
  EXPECT_EQ(editor.editParent(), container);
  EXPECT_FALSE(shown->isHidden());

  // Mode 2 with a main window leaves the widget where it is, shown again.
  QMainWindow window;
  auto* central = new QWidget;
  new QHBoxLayout(central);
  window.setCentralWidget(central);
  editor.setEditParent(&window, 2);
  EXPECT_EQ(shown->parentWidget(), container);
  EXPECT_FALSE(shown->isHidden());
  // Mode 1 puts it into the central widget's layout.
  editor.setEditParent(&window, 1);
  EXPECT_EQ(shown->parentWidget(), central);
  EXPECT_GE(central->layout()->indexOf(shown), 0);
  EXPECT_EQ(editor.editParent(), central);

  // A hidden editor keeps its widget hidden wherever it goes.
  editor.hide();
  editor.setEditParent(container, 0);
  EXPECT_TRUE(shown->isHidden());
  // A destroyed container takes the widget with it; the editor forgets both.
  delete container;
  EXPECT_EQ(editor.editParent(), nullptr);
  EXPECT_EQ(editor.widget(), nullptr);

  // Geometry goes to the edit parent when there is one, else to the widget.
  PlainEditor loose(nullptr, "/y");
  loose.setEditType(QVYRffEditor::EditTables);
  loose.setGeometry(QRect(10, 20, 300, 200));
  EXPECT_EQ(loose.widget()->geometry(), QRect(10, 20, 300, 200));
  QWidget frame;
  loose.setEditParent(&frame, 0);
  loose.setGeometry(QRect(5, 6, 400, 300));
  EXPECT_EQ(frame.geometry(), QRect(5, 6, 400, 300));
}

TEST_F(Editors, TableViewerKindsAndTheDrawWindow) {
  PlainEditor plain(nullptr, "/");
  for (int type = 0; type <= 7; ++type) {
    plain.setEditType(type);
    EXPECT_EQ(plain.isTableEditType(), type >= 4 && type <= 6) << type;
    EXPECT_EQ(plain.editType(), type);
  }

  Tree tree;
  QWidget host;
  QVYRffDrawWindow draw(tree.file, "/head");
  draw.setEditParent(&host, 0);
  // Kinds 5 and 6 have no widget of their own: node tables.
  draw.setEditType(QVYRffEditor::EditTableViewer2);
  auto* table = qobject_cast<QVYRffEditorStructTable*>(draw.widget());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(draw.editType(), 5);
  draw.setEditType(QVYRffEditor::EditTableViewer3);
  EXPECT_EQ(draw.widget(), table);
  // Kind 4 without a tool display drops the table and shows nothing.
  draw.setEditType(QVYRffEditor::EditTableViewer);
  EXPECT_EQ(draw.widget(), nullptr);
  EXPECT_STREQ(draw.nodePath().constData(), "/head");

  app->tools = true;
  draw.setEditType(QVYRffEditor::EditTables);
  ASSERT_NE(qobject_cast<QVYRffEditorStructTable*>(draw.widget()), nullptr);
  const int calls = app->toolNodeCalls;
  draw.setEditType(QVYRffEditor::EditTableViewer);
  ASSERT_NE(qobject_cast<QLabel*>(draw.widget()), nullptr);
  EXPECT_GE(host.layout()->indexOf(draw.widget()), 0);
  EXPECT_EQ(app->toolNodeCalls, calls + 1);
  EXPECT_TRUE(draw.isToolEditor());
  // A tool display stands for the file's root and reports its own selection.
  EXPECT_STREQ(draw.nodePath().constData(), "/");
  const QVYRffSelection sel = draw.selection();
  EXPECT_STREQ(sel.nodepath(), "/font");
  EXPECT_EQ(sel.last(), 2u);
  // Printing goes to the display first, to the editor's message when it declines.
  app->toolPrints = true;
  draw.print();
  EXPECT_EQ(messages(), "");
  app->toolPrints = false;
  draw.print();
  EXPECT_EQ(messages(), "[ERROR] Don't know how to print node \"/\".\n");

  // The other kinds of the chain: text dump and grid.
  draw.setEditType(QVYRffEditor::EditTextDump);
  EXPECT_NE(qobject_cast<QVYRffDumper*>(draw.widget()), nullptr);
  draw.setEditType(QVYRffEditor::EditNestedTables);
  EXPECT_NE(qobject_cast<QVYRffWidget*>(draw.widget()), nullptr);
}

TEST_F(Editors, SavingUnderANewNameRebuildsOnlyTheTree) {
  quilltest::TempDir dir;
  const QString first = QString::fromStdString(dir.path()) + "/first.ttf";
  const QString second = QString::fromStdString(dir.path()) + "/second.ttf";
  gridtest::GridFile file(first);
  auto* head = new Record(&file, "head");
  new QVYRffValue(head, QVYRValidator::UShort, 2048, false, "unitsPerEm", 2);
  QVYRffTableEditor treeEditor(&file, "/");
  QVYRffTableEditor tableEditor(&file, "/head");
  treeEditor.setEditType(QVYRffEditor::EditTables);
  tableEditor.setEditType(QVYRffEditor::EditTables);
  auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(treeEditor.widget());
  auto* table = qobject_cast<QVYRffEditorStructTable*>(tableEditor.widget());
  ASSERT_TRUE(tree && table);
  EXPECT_EQ(tree->headerItem()->text(0), "first.ttf");
  QTableWidgetItem* cell = table->item(0, 1);

  ASSERT_EQ(file.setFilePath(second), QVYRffNode::Status::Ok);
  EXPECT_EQ(treeEditor.widget(), tree);
  EXPECT_EQ(tree->headerItem()->text(0), "second.ttf");
  EXPECT_EQ(treeEditor.editTitle(), second + "/");
  // The table was not filled again: its cells are the same objects.
  EXPECT_EQ(tableEditor.widget(), table);
  EXPECT_EQ(table->item(0, 1), cell);
}

TEST_F(Editors, FileTreeShowsBranchesReportsChoicesAndFollowsChanges) {
  gridtest::GridFile file(QStringLiteral("/tmp/fonts/tree.ttf"));
  auto* folder = new gridtest::Keeping<QVYRffNode>(&file, "OTF");
  auto* head = new Record(folder, "head");
  auto* units = new QVYRffValue(head, QVYRValidator::UShort, 2048, false, "unitsPerEm", 2);
  auto* hmtx = new gridtest::MetricTable(folder, "hmtx", 3);
  new gridtest::RecordList(&file, "Records", 2);
  folder->ensureLoaded();
  hmtx->ensureLoaded();

  QVYRffTableEditor editor(&file, "/");
  editor.setEditType(QVYRffEditor::EditTables);
  auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(editor.widget());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->headerItem()->text(0), "tree.ttf");
  // Records and lists are leaves.
  EXPECT_EQ(itemPaths(tree),
            QList<QByteArray>({"/", "/OTF", "/OTF/head", "/OTF/hmtx", "/OTF/hmtx/List", "/Records"}));
  EXPECT_EQ(tree->findItem("/OTF/head")->childCount(), 0);
  EXPECT_EQ(tree->findItem("/Records")->childCount(), 0);

  QList<QByteArray> selected;
  QList<QByteArray> taken;
  QObject::connect(&editor, &QVYRffEditor::selectNode, [&](QVYRffFile* f, const char* path) {
    EXPECT_EQ(f, &file);
    selected << path;
  });
  QObject::connect(&editor, &QVYRffEditor::takeNode, [&](QVYRffFile*, const char* path) { taken << path; });

  tree->findItem("/OTF/hmtx")->setSelected(true);
  EXPECT_EQ(selected, QList<QByteArray>{"/OTF/hmtx"});
  emit tree->itemDoubleClicked(tree->findItem("/OTF/head"), 0);
  EXPECT_EQ(taken, QList<QByteArray>{"/OTF/head"});

  // Selecting a path reports the new item once; an unknown path clears.
  selected.clear();
  editor.setNodeSelected("/OTF/head");
  EXPECT_EQ(selected, QList<QByteArray>{"/OTF/head"});
  EXPECT_STREQ(editor.selection().nodepath(), "/OTF/head");
  editor.setNodeSelected("/OTF/nowhere");
  EXPECT_EQ(selected.size(), 1);
  EXPECT_TRUE(tree->selectedItems().isEmpty());
  EXPECT_FALSE(editor.selection().hasNode());

  // A change report refreshes the item of exactly that path.
  QVYRffTWItem* folderItem = tree->findItem("/OTF");
  new Record(folder, "name");
  units->setText("1000");  // a value inside a table: the tree stays
  EXPECT_EQ(folderItem->childCount(), 2);
  emit file.formatChanged("/OTF");
  EXPECT_EQ(folderItem->childCount(), 3);
  EXPECT_NE(tree->findItem("/OTF/name"), nullptr);
  EXPECT_EQ(tree->findItem("/OTF"), folderItem);
}

TEST_F(Editors, GridEditorTakesTheOutermostGridsSelection) {
  Tree tree;
  QWidget host;
  QVYRffPowerEdit editor(tree.file, "/");
  host.resize(900, 500);
  editor.setEditParent(&host, 0);
  editor.setEditType(QVYRffEditor::EditNestedTables);
  editor.show();
  host.show();
  host.layout()->activate();
  auto* grid = qobject_cast<QVYRffWidget*>(editor.widget());
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(editor.selection().hasNode());
  // The user opens the font record with its metric table nested in it.
  grid->setNode(tree.font, 0, 3, 10, 10);
  QVYRffWidget* nested = nullptr;
  for (QVYRffWidget* g : grid->findChildren<QVYRffWidget*>())
    if (g->isVisibleTo(grid) && g->xnode().path() == "/font/hmtx/List") nested = g;
  ASSERT_NE(nested, nullptr);
  nested->selectRows(2, 4);
  const QVYRffSelection sel = editor.selection();
  EXPECT_STREQ(sel.nodepath(), "/font/hmtx/List");
  EXPECT_EQ(sel.first(), 2u);
  EXPECT_EQ(sel.last(), 4u);
  // Other kinds fall through to the node tables.
  editor.setEditType(QVYRffEditor::EditTables);
  EXPECT_NE(qobject_cast<QVYRffEditorTreeWidget*>(editor.widget()), nullptr);
}

TEST_F(Editors, BrowserEditorClosesAllFilesOnlyWhenTheUserLetsThem) {
  quilltest::ScriptedPrompt prompt;
  QVYRffBrowser browser(nullptr, nullptr, nullptr, "browser");
  browser.openPath(QStringLiteral("/tmp/fonts/one.ttf"));
  browser.openPath(QStringLiteral("/tmp/fonts/two.ttf"));
  const QList<QVYRffFile*> files = browser.fileNodes();
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[0]->filePath(), "/tmp/fonts/one.ttf");
  QVYRffEditor* selector = browser.selectorEditor(files[1]);
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->objectName(), "BrowserSelector");
  EXPECT_EQ(selector->file(), files[1]);
  EXPECT_EQ(browser.selectorEditor(nullptr), nullptr);

  // The user keeps a changed file: Cancel in the save question.
  for (QVYRffFile* f : files) f->setChangedFlag();
  prompt.answer = QMessageBox::Cancel;
  EXPECT_FALSE(browser.closeAllFiles());
  EXPECT_EQ(browser.fileNodes(), files);
  EXPECT_NE(messages().find("[NOTE] Close all canceled by user."), std::string::npos);
  prompt.answer = QMessageBox::No;
  EXPECT_TRUE(browser.closeAllFiles());
  EXPECT_TRUE(browser.fileNodes().isEmpty());
  EXPECT_EQ(prompt.asked.size(), 3);
}

TEST_F(Editors, DumpWindowForm) {
  QVYRffDumper dumper;
  EXPECT_EQ(dumper.objectName(), "QVYRffDumper");
  EXPECT_EQ(dumper.minimumSize(), QSize(600, 600));
  EXPECT_EQ(dumper.font().family(), "Sans Serif");
  EXPECT_EQ(dumper.font().pointSize(), 9);
  EXPECT_EQ(dumper.font().weight(), QFont::Normal);
  EXPECT_FALSE(dumper.font().italic() || dumper.font().underline() || dumper.font().strikeOut());
  EXPECT_EQ(dumper.QWidget::windowTitle(), "Dumper");
  const struct {
    QLayout* layout;
    const char* name;
    int spacing;
    int margin;
  } layouts[] = {{dumper.vboxLayout, "vboxLayout", 2, 6}, {dumper.hboxLayout, "hboxLayout", 2, 0}};
  for (const auto& l : layouts) {
    EXPECT_EQ(l.layout->objectName(), l.name);
    EXPECT_EQ(l.layout->spacing(), l.spacing);
    EXPECT_EQ(l.layout->contentsMargins(), QMargins(l.margin, l.margin, l.margin, l.margin));
  }
  // The controls from left to right, then the log and the status line.
  const QList<QWidget*> row = {dumper.m_xml_checkbox, dumper.m_button_save, dumper.m_edit_find, dumper.m_button_find};
  for (int i = 0; i < row.size(); ++i) EXPECT_EQ(dumper.hboxLayout->itemAt(i)->widget(), row[i]);
  EXPECT_EQ(dumper.vboxLayout->itemAt(1)->widget(), dumper.m_logview);
  EXPECT_EQ(dumper.vboxLayout->itemAt(2)->widget(), dumper.m_label_status);
  EXPECT_EQ(dumper.m_xml_checkbox->text(), "XML");
  EXPECT_EQ(dumper.m_button_save->text(), "Save As Text File ...");
  EXPECT_EQ(dumper.m_button_find->text(), "Find");
  EXPECT_EQ(dumper.m_edit_find->text(), QString());
  EXPECT_EQ(dumper.m_label_status->text(), "line info");
  EXPECT_EQ(dumper.m_label_status->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
  EXPECT_EQ(dumper.m_logview->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
  EXPECT_EQ(dumper.m_logview->frameShape(), QFrame::StyledPanel);
  EXPECT_EQ(dumper.m_logview->frameShadow(), QFrame::Raised);
}

TEST_F(Editors, InterfaceForwardsToAnAttachedWidgetInterface) {
  struct Recorder : QVYRffWidgetInterface {
    QStringList calls;
    void watchFormat(const char* path) override { calls << QString("watch ") + path; }
    void changeFormat(int r, int c) override { calls << QString("change %1 %2").arg(r).arg(c); }
    void tellNode(int r, int c) override { calls << QString("tell %1 %2").arg(r).arg(c); }
    void tellNode(QTreeWidgetItem* item) override { calls << QString("tell item %1").arg(item != nullptr); }
    void editSelChanged() override { calls << "selection"; }
  } recorder;
  QVYRffEditorInterface face;
  QTreeWidgetItem item;
  auto all = [&] {
    face.watchFormat("/a");
    face.changeFormat(1, 2);
    face.tellNode(3, 4);
    face.tellNode(&item);
    face.editSelChanged();
  };
  all();  // nothing attached: nothing happens
  face.attachWidgetInterface(&recorder);
  all();
  EXPECT_EQ(recorder.calls, QStringList({"watch /a", "change 1 2", "tell 3 4", "tell item 1", "selection"}));
}

}  // namespace editor_test
