// Sizes of rewritten layout tables: for GSUB and GPOS of the layout fonts
// the tests read (or of the fonts given), the table is parsed, one value is
// edited (the first pair or single adjustment of GPOS; GSUB is written as
// parsed, which the writer treats the same way) and the table is written as
// a save writes it: without extension lookups where that fits, else with
// them. Prints the original and written size, the growth, and whether the
// file and the rewrite have extension lookups; then the largest growth.
//
//   bench_layout_sizes [FONT...]   (a .ttc: its first font)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/gpos.h"
#include "fontlib/layout.h"

namespace {

// Used only when no font is named on the command line. A path that cannot be opened gets a
// "missing" row and counts neither as a table nor as a failure.
const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansEthiopic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansEthiopic-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHanifiRohingya-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
    "/usr/share/fonts/opentype/freefont/FreeSerif.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf",
    "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Regular.ttf",
    "/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf",
    "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf",
};

// Reads a big-endian value, so bytes 00 01 00 00 give 65536. A read that would pass the end gives
// 0, which lets the callers follow offsets from the file without checking each one.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                            : 0;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] << 8 | b[at + 1]) : 0;
}

// The bytes of table tag of the font (a collection's first font).
std::vector<uint8_t> tableOf(const std::vector<uint8_t>& file, uint32_t tag) {
  // A collection holds the offset of its first font's directory at byte 12; a single font has its
  // directory at byte 0.
  size_t dir = u32(file, 0) == SFNT_TAG('t', 't', 'c', 'f') ? u32(file, 12) : 0;
  const uint16_t n = u16(file, dir + 4);
  for (uint16_t i = 0; i < n; ++i) {
    // The directory header takes 12 bytes and each record 16, so record 2 starts at dir + 44.
    // Within a record the tag is at 0, the offset at 8 and the length at 12.
    const size_t rec = dir + 12 + 16ull * i;
    if (u32(file, rec) != tag) continue;
    const size_t offset = u32(file, rec + 8), length = u32(file, rec + 12);
    // A table that runs past the end of the file is treated like an absent one: the empty result
    // makes main skip it. Offsets count from the start of the file, in a collection too.
    if (offset + length > file.size()) return {};
    return {file.begin() + ptrdiff_t(offset), file.begin() + ptrdiff_t(offset + length)};
  }
  return {};
}

// Works on the raw bytes, so it needs no parsed table. The extension lookup type is 9 in GPOS and
// 7 in GSUB.
bool hasExtensions(const std::vector<uint8_t>& table, bool gpos) {
  const size_t list = u16(table, 8);
  const uint16_t count = u16(table, list);
  // Lookup offsets follow the count and are relative to the list: the one for lookup 2 is read at
  // list + 6. A lookup's first field is its type.
  for (uint16_t i = 0; i < count; ++i)
    if (u16(table, list + u16(table, list + 2 + 2ull * i)) == (gpos ? 9 : 7)) return true;
  return false;
}

// Adds 1 to the first value of the first pair or single adjustment.
bool editOneValue(LayoutTable* t) {
  for (uint32_t i = 0; i < t->LookupList.LookupCount; ++i) {
    LookupTable& l = t->LookupList.Lookup[i];
    for (uint32_t k = 0; k < l.SubTableCount; ++k) {
      SubTableStruct& slot = l.SubTables[k];
      // The casts below rely on the lookup type and subtable format together naming the structure
      // behind this pointer.
      if (!slot.Subtable) continue;
      PackedValueRecord v = nullptr;
      if (l.LookupType == 2 && slot.SubstFormat == 1) {
        auto* s = static_cast<PairPosFormat1Subtable*>(slot.Subtable);
        if (s->ValueFormat1 && s->PairSetCount && s->PairSet && s->PairSet[0].PairValueCount &&
            s->PairSet[0].PairValueRecord[0].Value1)
          v = *s->PairSet[0].PairValueRecord[0].Value1;
      } else if (l.LookupType == 2 && slot.SubstFormat == 2) {
        auto* s = static_cast<PairPosFormat2Subtable*>(slot.Subtable);
        if (s->ValueFormat1 && s->Class1Count && s->Class2Count && s->Class1Record && s->Class1Record[0])
          v = s->Class1Record[0][0].Value1;
      } else if (l.LookupType == 1 && slot.SubstFormat == 1) {
        auto* s = static_cast<SinglePosFormat1Subtable*>(slot.Subtable);
        if (s->ValueFormat && s->Value) v = s->Value[0];
      }
      // Stays null when the subtable is of another kind or its first record holds no value; the
      // search then goes on with the next subtable.
      if (v) {
        // A packed record holds just the values its format names, so this is the first one
        // present, whichever that is.
        ++v[0];
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fonts;
  for (int i = 1; i < argc; ++i) fonts.push_back(argv[i]);
  if (fonts.empty()) fonts.assign(std::begin(kFonts), std::end(kFonts));
  double worst = 0;
  int tables = 0, newExtensions = 0, failed = 0;
  std::printf("%-44s %-4s %9s %9s %7s  %s\n", "font", "tag", "original", "written", "growth", "extensions");
  for (const std::string& path : fonts) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::printf("%-44s missing\n", path.c_str());
      continue;
    }
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const bool gpos : {false, true}) {
      const std::vector<uint8_t> bytes = tableOf(file, gpos ? SFNT_TAG('G', 'P', 'O', 'S') : SFNT_TAG('G', 'S', 'U', 'B'));
      if (bytes.empty()) continue;
      LayoutTable* t = nullptr;
      // Puts out the rows so far before the library runs, so its own output cannot land ahead of
      // them.
      std::fflush(stdout);
      const SfntStatus parsed = gpos ? SfntExtIntGpos(bytes.data(), &t, uint32_t(bytes.size()))
                                     : SfntExtIntGsub(bytes.data(), &t, uint32_t(bytes.size()));
      if (parsed) {
        std::printf("%-44s %-4s parse failed (%d)\n", name.c_str(), gpos ? "GPOS" : "GSUB", parsed);
        ++failed;
        continue;
      }
      // Must come before the edit, which looks for lookup types 1 and 2 and would pass over a
      // lookup still marked as an extension.
      SfntResolveExtensionLookups(&t->LookupList, gpos ? 9 : 7);
      const bool edited = gpos && editOneValue(t);
      uint8_t* out = nullptr;
      int32_t size = 0;
      bool usedExtensions = false;
      const SfntStatus written = SfntIntExtLayoutWithRetry(gpos, t, &out, &size, &usedExtensions);
      // Only the status, size and flag are needed from here on, so the table and the buffer are
      // released before the status is tested, which covers the failure path too.
      gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
      std::free(out);
      if (written) {
        std::printf("%-44s %-4s write failed (%d)\n", name.c_str(), gpos ? "GPOS" : "GSUB", written);
        ++failed;
        continue;
      }
      const bool before = hasExtensions(bytes, gpos);
      // From 50000 to 52000 bytes is +4.0%. The conversion to double comes before the subtraction
      // because a smaller rewrite would wrap around in unsigned arithmetic. The divisor is not
      // zero, as empty tables were skipped above.
      const double growth = 100.0 * (double(size) - double(bytes.size())) / double(bytes.size());
      std::printf("%-44s %-4s %9zu %9d %+6.1f%%  file %s, rewrite %s%s\n", name.c_str(), gpos ? "GPOS" : "GSUB",
                  bytes.size(), size, growth, before ? "yes" : "no", usedExtensions ? "yes" : "no",
                  edited ? " (one value edited)" : "");
      ++tables;
      if (growth > worst) worst = growth;
      // Counts just the rewrites that brought in extension lookups, not those whose file already
      // had them.
      if (usedExtensions && !before) ++newExtensions;
    }
  }
  std::printf("%d tables: largest growth %+.1f%% (target at most +10%%), %d rewrites with extension lookups the file "
              "did not have (target 0), %d failed\n",
              tables, worst, newExtensions, failed);
  return 0;
}
