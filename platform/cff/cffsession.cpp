// A CFF table in memory opened for the kit.
#include "platform/cff/cffsession.h"

CffMemSession::CffMemSession(const void* bytes, size_t length, bool withWriter) {
  cffDefaultMemory(&mem_);
  cffMemStreamsInit(streams_.get(), bytes, length);
  reader_.reset(cffReaderNew(&mem_, &streams_->callbacks, CFF_READER_VERSION));
  if (withWriter) writer_.reset(cffWriterNew(&mem_, &streams_->callbacks, CFF_WRITER_VERSION));
}
