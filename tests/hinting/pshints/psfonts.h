// The CFF fonts the PostScript hint sweeps run over, and their names in the
// parameterized tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pstest {

inline const char* const kPsFonts[] = {"lmroman10-regular.otf", "STIXGeneral-Regular.otf", "EBGaramond12-Regular.otf"};

// The test name of a case that runs the font of kPsFonts at its index.
template <class T>
std::string psFontName(const ::testing::TestParamInfo<T>& i) {
  return std::string(i.index == 0 ? "LatinModern" : i.index == 1 ? "STIXGeneral" : "EBGaramond");
}

}  // namespace pstest
