// Browser application base: the neutral answers of an application that
// overrides nothing, and the forwarding to the main window through its
// interface (a stand-in window here; the browser's own is tested with it).
#include "nodes/browserapp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QSignalSpy>

#include "nodes/file.h"
#include "tests/nodes/apptesting.h"

namespace browserapp_test {

namespace {

// Records what the application forwards to it.
class StandInWindow : public QVYRffBrowserWindow {
 public:
  void openPath(const QString& path) override { opened.append(path); }
  QAction* openAction() const override { return open; }
  QList<QVYRffFile*> fileNodes() const override { return files; }
  void enableDisableActions() override { ++updates; }

  QStringList opened;
  QAction* open = new QAction("&Open...", this);
  QList<QVYRffFile*> files;
  int updates = 0;
};

class BareBrowserApplication : public QVYRffBrowserApplication {
 public:
  using QVYRffBrowserApplication::QVYRffBrowserApplication;
  using QVYRffBrowserApplication::setMainWindow;
};

BareBrowserApplication* app = nullptr;

class BrowserEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<BareBrowserApplication>();
  }
  void TearDown() override {
    QPointer<QVYRffBrowserWindow> window = app->mainWindow();
    delete app;
    app = nullptr;
    // The application owns its main window.
    EXPECT_TRUE(window.isNull());
  }
};
auto* const environment = ::testing::AddGlobalTestEnvironment(new BrowserEnvironment);

TEST(BrowserApplication, WithoutOverridesOpensNothingAndShowsNoToolDisplay) {
  // The editor is only handed through; the answers never look at it.
  QVYRffEditor* editor = nullptr;
  QObject object;
  EXPECT_FALSE(app->isToolWidget(&object));
  EXPECT_TRUE(app->chooseOpenFiles().isEmpty());
  EXPECT_TRUE(app->chooseSaveFile(nullptr).isNull());
  EXPECT_EQ(app->openFile("/tmp/any.ttf"), nullptr);
  app->importFile(nullptr, QVYRffSelection("/OTF", 1));
  app->exportFile(nullptr, QVYRffSelection("/OTF", 1));
  EXPECT_FALSE(app->hasToolDisplay(editor));
  EXPECT_EQ(app->toolNodePath(editor), QByteArray("/"));
  EXPECT_EQ(app->createToolWidget(editor), nullptr);
  app->setToolNode(editor);
  EXPECT_FALSE(app->printToolDisplay(editor));
  const QVYRffSelection sel = app->toolSelection(editor);
  EXPECT_FALSE(sel.hasNode());
  EXPECT_FALSE(sel.hasRows());
  EXPECT_EQ(sel.first(), QVYRff::noindex);
}

TEST(BrowserApplication, ForwardsToTheMainWindowOnlyWhenThereIsOne) {
  ASSERT_EQ(app->mainWindow(), nullptr);
  EXPECT_TRUE(app->fileNodes().isEmpty());
  EXPECT_EQ(app->openAction(), nullptr);
  app->enableDisableActions();  // nothing to forward to
  app->fileOpenPath("/tmp/none.ttf");

  auto* window = new StandInWindow;
  app->setMainWindow(window);
  QVYRffFile file(QStringLiteral("/nonexistent/browserapp.ttf"), 3);
  window->files.append(&file);
  EXPECT_EQ(app->fileNodes(), QList<QVYRffFile*>{&file});
  EXPECT_EQ(app->openAction(), window->open);
  // An 8-bit path reaches the window decoded; a null path never does.
  app->fileOpenPath("/tmp/a b.ttf");
  app->fileOpenPath(nullptr);
  EXPECT_EQ(window->opened, QStringList{"/tmp/a b.ttf"});

  app->enableDisableActions();
  EXPECT_EQ(window->updates, 1);
  // A change of the application clipboard updates the actions too.
  app->clipboard()->setEntry("x", 1, "test");
  EXPECT_EQ(window->updates, 2);
  window->files.clear();
}

}  // namespace

}  // namespace browserapp_test
