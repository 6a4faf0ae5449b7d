// The program's settings services: the reset of autohinting on save that
// the program does at every start.
#include "app/appsettings.h"

#include <gtest/gtest.h>

#include "nodes/autohintparams.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"

namespace appsettings_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

TEST(AutohintingParameters, StartUpClearsOnlyTheAutohintOnSaveBit) {
  QVYRAutohintingParameters stored(1000);
  stored.setFlags(0x1D);
  stored.setStemLength(12.5);
  syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &stored, true);

  clearAutohintOnSave(vyrSettings());

  QVYRAutohintingParameters after(1000);
  after.sync(autohintSettingsGroup, false);
  EXPECT_EQ(after.flags(), 0x0Du);
  EXPECT_DOUBLE_EQ(after.stemLength(), 12.5);
  EXPECT_EQ(vyrSettings().value(QString(autohintSettingsGroup) + "/autohint/flags").toInt(), 0x0D);
}

}  // namespace

}  // namespace appsettings_test
