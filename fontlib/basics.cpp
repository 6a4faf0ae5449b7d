// Allocators, stdio helpers, tags and fixed-point numbers of the font library.
#include "fontlib/basics.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "fontlib/largeblock.h"

namespace {
// Shared by the whole process, unlike the per-thread write error further down. Blocks made through
// the hook end in std::free, in MemInsertDelete among others, so a hook must return memory that
// free() accepts.
SfntAllocHook g_allocHook = nullptr;

void* rawAlloc(size_t size) { return g_allocHook ? g_allocHook(size) : SfntAllocLarge(size); }
}  // namespace

void SfntSetAllocHook(SfntAllocHook hook) { g_allocHook = hook; }

void* SfntAllocLarge(size_t size) {
  if (size == 0) size = 1;
#ifdef MADV_HUGEPAGE
  constexpr size_t kHuge = size_t(2) << 20;
  if (size >= kHuge) {
    // Aligned, so that every whole huge page of the block lies inside it;
    // the part after the last one stays on small pages, so nothing is
    // committed beyond what is touched.
    void* block = std::aligned_alloc(kHuge, (size + kHuge - 1) & ~(kHuge - 1));
    // For a 5 MiB request the block is rounded up to 6 MiB, as aligned_alloc wants a multiple of
    // the alignment, and the advice covers the first 4 MiB. The result is ignored because the
    // block is usable without huge pages.
    if (block) madvise(block, size & ~(kHuge - 1), MADV_HUGEPAGE);
    return block;
  }
#endif
  return std::malloc(size);
}

void* vyrmallocUninit(int32_t size) {
  if (size == 0) size = 1;
  // A negative size must not reach the allocator, where the cast to size_t would make it enormous;
  // it takes the failure path and its message instead.
  void* block = size > 0 ? rawAlloc(size_t(size)) : nullptr;
  if (!block) std::fprintf(stderr, "<vyrmalloc> malloc failed for %d bytes\n", size);
  return block;
}

void* vyrmalloc(int32_t size) {
  void* block = vyrmallocUninit(size);
  if (block) std::memset(block, 0, size_t(size == 0 ? 1 : size));
  return block;
}

void free_and_null(void** p) {
  if (!p) return;
  std::free(*p);
  *p = nullptr;
}

void* vyrmallocSized(uint64_t size) {
  // Tested before the narrowing cast: 0x100000010 would otherwise become a request for 16 bytes.
  if (size > uint64_t(INT32_MAX)) return nullptr;
  return vyrmalloc(int32_t(size));
}

char* vyrstrdup(const char* text) {
  const size_t n = text ? std::strlen(text) : 0;
  // The terminator needs one byte more, so n + 1 must still fit int32_t. That byte is never
  // written here; it comes from the zero fill of vyrmalloc.
  if (n >= size_t(INT32_MAX)) return nullptr;
  char* copy = static_cast<char*>(vyrmalloc(int32_t(n + 1)));
  if (copy && n) std::memcpy(copy, text, n);
  return copy;
}

void* SfntCalloc(size_t size) { return std::calloc(size, 1); }

// An insertion past the end is moved to the end, and a deletion starting there removes nothing. On
// success the old block may have been freed, so the caller must go on with the returned pointer.
void* MemInsertDelete(void* block, uint32_t size, uint32_t position, int32_t delta) {
  if (!block && size != 0) return nullptr;
  const uint64_t oldSize = size;
  uint64_t newSize = oldSize;
  if (delta > 0) {
    if (position > size) position = size;
    newSize = oldSize + uint64_t(delta);
  } else if (delta < 0 && position < size) {
    // Widened before negating, since -INT32_MIN does not fit 32 bits. The count is then cut to
    // what follows position: size 10, position 8, delta -5 removes 2 bytes and leaves 8.
    uint64_t n = uint64_t(-int64_t(delta));
    if (n > oldSize - position) n = oldSize - position;
    newSize = oldSize - n;
  }
  const uint64_t allocSize = newSize == 0 ? 1 : newSize;
  if (allocSize > 0xFFFFFFFFu) return nullptr;
  // With nothing to change the same block comes back; an empty one goes on and is replaced by a
  // fresh 1-byte block.
  if (newSize == oldSize && block && oldSize != 0) return block;

  // Build the new block beside the old one so a failure leaves the old intact.
  uint8_t* fresh = static_cast<uint8_t*>(rawAlloc(size_t(allocSize)));
  if (!fresh) return nullptr;
  std::memset(fresh, 0, size_t(allocSize));
  const uint8_t* old = static_cast<const uint8_t*>(block);
  if (delta > 0) {
    if (position) std::memcpy(fresh, old, position);
    // Size 10, position 4, delta 3: bytes 0-3 stay, 4-6 are the zeroed gap, and the last 6 bytes
    // land at 7.
    if (oldSize > position) std::memcpy(fresh + position + delta, old + position, size_t(oldSize - position));
  } else if (newSize < oldSize) {
    const uint64_t removed = oldSize - newSize;
    if (position) std::memcpy(fresh, old, position);
    const uint64_t tail = oldSize - position - removed;
    if (tail) std::memcpy(fresh + position, old + position + removed, size_t(tail));
  } else if (oldSize) {
    std::memcpy(fresh, old, size_t(oldSize));
  }
  std::free(block);
  return fresh;
}

char* SfntReadLine(char* buffer, int capacity, FILE* file) {
  if (!buffer || capacity < 1 || !file) return nullptr;
  int stored = 0;
  while (stored < capacity - 1) {
    int c = std::fgetc(file);
    if (c == EOF) {
      // A last line without a line end is returned without '\n'; the next call then gives null.
      if (stored == 0) return nullptr;
      buffer[stored] = '\0';
      return buffer;
    }
    if (c == '\n' || c == '\r') {
      if (c == '\r') {
        int next = std::fgetc(file);
        // A lone CR ends the line too, so the character read after it is pushed back for the next
        // line.
        if (next != '\n' && next != EOF && std::ungetc(next, file) == EOF) return nullptr;
      }
      // The line end needs one more place; a full buffer keeps it for the next call.
      if (stored + 1 < capacity) {
        buffer[stored++] = '\n';
        buffer[stored] = '\0';
      } else {
        buffer[stored] = '\0';
      }
      return buffer;
    }
    buffer[stored++] = char(c);
  }
  // The buffer filled before a line end, so the text has no '\n' and the next call continues the
  // line. With capacity 4, "abc\n" comes back as "abc" and then "\n".
  buffer[stored] = '\0';
  return buffer;
}

int SfntReadBytes(FILE* file, void* buffer, size_t length) {
  if (length == 0) return 0;
  return std::fread(buffer, 1, length, file) == length ? 0 : 1;
}

namespace {
SfntWriteHook g_writeHook = nullptr;
}

void SfntSetWriteHook(SfntWriteHook hook) { g_writeHook = hook; }

namespace {
// A successful write leaves the value alone, so the error survives later writes until it is set to
// 0 through SfntSetWriteError.
thread_local int t_writeError = 0;
}

int SfntWriteError() { return t_writeError; }
void SfntSetWriteError(int error) { t_writeError = error; }

int SfntWriteBytes(FILE* file, const void* data, size_t length) {
  if (length == 0) return 0;
  // Cleared so that a value left by an earlier call is not reported as the cause; a short write
  // that sets no errno counts as EIO.
  errno = 0;
  const size_t written = g_writeHook ? g_writeHook(data, length, file) : std::fwrite(data, 1, length, file);
  if (written == length) return 0;
  t_writeError = errno ? errno : EIO;
  return 1;
}

char* SfntTagToString(uint32_t tag, char* buffer) {
  buffer[0] = char(tag >> 24);
  buffer[1] = char(tag >> 16);
  buffer[2] = char(tag >> 8);
  buffer[3] = char(tag);
  buffer[4] = '\0';
  return buffer;
}

char* SfntShortTagToString(uint16_t code, char* buffer) {
  buffer[0] = char(code >> 8);
  buffer[1] = char(code);
  buffer[2] = '\0';
  return buffer;
}

// Short text is padded with spaces, "ab" giving 0x61622020 and null four spaces; characters after
// the fourth are ignored. The ended flag stops reading at the terminator.
uint32_t SfntStringToTag(const char* text) {
  uint32_t tag = 0;
  bool ended = !text;
  for (int i = 0; i < 4; ++i) {
    uint8_t c = 0x20;
    if (!ended) {
      if (text[i] == '\0')
        ended = true;
      else
        c = uint8_t(text[i]);
    }
    tag = (tag << 8) | c;
  }
  return tag;
}

uint16_t SfntStringToShortTag(const char* text) {
  uint16_t code = 0;
  bool ended = !text;
  for (int i = 0; i < 2; ++i) {
    uint8_t c = 0x20;
    if (!ended) {
      if (text[i] == '\0')
        ended = true;
      else
        c = uint8_t(text[i]);
    }
    code = uint16_t((code << 8) | c);
  }
  return code;
}

// The sign comes from the first differing byte, highest first, compared unsigned. caseOption has
// no effect.
int SfntCompareTags(uint32_t a, uint32_t b, int /*caseOption*/) {
  if (a == b) return 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    int ca = int((a >> shift) & 0xFF);
    int cb = int((b >> shift) & 0xFF);
    if (ca != cb) return ca - cb;
  }
  return 0;
}

uint32_t SfntTagToLower(uint32_t tag) {
  uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint32_t c = (tag >> shift) & 0xFF;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    out |= c << shift;
  }
  return out;
}

bool SfntIsPrintChar(int c) {
  // The mask lets the tag tests pass shifted values without isolating the byte first.
  c &= 0xFF;
  return c >= 0x20 && c <= 0x7E;  // isprint() in the C locale
}

bool SfntIsPrintShortTag(uint16_t code) { return SfntIsPrintChar(code >> 8) && SfntIsPrintChar(code & 0xFF); }

bool SfntIsPrintTag(uint32_t tag) {
  return SfntIsPrintChar(int(tag >> 24)) && SfntIsPrintChar(int(tag >> 16)) && SfntIsPrintChar(int(tag >> 8)) &&
         SfntIsPrintChar(int(tag));
}

double SfntF2Dot14ToDouble(int16_t v) { return double(v) / 16384.0; }
double SfntFixedToDouble(int32_t v) { return double(v) / 65536.0; }

int16_t SfntDoubleToF2Dot14(double x) {
  const double hi = 32767.0 / 16384.0;
  if (x > hi) x = hi;
  if (x < -2.0) x = -2.0;
  // NaN fails both range tests above and must be caught before the cast, which is undefined for
  // it.
  if (x != x) x = 0.0;  // NaN
  // The cast drops the fraction instead of rounding: 0.0001 scales to 1.6384 and is stored as 1.
  return int16_t(x * 16384.0);
}

int32_t SfntDoubleToFixed(double x) {
  // The largest 16.16 value, exact in a double, so the scaled result cannot exceed INT32_MAX.
  const double hi = 2147483647.0 / 65536.0;
  if (x > hi) x = hi;
  if (x < -32768.0) x = -32768.0;
  if (x != x) x = 0.0;  // NaN
  return int32_t(x * 65536.0);
}
