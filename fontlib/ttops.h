// The TrueType instruction set, named once: an opcode for every instruction
// (a family whose low bits are flags is named by its first opcode), the
// mnemonics with their flag digits, and the sizes of the push instructions.
#pragma once

#include <cstdint>

// X(name, first opcode, flag digits): the family first .. first + 2^digits - 1.
#define QUILL_TT_OPCODES(X)                                                                                       \
  X(SVTCA, 0x00, 1) X(SPVTCA, 0x02, 1) X(SFVTCA, 0x04, 1) X(SPVTL, 0x06, 1) X(SFVTL, 0x08, 1) X(SPVFS, 0x0A, 0)   \
  X(SFVFS, 0x0B, 0) X(GPV, 0x0C, 0) X(GFV, 0x0D, 0) X(SFVTPV, 0x0E, 0) X(ISECT, 0x0F, 0) X(SRP0, 0x10, 0)         \
  X(SRP1, 0x11, 0) X(SRP2, 0x12, 0) X(SZP0, 0x13, 0) X(SZP1, 0x14, 0) X(SZP2, 0x15, 0) X(SZPS, 0x16, 0)           \
  X(SLOOP, 0x17, 0) X(RTG, 0x18, 0) X(RTHG, 0x19, 0) X(SMD, 0x1A, 0) X(ELSE, 0x1B, 0) X(JMPR, 0x1C, 0)            \
  X(SCVTCI, 0x1D, 0) X(SSWCI, 0x1E, 0) X(SSW, 0x1F, 0) X(DUP, 0x20, 0) X(POP, 0x21, 0) X(CLEAR, 0x22, 0)          \
  X(SWAP, 0x23, 0) X(DEPTH, 0x24, 0) X(CINDEX, 0x25, 0) X(MINDEX, 0x26, 0) X(ALIGNPTS, 0x27, 0) X(UTP, 0x29, 0)   \
  X(LOOPCALL, 0x2A, 0) X(CALL, 0x2B, 0) X(FDEF, 0x2C, 0) X(ENDF, 0x2D, 0) X(MDAP, 0x2E, 1) X(IUP, 0x30, 1)        \
  X(SHP, 0x32, 1) X(SHC, 0x34, 1) X(SHZ, 0x36, 1) X(SHPIX, 0x38, 0) X(IP, 0x39, 0) X(MSIRP, 0x3A, 1)              \
  X(ALIGNRP, 0x3C, 0) X(RTDG, 0x3D, 0) X(MIAP, 0x3E, 1) X(NPUSHB, 0x40, 0) X(NPUSHW, 0x41, 0) X(WS, 0x42, 0)      \
  X(RS, 0x43, 0) X(WCVTP, 0x44, 0) X(RCVT, 0x45, 0) X(GC, 0x46, 1) X(SCFS, 0x48, 0) X(MD, 0x49, 1)                \
  X(MPPEM, 0x4B, 0) X(MPS, 0x4C, 0) X(FLIPON, 0x4D, 0) X(FLIPOFF, 0x4E, 0) X(DEBUG, 0x4F, 0) X(LT, 0x50, 0)       \
  X(LTEQ, 0x51, 0) X(GT, 0x52, 0) X(GTEQ, 0x53, 0) X(EQ, 0x54, 0) X(NEQ, 0x55, 0) X(ODD, 0x56, 0)                 \
  X(EVEN, 0x57, 0) X(IF, 0x58, 0) X(EIF, 0x59, 0) X(AND, 0x5A, 0) X(OR, 0x5B, 0) X(NOT, 0x5C, 0)                  \
  X(DELTAP1, 0x5D, 0) X(SDB, 0x5E, 0) X(SDS, 0x5F, 0) X(ADD, 0x60, 0) X(SUB, 0x61, 0) X(DIV, 0x62, 0)             \
  X(MUL, 0x63, 0) X(ABS, 0x64, 0) X(NEG, 0x65, 0) X(FLOOR, 0x66, 0) X(CEILING, 0x67, 0) X(ROUND, 0x68, 2)         \
  X(NROUND, 0x6C, 2) X(WCVTF, 0x70, 0) X(DELTAP2, 0x71, 0) X(DELTAP3, 0x72, 0) X(DELTAC1, 0x73, 0)                \
  X(DELTAC2, 0x74, 0) X(DELTAC3, 0x75, 0) X(SROUND, 0x76, 0) X(S45ROUND, 0x77, 0) X(JROT, 0x78, 0)                \
  X(JROF, 0x79, 0) X(ROFF, 0x7A, 0) X(RUTG, 0x7C, 0) X(RDTG, 0x7D, 0) X(SANGW, 0x7E, 0) X(AA, 0x7F, 0)            \
  X(FLIPPT, 0x80, 0) X(FLIPRGON, 0x81, 0) X(FLIPRGOFF, 0x82, 0) X(SCANCTRL, 0x85, 0) X(SDPVTL, 0x86, 1)           \
  X(GETINFO, 0x88, 0) X(IDEF, 0x89, 0) X(ROLL, 0x8A, 0) X(MAX, 0x8B, 0) X(MIN, 0x8C, 0) X(SCANTYPE, 0x8D, 0)      \
  X(INSTCTRL, 0x8E, 0) X(PUSHB, 0xB0, 3) X(PUSHW, 0xB8, 3) X(MDRP, 0xC0, 5) X(MIRP, 0xE0, 5)

namespace ttop {

enum Opcode : uint8_t {
#define QUILL_TT_OPCODE(name, first, digits) name = first,
  QUILL_TT_OPCODES(QUILL_TT_OPCODE)
#undef QUILL_TT_OPCODE
};

// An opcode family: the opcodes first .. first + 2^digits - 1 share a name
// and show their offset from first as that many binary digits.
struct Family {
  uint8_t first;
  uint8_t digits;
  const char* name;
};

inline constexpr Family kFamilies[] = {
#define QUILL_TT_OPCODE(name, first, digits) {first, digits, #name},
    QUILL_TT_OPCODES(QUILL_TT_OPCODE)
#undef QUILL_TT_OPCODE
};

// The pushes: NPUSHB and NPUSHW take their count from the next byte, PUSHB[n]
// and PUSHW[n] push n + 1 values; bytes are unsigned, words signed.
inline constexpr bool isBytePush(uint8_t op) { return op == NPUSHB || (op >= PUSHB && op < PUSHB + 8); }
inline constexpr bool isWordPush(uint8_t op) { return op == NPUSHW || (op >= PUSHW && op < PUSHW + 8); }
inline constexpr bool isCountedPush(uint8_t op) { return op == NPUSHB || op == NPUSHW; }

}  // namespace ttop
