// What TrueType programs (glyph programs, 'fpgm', 'prep') ask of the
// interpreter, found by walking their bytecode: the deepest stack, the
// function and instruction definitions, the storage and twilight points
// they address and the control values they read, so that 'maxp' and 'cvt '
// can be made to cover them.
#pragma once

#include <cstdint>

struct SfntProgramNeeds {
  int32_t stack;          // deepest stack
  int32_t functions;      // highest FDEF number + 1
  int32_t instructions;   // IDEFs
  int32_t storage;        // highest storage index + 1
  int32_t twilight;       // highest twilight point + 1
  int32_t zones;          // 2 when the twilight zone is used, else 1
  int32_t controlValues;  // highest control value read or written + 1
  // Per function number: its deepest stack above the depth it was called
  // at, so that a call counts with it ('fpgm' is walked first).
  int32_t functionDepth[256];
  bool underflow;  // a program took more values than it had
  bool unknown;    // a value that decides a count was computed, not pushed
};

// Starts the needs at nothing (zones 1).
void SfntProgramNeedsInit(SfntProgramNeeds* needs);
// Walks one program of length bytes and raises the needs to cover it. A
// program is walked straight through: both sides of IF, jumps not taken.
// Instructions running past the end stop the walk.
void SfntProgramNeedsAdd(SfntProgramNeeds* needs, const uint8_t* code, uint32_t length);
