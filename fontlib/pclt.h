// The PCL 5 table (PCLT): its 54-byte record and the parse, build and free
// routines.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct PcltTable {
  int32_t Version;  // Fixed
  uint32_t FontNumber;
  uint16_t Pitch;
  uint16_t xHeight;
  uint16_t Style;
  uint16_t TypeFamily;
  uint16_t CapHeight;
  uint16_t SymbolSet;
  char Typeface[16];
  uint8_t CharacterComplement1;
  uint8_t CharacterComplement2;
  uint8_t CharacterComplement3;
  uint8_t CharacterComplement4;
  uint8_t CharacterComplement5;
  uint8_t CharacterComplement6;
  uint8_t CharacterComplement7;
  uint8_t CharacterComplement8;
  char FileName[6];
  uint8_t StrokeWeight;
  uint8_t WidthType;
  uint8_t SerifStyle;
  uint8_t Reserved;
};

constexpr uint32_t SFNT_PCLT_LENGTH = 54;

// Parses the 54 bytes of PCLT out of a table of length bytes. A shorter table
// gives SFNT_ERR_BAD_DATA with *out untouched; SFNT_ERR_NO_MEMORY nulls *out.
SfntStatus SfntExtIntPclt(const uint8_t* data, PcltTable** out, uint32_t length);

// Builds the 54-byte table in a 56-byte buffer. On failure *out is null and
// *length 0.
SfntStatus SfntIntExtPclt(const PcltTable* pclt, uint8_t** out, uint32_t* length);

void SfntFreePclt(PcltTable** pclt);
