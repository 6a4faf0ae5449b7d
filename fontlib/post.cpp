// The PostScript table ('post'): parse, build and free, and the editing
// operations of its version 2.0 glyph name list.
#include "fontlib/post.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/glyphnames.h"
#include "fontlib/reader.h"

namespace {

// Most custom names a list takes: their indices end at 65534.
constexpr uint32_t kMaxCustomNames = 65277;
// The glyph count is stored in 16 bits, so an insertion is cut back to this many glyphs in all.
constexpr int kMaxGlyphs = 0xFFFF;

// Copies length bytes and returns null when memory runs out. No terminator is written here: the
// extra byte has to arrive as zero from the allocation, since the names are later read with strlen
// and strcmp.
char* copyName(const char* text, size_t length) {
  char* copy = static_cast<char*>(vyrmallocSized(uint64_t(length) + 1));
  if (copy && length) std::memcpy(copy, text, length);
  return copy;
}

// The custom name array keeps room for the next power of two at or above
// count, so appending one name at a time stays linear over a whole font.
uint64_t nameCapacity(uint64_t count) {
  // A count of 5 gives room for 8. Code that allocates the array must use this same rounding,
  // because SfntPostNamesAddString works out the present room from count alone.
  uint64_t cap = 1;
  while (cap < count) cap *= 2;
  return count ? cap : 0;
}

// A standard index whose name here is not the published one (1, 2, 172):
// other tools would read a different name there.
bool readsAlike(int index) {
  // Custom indices pass at once, because their text travels in the table itself and does not
  // depend on a published list.
  return index >= SFNT_STANDARD_GLYPH_NAMES || std::strcmp(SfntStandardGlyphName(index), SfntMacGlyphName(index)) == 0;
}

using NameIndex = std::unordered_map<std::string_view, int>;

// SfntPostNamesFind with an optional map from custom name to its first index.
int findName(SfntPostNames* list, const char* name, int candidate, bool add, NameIndex* map) {
  // The order of the tests settles which index wins: 0 for null or .notdef, then the candidate,
  // then the first custom name that matches, and last a newly added one. Without a list only the
  // first case can succeed.
  if (!name) return 0;
  if (std::strcmp(name, ".notdef") == 0) return 0;
  if (!list) return -1;
  const char* c = SfntPostNameString(list, candidate, nullptr);
  if (c && std::strcmp(c, name) == 0 && readsAlike(candidate)) return candidate;
  if (map) {
    auto it = map->find(name);
    if (it != map->end()) return it->second;
  } else {
    for (uint32_t k = 0; k < list->count; ++k)
      if (list->names && list->names[k] && std::strcmp(list->names[k], name) == 0) return int(k) + 258;
  }
  if (!add || SfntPostNamesAddString(list, name) != SFNT_OK) return -1;
  // The count already includes the new name, so the first custom name gets 1 + 257 = 258, the
  // index right after the standard names.
  const int index = int(list->count) + 257;
  // The key views the list's own copy, not the caller's text, which may change before the next
  // lookup. Growing the array moves only the pointers, so the keys stay valid.
  if (map) map->emplace(list->names[list->count - 1], index);
  return index;
}

// Gives one glyph its name index. The index passed in is kept when it already yields the wanted
// name or when name is null; otherwise the name is searched for, with the glyph number itself as
// the candidate, and added if absent.
SfntStatus setName(SfntPostNames* list, int glyph, int index, const char* name, NameIndex* map) {
  if (!list || glyph < 0 || glyph >= list->numberOfGlyphs) return SFNT_ERR_BAD_DATA;
  if (name) {
    const char* text = SfntPostNameString(list, index, nullptr);
    if (!text || std::strcmp(text, name) != 0) {
      index = findName(list, name, glyph, true, map);
      if (index < 0) return SFNT_ERR_NO_MEMORY;
    }
  }
  // An index with no string behind it is stored as 0, so a null name with index -1 makes the glyph
  // .notdef.
  list->glyphNameIndex[glyph] = SfntPostNameString(list, index, nullptr) ? uint16_t(index) : 0;
  return SFNT_OK;
}

SfntStatus readHeader(SfntReader& r, SfntPost* post) {
  if (!r.has(0, 32)) return SFNT_ERR_BAD_DATA;
  post->formatType = r.u32(0);
  post->italicAngle = r.s32(4);
  post->underlinePosition = r.s16(8);
  post->underlineThickness = r.s16(10);
  post->isFixedPitch = r.u32(12);
  post->minMemType42 = r.u32(16);
  post->maxMemType42 = r.u32(20);
  post->minMemType1 = r.u32(24);
  post->maxMemType1 = r.u32(28);
  return SFNT_OK;
}

// Reads the version 2.0 name list after the header into a fresh list.
SfntStatus readNames(SfntReader& r, SfntPostNames* list) {
  *list = SfntPostNames{};
  if (!r.has(32, 2)) return SFNT_ERR_BAD_DATA;
  const uint16_t n = r.u16(32);
  if (!r.hasArray(34, n, 2)) return SFNT_ERR_BAD_DATA;
  // A length-prefixed string is taken only when it lies wholly in the table.
  std::vector<std::pair<uint64_t, uint8_t>> strings;
  // Strings start right after the index array: with 2 glyphs the indices fill bytes 34 to 37 and
  // the first length byte is at 38. The first string that runs past the table ends the list, and
  // the ones before it are kept.
  for (uint64_t pos = 34 + 2ull * n; r.has(pos, 1);) {
    const uint8_t len = r.u8(pos);
    if (!r.has(pos + 1, len)) break;
    strings.emplace_back(pos + 1, len);
    pos += 1 + uint64_t(len);
  }
  SfntPostNames fresh{};
  fresh.numberOfGlyphs = n;
  if (n) {
    fresh.glyphNameIndex = static_cast<uint16_t*>(vyrmallocSized(2ull * n));
    if (!fresh.glyphNameIndex) return SFNT_ERR_NO_MEMORY;
    for (uint32_t g = 0; g < n; ++g) fresh.glyphNameIndex[g] = r.u16(34 + 2ull * g);
  }
  if (!strings.empty()) {
    // Uses the rounded capacity that a later append will assume: 5 strings get 8 slots, so three
    // more names fit before the array is replaced.
    fresh.names = static_cast<char**>(vyrmallocSized(nameCapacity(strings.size()) * sizeof(char*)));
    if (!fresh.names) {
      SfntFreePostNames(&fresh);
      return SFNT_ERR_NO_MEMORY;
    }
    for (const auto& [offset, len] : strings) {
      char* text = copyName(reinterpret_cast<const char*>(r.data() + offset), len);
      if (!text) {
        SfntFreePostNames(&fresh);
        return SFNT_ERR_NO_MEMORY;
      }
      // The count grows only after a copy succeeds, so freeing the list after a failure releases
      // exactly the strings copied so far.
      fresh.names[fresh.count++] = text;
    }
  }
  *list = fresh;
  return SFNT_OK;
}

}  // namespace

// ---- table -----------------------------------------------------------------------

void SfntFreePostNames(SfntPostNames* list) {
  if (!list) return;
  if (list->names) {
    for (uint32_t k = 0; k < list->count; ++k) std::free(list->names[k]);
    std::free(list->names);
  }
  std::free(list->glyphNameIndex);
  *list = SfntPostNames{};
}

void SfntFreePost(SfntPost** post) {
  if (!post || !*post) return;
  SfntFreePostNames(&(*post)->names);
  std::free((*post)->raw);
  std::free(*post);
  *post = nullptr;
}

SfntStatus SfntExtIntPost(const uint8_t* data, uint32_t length, SfntPost** out) {
  if (!out) return SFNT_ERR_BAD_DATA;
  // The record must start zeroed: an empty table returns it as it is, and a failure below hands it
  // to SfntFreePost, which frees whatever its pointers hold.
  SfntPost* post = static_cast<SfntPost*>(vyrmallocSized(sizeof(SfntPost)));
  if (!post) return SFNT_ERR_NO_MEMORY;
  SfntReader r(data, length);
  SfntStatus status = SFNT_OK;
  if (r.size() != 0) {
    status = readHeader(r, post);
    if (status == SFNT_OK && post->formatType == SFNT_POST_V2) {
      status = readNames(r, &post->names);
    } else if (status == SFNT_OK && length > 32) {
      // For a format other than 2.0 the bytes after the header are kept unparsed, so
      // SfntIntExtPost can write them back unchanged.
      post->raw = static_cast<uint8_t*>(vyrmallocSized(length - 32));
      if (!post->raw) status = SFNT_ERR_NO_MEMORY;
      else {
        post->rawLength = length - 32;
        r.bytes(32, post->raw, post->rawLength);
      }
    }
  }
  if (status != SFNT_OK) {
    SfntFreePost(&post);
    return status;
  }
  *out = post;
  return SFNT_OK;
}

// Replaces the list with the names of a table. The new list is built aside and the old one freed
// only after parsing succeeds, so an error leaves the list as it was. An empty table or a format
// other than 2.0 gives an empty list.
SfntStatus SfntExtIntPostNames(SfntPostNames* list, const uint8_t* data, uint32_t length) {
  if (!list) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  SfntPostNames fresh{};
  if (r.size() != 0) {
    SfntPost header{};
    SfntStatus status = readHeader(r, &header);
    if (status == SFNT_OK && header.formatType == SFNT_POST_V2) status = readNames(r, &fresh);
    if (status != SFNT_OK) return status;
  }
  SfntFreePostNames(list);
  *list = fresh;
  return SFNT_OK;
}

SfntStatus SfntIntExtPost(const SfntPost* post, uint8_t** out, uint32_t* length) {
  if (!post || !out || !length) return SFNT_ERR_BAD_DATA;
  SfntWriter w;
  w.put32(post->formatType);
  w.put32(uint32_t(post->italicAngle));
  w.put16(uint16_t(post->underlinePosition));
  w.put16(uint16_t(post->underlineThickness));
  w.put32(post->isFixedPitch);
  w.put32(post->minMemType42);
  w.put32(post->maxMemType42);
  w.put32(post->minMemType1);
  w.put32(post->maxMemType1);
  if (post->formatType == SFNT_POST_V2) {
    const SfntPostNames& l = post->names;
    // Counts without their arrays are refused before the loops below index into them.
    if ((l.numberOfGlyphs && !l.glyphNameIndex) || (l.count && !l.names)) return SFNT_ERR_BAD_DATA;
    w.put16(l.numberOfGlyphs);
    for (uint32_t g = 0; g < l.numberOfGlyphs; ++g) w.put16(l.glyphNameIndex[g]);
    for (uint32_t k = 0; k < l.count; ++k) {
      const char* name = l.names[k] ? l.names[k] : "";
      // The length is taken modulo 256 to fit its byte: a name of 300 characters is written as its
      // first 44. The name block functions count the same way.
      const uint8_t len = uint8_t(std::strlen(name) % 256);
      w.put8(len);
      w.putBytes(name, len);
    }
  } else if (post->formatType == SFNT_POST_V25 && post->rawLength < 2) {
    // A version 2.5 table with no room for its glyph count gets a count of 0, which makes it 34
    // bytes long.
    w.put16(0);
  } else if (post->rawLength) {
    if (!post->raw) return SFNT_ERR_BAD_DATA;
    w.putBytes(post->raw, post->rawLength);
  }
  return w.finish(out, length);
}

uint32_t SfntPostGetVersion(const SfntPost* post) { return post ? post->formatType : 0; }
SfntPostNames* SfntPostGetNames(SfntPost* post) { return post ? &post->names : nullptr; }

// ---- name list ----------------------------------------------------------------------

int SfntPostNamesCount(const SfntPostNames* list) { return list ? list->numberOfGlyphs : 0; }
// Hands out the live array, not a copy. SfntPostNamesResize may replace it, so fetch the pointer
// again after a resize.
uint16_t* SfntPostNamesIndexArray(SfntPostNames* list) { return list ? list->glyphNameIndex : nullptr; }

int SfntPostNamesGetIndex(const SfntPostNames* list, int glyph) {
  if (!list || glyph < 0 || glyph >= list->numberOfGlyphs || !list->glyphNameIndex) return -1;
  return list->glyphNameIndex[glyph];
}

const char* SfntPostNameString(const SfntPostNames* list, int index, const char* fallback) {
  if (index >= 0 && index < SFNT_STANDARD_GLYPH_NAMES) return SfntStandardGlyphName(index);
  // With 3 custom names the indices 258 to 260 are valid; 261, a negative index or a missing
  // string gives the fallback.
  if (list && index >= SFNT_STANDARD_GLYPH_NAMES && uint32_t(index - 258) < list->count && list->names &&
      list->names[index - 258])
    return list->names[index - 258];
  return fallback;
}

const char* SfntPostGlyphName(const SfntPostNames* list, int glyph) {
  const int index = SfntPostNamesGetIndex(list, glyph);
  return index < 0 ? nullptr : SfntPostNameString(list, index, nullptr);
}

// Inserts count glyph entries at position, or removes -count of them from there on. Only the index
// array changes: custom names that lose their last user stay until SfntPostNamesCompact.
SfntStatus SfntPostNamesResize(SfntPostNames* list, int position, int count) {
  if (!list || position < 0) return SFNT_ERR_BAD_DATA;
  const int n = list->numberOfGlyphs;
  if (n && !list->glyphNameIndex) return SFNT_ERR_BAD_DATA;
  int64_t delta = count;
  if (delta > 0) {
    // The list holds at most 65535 glyphs: an insertion takes what still fits.
    if (delta > kMaxGlyphs - n) delta = kMaxGlyphs - n;
    if (position > n) position = n;
  } else if (delta < 0) {
    if (position >= n) return SFNT_OK;
    // A removal stops at the end of the list: with 10 glyphs, position 7 and count -5 it takes 3.
    if (-delta > n - position) delta = position - n;
  }
  if (delta == 0) return SFNT_OK;
  void* grown = MemInsertDelete(list->glyphNameIndex, uint32_t(n) * 2, uint32_t(position) * 2, int32_t(delta * 2));
  if (!grown) return SFNT_ERR_NO_MEMORY;
  list->numberOfGlyphs = uint16_t(n + delta);
  list->glyphNameIndex = static_cast<uint16_t*>(grown);
  // An empty list is kept with a null array, the same form readNames gives a table with no glyphs.
  if (list->numberOfGlyphs == 0) {
    std::free(list->glyphNameIndex);
    list->glyphNameIndex = nullptr;
  }
  return SFNT_OK;
}

// Appends a copy of the name without looking for duplicates; a null name becomes an empty string.
// On failure the list is unchanged.
SfntStatus SfntPostNamesAddString(SfntPostNames* list, const char* name) {
  if (!list || (list->count && !list->names) || list->count >= kMaxCustomNames) return SFNT_ERR_BAD_DATA;
  if (!name) name = "";
  char* text = copyName(name, std::strlen(name));
  if (!text) return SFNT_ERR_NO_MEMORY;
  const uint64_t room = nameCapacity(list->count);
  // True only when count is 0 or a power of two: the fifth name moves 4 pointers into 8 slots, and
  // the next three go in without an allocation.
  if (list->count + 1 > room) {
    char** grown = static_cast<char**>(vyrmallocSized(nameCapacity(list->count + 1) * sizeof(char*)));
    if (!grown) {
      std::free(text);
      return SFNT_ERR_NO_MEMORY;
    }
    if (list->count) std::memcpy(grown, list->names, list->count * sizeof(char*));
    std::free(list->names);
    list->names = grown;
  }
  list->names[list->count++] = text;
  return SFNT_OK;
}

// Without a map each lookup may scan the whole custom list, so a loop over many glyphs is better
// served by the map that SfntPostNamesInsertBlock builds.
int SfntPostNamesFind(SfntPostNames* list, const char* name, int candidate, bool add) {
  return findName(list, name, candidate, add, nullptr);
}

SfntStatus SfntPostNamesSetName(SfntPostNames* list, int glyph, int index, const char* name) {
  return setName(list, glyph, index, name, nullptr);
}

// Sets to 0 each glyph index beyond the last custom name: with 3 names anything above 260 is
// reset. SfntPostNamesCompact runs this first, as it uses index - 258 as a subscript without a
// check of its own.
void SfntPostNamesValidate(SfntPostNames* list) {
  if (!list || !list->glyphNameIndex) return;
  const uint32_t highest = list->count + 257 > 0xFFFF ? 0xFFFF : list->count + 257;
  for (uint32_t g = 0; g < list->numberOfGlyphs; ++g)
    if (list->glyphNameIndex[g] > highest) list->glyphNameIndex[g] = 0;
}

SfntStatus SfntPostNamesCompact(SfntPostNames* list) {
  SfntPostNamesValidate(list);
  if (!list || (list->count && !list->names)) return SFNT_ERR_BAD_DATA;
  if (!list->count) return SFNT_OK;
  // Holds one entry per custom name: first a mark telling whether a glyph uses it, then its new
  // position.
  uint32_t* newPlace = static_cast<uint32_t*>(vyrmallocSized(uint64_t(list->count) * sizeof(uint32_t)));
  if (!newPlace) return SFNT_ERR_NO_MEMORY;
  const uint32_t kUnused = 0xFFFFFFFFu;
  for (uint32_t k = 0; k < list->count; ++k) newPlace[k] = kUnused;
  for (uint32_t g = 0; g < list->numberOfGlyphs; ++g) {
    const uint32_t index = list->glyphNameIndex[g];
    if (index < 258) continue;
    const char* name = list->names[index - 258] ? list->names[index - 258] : "";
    if (std::strcmp(name, ".notdef") == 0) {
      // The standard name is compared only at the glyph's own number, so glyph 36 can move to
      // index 36 but to no other standard index.
      list->glyphNameIndex[g] = 0;
    } else if (g < 258 && std::strcmp(name, SfntStandardGlyphName(int(g))) == 0 && readsAlike(int(g))) {
      // Only where other tools read the same name at that standard index.
      list->glyphNameIndex[g] = uint16_t(g);
    } else {
      // The 0 is only a mark for "in use"; the next loop puts the real position in its place.
      newPlace[index - 258] = 0;
    }
  }
  uint32_t kept = 0;
  for (uint32_t k = 0; k < list->count; ++k) {
    if (newPlace[k] == kUnused) {
      std::free(list->names[k]);
      continue;
    }
    newPlace[k] = kept;
    // Packing in place works because kept never passes k, so no pointer is overwritten before it
    // has been read.
    list->names[kept++] = list->names[k];
  }
  // Every index still at 258 or above was marked in use, so it has a new place. With 3 names and
  // only 258 and 260 used, index 260 becomes 259 and the count 2.
  for (uint32_t g = 0; g < list->numberOfGlyphs; ++g)
    if (list->glyphNameIndex[g] >= 258) list->glyphNameIndex[g] = uint16_t(258 + newPlace[list->glyphNameIndex[g] - 258]);
  list->count = kept;
  if (!kept) {
    std::free(list->names);
    list->names = nullptr;
  }
  std::free(newPlace);
  return SFNT_OK;
}

// ---- name blocks ------------------------------------------------------------------------

uint32_t SfntPostNamesBlockSize(const SfntPostNames* list, int first, int last) {
  if (first < 0 || last < 0 || last < first) return 0;
  // Each glyph costs one length byte, named or not. The sum of text stops at the first glyph
  // without a name, just as SfntPostNamesToBlock writes only zero lengths from there on, so the
  // two must be changed together.
  uint32_t size = uint32_t(last - first + 1);
  for (int g = first; g <= last; ++g) {
    const char* name = SfntPostGlyphName(list, g);
    if (!name) break;
    size += uint32_t(std::strlen(name) % 256);
  }
  return size;
}

void SfntPostNamesToBlock(const SfntPostNames* list, int first, int last, uint8_t* buffer, uint32_t size) {
  if (first < 0 || last < 0 || last < first || !buffer) return;
  uint32_t room = size, at = 0;
  bool named = true;
  for (int g = first; g <= last && room > 0; ++g) {
    // Once a glyph has no name, later ones are written as empty too: "A", no name, "B" gives the
    // bytes 1, 'A', 0, 0.
    const char* name = named ? SfntPostGlyphName(list, g) : nullptr;
    if (!name) {
      named = false;
      buffer[at++] = 0;
      --room;
      continue;
    }
    uint32_t len = uint32_t(std::strlen(name) % 256);
    // Keeps one byte for the length: with 4 bytes left, "space" is stored as 3 and "spa".
    if (len > room - 1) len = room - 1;
    buffer[at++] = uint8_t(len);
    std::memcpy(buffer + at, name, len);
    at += len;
    room -= 1 + len;
  }
}

namespace {

// Position of the next string of a block after the one at pos.
uint64_t nextString(const uint8_t* block, uint64_t pos) { return pos + 1 + block[pos]; }

// The text of the string at pos, cut at the block's end, into out.
void stringAt(const uint8_t* block, uint32_t size, uint64_t pos, std::string* out) {
  // Needs pos below size, or the subtraction wraps. In a block of 10 bytes, a length of 5 at
  // position 6 is cut to the 3 bytes that remain.
  uint64_t len = block[pos];
  if (len > size - pos - 1) len = size - pos - 1;
  out->assign(reinterpret_cast<const char*>(block + pos + 1), size_t(len));
}

}  // namespace

const char* SfntBlockStringAt(int n, const uint8_t* block, uint32_t size) {
  // One buffer serves all calls, so the next call overwrites the text returned before. A length
  // byte reaches 255 at most, which leaves room for the terminator.
  static char text[256];
  if (!block || n < 0) return nullptr;
  uint64_t pos = 0;
  for (int i = 0; i < n && pos < size; ++i) pos = nextString(block, pos);
  if (pos >= size) return nullptr;
  std::string s;
  stringAt(block, size, pos, &s);
  std::memcpy(text, s.data(), s.size());
  text[s.size()] = 0;
  return text;
}

SfntStatus SfntPostNamesInsertBlock(SfntPostNames* list, int position, int count, const uint8_t* block,
                                    uint32_t size) {
  if (!list) return SFNT_ERR_BAD_DATA;
  if (position < 0) position = 0;
  if (position > list->numberOfGlyphs) position = list->numberOfGlyphs;
  if (count <= 0) return SFNT_OK;
  const int before = list->numberOfGlyphs;
  SfntStatus status = SfntPostNamesResize(list, position, count);
  if (status != SFNT_OK) return status;
  // The resize may have taken fewer glyphs than asked for: at 65000 glyphs a request for 1000
  // inserts 535, and only those are named.
  const int inserted = list->numberOfGlyphs - before;
  // One pass over the block and a map of the custom names keep a paste of a
  // whole font's names linear.
  NameIndex map;
  // Runs from the last name to the first so that, among duplicates, the lowest index is written
  // last and stays, matching the first hit of the plain scan in findName.
  for (uint32_t k = list->count; k-- > 0;)
    if (list->names[k]) map[list->names[k]] = int(k) + 258;
  uint64_t pos = 0;
  std::string text;
  for (int i = 0; i < inserted; ++i) {
    // Glyphs beyond the end of the block get a null name and so index 0. A zero-length string
    // inside the block still counts as a name and is looked up or added as an empty one.
    const bool have = block && pos < size;
    if (have) {
      stringAt(block, size, pos, &text);
      pos = nextString(block, pos);
    }
    SfntStatus s = setName(list, position + i, -1, have ? text.c_str() : nullptr, &map);
    // The first error is kept for the return value while the loop goes on, so later glyphs are
    // still named and the inserted entries stay in the list.
    if (s != SFNT_OK && status == SFNT_OK) status = s;
  }
  return status;
}
