// The application and test environment every glyph editor tool test shares.
#include "tests/app/chartools_fixture.h"

chartools_test::ToolsApp* chartools_test::app = nullptr;

// The environment lives in a namespace of its own, as the other files of
// the target keep their helpers, so that it can share their unity batch.
namespace chartools_fixture {

using namespace chartools_test;

namespace {

class ToolsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<ToolsApp>();
    QCoreApplication::setApplicationName("Quill");
    hinting_install();  // the glyf writer's encoder, as the program installs it
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
auto* const env = ::testing::AddGlobalTestEnvironment(new ToolsEnv);

}  // namespace

}  // namespace chartools_fixture
