// Messages window: its form, every message of the run in its log, bringing
// it back at its saved geometry, and a picture of it for people to look at.
#include "nodes/messenger.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "nodes/application.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace messenger_test {

namespace {

// The environment has to be registered before the tests run, as each of them creates a window.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

TEST(Messenger, FormAndTitle) {
  // The settings object is shared by the tests, so a geometry saved by another one could replace
  // the default size checked below.
  QVYRSettings::instance().setValue("/display/messenger", QVariant());  // nothing saved
  QVYRMessenger window(nullptr, Qt::Window);
  EXPECT_EQ(window.objectName(), "QVYRMessenger");
  EXPECT_EQ(window.windowTitle(), "PXM Rediv - Messages");
  EXPECT_EQ(window.size(), QSize(624, 207));
  EXPECT_EQ(window.m_button_clear->text(), "Clear");
  EXPECT_EQ(window.m_button_save->text(), "Save As Text File ...");
  EXPECT_EQ(window.m_button_find->text(), "Find");
  EXPECT_EQ(window.m_label_status->text(), "line info");
  EXPECT_EQ(window.m_logview->minimumSize(), QSize(100, 32));
  EXPECT_EQ(window.font().family(), "Sans Serif");
  EXPECT_EQ(window.font().pointSize(), 9);
  ASSERT_NE(window.findChild<QVYRLogView*>("m_logview"), nullptr);
  // This conversion compiles only while the window derives publicly from the form class, which
  // makes both names refer to the same member.
  Ui::QVYRMessenger* form = &window;  // the window is its own form
  EXPECT_EQ(form->m_logview, window.m_logview);

  // The form's controls drive the log view.
  window.addLine("abc");
  window.m_edit_find->setText("b");
  EXPECT_TRUE(window.m_button_find->isEnabled());
  window.m_button_find->click();
  // The open line behind "abc" is counted, hence "of 2".
  EXPECT_EQ(window.m_label_status->text(), "expression found at line 1 of 2");
  window.m_button_clear->click();
  EXPECT_TRUE(window.m_logview->lines().isEmpty());
}

TEST(Messenger, ShowsEveryMessageOfTheRun) {
  QVYRApplication* app = QVYRApplication::application();
  app->createMessenger(nullptr);
  QVYRMessenger* window = app->messenger();
  ASSERT_NE(window, nullptr);
  app->setMessenger(window);
  // The log already holds a line before the first message is sent. It is taken over as it stands,
  // so the test does not depend on its text.
  QStringList expected = {window->m_logview->lines().first()};
  for (int i = 0; i < 300; ++i) {
    const QString text = QString("[NOTE] message %1").arg(i);
    // The false flag leaves the line open, so the next fragment continues it. For message 0 the
    // fragments are "[NOTE] me" and "ssage 0", and the log must show them as one line.
    if (i % 3 == 0) {
      QVYRApplication::message(text.left(9), false);  // a line sent as two fragments
      QVYRApplication::message(text.mid(9), true);
    } else {
      QVYRApplication::message(text);
    }
    expected << text;
  }
  expected << "";
  EXPECT_EQ(window->m_logview->lines(), expected);
}

TEST(Messenger, ActivateRestoresAMinimisedWindowAtItsSavedGeometry) {
  QVYRMessenger window(nullptr, Qt::Window);
  window.setGeometry(30, 40, 500, 180);
  window.writeSettings();
  ASSERT_TRUE(QVYRSettings::instance().contains("/display/messenger"));
  // Changing the size after saving makes sure that the 500 by 180 expected below can only come
  // from the settings, not from the window's current state.
  window.resize(300, 100);
  window.showMinimized();
  window.activate();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
  EXPECT_EQ(window.size(), QSize(500, 180));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));

  // A new window reads the saved geometry at construction.
  QVYRMessenger second(nullptr, Qt::Window);
  EXPECT_EQ(second.size(), QSize(500, 180));
}

TEST(Messenger, PictureWithAFewMessages) {
  QVYRSettings::instance().setValue("/display/messenger", QVariant());
  QVYRApplication* app = QVYRApplication::application();
  app->createMessenger(nullptr);
  QVYRMessenger* window = app->messenger();
  window->setGeometry(0, 0, 624, 207);
  app->setMessenger(window);
  QVYRApplication::message("[NOTE] Opened /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf.");
  QVYRApplication::message("[WARNING] Table \"kern\" has 3 pairs out of order.");
  QVYRApplication::message("[ERROR] SfntRead() failed with error code 7006.");
  QVYRApplication::message("[NOTE] Checked 6253 glyphs ", false);
  QVYRApplication::message("in 12 ms.");
  window->m_edit_find->setText("ERROR");
  app->showMessenger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->m_button_find->click();

  const QImage image = window->grab().toImage();
  // The picture is measured in device pixels, so on a scaled display it is larger than the window
  // by the pixel ratio.
  ASSERT_EQ(image.size(), QSize(624, 207) * image.devicePixelRatio());
  // Not blank: many colours, and the highlighted match in pure red.
  QSet<QRgb> colours;
  bool red = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb px = image.pixel(x, y);
      colours.insert(px);
      // The limits leave room for edge pixels blended with the background, yet a grey or dark text
      // pixel cannot pass as red.
      red = red || (qRed(px) > 200 && qGreen(px) < 60 && qBlue(px) < 60);
    }
  EXPECT_GT(colours.size(), 8);
  EXPECT_TRUE(red);
  // The checks above do not end the test when they fail, so the picture is still saved and can be
  // looked at in just that case.
  const QString path = QString::fromStdString(quilltest::outputDir()) + "/messages_window.png";
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

}  // namespace

}  // namespace messenger_test
