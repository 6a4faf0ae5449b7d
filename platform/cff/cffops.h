// The Type 2 charstring operators, named once for the CFF reader, writer and
// subroutiniser: a one-byte operator by its byte, an escaped one (byte 12,
// then a second byte) as kEscape + its second byte.
#pragma once

#include <cstdint>

namespace cffop {

// The byte that opens a two-byte operator (in charstrings and DICTs alike).
constexpr uint8_t kEscapeByte = 12;

enum Charstring : int {
  kHStem = 1, kVStem = 3, kVMoveTo = 4, kRLineTo = 5, kHLineTo = 6, kVLineTo = 7, kRRCurveTo = 8,
  kCallSubr = 10, kReturn = 11, kEndChar = 14, kHStemHm = 18, kHintMask = 19, kCntrMask = 20,
  kRMoveTo = 21, kHMoveTo = 22, kVStemHm = 23, kRCurveLine = 24, kRLineCurve = 25, kVVCurveTo = 26,
  kHHCurveTo = 27, kCallGSubr = 29, kVHCurveTo = 30, kHVCurveTo = 31,
  kEscape = 1200,
  kDotSection = kEscape + 0, kAnd = kEscape + 3, kOr = kEscape + 4, kNot = kEscape + 5, kAbs = kEscape + 9,
  kAdd = kEscape + 10, kSub = kEscape + 11, kDiv = kEscape + 12, kNeg = kEscape + 14, kEq = kEscape + 15,
  kDrop = kEscape + 18, kPut = kEscape + 20, kGet = kEscape + 21, kIfElse = kEscape + 22,
  kRandom = kEscape + 23, kMul = kEscape + 24, kSqrt = kEscape + 26, kDup = kEscape + 27,
  kExch = kEscape + 28, kIndex = kEscape + 29, kRoll = kEscape + 30,
  kHFlex = kEscape + 34, kFlex = kEscape + 35, kHFlex1 = kEscape + 36, kFlex1 = kEscape + 37,
};

}  // namespace cffop
