// Reads arbitrary bytes as a concatenation of outline blobs: counts them,
// finds blobs by position and by character number, and reads each into an
// outline buffer, serialising it again to check the round trip.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outline/kxbblob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end shows.
  std::vector<uint8_t> bytes(data, data + size);
  const int64_t len = int64_t(bytes.size());
  const int32_t count = kxb_blob_count(bytes.data(), len);
  KxbPtr b, again;
  for (int32_t position = 0; position <= count && position < 64; ++position) {
    int32_t key = position;
    const uint8_t* p = bytes.data();
    int64_t l = len;
    const int found = kxb_blob_find(0, &key, &p, &l);
    if (found != 0) {
      if (position < count) std::abort();
      break;
    }
    int32_t number = key;
    const uint8_t* q = bytes.data();
    int64_t m = len;
    if (kxb_blob_find(1, &number, &q, &m) != 0 && key >= 0) std::abort();
    int64_t read = l;
    const int s = kxb_deserialize(b.get(), p, &read);
    if (s == 0) {
      int64_t size2 = 0;
      kxb_serialize(b.get(), nullptr, &size2);
      if (size2 != read) std::abort();
      std::vector<uint8_t> out(static_cast<size_t>(size2));
      if (kxb_serialize(b.get(), out.data(), &size2) != 0) std::abort();
      int64_t read2 = size2;
      if (kxb_deserialize(again.get(), out.data(), &read2) != 0 || kxb_compare(b.get(), again.get(), 1) != 0)
        std::abort();
    }
  }
  int64_t l = len;
  kxb_read_blob(b.get(), 1, 65, bytes.data(), &l);
  l = len;
  kxb_blob_info(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, bytes.data(), &l);
  return 0;
}
