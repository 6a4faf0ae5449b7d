// TrueType instruction mnemonics: the mnemonic of every opcode (from the
// instruction set in ttops.h), the one-instruction decoder and the per-byte
// lines of an instruction stream.
#include "fontlib/ttinstr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/ttops.h"

namespace {

// One opcode's mnemonic parts: digits is how many flag digits to show and bits is the opcode's
// offset within its family. For 0xB2, in the family starting at 0xB0, that is "PUSHB", 3 and 2,
// printed as PUSHB[010].
struct OpInfo {
  const char* name;  // null: undefined opcode
  uint8_t digits;
  uint8_t bits;
};

// Expands the families into a table indexed directly by opcode. Opcodes in no family keep a null
// name, which the decoder tests for.
struct OpTable {
  OpInfo ops[256] = {};
  OpTable() {
    for (const ttop::Family& f : ttop::kFamilies) {
      for (unsigned k = 0; k < (1u << f.digits); ++k) ops[f.first + k] = {f.name, f.digits, uint8_t(k)};
    }
  }
};

// Built on the first call and shared by later ones.
const OpTable& opTable() {
  static const OpTable table;
  return table;
}

using ttop::isBytePush;
using ttop::isCountedPush;
using ttop::isWordPush;

// Overwritten by each decode, so a caller must copy the text before decoding again.
char gMnemonic[64];

// Values past capacity are dropped silently, and a null values or count turns collecting off.
void append(int32_t value, int32_t* values, uint32_t* count, uint32_t capacity) {
  if (values && count && *count < capacity) values[(*count)++] = value;
}

}  // namespace

const char* SfntDecodeInstruction(const uint8_t** cursor, const uint8_t* end, int32_t* values, uint32_t* count,
                                  uint32_t capacity) {
  gMnemonic[0] = 0;
  if (!cursor || !*cursor || *cursor >= end) return gMnemonic;
  const uint8_t* p = *cursor;
  const size_t avail = size_t(end - p);
  const uint8_t op = p[0];
  const OpInfo& info = opTable().ops[op];
  // Full span of the instruction as its bytes declare it; cut at end below.
  size_t span = 1;
  size_t dataStart = 1, nValues = 0;
  if (isCountedPush(op)) {
    // A count byte cut off by the end of the stream reads as 0.
    unsigned n = avail > 1 ? p[1] : 0;
    std::snprintf(gMnemonic, sizeof gMnemonic, "%s[%u]", info.name, n);
    dataStart = 2;
    nValues = n;
    span = 2 + (op == ttop::NPUSHW ? 2 * size_t(n) : size_t(n));
  } else if (isBytePush(op) || isWordPush(op)) {
    // The low three bits hold the count less one: 0xBA pushes 3 words and spans 1 + 2 * 3 = 7
    // bytes.
    nValues = size_t(op & 7) + 1;
    span = 1 + (isWordPush(op) ? 2 * nValues : nValues);
  }
  if (!info.name) {
    std::snprintf(gMnemonic, sizeof gMnemonic, "UNKOWN: 0x%X", unsigned(op));
  } else if (!isCountedPush(op)) {
    char bits[8] = {};
    // Highest flag bit first; the zero-filled array supplies the terminator, and a family without
    // flags prints empty brackets.
    for (unsigned d = 0; d < info.digits; ++d) bits[d] = char('0' + ((info.bits >> (info.digits - 1 - d)) & 1));
    std::snprintf(gMnemonic, sizeof gMnemonic, "%s[%s]", info.name, bits);
  }
  // The loops below test against the cut span, so this keeps both their reads and the cursor
  // within end.
  if (span > avail) span = avail;
  if (isBytePush(op)) {
    for (size_t i = 0; i < nValues && dataStart + i < span; ++i) append(p[dataStart + i], values, count, capacity);
  } else if (isWordPush(op)) {
    // Both bytes of a word must be present: PUSHW[001] with 4 bytes left yields one value, since
    // the second would need index 4.
    for (size_t i = 0; i < nValues && dataStart + 2 * i + 1 < span; ++i) {
      const uint8_t* w = p + dataStart + 2 * i;
      append(int16_t(SfntGetUShort(w)), values, count, capacity);
    }
  }
  *cursor = p + span;
  return gMnemonic;
}

void SfntFreeInstructionMnemonics(SfntInstructionList* list) {
  if (!list || !list->lines) return;
  for (uint32_t i = 0; i < list->numberOfInstructions; ++i) std::free(list->lines[i]);
  std::free(list->lines);
  list->lines = nullptr;
}

// The lines go first because freeing them loops up to numberOfInstructions, which is zeroed here.
void SfntFreeInstructionList(SfntInstructionList* list) {
  if (!list) return;
  SfntFreeInstructionMnemonics(list);
  std::free(list->bytes);
  list->bytes = nullptr;
  list->numberOfInstructions = 0;
}

namespace {

char* copyLine(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* line = static_cast<char*>(vyrmalloc(int32_t(n)));
  if (line) std::memcpy(line, text, n);
  return line;
}

}  // namespace

// Decodes one instruction at a time and emits exactly as many lines as the cursor moved, so line i
// stays matched to byte i. An empty stream succeeds with lines null.
SfntStatus SfntMakeInstructionMnemonics(SfntInstructionList* list) {
  if (!list) return SFNT_ERR_BAD_DATA;
  SfntFreeInstructionMnemonics(list);
  const uint32_t n = list->numberOfInstructions;
  if (!list->bytes || n == 0) return SFNT_OK;
  char** lines = static_cast<char**>(vyrmalloc(int32_t(n * sizeof(char*))));
  if (!lines) return SFNT_ERR_NO_MEMORY;
  list->lines = lines;

  const uint8_t* const start = list->bytes;
  const uint8_t* const end = start + n;
  const uint8_t* cursor = start;
  // Ample for one instruction, whose count byte allows at most 255 values.
  int32_t values[2048];
  char text[128];
  size_t next = 0;  // the byte whose line comes next; lines are made in byte order
  auto put = [&](const char* line) {
    if (!(lines[next] = copyLine(line))) return false;
    ++next;
    return true;
  };
  bool ok = true;
  while (ok && cursor < end) {
    const uint8_t* first = cursor;
    uint32_t count = 0;
    const char* mnemonic = SfntDecodeInstruction(&cursor, end, values, &count, 2048);
    const size_t stop = size_t(cursor - start);
    const uint8_t op = first[0];
    const bool wordPush = isWordPush(op);
    std::snprintf(text, sizeof text, "instruction %s", mnemonic);
    ok = put(text);
    // A push that decoded no value, such as NPUSHB[0], takes the else branch, so its count byte is
    // labelled an unidentified instruction byte.
    if (count > 0 && (isBytePush(op) || wordPush)) {
      if (ok && isCountedPush(op)) {
        std::snprintf(text, sizeof text, "push count parameter %u", unsigned(first[1]));
        ok = put(text);
      }
      // Bytes 41 01 FF FE give the instruction line, the count line, then high and low byte lines
      // that both show -2.
      for (uint32_t v = 0; ok && v < count; ++v) {
        std::snprintf(text, sizeof text, wordPush ? "high byte of data word %d" : "data byte %d", int(values[v]));
        ok = put(text);
        if (ok && wordPush && next < stop) {
          std::snprintf(text, sizeof text, "low byte of data word %d", int(values[v]));
          ok = put(text);
        }
      }
      while (ok && next < stop) ok = put("unidentified data byte");
    } else {
      while (ok && next < stop) ok = put("unidentified instruction byte");
    }
  }
  if (!ok) {
    SfntFreeInstructionMnemonics(list);
    return SFNT_ERR_NO_MEMORY;
  }
  return SFNT_OK;
}
