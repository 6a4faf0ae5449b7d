// The application and test environment every main window test shares.
#include "tests/app/mainwindow_fixture.h"

mainwindow_test::ToolsApp* mainwindow_test::app = nullptr;

// The environment lives in a namespace of its own, as the other files of
// the target keep their helpers, so that it can share their unity batch.
namespace mainwindow_fixture {

using namespace mainwindow_test;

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

}  // namespace mainwindow_fixture
