// TrueType instruction streams (glyph programs, fpgm, prep) as text: one
// instruction decoded at a time with its pushed values, and one line of text
// per byte so that a stream can be shown byte by byte with its meaning.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

// An instruction stream with its lines. lines is null until made; then it
// holds numberOfInstructions NUL-terminated texts, line i describing byte i.
struct SfntInstructionList {
  uint32_t numberOfInstructions;  // a program (fpgm, prep) may pass 65,535 bytes
  uint8_t* bytes;
  char** lines;
};

// Decodes the instruction at *cursor and moves *cursor past it, never past
// end. Pushed values are appended to values[*count] while *count is below
// capacity; words are big-endian and sign-extended, bytes unsigned. Only
// values whose bytes lie wholly before end are decoded. Returns the mnemonic
// text ("PUSHB[010]", "CALL[]", "NPUSHB[3]", "UNKOWN: 0xA0"), held in one
// static buffer until the next call. A cursor already at end gives "" and
// does not move.
const char* SfntDecodeInstruction(const uint8_t** cursor, const uint8_t* end, int32_t* values, uint32_t* count,
                                  uint32_t capacity);

// Makes one line per byte of the stream (freeing any lines made before).
// SFNT_ERR_NO_MEMORY frees every line made so far.
SfntStatus SfntMakeInstructionMnemonics(SfntInstructionList* list);

// Frees every line and the line array; lines becomes null.
void SfntFreeInstructionMnemonics(SfntInstructionList* list);

// Frees the lines, then the bytes; numberOfInstructions becomes 0.
void SfntFreeInstructionList(SfntInstructionList* list);
