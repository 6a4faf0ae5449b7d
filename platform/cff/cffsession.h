// A CFF table in memory opened for the kit: the default memory functions,
// in-memory streams over the bytes, a reader and, where asked, a writer into
// the same streams' destination. The dump, the table copy, the benches, the
// fuzzer and the tests all start this way; the parts are freed in the order
// the kit needs (writer, reader, streams).
#pragma once

#include <cstddef>

#include "fontlib/owner.h"
#include "platform/cff/cffmemstreams.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffwrite.h"

class CffMemSession {
 public:
  // The bytes are borrowed and must outlive the session. reader() (and
  // writer() when asked for) is null when memory ran out.
  CffMemSession(const void* bytes, size_t length, bool withWriter = false);
  CffMemSession(const CffMemSession&) = delete;
  CffMemSession& operator=(const CffMemSession&) = delete;

  CffReader* reader() const { return reader_.get(); }
  CffWriter* writer() const { return writer_.get(); }
  CffMemory* memory() { return &mem_; }
  CffMemStreams* streams() { return streams_.get(); }

 private:
  CffMemory mem_;
  SfntHeld<CffMemStreams, cffMemStreamsFree> streams_;
  SfntOwner<CffReader, cffReaderFree> reader_;
  SfntOwner<CffWriter, cffWriterFree> writer_;
};
