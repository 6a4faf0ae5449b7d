// Hands the name, kern and post tables of a font file to their parse routines;
// what parses is built, read back from the built bytes (which must work) and
// edited through the name list and merge operations, then freed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/kern.h"
#include "fontlib/name.h"
#include "fontlib/post.h"
#include "fuzz/fuzzsupport.h"

namespace {

// Each early return here happens before anything needs freeing: the table bytes belong to the
// local vector, and the parsed record is released at the end.
void fuzzName(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  const auto table = quillfuzz::findTable(data, size, SFNT_TAG('n', 'a', 'm', 'e'), &length);
  if (table.empty()) return;
  NameTable* name = nullptr;
  // The length filled in by findTable is passed, not the vector's size, which may be larger.
  if (SfntExtIntName(table.data(), &name, length) != SFNT_OK) return;
  uint8_t* built = nullptr;
  uint32_t builtLength = 0;
  if (SfntIntExtName(name, &built, &builtLength) == SFNT_OK) {
    NameTable* back = nullptr;
    // A build that reported success must give bytes the parser accepts, so a refusal here traps
    // and the fuzzer records the input as a crash.
    if (SfntExtIntName(built, &back, builtLength) != SFNT_OK) __builtin_trap();
    SfntFreeName(&back);
    std::free(built);
  }
  NameTableFindRecord(name, 0, 3, -1, -1, 1);
  // The record was parsed from these same bytes, so the merge meets names that the list already
  // holds.
  NameTableMergeExtInt(table.data(), length, name, 1);
  SfntFreeName(&name);
}

void fuzzKern(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  const auto table = quillfuzz::findTable(data, size, SFNT_TAG('k', 'e', 'r', 'n'), &length);
  if (table.empty()) return;
  KernTable* kern = nullptr;
  if (SfntExtIntKern(table.data(), &kern, length) != SFNT_OK) return;
  uint8_t* built = nullptr;
  uint32_t builtLength = 0;
  if (SfntIntExtKern(kern, &built, &builtLength) == SFNT_OK) {
    KernTable* back = nullptr;
    if (SfntExtIntKern(built, &back, builtLength) != SFNT_OK) __builtin_trap();
    SfntFreeKern(&back);
    std::free(built);
  }
  SfntFreeKern(&kern);
}

// Unlike the name and kern parsers, SfntExtIntPost takes the length before the output pointer.
void fuzzPost(const uint8_t* data, size_t size) {
  uint32_t length = 0;
  const auto table = quillfuzz::findTable(data, size, SFNT_TAG('p', 'o', 's', 't'), &length);
  if (table.empty()) return;
  SfntPost* post = nullptr;
  if (SfntExtIntPost(table.data(), length, &post) != SFNT_OK) return;
  uint8_t* built = nullptr;
  uint32_t builtLength = 0;
  if (SfntIntExtPost(post, &built, &builtLength) == SFNT_OK) {
    SfntPost* back = nullptr;
    if (SfntExtIntPost(built, builtLength, &back) != SFNT_OK) __builtin_trap();
    SfntFreePost(&back);
    std::free(built);
  }
  SfntPostNames* names = SfntPostGetNames(post);
  const int glyphs = SfntPostNamesCount(names);
  if (glyphs > 0) {
    // Index of the last name to copy, at most eight names: 5 glyphs give 4, 20 glyphs give 7.
    const int last = glyphs < 8 ? glyphs - 1 : 7;
    const uint32_t blockSize = SfntPostNamesBlockSize(names, 0, last);
    // malloc(0) may return null, so an empty block still asks for one byte.
    uint8_t* block = static_cast<uint8_t*>(std::malloc(blockSize ? blockSize : 1));
    SfntPostNamesToBlock(names, 0, last, block, blockSize);
    // With 20 glyphs, the copies of names 0 to 7 go in at position 10, so the list receives names
    // it already has.
    SfntPostNamesInsertBlock(names, glyphs / 2, last + 1, block, blockSize);
    std::free(block);
    // The count was taken before the insert, so glyphs - 1 is an index the list had from the
    // start.
    SfntPostNamesSetName(names, 0, -1, SfntPostGlyphName(names, glyphs - 1));
  }
  // The names were obtained from post and have no free of their own here, so this must come before
  // SfntFreePost.
  SfntPostNamesCompact(names);
  SfntFreePost(&post);
}

}  // namespace

// Each call looks up its own table and returns by itself, so a font with a missing or rejected
// name table still exercises kern and post.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzName(data, size);
  fuzzKern(data, size);
  fuzzPost(data, size);
  return 0;
}
