// The application and test environment every glyph editor tool test shares.
#include "tests/app/chartools_fixture.h"

namespace chartools_test {

ToolsApp* app = nullptr;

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

}  // namespace chartools_test
