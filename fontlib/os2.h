// The OS/2 metrics table: its record for versions 0 to 5 and the parse,
// build and free routines.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct Os2Panose {
  uint8_t bFamilyType;
  uint8_t bSerifStyle;
  uint8_t bWeight;
  uint8_t bProportion;
  uint8_t bContrast;
  uint8_t bStrokeVariation;
  uint8_t bArmStyle;
  uint8_t bLetterform;
  uint8_t bMidline;
  uint8_t bXHeight;
};

struct Os2Table {
  uint16_t version;
  int16_t xAvgCharWidth;
  uint16_t usWeightClass;
  uint16_t usWidthClass;
  int16_t fsType;
  int16_t ySubscriptXSize;
  int16_t ySubscriptYSize;
  int16_t ySubscriptXOffset;
  int16_t ySubscriptYOffset;
  int16_t ySuperscriptXSize;
  int16_t ySuperscriptYSize;
  int16_t ySuperscriptXOffset;
  int16_t ySuperscriptYOffset;
  int16_t yStrikeoutSize;
  int16_t yStrikeoutPosition;
  int16_t sFamilyClass;
  Os2Panose panose;
  uint32_t ulUnicodeRange1;
  uint32_t ulUnicodeRange2;
  uint32_t ulUnicodeRange3;
  uint32_t ulUnicodeRange4;
  char achVendID[4];
  uint16_t fsSelection;
  uint16_t usFirstCharIndex;
  uint16_t usLastCharIndex;
  int16_t sTypoAscender;
  int16_t sTypoDescender;
  int16_t sTypoLineGap;
  uint16_t usWinAscent;
  uint16_t usWinDescent;
  // Version 1 and up.
  uint32_t ulCodePageRange1;
  uint32_t ulCodePageRange2;
  // Version 2 and up.
  int16_t sxHeight;
  int16_t sCapHeight;
  uint16_t usDefaultChar;
  uint16_t usBreakChar;
  uint16_t usMaxContext;
  // Version 5.
  uint16_t usLowerOpticalPointSize;
  uint16_t usUpperOpticalPointSize;
};

// Table length for a version: 86 for 1, 96 for 2 to 4, 100 for 5, and 78 for
// any other (0, and versions past 5, whose further fields are unknown).
uint32_t SfntOs2Length(uint16_t version);

// Parses OS/2 by its version. Fields a version lacks are 0, except that a
// version without code-page ranges (0, or past 5) gets 1 in both. A table
// shorter than its version needs gives SFNT_ERR_BAD_DATA with *out untouched;
// SFNT_ERR_NO_MEMORY nulls *out.
SfntStatus SfntExtIntOs2(const uint8_t* data, Os2Table** out, uint32_t length);

// Builds OS/2 with the length its version calls for, writing only the fields
// of that version. On failure *out is null and *length 0.
SfntStatus SfntIntExtOs2(const Os2Table* os2, uint8_t** out, uint32_t* length);

void SfntFreeOs2(Os2Table** os2);
