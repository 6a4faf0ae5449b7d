// Browser application base: the neutral answers of an application that
// overrides nothing, and the forwarding to the main window.
#include "nodes/browserapp.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include "app/browsermain.h"
#include "nodes/file.h"
#include "tests/nodes/apptesting.h"

namespace {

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
    QPointer<QVYRffBrowserMainWindow> window = app->mainWindow();
    delete app;
    app = nullptr;
    // The application owns its main window.
    EXPECT_TRUE(window.isNull());
  }
};
auto* const environment = ::testing::AddGlobalTestEnvironment(new BrowserEnvironment);

TEST(BrowserApplication, WithoutOverridesOpensNothingAndShowsNoToolDisplay) {
  QVYRffEditor editor;
  QObject object;
  EXPECT_FALSE(app->isToolWidget(&object));
  EXPECT_TRUE(app->chooseOpenFiles().isEmpty());
  EXPECT_TRUE(app->chooseSaveFile(nullptr).isNull());
  EXPECT_EQ(app->openFile("/tmp/any.ttf"), nullptr);
  app->importFile(nullptr, QVYRffSelection("/OTF", 1));
  app->exportFile(nullptr, QVYRffSelection("/OTF", 1));
  EXPECT_FALSE(app->hasToolDisplay(&editor));
  EXPECT_EQ(app->toolNodePath(&editor), QByteArray("/"));
  EXPECT_EQ(app->createToolWidget(&editor), nullptr);
  app->setToolNode(&editor);
  EXPECT_FALSE(app->printToolDisplay(&editor));
  const QVYRffSelection sel = app->toolSelection(&editor);
  EXPECT_FALSE(sel.hasNode());
  EXPECT_FALSE(sel.hasRows());
  EXPECT_EQ(sel.first(), QVYRff::noindex);
}

TEST(BrowserApplication, ForwardsToTheMainWindowOnlyWhenThereIsOne) {
  ASSERT_EQ(app->mainWindow(), nullptr);
  EXPECT_TRUE(app->fileNodes().isEmpty());
  app->enableDisableActions();  // nothing to forward to

  auto* window = new QVYRffBrowserMainWindow;
  app->setMainWindow(window);
  QVYRffFile file(QStringLiteral("/nonexistent/browserapp.ttf"), 3);
  QVYRffFile* fileNode = &file;
  window->addFileNode(fileNode);
  EXPECT_EQ(app->fileNodes(), QList<QVYRffFile*>{fileNode});

  QSignalSpy updates(window, &QVYRffBrowserMainWindow::actionsUpdated);
  app->enableDisableActions();
  EXPECT_EQ(updates.count(), 1);
  // A change of the application clipboard updates the actions too.
  app->clipboard()->setEntry("x", 1, "test");
  EXPECT_EQ(updates.count(), 2);
  window->removeFileNode(fileNode);
}

}  // namespace
