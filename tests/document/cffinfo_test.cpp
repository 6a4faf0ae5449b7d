// The 'CFF ' node's "FontInfo" stand-in: the names and versions of a CFF
// table's Top DICT against tx's dump of the same fonts, read-only in the
// node tree, and nothing read from cut or broken tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "document/cffinfo.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "nodes/value.h"
#include "tests/document/document_fixture.h"
#include "tests/support/testsupport.h"

namespace cffinfo_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// "<key>\t<value>" for version, CIDFontName, CIDFontVersion and
// CIDFontRevision in the Top DICT of the first font as tx dumps it, and the
// FontName of a font without CIDFontName.
std::string txInfo(const std::string& path) {
  int code = -1;
  const std::string out = quilltest::runPython(R"PY(
import subprocess, sys
path = sys.argv[1]
args = ['/usr/libexec/afdko/tx', '-dump', '-0'] + (['-i', '0'] if path.endswith('.ttc') else []) + [path]
dump = subprocess.run(args, capture_output=True, text=True).stdout
keys = ('FontName', 'CIDFontName', 'version', 'CIDFontVersion', 'CIDFontRevision')
top = False
found = {}
for line in dump.splitlines():
    if line.startswith('##'):
        top = line.startswith('## Top Dict')
        continue
    parts = line.strip().split(None, 1)
    if not top or len(parts) != 2: continue
    key = parts[0][4:] if parts[0].startswith('cid.') else parts[0]
    if key not in keys: continue
    value = parts[1].strip('"')
    if key in ('CIDFontVersion', 'CIDFontRevision'): value = '%g' % float(value)
    found[key] = value
# A name-keyed font's name is dumped with its one font dictionary.
if 'CIDFontName' not in found:
    found['FontName'] = [l.split('"')[1] for l in dump.splitlines() if l.startswith('FontName')][0]
for key, value in found.items(): print('%s\t%s' % (key, value))
)PY",
                                               {path}, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

std::string ourInfo(const CffFontInfoTexts& t) {
  std::ostringstream out;
  if (t.hasFontName) out << "FontName\t" << t.fontName.toStdString() << "\n";
  if (t.hasCidFontName) out << "CIDFontName\t" << t.cidFontName.toStdString() << "\n";
  if (t.hasVersion) out << "version\t" << t.version.toStdString() << "\n";
  if (t.hasCidFontVersion) out << "CIDFontVersion\t" << t.cidFontVersion.toStdString() << "\n";
  if (t.hasCidFontRevision) out << "CIDFontRevision\t" << t.cidFontRevision.toStdString() << "\n";
  return out.str();
}

std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

class CffInfo : public ::testing::TestWithParam<const char*> {};

TEST_P(CffInfo, TopDictNamesAndVersionsAgreeWithTx) {
  const std::string path = quilltest::requireFont(GetParam());
  const std::vector<std::vector<uint8_t>> tables = quilltest::tablesOf(path, SFNT_TAG('C', 'F', 'F', ' '));
  ASSERT_FALSE(tables.empty());
  ASSERT_FALSE(tables[0].empty());
  CffFontInfoTexts texts;
  ASSERT_TRUE(readCffFontInfo(tables[0].data(), uint32_t(tables[0].size()), &texts));
  EXPECT_EQ(sortedLines(ourInfo(texts)), sortedLines(txInfo(path)));
  // Every cut of the table short of its Top DICT's end reads nothing or
  // stays inside the bytes (the sanitizer run watches the reads).
  for (uint32_t cut : {0u, 3u, 4u, 10u, 40u, 120u}) {
    CffFontInfoTexts partial;
    std::vector<uint8_t> bytes(tables[0].begin(), tables[0].begin() + std::min<size_t>(cut, tables[0].size()));
    readCffFontInfo(bytes.data(), uint32_t(bytes.size()), &partial);
  }
  CffFontInfoTexts none;
  EXPECT_FALSE(readCffFontInfo(tables[0].data(), 3, &none));
  EXPECT_FALSE(none.hasFontName || none.hasCidFontName || none.hasVersion);
}

INSTANTIATE_TEST_SUITE_P(Fonts, CffInfo,
                         ::testing::Values("LinLibertine_R.otf", "lmroman10-regular.otf", "NotoSansCJK-Regular.ttc"));

TEST(CffInfoNode, FontInfoIsAReadOnlyChildOfTheCffNode) {
  quilltest::TempDir dir;
  const std::string path = dir.file("font.otf");
  quilltest::writeFile(path, quilltest::readFile(quilltest::requireFont("LinLibertine_R.otf")));
  testing::internal::CaptureStdout();
  QVYRffOTF doc(QString::fromStdString(path), 3);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(doc.fontNode(0));
  auto* version = qobject_cast<QVYRffValue*>(doc.fontNode(0)->findNode("CFF /FontInfo/version"));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->text(), "5.3.0");
  EXPECT_TRUE(version->isReadOnly());
  EXPECT_EQ(doc.fontNode(0)->valueText("CFF /FontInfo/FontName"), "LinLibertineO");
  EXPECT_FALSE(doc.fontNode(0)->findNode("CFF /FontInfo/CIDFontName"));
}

// A Top DICT whose operand list runs past its end, and a String INDEX whose
// offsets point past the table.
TEST(CffInfoNode, BrokenTablesReadNothing) {
  const std::vector<std::vector<uint8_t>> broken = {
      // header, Name INDEX {"A"}, Top DICT INDEX {one operand, no operator}, empty String INDEX
      {1, 0, 4, 1, 0, 1, 1, 1, 2, 'A', 0, 1, 1, 1, 2, 139, 0, 0},
      // header, Name INDEX {"A"}, Top DICT INDEX {version 391}, String INDEX with offset past the end
      {1, 0, 4, 1, 0, 1, 1, 1, 2, 'A', 0, 1, 1, 1, 4, 28, 1, 135, 0, 0, 1, 1, 1, 200},
  };
  for (const std::vector<uint8_t>& bytes : broken) {
    CffFontInfoTexts texts;
    EXPECT_FALSE(readCffFontInfo(bytes.data(), uint32_t(bytes.size()), &texts));
    EXPECT_FALSE(texts.hasFontName);
  }
}

}  // namespace

}  // namespace cffinfo_test
