// The application and test environment every main window test shares.
#include "tests/app/mainwindow_fixture.h"

namespace mainwindow_test {

ToolsApp* app = nullptr;

namespace {

class ToolsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<ToolsApp>();
    QCoreApplication::setApplicationName("Quill");
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
auto* const env = ::testing::AddGlobalTestEnvironment(new ToolsEnv);

}  // namespace

}  // namespace mainwindow_test
