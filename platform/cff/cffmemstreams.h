// In-memory streams for the CFF kit: a stream buffer (borrowed or owned
// bytes, length, position, error flag) and a stream-callback set serving
// the source (5), destination (11) and temporary (12) streams from three
// such buffers.
#pragma once

#include "platform/cff/cffkit.h"

struct CffStreamBuffer {
  const char* borrowed;  // not owned
  char* owned;
  size_t length;
  size_t position;
  int error;  // -1 after a failed operation
  size_t capacity;  // owned bytes allocated (>= length)
};

// Everything zero; with bytes and a length > 0 the bytes are borrowed.
void cffBufferInit(CffStreamBuffer* b, const char* bytes, size_t length);
// A borrowed buffer is first copied into owned memory; new bytes are zero.
// size 0 frees the owned bytes. -1 (and the error flag) on failure.
int cffBufferResize(CffStreamBuffer* b, size_t size);
int cffBufferSeek(CffStreamBuffer* b, int64_t position);
int64_t cffBufferTell(CffStreamBuffer* b);
// The rest of the bytes from the position, all at once.
size_t cffBufferRead(CffStreamBuffer* b, const char** ptr);
size_t cffBufferWrite(CffStreamBuffer* b, size_t count, const char* bytes);
void cffBufferFree(CffStreamBuffer* b);
// Hands the bytes to the caller (who frees *owned with free()) and clears the buffer.
void cffBufferDetach(CffStreamBuffer* b, const char** borrowed, char** owned, size_t* length);

// The three buffers behind one CffStreams record (whose direct context is
// this record).
struct CffMemStreams {
  CffStreams callbacks;
  CffStreamBuffer source;
  CffStreamBuffer destination;
  CffStreamBuffer temporary;
};
void cffMemStreamsInit(CffMemStreams* s, const void* source, size_t length);
void cffMemStreamsFree(CffMemStreams* s);
