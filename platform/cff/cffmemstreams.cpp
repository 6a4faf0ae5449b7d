// In-memory stream buffers and the stream callbacks over them. Owned bytes
// grow geometrically, so writing a table byte by byte stays linear.
#include "platform/cff/cffmemstreams.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// Keeps a stream's bytes in memory, either lent by the caller or owned on the heap, and exposes
// three such buffers through one set of stream callbacks. Growth and the first write turn lent
// bytes into an owned copy, so the caller's bytes are not modified. Reads, writes and seeks share
// one position. A failed operation sets the error flag, which stays set until the buffer is
// cleared or its stream is opened again.
void cffBufferInit(CffStreamBuffer* b, const char* bytes, size_t length) {
  std::memset(b, 0, sizeof *b);
  if (bytes && length > 0) {
    b->borrowed = bytes;
    b->length = length;
  }
}

// Doubles from the current capacity, or from 256 when there is none: a request for 300 bytes
// allocates 512. If realloc fails, the old block and its capacity stay valid.
static int reserve(CffStreamBuffer* b, size_t size) {
  if (size <= b->capacity && b->owned) return 0;
  size_t cap = b->capacity ? b->capacity : 256;
  while (cap < size) cap = cap > (SIZE_MAX / 2) ? size : cap * 2;
  char* grown = static_cast<char*>(std::realloc(b->owned, cap));
  if (!grown) {
    b->error = -1;
    return -1;
  }
  b->owned = grown;
  b->capacity = cap;
  return 0;
}

int cffBufferResize(CffStreamBuffer* b, size_t size) {
  if (size == 0) {
    std::free(b->owned);
    b->owned = nullptr;
    b->borrowed = nullptr;
    b->capacity = b->length = b->position = 0;
    return 0;
  }
  if (b->borrowed) {
    const char* from = b->borrowed;
    const size_t keep = b->length < size ? b->length : size;
    // With capacity 0 and no owned block, reserve must allocate afresh. If that fails, borrowed
    // and length are untouched and the lent bytes can still be read.
    b->capacity = 0;
    char* own = nullptr;
    std::swap(own, b->owned);
    std::free(own);
    if (reserve(b, size)) return -1;
    std::memcpy(b->owned, from, keep);
    b->borrowed = nullptr;
    b->length = keep;
  } else if (reserve(b, size)) {
    return -1;
  }
  // Shrinking leaves old bytes in the block, so later growth must clear them: going from length 10
  // to 16 zeroes bytes 10 to 15.
  if (size > b->length) std::memset(b->owned + b->length, 0, size - b->length);
  b->length = size;
  if (b->position > size) b->position = size;
  return 0;
}

int cffBufferSeek(CffStreamBuffer* b, int64_t position) {
  // A position equal to the length is valid; it is where appending starts. Anything outside is
  // clamped to the nearer end and reported as an error.
  if (position >= 0 && uint64_t(position) <= b->length) {
    b->position = size_t(position);
    return 0;
  }
  b->position = position < 0 ? 0 : b->length;
  b->error = -1;
  return -1;
}

int64_t cffBufferTell(CffStreamBuffer* b) {
  if (b->position > b->length) {
    b->position = b->length;
    b->error = -1;
    return -1;
  }
  return int64_t(b->position);
}

// Returns a pointer into the buffer, not a copy, so it holds only until the buffer is resized,
// written to or freed. A second read gives 0 bytes unless a seek comes between.
size_t cffBufferRead(CffStreamBuffer* b, const char** ptr) {
  const char* base = b->borrowed ? b->borrowed : b->owned;
  if (!base || b->position >= b->length) {
    *ptr = nullptr;
    return 0;
  }
  *ptr = base + b->position;
  const size_t n = b->length - b->position;
  b->position = b->length;
  return n;
}

size_t cffBufferWrite(CffStreamBuffer* b, size_t count, const char* bytes) {
  if (count == 0) return 0;
  const size_t end = b->position + count;
  if (end > b->length && cffBufferResize(b, end)) return 0;
  // A write that fits inside lent bytes needs no growth, so resizing to the same length forces the
  // copy: 2 bytes at position 3 of 10 lent ones first copy all 10.
  if (b->borrowed && cffBufferResize(b, b->length)) return 0;
  std::memcpy(b->owned + b->position, bytes, count);
  b->position = end;
  return count;
}

void cffBufferFree(CffStreamBuffer* b) {
  std::free(b->owned);
  std::memset(b, 0, sizeof *b);
}

void cffBufferDetach(CffStreamBuffer* b, const char** borrowed, char** owned, size_t* length) {
  if (borrowed) *borrowed = b->borrowed;
  // A caller that passes no owned pointer gives up those bytes, so they are freed before the
  // record is cleared.
  if (owned) *owned = b->owned;
  else std::free(b->owned);
  if (length) *length = b->length;
  std::memset(b, 0, sizeof *b);
}

namespace {

CffMemStreams* self(CffStreams* cb) { return static_cast<CffMemStreams*>(cb->direct); }
CffStreamBuffer* buf(void* s) { return static_cast<CffStreamBuffer*>(s); }

void* open(CffStreams* cb, int id, size_t) {
  CffMemStreams* s = self(cb);
  CffStreamBuffer* b = nullptr;
  if (id == CFF_STREAM_SOURCE) b = &s->source;
  else if (id == CFF_STREAM_DEST) b = &s->destination;
  else if (id == CFF_STREAM_TMP) b = &s->temporary;
  if (!b) return nullptr;
  // The destination and temporary streams start empty at each open but keep their allocated block
  // for reuse. The source keeps its bytes and is only rewound.
  if (id != CFF_STREAM_SOURCE) {
    b->length = 0;
    b->borrowed = nullptr;
  }
  b->position = 0;
  b->error = 0;
  return b;
}
int seek(CffStreams*, void* s, int64_t off) { return cffBufferSeek(buf(s), off); }
int64_t tell(CffStreams*, void* s) { return cffBufferTell(buf(s)); }
size_t read(CffStreams*, void* s, const char** p) { return cffBufferRead(buf(s), p); }
size_t write(CffStreams*, void* s, size_t n, const char* p) { return cffBufferWrite(buf(s), n, p); }
int status(CffStreams*, void* s) {
  if (!s || buf(s)->error) return CFF_STREAM_ERROR;
  return buf(s)->position < buf(s)->length ? CFF_STREAM_OK : CFF_STREAM_EOF;
}
// Only rewinds; the bytes stay in the buffer so they can be taken after the stream is closed.
int close(CffStreams*, void* s) {
  if (s) buf(s)->position = 0;
  return 0;
}

}  // namespace

// The callbacks hold the address of s, so the record must not be copied or moved afterwards. The
// source bytes are lent and must outlive their use here.
void cffMemStreamsInit(CffMemStreams* s, const void* source, size_t length) {
  s->callbacks = CffStreams{s, nullptr, open, seek, tell, read, write, status, close};
  cffBufferInit(&s->source, static_cast<const char*>(source), length);
  cffBufferInit(&s->destination, nullptr, 0);
  cffBufferInit(&s->temporary, nullptr, 0);
}

void cffMemStreamsFree(CffMemStreams* s) {
  cffBufferFree(&s->source);
  cffBufferFree(&s->destination);
  cffBufferFree(&s->temporary);
}
