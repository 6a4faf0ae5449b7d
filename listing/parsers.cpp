// Small readers of the table listing: the 'post' header, the 'name' table as
// printable 8-bit texts, name lookup by ID and the number conversions.
#include "listing/parsers.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/reader.h"
#include "listing/ttdump.h"

// Supplies the listings with parsed data and small conversions. The two readers check the table
// bounds first and hand over their result only when it is complete, so a caller has nothing to
// free after a failure. ttdumpReadName reduces strings to zero-terminated text with one byte per
// character, using ttdumpUnicodeToAnsi for 16-bit ones, and ttdumpNameString builds on it to fetch
// a single name. The remaining functions work on plain numbers and share no state.
int ttdumpReadPost(const uint8_t* data, PostHeader** post, uint32_t length) {
  if (!post) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, TTDUMP_POST_HEADER_LENGTH)) return SFNT_ERR_BAD_DATA;
  auto* p = static_cast<PostHeader*>(vyrmalloc(sizeof(PostHeader)));
  if (!p) return SFNT_ERR_NO_MEMORY;
  p->formatType = r.s32(0);
  p->italicAngle = r.s32(4);
  p->underlinePosition = r.s16(8);
  p->underlineThickness = r.s16(10);
  p->isFixedPitch = r.u32(12);
  p->minMemType42 = r.u32(16);
  p->maxMemType42 = r.u32(20);
  p->minMemType1 = r.u32(24);
  p->maxMemType1 = r.u32(28);
  *post = p;
  return SFNT_OK;
}

void ttdumpFreePost(PostHeader** post) {
  if (!post || !*post) return;
  std::free(*post);
  *post = nullptr;
}

int ttdumpReadName(const uint8_t* data, NameTable** name, uint32_t length) {
  if (!name) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  // A table too short to hold the format word is reported as a format error, not as bad data.
  if (!r.has(0, 2) || r.u16(0) != 0) return SFNT_ERR_NAME_FORMAT;
  if (!r.has(0, 6)) return SFNT_ERR_BAD_DATA;
  const uint16_t count = r.u16(2);
  const uint64_t stringOffset = r.u16(4);
  if (!r.hasArray(6, count, 12)) return SFNT_ERR_BAD_DATA;
  // Every string must lie inside the table before anything is allocated.
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = 6 + 12ull * i;
    // The later loop reads through raw pointers and depends on this check. The offsets are added
    // in 64 bits, so the sum cannot wrap.
    if (!r.has(stringOffset + r.u16(rec + 10), r.u16(rec + 8))) return SFNT_ERR_BAD_DATA;
  }
  NameTable* t = static_cast<NameTable*>(vyrmalloc(sizeof(NameTable)));
  if (!t) return SFNT_ERR_NO_MEMORY;
  t->format = 0;
  if (count) {
    t->records = static_cast<NameRecord*>(vyrmallocSized(uint64_t(count) * sizeof(NameRecord)));
    if (!t->records) {
      SfntFreeName(&t);
      return SFNT_ERR_NO_MEMORY;
    }
    std::memset(t->records, 0, size_t(count) * sizeof(NameRecord));
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = 6 + 12ull * i;
    NameRecord& n = t->records[i];
    n.platformID = r.u16(rec);
    n.encodingID = r.u16(rec + 2);
    n.languageID = r.u16(rec + 4);
    n.nameID = r.u16(rec + 6);
    const uint16_t bytes = r.u16(rec + 8);
    const uint8_t* src = r.data() + stringOffset + r.u16(rec + 10);
    const bool wide = n.platformID == 3;
    // Platform 3 strings are taken as big-endian 16-bit units, and an odd last byte is dropped: 7
    // bytes give 3 characters.
    const uint16_t chars = wide ? uint16_t(bytes / 2) : bytes;
    auto* text = static_cast<uint8_t*>(vyrmalloc(int32_t(chars) + 1));
    if (!text) {
      // Only the records before this one have their text, so the count is cut back before freeing.
      t->numberOfRecords = uint16_t(i);
      SfntFreeName(&t);
      return SFNT_ERR_NO_MEMORY;
    }
    // The bytes 20 13 form 0x2013, which is converted to the single byte 150.
    for (uint32_t k = 0; k < chars; ++k)
      text[k] = wide ? ttdumpUnicodeToAnsi(uint16_t(src[2 * k] << 8 | src[2 * k + 1])) : src[k];
    text[chars] = 0;
    n.nameString = text;
    // Counts characters after conversion, not the bytes in the file.
    n.length = chars;
    t->numberOfRecords = uint16_t(i + 1);
  }
  *name = t;
  return SFNT_OK;
}

// The first record with the ID wins, whatever its platform or language. The text is emptied up
// front, so it is a valid empty string on an error and also when no record matches, which still
// returns SFNT_OK.
int ttdumpNameString(SfntFont* font, uint16_t nameID, char* text, size_t size) {
  if (text && size) text[0] = 0;
  const TDEntry* entry = ttdumpFindTable(font, SFNT_TAG('n', 'a', 'm', 'e'));
  if (!entry) return TTDUMP_ERR_NO_NAME;
  NameTable* name = nullptr;
  const int status = ttdumpReadName(entry->data, &name, entry->length);
  if (status) return status;
  if (text && size) {
    for (uint32_t i = 0; i < name->numberOfRecords; ++i) {
      const NameRecord& n = name->records[i];
      if (n.nameID != nameID) continue;
      size_t k = 0;
      // Leaves room for the terminator: a size of 5 takes at most 4 characters.
      for (; k + 1 < size && n.nameString && n.nameString[k]; ++k)
        text[k] = n.nameString[k] < 128 ? char(n.nameString[k]) : ' ';
      text[k] = 0;
      break;
    }
  }
  SfntFreeName(&name);
  return SFNT_OK;
}

// The high half is signed and the low half is added as a positive fraction. So 0x00018000 gives
// 1.5, and 0xFFFF8000 gives -1 + 0.5 = -0.5.
void ttdumpFixedToDouble(int32_t fixed, double* value) {
  if (!value) return;
  const uint32_t bits = uint32_t(fixed);
  *value = double(int16_t(bits >> 16)) + double(bits & 0xFFFFu) / 65536.0;
}

// Codes below 256 pass through unchanged, a known few map to their code page byte, and the rest
// become an asterisk.
uint8_t ttdumpUnicodeToAnsi(uint16_t code) {
  if (code < 256) return uint8_t(code);
  struct Pair {
    uint16_t code;
    uint8_t byte;
  };
  // The characters of Windows code page 1252 above U+00FF that the listing
  // knows, in code order.
  static const Pair kCodePage1252[] = {
      {338, 140},  {339, 156},  {352, 138},  {353, 154},  {376, 159},  {402, 131},  {710, 136},  {732, 152},
      {8211, 150}, {8212, 151}, {8216, 145}, {8217, 146}, {8218, 130}, {8220, 147}, {8221, 148}, {8222, 132},
      {8224, 134}, {8225, 135}, {8226, 149}, {8230, 133}, {8240, 137}, {8249, 139}, {8250, 155}, {8482, 153},
  };
  for (const Pair& p : kCodePage1252)
    if (p.code == code) return p.byte;
  // The minus sign U+2212 has no place in the code page, so a hyphen stands in for it.
  return code == 0x2212 ? uint8_t('-') : uint8_t('*');
}

// Rounds up to a multiple of four in place: 5 becomes 8 and 8 stays 8. Values above 0xFFFFFFFC are
// left alone, because adding 3 would wrap them to a tiny length.
uint32_t ttdumpPadLength(uint32_t* length) {
  if (!length) return 0;
  if (*length <= 0xFFFFFFFCu) *length = (*length + 3u) & ~3u;
  return *length;
}
