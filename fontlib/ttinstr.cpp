// TrueType instruction mnemonics: the opcode table, the one-instruction
// decoder and the per-byte lines of an instruction stream.
#include "fontlib/ttinstr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"

namespace {

// An opcode family: the opcodes first .. first + 2^digits - 1 share a name
// and show their offset from first as that many binary digits.
struct OpFamily {
  uint8_t first;
  uint8_t digits;
  const char* name;
};

constexpr OpFamily kFamilies[] = {
    {0x00, 1, "SVTCA"},    {0x02, 1, "SPVTCA"},   {0x04, 1, "SFVTCA"},    {0x06, 1, "SPVTL"},
    {0x08, 1, "SFVTL"},    {0x0A, 0, "SPVFS"},    {0x0B, 0, "SFVFS"},     {0x0C, 0, "GPV"},
    {0x0D, 0, "GFV"},      {0x0E, 0, "SFVTPV"},   {0x0F, 0, "ISECT"},     {0x10, 0, "SRP0"},
    {0x11, 0, "SRP1"},     {0x12, 0, "SRP2"},     {0x13, 0, "SZP0"},      {0x14, 0, "SZP1"},
    {0x15, 0, "SZP2"},     {0x16, 0, "SZPS"},     {0x17, 0, "SLOOP"},     {0x18, 0, "RTG"},
    {0x19, 0, "RTHG"},     {0x1A, 0, "SMD"},      {0x1B, 0, "ELSE"},      {0x1C, 0, "JMPR"},
    {0x1D, 0, "SCVTCI"},   {0x1E, 0, "SSWCI"},    {0x1F, 0, "SSW"},       {0x20, 0, "DUP"},
    {0x21, 0, "POP"},      {0x22, 0, "CLEAR"},    {0x23, 0, "SWAP"},      {0x24, 0, "DEPTH"},
    {0x25, 0, "CINDEX"},   {0x26, 0, "MINDEX"},   {0x27, 0, "ALIGNPTS"},  {0x29, 0, "UTP"},
    {0x2A, 0, "LOOPCALL"}, {0x2B, 0, "CALL"},     {0x2C, 0, "FDEF"},      {0x2D, 0, "ENDF"},
    {0x2E, 1, "MDAP"},     {0x30, 1, "IUP"},      {0x32, 1, "SHP"},       {0x34, 1, "SHC"},
    {0x36, 1, "SHZ"},      {0x38, 0, "SHPIX"},    {0x39, 0, "IP"},        {0x3A, 1, "MSIRP"},
    {0x3C, 0, "ALIGNRP"},  {0x3D, 0, "RTDG"},     {0x3E, 1, "MIAP"},      {0x40, 0, "NPUSHB"},
    {0x41, 0, "NPUSHW"},   {0x42, 0, "WS"},       {0x43, 0, "RS"},        {0x44, 0, "WCVTP"},
    {0x45, 0, "RCVT"},     {0x46, 1, "GC"},       {0x48, 0, "SCFS"},      {0x49, 1, "MD"},
    {0x4B, 0, "MPPEM"},    {0x4C, 0, "MPS"},      {0x4D, 0, "FLIPON"},    {0x4E, 0, "FLIPOFF"},
    {0x4F, 0, "DEBUG"},    {0x50, 0, "LT"},       {0x51, 0, "LTEQ"},      {0x52, 0, "GT"},
    {0x53, 0, "GTEQ"},     {0x54, 0, "EQ"},       {0x55, 0, "NEQ"},       {0x56, 0, "ODD"},
    {0x57, 0, "EVEN"},     {0x58, 0, "IF"},       {0x59, 0, "EIF"},       {0x5A, 0, "AND"},
    {0x5B, 0, "OR"},       {0x5C, 0, "NOT"},      {0x5D, 0, "DELTAP1"},   {0x5E, 0, "SDB"},
    {0x5F, 0, "SDS"},      {0x60, 0, "ADD"},      {0x61, 0, "SUB"},       {0x62, 0, "DIV"},
    {0x63, 0, "MUL"},      {0x64, 0, "ABS"},      {0x65, 0, "NEG"},       {0x66, 0, "FLOOR"},
    {0x67, 0, "CEILING"},  {0x68, 2, "ROUND"},    {0x6C, 2, "NROUND"},    {0x70, 0, "WCVTF"},
    {0x71, 0, "DELTAP2"},  {0x72, 0, "DELTAP3"},  {0x73, 0, "DELTAC1"},   {0x74, 0, "DELTAC2"},
    {0x75, 0, "DELTAC3"},  {0x76, 0, "SROUND"},   {0x77, 0, "S45ROUND"},  {0x78, 0, "JROT"},
    {0x79, 0, "JROF"},     {0x7A, 0, "ROFF"},     {0x7C, 0, "RUTG"},      {0x7D, 0, "RDTG"},
    {0x7E, 0, "SANGW"},    {0x7F, 0, "AA"},       {0x80, 0, "FLIPPT"},    {0x81, 0, "FLIPRGON"},
    {0x82, 0, "FLIPRGOFF"}, {0x85, 0, "SCANCTRL"}, {0x86, 1, "SDPVTL"},   {0x88, 0, "GETINFO"},
    {0x89, 0, "IDEF"},     {0x8A, 0, "ROLL"},     {0x8B, 0, "MAX"},       {0x8C, 0, "MIN"},
    {0x8D, 0, "SCANTYPE"}, {0x8E, 0, "INSTCTRL"}, {0xB0, 3, "PUSHB"},     {0xB8, 3, "PUSHW"},
    {0xC0, 5, "MDRP"},     {0xE0, 5, "MIRP"},
};

struct OpInfo {
  const char* name;  // null: undefined opcode
  uint8_t digits;
  uint8_t bits;
};

struct OpTable {
  OpInfo ops[256] = {};
  OpTable() {
    for (const OpFamily& f : kFamilies) {
      for (unsigned k = 0; k < (1u << f.digits); ++k) ops[f.first + k] = {f.name, f.digits, uint8_t(k)};
    }
  }
};

const OpTable& opTable() {
  static const OpTable table;
  return table;
}

constexpr uint8_t kNpushb = 0x40, kNpushw = 0x41;

bool isByteCountedPush(uint8_t op) { return op == kNpushb || (op >= 0xB0 && op <= 0xB7); }
bool isWordCountedPush(uint8_t op) { return op == kNpushw || (op >= 0xB8 && op <= 0xBF); }

char gMnemonic[64];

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
  if (op == kNpushb || op == kNpushw) {
    unsigned n = avail > 1 ? p[1] : 0;
    std::snprintf(gMnemonic, sizeof gMnemonic, "%s[%u]", info.name, n);
    dataStart = 2;
    nValues = n;
    span = 2 + (op == kNpushw ? 2 * size_t(n) : size_t(n));
  } else if (isByteCountedPush(op) || isWordCountedPush(op)) {
    nValues = size_t(op & 7) + 1;
    span = 1 + (isWordCountedPush(op) ? 2 * nValues : nValues);
  }
  if (!info.name) {
    std::snprintf(gMnemonic, sizeof gMnemonic, "UNKOWN: 0x%X", unsigned(op));
  } else if (op != kNpushb && op != kNpushw) {
    char bits[8] = {};
    for (unsigned d = 0; d < info.digits; ++d) bits[d] = char('0' + ((info.bits >> (info.digits - 1 - d)) & 1));
    std::snprintf(gMnemonic, sizeof gMnemonic, "%s[%s]", info.name, bits);
  }
  if (span > avail) span = avail;
  if (isByteCountedPush(op)) {
    for (size_t i = 0; i < nValues && dataStart + i < span; ++i) append(p[dataStart + i], values, count, capacity);
  } else if (isWordCountedPush(op)) {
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
    const bool wordPush = isWordCountedPush(op);
    std::snprintf(text, sizeof text, "instruction %s", mnemonic);
    ok = put(text);
    if (count > 0 && (isByteCountedPush(op) || wordPush)) {
      if (ok && (op == kNpushb || op == kNpushw)) {
        std::snprintf(text, sizeof text, "push count parameter %u", unsigned(first[1]));
        ok = put(text);
      }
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
