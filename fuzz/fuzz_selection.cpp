// Reads arbitrary bytes as an index selection twice: as the text a user
// types ("3 - 7, 12") and as the byte form of clipboard and undo blocks,
// plain and with the outline mode. Checks that the ranges stay sorted and
// apart and that text, byte form and complement come back unchanged.
#include <cstdlib>
#include <string>
#include <vector>

#include "outlinemodel/indexranges.h"

namespace {
using Sel = vyrselection<unsigned long>;

void checkRanges(const Sel& s) {
  for (uint32_t i = 0; i < s.rangeCount(); ++i) {
    if (s.first(i) > s.last(i)) std::abort();
    if (i > 0 && (s.last(i - 1) == s.upperBound() || s.last(i - 1) + 1 >= s.first(i))) std::abort();
  }
}

void checkBytes(const Sel& s) {
  unsigned size = 0;
  s.serialize(nullptr, &size);
  std::vector<unsigned char> out(size);
  unsigned length = size;
  s.serialize(out.data(), &length);
  if (length != size) std::abort();
  Sel back;
  back.deserialize(out.data(), &length);
  if (!(back == s)) std::abort();
  if (!(~~s == s)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text form: up to the first NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  Sel parsed;
  parsed.fromString(text.c_str());
  checkRanges(parsed);
  for (int width : {-1, 4}) {
    Sel again;
    again.fromString(parsed.toString(width));
    if (!(again == parsed)) std::abort();
  }
  checkBytes(parsed);

  // The byte forms, from an exact-size copy so that a read past the end shows.
  std::vector<unsigned char> bytes(data, data + size);
  unsigned length = unsigned(bytes.size());
  Sel plain;
  plain.deserialize(bytes.data(), &length);
  checkRanges(plain);
  checkBytes(plain);
  QVYROutlineSelection outline(1);
  length = unsigned(bytes.size());
  outline.deserialize(bytes.data(), &length);
  checkRanges(outline);
  unsigned written = 0;
  outline.serialize(nullptr, &written);
  std::vector<unsigned char> out(written);
  outline.serialize(out.data(), &written);
  QVYROutlineSelection back(0);
  back.deserialize(out.data(), &written);
  if (!(back == outline) || back.mode() != outline.mode()) std::abort();
  return 0;
}
