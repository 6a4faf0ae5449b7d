// Helpers of the listing tests: the metric fixture font built with fontTools,
// table replacement in a read font, and the text of a listing file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "fontlib/sfnt.h"
#include "tests/support/testsupport.h"

namespace listingtest {

// Big-endian table bytes, appended field by field.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(uint32_t x) {
    v.push_back(uint8_t(x));
    return *this;
  }
  Bytes& u16(uint32_t x) { return u8(x >> 8).u8(x); }
  Bytes& u24(uint32_t x) { return u8(x >> 16).u16(x); }
  Bytes& u32(uint32_t x) { return u16(x >> 16).u16(x); }
  Bytes& add(const Bytes& b) {
    v.insert(v.end(), b.v.begin(), b.v.end());
    return *this;
  }
  Bytes& zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  uint32_t size() const { return uint32_t(v.size()); }
};

// Owns a font read with SfntRead.
struct FontHolder {
  SfntOwner<SfntFont, SfntFree> font;
  FontHolder() = default;
  explicit FontHolder(const std::string& path) { EXPECT_EQ(SfntRead(font.out(), path.c_str()), SFNT_OK) << path; }
};

// Builds the metric fixture (tests/data/listing/metrics_fixture.py) at path.
inline bool buildMetricFixture(const std::string& path) {
  int code = -1;
  quilltest::runPythonFile({quilltest::dataPath("listing/metrics_fixture.py"), path}, &code);
  return code == 0;
}

// Puts bytes in place of the font's table of this tag (added when missing).
inline void replaceTable(SfntFont* font, uint32_t tag, const std::vector<uint8_t>& bytes) {
  SfntRemoveTable(font, tag);
  const uint32_t padded = (uint32_t(bytes.size()) + 3u) & ~3u;
  auto* data = static_cast<uint8_t*>(std::calloc(padded ? padded : 4, 1));
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  TDEntry entry{data, tag, 0, 0, uint32_t(bytes.size())};
  ASSERT_EQ(SfntAddTable(font, &entry), SFNT_OK);
}

inline std::vector<uint8_t> tableBytes(SfntFont* font, uint32_t tag) {
  TDEntry* e = nullptr;
  if (!SfntFindTable(font, tag, &e)) return {};
  return std::vector<uint8_t>(e->data, e->data + e->length);
}

inline std::string fileText(const std::string& path) {
  const std::vector<uint8_t> bytes = quilltest::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Dates of the listing are local time: the tests read them in UTC.
inline void useUtc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

// The parts appear in the text in this order.
inline void expectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing:\n" << part << "\n--- after offset " << at << " in ---\n" << text;
    at = found + 1;
  }
}

// A suite over fixture fonts that a script of the test data (Scripts::fixture)
// writes once into a folder, beside the metric fixture font, with the
// suite's fontTools oracle script (Scripts::oracle, given a mode and a font)
// and a listing file for each test.
template <class Scripts>
class FixtureFontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts = new quilltest::TempDir;
    int code = -1;
    quilltest::runPythonFile({quilltest::dataPath(Scripts::fixture), fonts->path()}, &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(buildMetricFixture(fonts->file("metrics.ttf")));
  }
  static void TearDownTestSuite() {
    delete fonts;
    fonts = nullptr;
  }
  void SetUp() override { listing = dir.file("listing.txt"); }

  static std::string oracle(const char* mode, const std::string& path) {
    int code = -1;
    const std::string out = quilltest::runPythonFile({quilltest::dataPath(Scripts::oracle), mode, path}, &code);
    EXPECT_EQ(code, 0) << path;
    return out;
  }

  static inline quilltest::TempDir* fonts = nullptr;
  quilltest::TempDir dir;
  std::string listing;
};

}  // namespace listingtest
