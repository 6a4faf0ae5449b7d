// Library basics: the allocators every font-library routine uses, stdio
// helpers, big-endian byte access, 4- and 2-character tags, and the
// F2Dot14 and Fixed number conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fontlib/status.h"

// ---- memory ---------------------------------------------------------------

// Zero-filled block of size bytes (0 is taken as 1), released with free().
// On failure prints "<vyrmalloc> malloc failed for %d bytes\n" to stderr and
// returns null; callers turn that into SFNT_ERR_NO_MEMORY.
void* vyrmalloc(int32_t size);

// Frees the block *p points to, when any, and sets *p to null.
void free_and_null(void** p);
// Like vyrmalloc, but the bytes are left as they are: for buffers that are
// filled at once, where zeroing first would touch every page twice.
void* vyrmallocUninit(int32_t size);

// vyrmalloc for a size computed in 64 bits: null, without a message, when
// the size is beyond what vyrmalloc takes (INT32_MAX).
void* vyrmallocSized(uint64_t size);

// A zero-terminated copy of text (an empty string for null) from vyrmalloc,
// or null.
char* vyrstrdup(const char* text);

// calloc(size, 1): exactly size zeroed bytes or null, without a message.
void* SfntCalloc(size_t size);

// Resizes a byte block and opens (delta > 0) or closes (delta < 0) a gap at
// position. Returns the resized block (never smaller than 1 byte), or null
// when the block is null but size is not 0, or when the allocation fails (the
// old block is then left as it was).
void* MemInsertDelete(void* block, uint32_t size, uint32_t position, int32_t delta);

// Test seam: the raw allocator behind vyrmalloc and MemInsertDelete. Null
// restores the C run-time's malloc. Tests use it to make allocations fail.
typedef void* (*SfntAllocHook)(size_t size);
void SfntSetAllocHook(SfntAllocHook hook);

// ---- stdio -----------------------------------------------------------------

// Reads one line ending in LF, CR or CR LF; a complete line is returned with
// exactly one '\n'. Returns null at the end of the file with nothing read.
char* SfntReadLine(char* buffer, int capacity, FILE* file);

// 0 when all length bytes were transferred, else 1.
int SfntReadBytes(FILE* file, void* buffer, size_t length);
int SfntWriteBytes(FILE* file, const void* data, size_t length);

// Test seam: the raw writer behind SfntWriteBytes; returns how many bytes it
// wrote. Null restores fwrite. Tests use it to make writes come up short.
typedef size_t (*SfntWriteHook)(const void* data, size_t length, FILE* file);
void SfntSetWriteHook(SfntWriteHook hook);

// Why the last failed write or save step of this thread failed, as an errno
// value (ENOSPC for a full disk, EACCES or EROFS for a folder that may not
// be written); 0 when none failed since the save began.
int SfntWriteError();
void SfntSetWriteError(int error);

// ---- byte order --------------------------------------------------------------

inline void SfntPutUShort(uint16_t v, uint8_t* dst) {
  dst[0] = uint8_t(v >> 8);
  dst[1] = uint8_t(v);
}
inline void SfntPutULong(uint32_t v, uint8_t* dst) {
  dst[0] = uint8_t(v >> 24);
  dst[1] = uint8_t(v >> 16);
  dst[2] = uint8_t(v >> 8);
  dst[3] = uint8_t(v);
}
inline uint16_t SfntGetUShort(const uint8_t* src) { return uint16_t((src[0] << 8) | src[1]); }
inline uint32_t SfntGetULong(const uint8_t* src) {
  return (uint32_t(src[0]) << 24) | (uint32_t(src[1]) << 16) | (uint32_t(src[2]) << 8) | src[3];
}

// Length rounded up to a multiple of 4, in 64 bits so it cannot wrap.
inline uint64_t SfntRound4(uint64_t length) { return (length + 3) & ~uint64_t(3); }

// ---- tags ----------------------------------------------------------------------

// Builds a tag from four characters at compile time: SFNT_TAG('h','e','a','d').
constexpr uint32_t SFNT_TAG(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

char* SfntTagToString(uint32_t tag, char* buffer);          // buffer of >= 5 bytes
char* SfntShortTagToString(uint16_t code, char* buffer);    // buffer of >= 3 bytes
uint32_t SfntStringToTag(const char* text);
uint16_t SfntStringToShortTag(const char* text);
int SfntCompareTags(uint32_t a, uint32_t b, int caseOption);
uint32_t SfntTagToLower(uint32_t tag);
bool SfntIsPrintChar(int c);
bool SfntIsPrintShortTag(uint16_t code);
bool SfntIsPrintTag(uint32_t tag);

// ---- numbers ---------------------------------------------------------------------

double SfntF2Dot14ToDouble(int16_t v);
double SfntFixedToDouble(int32_t v);
int16_t SfntDoubleToF2Dot14(double x);
int32_t SfntDoubleToFixed(double x);
