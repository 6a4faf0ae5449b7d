// The CFF operators, named once for the reader, the writer and the
// subroutiniser: Type 2 charstring and DICT operators, a one-byte operator by
// its byte, an escaped one (byte 12, then a second) as kEscape + the second.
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

// The operators of the top, font and Private DICTs (two-byte ones as in
// charstrings, kEscape + their second byte).
namespace cffdict {

enum Op : int {
  kVersion = 0, kNotice = 1, kFullName = 2, kFamilyName = 3, kWeight = 4, kFontBBox = 5, kBlueValues = 6,
  kOtherBlues = 7, kFamilyBlues = 8, kFamilyOtherBlues = 9, kStdHW = 10, kStdVW = 11, kUniqueID = 13, kXUID = 14,
  kCharset = 15, kEncoding = 16, kCharStrings = 17, kPrivate = 18, kSubrs = 19, kDefaultWidthX = 20,
  kNominalWidthX = 21, kCopyright = cffop::kEscape + 0, kIsFixedPitch = cffop::kEscape + 1,
  kItalicAngle = cffop::kEscape + 2, kUnderlinePosition = cffop::kEscape + 3,
  kUnderlineThickness = cffop::kEscape + 4, kPaintType = cffop::kEscape + 5, kCharstringType = cffop::kEscape + 6,
  kFontMatrix = cffop::kEscape + 7, kStrokeWidth = cffop::kEscape + 8, kBlueScale = cffop::kEscape + 9,
  kBlueShift = cffop::kEscape + 10, kBlueFuzz = cffop::kEscape + 11, kStemSnapH = cffop::kEscape + 12,
  kStemSnapV = cffop::kEscape + 13, kForceBold = cffop::kEscape + 14, kLanguageGroup = cffop::kEscape + 17,
  kExpansionFactor = cffop::kEscape + 18, kInitialRandomSeed = cffop::kEscape + 19,
  kPostScript = cffop::kEscape + 21, kBaseFontName = cffop::kEscape + 22, kROS = cffop::kEscape + 30,
  kCIDFontVersion = cffop::kEscape + 31, kCIDFontRevision = cffop::kEscape + 32, kCIDFontType = cffop::kEscape + 33,
  kCIDCount = cffop::kEscape + 34, kUIDBase = cffop::kEscape + 35, kFDArray = cffop::kEscape + 36,
  kFDSelect = cffop::kEscape + 37, kFontName = cffop::kEscape + 38,
};

}  // namespace cffdict
