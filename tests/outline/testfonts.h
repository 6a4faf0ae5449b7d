// The fonts the outline sweeps read: found among the installed fonts, or
// for Latin Modern in the TeX tree where the set-up puts it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/testsupport.h"

namespace outlinetest {

inline std::string testFont(const std::string& name) {
  std::string path = quilltest::findFont(name);
  const std::string lm = "/usr/share/texmf/fonts/opentype/public/lm/" + name;
  if (path.empty() && std::ifstream(lm).good()) path = lm;
  EXPECT_FALSE(path.empty()) << "test font " << name << " is not installed (run scripts/setup.sh)";
  return path;
}

}  // namespace outlinetest
