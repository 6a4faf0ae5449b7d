// TrueType instruction mnemonics: the decoder's texts and pushed values, the
// per-byte lines of a stream (including pushes cut short by the stream's
// end), failing allocations, and the fpgm and prep programs of real fonts
// against fontTools' disassembly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/sfnt.h"
#include "fontlib/ttinstr.h"
#include "tests/support/testsupport.h"

namespace ttinstr_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes only the instruction at the front of the bytes. The buffer of 300 exceeds the 255 values
// that a one-byte push count can announce, so capacity never trims a result here. The distance the
// cursor travelled is reported through moved.
std::string mnemonicOf(const Bytes& bytes, std::vector<int32_t>* values = nullptr, size_t* moved = nullptr) {
  const uint8_t* cursor = bytes.data();
  int32_t buf[300];
  uint32_t count = 0;
  std::string text = SfntDecodeInstruction(&cursor, bytes.data() + bytes.size(), buf, &count, 300);
  if (values) values->assign(buf, buf + count);
  if (moved) *moved = size_t(cursor - bytes.data());
  return text;
}

// Lines of a stream, made through an instruction list that owns a copy.
std::vector<std::string> linesOf(const Bytes& bytes, SfntStatus* status = nullptr) {
  SfntInstructionList list{uint16_t(bytes.size()), nullptr, nullptr};
  if (!bytes.empty()) {
    // The bytes are copied to the heap because SfntFreeInstructionList releases them together with
    // the lines; the vector's own storage must not be handed to it.
    list.bytes = static_cast<uint8_t*>(vyrmalloc(int32_t(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), list.bytes);
  }
  SfntStatus st = SfntMakeInstructionMnemonics(&list);
  if (status) *status = st;
  std::vector<std::string> out;
  // The lines are copied into strings before the list is freed, since the pointers do not outlive
  // it. A null array, as after a failure, yields an empty result.
  if (list.lines)
    for (uint32_t i = 0; i < list.numberOfInstructions; ++i) out.push_back(list.lines[i]);
  SfntFreeInstructionList(&list);
  EXPECT_EQ(list.numberOfInstructions, 0);
  EXPECT_EQ(list.bytes, nullptr);
  EXPECT_EQ(list.lines, nullptr);
  return out;
}

TEST(InstructionMnemonics, OpcodeTextsShowTheirFlagBits) {
  // Flag bits are counted from the first opcode of a group, not read off the low bits of the byte:
  // 0x49 is odd yet gives MD[0], and 0x4A gives MD[1]. The number of digits is the width of the
  // flag field, so 0xC7, seven above 0xC0, reads 00111. An opcode without flags has empty
  // brackets.
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x00, "SVTCA[0]"},    {0x01, "SVTCA[1]"},    {0x69, "ROUND[01]"},  {0x6F, "NROUND[11]"},
      {0xB2, "PUSHB[010]"},  {0xC7, "MDRP[00111]"}, {0xFF, "MIRP[11111]"}, {0x2B, "CALL[]"},
      {0x49, "MD[0]"},       {0x4A, "MD[1]"},       {0x3F, "MIAP[1]"},    {0x87, "SDPVTL[1]"},
      {0x8E, "INSTCTRL[]"},  {0x7F, "AA[]"},        {0x28, "UNKOWN: 0x28"}, {0x7B, "UNKOWN: 0x7B"},
      {0x83, "UNKOWN: 0x83"}, {0x84, "UNKOWN: 0x84"}, {0x8F, "UNKOWN: 0x8F"}, {0xA0, "UNKOWN: 0xA0"},
      {0xAF, "UNKOWN: 0xAF"},
  };
  for (const auto& [op, text] : cases) {
    size_t moved = 0;
    // The zeros after the opcode give the push instructions complete data.
    EXPECT_EQ(mnemonicOf({op, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr, &moved), text) << int(op);
  }
}

TEST(InstructionMnemonics, DecoderPushesValuesAndMovesPastTheData) {
  struct Case {
    Bytes bytes;
    std::string text;
    std::vector<int32_t> values;
    size_t moved;
  };
  // PUSHB[001] takes one value more than its flag number, so two. Bytes are unsigned (0xFF is
  // 255), while words are signed with the high byte first (0xFF 0xFE is -2). The distance covers
  // opcode, count byte and data: NPUSHW[2] moves 1 + 1 + 4 = 6. In the cut cases the text still
  // shows the announced count, and a lone half word is skipped without being stored.
  const std::vector<Case> cases = {
      {{0xB1, 0x05, 0xFF, 0x2B}, "PUSHB[001]", {5, 255}, 3},
      {{0xB8, 0xFF, 0xFE}, "PUSHW[000]", {-2}, 3},
      {{0xB9, 0x01, 0x00, 0x80, 0x00}, "PUSHW[001]", {256, -32768}, 5},
      {{0x40, 0x02, 0x0A, 0x0B, 0x2B}, "NPUSHB[2]", {10, 11}, 4},
      {{0x41, 0x02, 0x00, 0x01, 0xFF, 0xFF}, "NPUSHW[2]", {1, -1}, 6},
      {{0x40, 0x00, 0x2B}, "NPUSHB[0]", {}, 2},
      // Cut short by the end of the stream: only whole values, cursor at the end.
      {{0xB2, 0x05}, "PUSHB[010]", {5}, 2},
      {{0xB9, 0x00, 0x07, 0x01}, "PUSHW[001]", {7}, 4},
      {{0x41, 0x03, 0x00}, "NPUSHW[3]", {}, 3},
      {{0x40}, "NPUSHB[0]", {}, 1},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> values;
    size_t moved = 0;
    EXPECT_EQ(mnemonicOf(c.bytes, &values, &moved), c.text);
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(moved, c.moved) << c.text;
  }
}

TEST(InstructionMnemonics, DecoderStopsStoringAtCapacity) {
  const Bytes bytes = {0xB2, 1, 2, 3};
  const uint8_t* cursor = bytes.data();
  int32_t values[4] = {9, 9, 9, 9};
  // The count is both input and output: storing starts at this index, and the capacity of 2 limits
  // the total, not the number added. Of the values 1, 2 and 3 only the first fits, in values[1],
  // yet the cursor must still pass all three.
  uint32_t count = 1;
  SfntDecodeInstruction(&cursor, bytes.data() + 4, values, &count, 2);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(values[2], 9);
  EXPECT_EQ(cursor, bytes.data() + 4);
  // Already full on entry: the data are skipped, nothing stored.
  cursor = bytes.data();
  SfntDecodeInstruction(&cursor, bytes.data() + 4, values, &count, 2);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(cursor, bytes.data() + 4);
}

TEST(InstructionMnemonics, EveryByteGetsOneLine) {
  struct Case {
    Bytes bytes;
    std::vector<std::string> lines;
  };
  // Both bytes of a word carry the whole word's value, so 0x01 0x02 gives 258 twice. The count
  // byte of NPUSHB and NPUSHW has a line of its own, and a byte left without its partner gets an
  // "unidentified" line.
  const std::vector<Case> cases = {
      {{0xB1, 0x05, 0x06, 0x2B},
       {"instruction PUSHB[001]", "data byte 5", "data byte 6", "instruction CALL[]"}},
      {{0x40, 0x02, 0x0A, 0x0B},
       {"instruction NPUSHB[2]", "push count parameter 2", "data byte 10", "data byte 11"}},
      {{0xB8, 0xFF, 0xFE}, {"instruction PUSHW[000]", "high byte of data word -2", "low byte of data word -2"}},
      {{0x41, 0x01, 0x01, 0x02},
       {"instruction NPUSHW[1]", "push count parameter 1", "high byte of data word 258",
        "low byte of data word 258"}},
      {{0x28}, {"instruction UNKOWN: 0x28"}},
      {{0xA0}, {"instruction UNKOWN: 0xA0"}},
      {{0x40, 0x00}, {"instruction NPUSHB[0]", "unidentified instruction byte"}},
      // Pushes cut short: the lines still cover exactly the stream's bytes.
      {{0x2B, 0xB2, 0x07}, {"instruction CALL[]", "instruction PUSHB[010]", "data byte 7"}},
      {{0xB9, 0x00, 0x03, 0x04},
       {"instruction PUSHW[001]", "high byte of data word 3", "low byte of data word 3", "unidentified data byte"}},
      {{0xB8, 0x01}, {"instruction PUSHW[000]", "unidentified instruction byte"}},
      {{0x40}, {"instruction NPUSHB[0]"}},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.bytes), c.lines);
}

TEST(InstructionMnemonics, EmptyStreamHasNoLines) {
  SfntStatus st = 1;
  // With no bytes the list's pointer stays null, and the call must still report success.
  EXPECT_TRUE(linesOf({}, &st).empty());
  EXPECT_EQ(st, SFNT_OK);
}

int gAllocsLeft = 0;
// Refused requests lower the counter too, so once the allowance is spent every later request fails
// until it is set again.
void* countedAlloc(size_t size) { return gAllocsLeft-- > 0 ? std::malloc(size) : nullptr; }

TEST(InstructionMnemonics, FailedAllocationFreesTheLinesMadeSoFar) {
  Bytes bytes = {0xB1, 0x05, 0x06, 0x2B, 0x40, 0x01, 0x09};
  // Seven bytes make seven lines, which with their array come to eight allocations. Limits 0 to 7
  // therefore each run out at a different point.
  for (int allowed = 0; allowed < 8; ++allowed) {
    // The list only borrows the vector's bytes, which every round reuses, so it is not passed to
    // SfntFreeInstructionList.
    SfntInstructionList list{uint16_t(bytes.size()), bytes.data(), nullptr};
    gAllocsLeft = allowed;
    SfntSetAllocHook(countedAlloc);
    testing::internal::CaptureStderr();
    SfntStatus st = SfntMakeInstructionMnemonics(&list);
    testing::internal::GetCapturedStderr();
    // The hook is removed before the checks so that the failures stay confined to the call under
    // test.
    SfntSetAllocHook(nullptr);
    EXPECT_EQ(st, SFNT_ERR_NO_MEMORY) << allowed;
    EXPECT_EQ(list.lines, nullptr);
  }
}

// The fpgm and prep programs of real fonts decode as fontTools disassembles
// them: the same instruction names and flag bits, and the same pushed values.
std::string disassemble(const uint8_t* bytes, uint32_t length) {
  std::ostringstream out;
  const uint8_t* cursor = bytes;
  const uint8_t* end = bytes + length;
  int32_t values[300];
  while (cursor < end) {
    // Starting from zero for each instruction keeps the values of one push apart from those of the
    // next.
    uint32_t count = 0;
    std::string text = SfntDecodeInstruction(&cursor, end, values, &count, 300);
    // fontTools spells a push by its kind only and an opcode without flag bits "[ ]".
    std::string name = text.substr(0, text.find('['));
    std::string bits = text.substr(text.find('['));
    if (name == "PUSHB" || name == "PUSHW" || name == "NPUSHB" || name == "NPUSHW" || bits == "[]") bits = "[ ]";
    out << name << bits << "\n";
    // A push's values share one line, and a push of nothing prints no line, just as the script's
    // flush skips an empty list.
    for (uint32_t i = 0; i < count; ++i) out << values[i] << (i + 1 < count ? " " : "\n");
  }
  return out.str();
}

// Values may be spread over several assembly lines, so they are collected until the next line
// starting with a letter. The last flush covers a program that ends in a push.
const char* kFontToolsAssembly = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
for tag in ('fpgm', 'prep'):
    print('==', tag)
    values = []
    def flush():
        if values:
            print(' '.join(values))
            values.clear()
    for line in f[tag].program.getAssembly():
        line = line.split('/*')[0].strip()
        if not line:
            continue
        if line[0].isalpha():
            flush()
            print(line)
        else:
            values.extend(line.split())
    flush()
)";

TEST(InstructionMnemonics, FontProgramsMatchFontTools) {
  for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"}) {
    const std::string path = quilltest::requireFont(name);
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, path.c_str()), SFNT_OK) << name;
    std::string ours;
    // The tag order and the "==" headings must agree with the script, because the two texts are
    // compared whole.
    for (uint32_t tag : {SFNT_TAG('f', 'p', 'g', 'm'), SFNT_TAG('p', 'r', 'e', 'p')}) {
      TDEntry* entry = nullptr;
      ASSERT_EQ(SfntFindTable(font, tag, &entry), 1);
      ours += std::string("== ") + (tag == SFNT_TAG('f', 'p', 'g', 'm') ? "fpgm" : "prep") + "\n";
      // The entry's data belong to the font, so they are disassembled before SfntFree.
      ours += disassemble(entry->data, entry->length);
    }
    SfntFree(&font);
    int exitCode = -1;
    const std::string theirs = quilltest::runPython(kFontToolsAssembly, {path}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    // A minimum size keeps two nearly empty texts from passing as a match.
    EXPECT_GT(theirs.size(), 1000u);
    EXPECT_EQ(ours, theirs) << name;
  }
}

}  // namespace

}  // namespace ttinstr_test
