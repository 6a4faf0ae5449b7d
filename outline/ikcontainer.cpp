// The IK container file. Every length read from the file is checked against
// the file's size before it is used; a container that must be rewritten, or
// saved from memory, is written whole to a temporary file in its folder and
// renamed over it. Only file mode's reorganisation in place works on the
// file itself.
#include "outline/ikcontainer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <unordered_map>
#include <vector>

#include "fontlib/sfnt.h"
#include "outline/ikfile.h"

namespace ii_detail {

// The put and get functions return the position just past the bytes they handled, so calls can be
// chained field after field. They build values by shifting single bytes, so neither the host's
// byte order nor alignment matters.
uint8_t* put32le(uint32_t v, uint8_t* p) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
  return p + 4;
}
const uint8_t* get32le(uint32_t* v, const uint8_t* p) {
  *v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return p + 4;
}
uint8_t* put16le(uint16_t v, uint8_t* p) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  return p + 2;
}
const uint8_t* get16le(uint16_t* v, const uint8_t* p) {
  *v = uint16_t(p[0] | p[1] << 8);
  return p + 2;
}
uint8_t* put32be(uint32_t v, uint8_t* p) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
  return p + 4;
}
const uint8_t* get32be(uint32_t* v, const uint8_t* p) {
  *v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  return p + 4;
}
uint8_t* put16be(uint16_t v, uint8_t* p) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
  return p + 2;
}
const uint8_t* get16be(uint16_t* v, const uint8_t* p) {
  *v = uint16_t(p[0] << 8 | p[1]);
  return p + 2;
}

// Indexed by section number, in the order buildHead writes the directory. Slot 0 is the head
// itself, which has no directory entry and so no tag.
const char* const kTags[II_SECTIONS] = {"", "FDBL", "FOHD", "SCAL", "FINF", "FORT", "FOGL", "IKDR", "IKDT"};
constexpr int64_t kPiece = 2147483647;

// Reads through the context's current function pointer, so the value follows the byte order of the
// file that is open.
uint32_t get32(ii_context* c, const uint8_t* p) {
  uint32_t v;
  c->get32(&v, p);
  return v;
}
uint16_t get16(ii_context* c, const uint8_t* p) {
  uint16_t v;
  c->get16(&v, p);
  return v;
}

// Byte runs at a file position, moved in pieces; 23 when the seek fails, 3
// or 4 when fewer bytes move.
int readAt(FILE* f, int64_t pos, uint8_t* buf, int64_t n) {
  // Each call seeks first, which also meets the stdio rule that a stream must be repositioned
  // between reading and writing. With n of 0 nothing but the seek happens.
  if (fseeko(f, off_t(pos), SEEK_SET) != 0) return II_SEEK;
  for (int64_t done = 0; done < n;) {
    const int64_t piece = std::min(kPiece, n - done);
    if (std::fread(buf + done, 1, size_t(piece), f) != size_t(piece)) return II_READ;
    done += piece;
  }
  return 0;
}
int writeTo(FILE* f, int64_t pos, const uint8_t* buf, int64_t n) {
  if (fseeko(f, off_t(pos), SEEK_SET) != 0) return II_SEEK;
  for (int64_t done = 0; done < n;) {
    const int64_t piece = std::min(kPiece, n - done);
    // Writing goes through the replaceable hook, not straight to fwrite; a false result ends the
    // write with earlier pieces already in the file.
    if (!ikf_hooks().write(f, buf + done, size_t(piece))) return II_WRITE;
    done += piece;
  }
  return 0;
}

// Copies n bytes from one file position to another (in the same or another
// file) through a buffer of the whole length when it can be had, else half
// of it, and so on down to 4096 bytes.
int copyBytes(FILE* from, int64_t src, FILE* to, int64_t dst, int64_t n) {
  if (n <= 0) return 0;
  int64_t size = n;
  uint8_t* buf = nullptr;
  // For 10000 bytes the tries are 10000 and 5000; the next half, 2500, is below 4096, so it gives
  // up. A copy shorter than 8192 bytes gets a single try.
  while (!(buf = static_cast<uint8_t*>(std::malloc(size_t(size))))) {
    size /= 2;
    if (size < 4096) return II_NO_MEMORY;
  }
  int s = 0;
  // Towards higher positions within one file the copy runs from the end.
  const bool backward = from == to && dst > src;
  for (int64_t done = 0; done < n && s == 0;) {
    const int64_t piece = std::min(size, n - done);
    // Running from the end keeps an overlapping move from overwriting source bytes not yet read.
    // With n 10 and a buffer of 4, the pieces start at 6, 2 and 0, the last one 2 bytes long.
    const int64_t at = backward ? n - done - piece : done;
    s = readAt(from, src + at, buf, piece);
    if (s == 0) s = writeTo(to, dst + at, buf, piece);
    done += piece;
  }
  std::free(buf);
  return s;
}

// Six bytes: day, month and years since 1900, each a 16-bit word in the file's byte order; the
// year 2024 is stored as 124.
void stampDate(ii_context* c, uint8_t* p) {
  int32_t d, m, y;
  ikf_today(d, m, y);
  p = c->put16(uint16_t(d), p);
  p = c->put16(uint16_t(m), p);
  c->put16(uint16_t(y - 1900), p);
}

// Puts the header heights into the first four pairs of list 1, the list kept in FOGL. Heights of
// 10000, 7000 and 3750 give the first values 10000, 7000, 0 and -3750, each with second value 0.
// If the list cannot grow it is left as it was.
void setDerivedPairs(ii_context* c) {
  hint_pair_list& l = c->pairs->lists[1];
  if (hint_pair_list_grow(&l, 4)) return;
  const int32_t first[4] = {c->header.height1, c->header.height2, 0, -c->header.height3};
  for (int i = 0; i < 4; ++i) {
    l.first[i] = int16_t(first[i]);
    l.second[i] = 0;
  }
  // The count is raised but not lowered, so pairs after the fourth survive a change of the
  // heights.
  if (l.count < 4) l.count = 4;
}

// Reads the fields in the layout headerToFohd writes, from byte 92 of FOHD; a change to one must
// be made in the other.
void headerFromFohd(ii_context* c) {
  const uint8_t* p = c->sections[II_FOHD].data + 92;
  ii_font_header& h = c->header;
  h.units_per_em = int32_t(get32(c, p));
  h.height1 = int32_t(get32(c, p + 4));
  h.height2 = int32_t(get32(c, p + 8));
  h.height3 = int32_t(get32(c, p + 12));
  h.short1 = int16_t(get16(c, p + 16));
  h.short2 = int16_t(get16(c, p + 18));
  h.xmin = int32_t(get32(c, p + 20));
  h.xmax = int32_t(get32(c, p + 24));
  h.ymin = int32_t(get32(c, p + 28));
  h.ymax = int32_t(get32(c, p + 32));
  // The replacement goes into the section buffer as well as the header, so a rewrite of the raw
  // sections during opening carries the same value.
  if (h.units_per_em <= 0) {
    h.units_per_em = 15000;
    c->put32(15000, c->sections[II_FOHD].data + 92);
  }
}

void headerToFohd(ii_context* c) {
  uint8_t* p = c->sections[II_FOHD].data + 92;
  const ii_font_header& h = c->header;
  p = c->put32(uint32_t(h.units_per_em <= 0 ? 15000 : h.units_per_em), p);
  p = c->put32(uint32_t(h.height1), p);
  p = c->put32(uint32_t(h.height2), p);
  p = c->put32(uint32_t(h.height3), p);
  p = c->put16(uint16_t(h.short1), p);
  p = c->put16(uint16_t(h.short2), p);
  p = c->put32(uint32_t(h.xmin), p);
  p = c->put32(uint32_t(h.xmax), p);
  p = c->put32(uint32_t(h.ymin), p);
  p = c->put32(uint32_t(h.ymax), p);
  // By now p has advanced 36 bytes to byte 128, where openContainer reads the character count. The
  // -1 of a context without a font is stored as 0.
  c->put32(uint32_t(c->count < 0 ? 0 : c->count), p);
}

// The 112-byte head and directory from the section descriptors.
void buildHead(ii_context* c) {
  // Bytes 2 to 7 are left alone: they hold the byte order mark, which comes from the file or from
  // createContainer and must be in place already.
  uint8_t* h = c->sections[II_HEAD].data;
  h[0] = 'I';
  h[1] = 'I';
  c->put32(c->end, h + 8);
  // 96 is the directory length, eight entries of 12 bytes: tag, offset, length. Entry 1 starts at
  // byte 16 and entry 8 at byte 100, which ends the head at 112.
  c->put32(96, h + 12);
  for (int s = II_FDBL; s <= II_IKDT; ++s) {
    uint8_t* e = h + 16 + 12 * (s - 1);
    std::memcpy(e, kTags[s], 4);
    c->put32(c->sections[s].offset, e + 4);
    c->put32(c->sections[s].length, e + 8);
  }
}

int writeHead(ii_context* c) {
  buildHead(c);
  return writeTo(c->file, 0, c->sections[II_HEAD].data, II_HEAD_SIZE);
}

// Replaces the section's buffer with a zeroed one; the old contents are lost, so the caller fills
// it afterwards. Spare bytes count towards the capacity but not the length.
bool setBuffer(ii_section& s, uint32_t length, uint32_t spare = 0) {
  std::free(s.data);
  // The extra byte keeps the request above zero, so a null result means lack of memory even for an
  // empty section.
  s.data = static_cast<uint8_t*>(std::calloc(size_t(length) + spare + 1, 1));
  s.capacity = s.data ? length + spare : 0;
  s.length = length;
  return s.data != nullptr;
}

// Offset and length stay as they are. ii_leave_memory relies on this, as IKDT still has to
// describe the bytes in the file; callers that want an empty section set the length to 0
// themselves.
void freeSection(ii_section& s) {
  std::free(s.data);
  s.data = nullptr;
  s.capacity = 0;
}

void freeFinf(ii_context* c) {
  // Items without a payload hold null, which free accepts. This is why readInfoItems must zero the
  // entries it adds when the table grows.
  for (uint16_t i = 0; i < c->finf_count; ++i) std::free(c->finf[i].payload);
  std::free(c->finf);
  c->finf = nullptr;
  c->finf_count = 0;
}

void freeParts(ii_char_parts& p) {
  for (int i = 0; i < 4; ++i) std::free(p.data[i]);
  p = ii_char_parts{};
}

// Also serves contexts that were only partly built, since newContext starts from zeroed memory. A
// caller that has closed the file itself must set c->file to null first, or it would be closed
// twice.
void release(ii_context* c) {
  if (!c) return;
  if (c->file) std::fclose(c->file);
  for (int s = II_HEAD; s < II_SECTIONS; ++s) freeSection(c->sections[s]);
  freeParts(c->read_parts);
  freeParts(c->write_parts);
  ii_index_reset(c);
  freeFinf(c);
  hint_pair_lists_delete(&c->pairs);
  std::free(c->path);
  std::free(c);
}

ii_context* newContext() {
  ii_context* c = static_cast<ii_context*>(std::calloc(1, sizeof(ii_context)));
  if (!c) return nullptr;
  // A count of -1 means that no container has been opened or created in this context yet.
  c->count = -1;
  c->pairs = hint_pair_lists_new();
  if (!c->pairs || hint_pair_list_grow(&c->pairs->lists[1], 4) || !setBuffer(c->sections[II_HEAD], II_HEAD_SIZE)) {
    release(c);
    return nullptr;
  }
  // Position of the section's offset field within the head, past the 16 leading bytes and the
  // 4-byte tag: 20 for FDBL, 104 for IKDT.
  for (int s = II_FDBL; s <= II_IKDT; ++s) c->sections[s].dir_pos = 20 + 12 * (s - 1);
  c->header = ii_font_header{15000, 10000, 7000, 3750, 0, 0, 0, 0, 0, 0};
  ii_set_byte_order(c, true);
  return c;
}

// IKDR entry e: key, offset (relative to IKDT) and length.
uint8_t* entryAt(ii_context* c, int64_t e) { return c->sections[II_IKDR].data + e * ii_entry_size(c); }
// fdbl[1] is the key width in bytes, 2 or 4, so the offset follows the key directly and the length
// comes 4 bytes later. With 4-byte keys they sit at bytes 4 and 8 of the entry.
uint32_t entryOffset(ii_context* c, int64_t e) { return get32(c, entryAt(c, e) + c->fdbl[1]); }
uint32_t entryLength(ii_context* c, int64_t e) { return get32(c, entryAt(c, e) + c->fdbl[1] + 4); }
void setEntryOffset(ii_context* c, int64_t e, uint32_t v) { c->put32(v, entryAt(c, e) + c->fdbl[1]); }

// The sum is made in 64 bits, so a large offset and length cannot wrap round and pass. Save and
// make-room call this before they move character bytes by these numbers.
bool charactersInside(ii_context* c) {
  for (int64_t e = 0; e < c->count; ++e)
    if (uint64_t(entryOffset(c, e)) + entryLength(c, e) > c->sections[II_IKDT].length) return false;
  return true;
}

// The entry whose character lies first in IKDT, found by a full scan because the directory is not
// kept in offset order. Returns -1 when there are no characters; of equal offsets the earlier
// entry wins.
int64_t lowestEntry(ii_context* c) {
  int64_t best = -1;
  for (int64_t e = 0; e < c->count; ++e)
    if (best < 0 || entryOffset(c, e) < entryOffset(c, best)) best = e;
  return best;
}

// Rebuilds FINF from the table and FORT, FOGL from the pair lists.
bool rebuildSections(ii_context* c) {
  std::vector<uint8_t> finf;
  for (uint16_t i = 0; i < c->finf_count; ++i) {
    const ii_info_item& it = c->finf[i];
    // A length of 0 marks a type that is not present, so it takes no room in the section.
    if (it.length == 0) continue;
    // Payloads are padded with zeros to a multiple of four, and the stored length counts the
    // 4-byte item head too: a payload of 5 is padded to 8 and recorded as 12.
    const uint32_t padded = (uint32_t(it.length) + 3) / 4 * 4;
    const size_t at = finf.size();
    finf.resize(at + 4 + padded, 0);
    c->put16(uint16_t(it.type), finf.data() + at);
    c->put16(uint16_t(4 + padded), finf.data() + at + 2);
    if (it.kind == 0)
      c->put32(it.value, finf.data() + at + 4);
    else
      std::memcpy(finf.data() + at + 4, it.payload, it.length);
  }
  if (finf.size() < 5) finf.clear();
  if (!setBuffer(c->sections[II_FINF], uint32_t(finf.size()))) return false;
  if (!finf.empty()) std::memcpy(c->sections[II_FINF].data, finf.data(), finf.size());
  for (int k = 0; k < 2; ++k) {
    const hint_pair_list& l = c->pairs->lists[k];
    // An empty list leaves its section as it stands; after readHintPairs or an earlier save that
    // is a length of 0.
    if (l.count <= 0) continue;
    ii_section& s = c->sections[k == 0 ? II_FORT : II_FOGL];
    if (!setBuffer(s, uint32_t(l.count) * 4)) return false;
    uint8_t* p = s.data;
    for (int i = 0; i < l.count; ++i) {
      p = c->put16(uint16_t(l.first[i]), p);
      p = c->put16(uint16_t(l.second[i]), p);
    }
  }
  return true;
}

// The whole container into a temporary file beside it, renamed over it;
// the IKDT bytes come from the memory block or from the old file. The
// container's file is then reopened on the new one.
int writeWhole(ii_context* c) {
  FILE* tmp = nullptr;
  char* tempPath = nullptr;
  if (SfntSaveOpen(c->path, &tmp, &tempPath) != SFNT_OK) return II_OPEN;
  int s = 0;
  uint32_t pos = II_HEAD_SIZE;
  // Lays the sections end to end from byte 112 in index order and records each new offset. IKDT's
  // own offset must keep its old value until the copy below has used it.
  for (int k = II_FDBL; k <= II_IKDR && s == 0; ++k) {
    ii_section& sec = c->sections[k];
    // A section without a buffer has length 0 here, so the write comes down to a seek.
    s = writeTo(tmp, pos, sec.data, sec.length);
    sec.offset = pos;
    pos += sec.length;
  }
  ii_section& dt = c->sections[II_IKDT];
  if (s == 0) {
    if (c->memory)
      s = writeTo(tmp, pos, dt.data, dt.length);
    else
      s = copyBytes(c->file, dt.offset, tmp, pos, dt.length);
  }
  dt.offset = pos;
  c->end = pos + dt.length;
  buildHead(c);
  // The head goes last because it holds the offsets and the total length, known only once
  // everything else is placed.
  if (s == 0) s = writeTo(tmp, 0, c->sections[II_HEAD].data, II_HEAD_SIZE);
  if (s) {
    SfntSaveAbort(tmp, &tempPath);
    return s;
  }
  if (SfntSaveCommit(tmp, &tempPath, c->path) != SFNT_OK) return II_WRITE;
  // The open stream still refers to the file that was replaced, so it is closed and the path
  // opened again; otherwise later reads and writes would miss the new container.
  std::fclose(c->file);
  c->file = std::fopen(c->path, "r+b");
  return c->file ? 0 : II_OPEN;
}

// The layout check of a read-write opening: 0 canonical (head written), 1
// rewrite, 2 reorganise.
int layoutVerdict(ii_context* c) {
  // Works on the offsets alone. The helper finds the section that starts nearest below a position,
  // ignoring offset 0, which stands for an absent section.
  ii_section* s = c->sections;
  auto before = [&](uint32_t pos) -> int {
    int best = -1;
    for (int k = II_FDBL; k <= II_IKDT; ++k)
      if (s[k].offset != 0 && s[k].offset < pos && (best < 0 || s[k].offset > s[best].offset)) best = k;
    return best;
  };
  const int b = before(s[II_IKDT].offset);
  // IKDR must come directly before IKDT. Offsets are compared, not section numbers, because an
  // empty section may share its neighbour's offset.
  if (b < 0 || s[b].offset != s[II_IKDR].offset) return 1;
  // No other section may start inside the character data, between the start of IKDT and the end of
  // the container.
  for (int k = II_FDBL; k <= II_IKDR; ++k)
    if (s[k].offset > s[II_IKDT].offset && s[k].offset < c->end) return 1;
  int t1 = s[II_FDBL].offset > s[II_FOHD].offset ? II_FDBL : II_FOHD;
  if (s[II_SCAL].offset > s[t1].offset)
    t1 = II_SCAL;
  else if (s[II_SCAL].length == 0)
    s[II_SCAL].offset = s[t1].offset;
  // End of the fixed group FDBL, FOHD and SCAL; the later sections may not start before it.
  const uint64_t b1 = uint64_t(s[t1].offset) + s[t1].length;
  int t2 = II_FORT;
  if (s[II_FORT].offset < s[II_FINF].offset)
    t2 = II_FINF;
  else if (s[II_FORT].offset < s[II_FOGL].offset)
    t2 = II_FOGL;
  const uint64_t b2 = s[t2].offset == 0 ? b1 : uint64_t(s[t2].offset) + s[t2].length;
  if (s[II_IKDR].offset < b2) return 2;
  // Absent optional sections are given the offset where the group ends, so the test that follows
  // does not reject them for having offset 0.
  for (int k : {II_FINF, II_FORT, II_FOGL})
    if (s[k].offset == 0) s[k].offset = uint32_t(b2);
  for (int k : {II_FINF, II_FORT, II_FOGL})
    if (s[k].offset < b1) return 2;
  // Walks downwards from IKDR by offset and asks that each section end before the next one starts.
  // The helper returns strictly lower offsets, so the walk ends.
  for (int k = II_IKDR; k >= 0;) {
    if (s[k].offset < II_HEAD_SIZE) return 2;
    const int p = before(s[k].offset);
    if (p < 0) break;
    if (uint64_t(s[p].offset) + s[p].length > s[k].offset) return 2;
    k = p;
  }
  return 0;
}

int reorganise(ii_context* c) {
  // With fewer than 5 characters or under 10000 bytes the whole container is written anew; larger
  // ones are rearranged in place.
  if (c->count < 5 || c->end < 10000) return ii_rewrite(c);
  // Room must be made first: the sections are written from byte 112 upwards and would otherwise
  // overwrite characters that still lie there.
  int s = ii_make_room(c);
  if (s == 0) s = ii_write_sections(c);
  if (s == 0) s = writeHead(c);
  return s;
}

// The directory: byte order, the section table, each section inside the
// file; then the head and the fixed sections read.
int readDirectory(ii_context* c) {
  struct stat st;
  if (fstat(fileno(c->file), &st) != 0) return II_READ;
  const uint64_t fileSize = uint64_t(st.st_size);
  uint8_t order[2];
  if (int s = readAt(c->file, 2, order, 2)) return s;
  // The mark is read as two single bytes and must be settled before any length is decoded. Any
  // value other than 257 selects high byte first.
  ii_set_byte_order(c, (order[0] | order[1] << 8) == 257);
  uint8_t lenBytes[4];
  if (int s = readAt(c->file, 12, lenBytes, 4)) return s;
  const uint64_t dirLength = get32(c, lenBytes);
  // The directory must lie inside the file; it is read into a buffer of
  // its own size.
  if (16 + dirLength > fileSize) return II_BAD_DIRECTORY;
  std::vector<uint8_t> head(size_t(16 + dirLength));
  if (int s = readAt(c->file, 0, head.data(), int64_t(head.size()))) return s;
  ii_section* sec = c->sections;
  // Unknown tags are skipped, and a repeated tag takes its last entry. A section not listed keeps
  // offset 0, so the check below turns away a file that lacks a required one.
  for (uint64_t at = 16; at + 12 <= head.size(); at += 12)
    for (int k = II_FDBL; k <= II_IKDT; ++k)
      if (std::memcmp(head.data() + at, kTags[k], 4) == 0) {
        sec[k].offset = get32(c, head.data() + at + 4);
        sec[k].length = get32(c, head.data() + at + 8);
      }
  for (int k : {II_FDBL, II_FOHD, II_IKDR, II_IKDT})
    if (sec[k].offset < 16 + dirLength) return II_BAD_DIRECTORY;
  if (sec[II_FDBL].length < 8 || sec[II_FOHD].length < II_FOHD_MIN) return II_BAD_DIRECTORY;
  for (int k = II_FDBL; k <= II_IKDT; ++k)
    if (sec[k].length && uint64_t(sec[k].offset) + sec[k].length > fileSize) return II_BAD_DIRECTORY;
  // Only the first 12 bytes are kept, for the byte order mark. buildHead then lays out the
  // directory afresh as eight entries, whatever order or length the file's had.
  std::memcpy(sec[II_HEAD].data, head.data(), 12);
  c->end = get32(c, head.data() + 8);
  buildHead(c);
  // IKDT is left out; its bytes stay in the file unless openContainer loads them in memory mode.
  // IKDR gets spare room so that entries can be added without a new buffer.
  for (int k = II_FDBL; k <= II_IKDR; ++k) {
    const uint32_t length = sec[k].length;
    if (!setBuffer(sec[k], length, k == II_IKDR ? II_IKDR_STEP : 0)) return II_NO_MEMORY;
    if (int s = readAt(c->file, sec[k].offset, sec[k].data, length)) return s;
  }
  return 0;
}

// FINF items into the table.
int readInfoItems(ii_context* c) {
  ii_section& fi = c->sections[II_FINF];
  if (fi.length < 5) return 0;
  // The table is indexed by type minus 1 and starts with 308 places; readInfoItems enlarges it for
  // higher types.
  c->finf = static_cast<ii_info_item*>(std::calloc(308, sizeof(ii_info_item)));
  if (!c->finf) return II_NO_MEMORY;
  c->finf_count = 308;
  for (uint32_t at = 0; at + 4 <= fi.length;) {
    const uint16_t type = get16(c, fi.data + at), length = get16(c, fi.data + at + 2);
    // An item shorter than its own head, or running past the section,
    // makes the file bad.
    if (length < 4 || uint64_t(at) + length > fi.length) return II_BAD_DIRECTORY;
    const uint16_t payload = uint16_t(length - 4);
    const uint8_t* data = fi.data + at + 4;
    // Moves on before type 0 is skipped; as the length is at least 4, the loop cannot stand still.
    at += length;
    if (type == 0) continue;
    if (type > c->finf_count) {
      auto* grown = static_cast<ii_info_item*>(std::realloc(c->finf, size_t(type) * sizeof(ii_info_item)));
      if (!grown) return II_NO_MEMORY;
      // The new places are zeroed because freeFinf frees each payload and rebuildSections tests
      // each length. An item of type 400 takes the table from 308 to 400 places.
      std::memset(grown + c->finf_count, 0, size_t(type - c->finf_count) * sizeof(ii_info_item));
      c->finf = grown;
      c->finf_count = type;
    }
    ii_info_item& it = c->finf[type - 1];
    // A type that occurs twice keeps its last item, so the payload of the earlier one is freed
    // here.
    std::free(it.payload);
    it = ii_info_item{int16_t(type), 1, 0, nullptr, 0};
    // Inclusive ranges of item types held as one 32-bit number (kind 0) and converted by byte
    // order; the other types keep their payload bytes unchanged.
    static const uint16_t kNumeric[][2] = {{16, 16},   {24, 25},   {28, 31},   {33, 34},   {64, 64},
                                           {67, 71},   {129, 129}, {131, 145}, {256, 257}, {260, 267},
                                           {277, 281}, {283, 283}, {286, 294}, {296, 297}, {299, 308}};
    for (const auto& r : kNumeric)
      if (type >= r[0] && type <= r[1]) it.kind = 0;
    if (it.kind == 0) {
      if (payload < 4) return II_BAD_DIRECTORY;
      it.value = get32(c, data);
      it.length = 4;
    } else {
      // At least one byte is requested, so null means a failed allocation and not an empty
      // payload.
      it.payload = static_cast<uint8_t*>(std::malloc(payload ? payload : 1));
      if (!it.payload) return II_NO_MEMORY;
      std::memcpy(it.payload, data, payload);
      it.length = payload;
    }
  }
  return 0;
}

// The FORT and FOGL sections into the hint pair lists.
int readHintPairs(ii_context* c) {
  ii_section* sec = c->sections;
  for (int k = 0; k < 2; ++k) {
    ii_section& s = sec[k == 0 ? II_FORT : II_FOGL];
    // A section too short for one pair leaves its list untouched, so without FOGL the pairs set by
    // setDerivedPairs stay in force.
    if (s.length >= 4) {
      const uint32_t pairs = s.length / 4;
      hint_pair_list& l = c->pairs->lists[k];
      // The list's count is a 16-bit signed number, so 32767 pairs is the most it can hold.
      if (pairs > 32767) return II_BAD_DIRECTORY;
      if (hint_pair_list_grow(&l, int32_t(pairs))) return II_NO_MEMORY;
      for (uint32_t i = 0; i < pairs; ++i) {
        l.first[i] = int16_t(get16(c, s.data + 4 * i));
        l.second[i] = int16_t(get16(c, s.data + 4 * i + 2));
      }
      l.count = int16_t(pairs);
    }
    // From here on the lists hold the pairs, and rebuildSections makes the section bytes again
    // when the container is saved.
    freeSection(s);
    s.length = 0;
  }
  return 0;
}

// Takes command 1 for reading and writing or 4 for reading only. On failure it returns at once and
// leaves the clean-up to ii_command, which releases the context.
int openContainer(ii_context* c, int command, const std::string& path, int64_t memorySize) {
  c->file = std::fopen(path.c_str(), command == 1 ? "r+b" : "rb");
  if (!c->file) return II_OPEN;
  c->path = strdup(path.c_str());
  if (!c->path) return II_NO_MEMORY;
  c->open_mode = command;
  if (int s = readDirectory(c)) return s;
  ii_section* sec = c->sections;
  const uint8_t* f = sec[II_FDBL].data;
  for (int i = 0; i < 4; ++i) c->fdbl[i] = get16(c, f + 2 * i);
  // entryOffset and its companions depend on this width, so it is checked before any entry is
  // read.
  if (c->fdbl[1] != 4 && c->fdbl[1] != 2) return II_KEY_WIDTH;
  c->count = get32(c, sec[II_FOHD].data + 128);
  // The character count must fit the character directory.
  if (uint64_t(c->count) * ii_entry_size(c) > sec[II_IKDR].length) return II_BAD_DIRECTORY;
  headerFromFohd(c);
  setDerivedPairs(c);
  // The layout is put right before the FINF, FORT and FOGL contents are taken over: a rewrite
  // needs the raw section bytes, and readHintPairs frees two of those buffers. Read-only opening
  // skips this step and changes nothing on disk.
  if (command == 1) {
    stampDate(c, sec[II_FOHD].data + 86);
    const int verdict = layoutVerdict(c);
    int s = 0;
    if (verdict == 1)
      s = ii_rewrite(c);
    else if (verdict == 2)
      s = reorganise(c);
    else
      s = writeHead(c);
    if (s) return II_LAYOUT;
    std::fflush(c->file);
  }
  if (int s = readInfoItems(c)) return s;
  if (int s = readHintPairs(c)) return s;
  ii_section& dt = sec[II_IKDT];
  // Memory mode needs a block that holds all of IKDT and a size that fits 32 bits. If the size
  // does not suit or the allocation fails, the container opens in file mode without an error.
  if (memorySize > 0 && memorySize >= dt.length && memorySize <= UINT32_MAX) {
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(memorySize)));
    if (block) {
      // The block does not belong to the section yet, so a failed read has to free it here.
      if (int s = readAt(c->file, dt.offset, block, dt.length)) {
        std::free(block);
        return s;
      }
      dt.data = block;
      dt.capacity = uint32_t(memorySize);
      c->memory = 1;
    }
  }
  return 0;
}

int createContainer(ii_context* c, const std::string& path, int64_t memorySize) {
  // This mode empties a file that already exists at the path.
  c->file = std::fopen(path.c_str(), "w+b");
  if (!c->file) return II_OPEN;
  c->path = strdup(path.c_str());
  if (!c->path) return II_NO_MEMORY;
  c->open_mode = 2;
  ii_set_byte_order(c, true);
  ii_section* s = c->sections;
  // Offset and length for each section, end to end after the 112-byte head: 112 + 8 = 120, + 132 =
  // 252, + 16 = 268, then two empty ones, + 16 = 284, + 12 = 296, where IKDT starts.
  const uint32_t layout[][2] = {{0, 0},     {112, 8}, {120, 132}, {252, 16}, {268, 0},
                                {268, 0},   {268, 16}, {284, 12}, {296, 0}};
  for (int k = II_FDBL; k <= II_IKDT; ++k) {
    s[k].offset = layout[k][0];
    if (k != II_IKDT && !setBuffer(s[k], layout[k][1], k == II_IKDR ? II_IKDR_STEP : 0)) return II_NO_MEMORY;
  }
  c->end = II_NEW_SIZE;
  c->count = 0;
  uint8_t* h = s[II_HEAD].data;
  std::memset(h, 0, II_HEAD_SIZE);
  // The byte order mark that readDirectory looks for; buildHead does not write it, so it is set
  // after the head is cleared.
  c->put16(257, h + 2);
  buildHead(c);
  c->put16(15000, s[II_SCAL].data + 4);
  c->put16(15000, s[II_SCAL].data + 6);
  if (memorySize > 0 && memorySize <= UINT32_MAX) {
    s[II_IKDT].data = static_cast<uint8_t*>(std::malloc(size_t(memorySize)));
    if (s[II_IKDT].data) {
      s[II_IKDT].capacity = uint32_t(memorySize);
      c->memory = 1;
    }
  }
  // The first 80 bytes of FOHD are text and start out blank; ii_set_header_fields fills them
  // later.
  std::memset(s[II_FOHD].data, ' ', 80);
  // Byte 80 is stamped at creation and not touched by ii_save, which puts its own date at byte 86.
  stampDate(c, s[II_FOHD].data + 80);
  setDerivedPairs(c);
  const uint16_t fdbl[4] = {259, 4, 2, 28};
  for (int i = 0; i < 4; ++i) {
    c->fdbl[i] = fdbl[i];
    c->put16(fdbl[i], s[II_FDBL].data + 2 * i);
  }
  if (int st = writeHead(c)) return st;
  const int st = ii_save(c);
  // The 12 bytes were placeholder room for the first save. From now on the directory counts as
  // empty, while its buffer and capacity remain for new entries.
  s[II_IKDR].length = 0;
  return st;
}

}  // namespace ii_detail
using namespace ii_detail;

// Maps a key to its entry number. It is built on the first lookup, extended by ii_index_added and
// dropped by ii_index_reset.
struct ii_key_index {
  std::unordered_map<uint32_t, int64_t> entries;
};

int64_t ii_index_find(ii_context* c, uint32_t key) {
  if (!c->index) {
    c->index = new (std::nothrow) ii_key_index;
    if (!c->index) {
      for (int64_t e = 0; e < c->count; ++e)
        if (get32(c, entryAt(c, e)) == key) return e;
      return -1;
    }
    // Keys are read in the width the file uses, so 2-byte keys are not mixed with the offset bytes
    // that follow them.
    for (int64_t e = 0; e < c->count; ++e) {
      const uint8_t* at = entryAt(c, e);
      const uint32_t k = c->fdbl[1] == 2 ? get16(c, at) : get32(c, at);
      c->index->entries.emplace(k, e);  // the first entry of a key wins
    }
  }
  const auto it = c->index->entries.find(key);
  return it == c->index->entries.end() ? -1 : it->second;
}

// Without an index there is nothing to do, since the next lookup builds one from the directory. A
// key already present keeps its old entry number.
void ii_index_added(ii_context* c, uint32_t key, int64_t index) {
  if (c->index) c->index->entries.emplace(key, index);
}

// Needed whenever entries are removed or renumbered, as the stored entry numbers would then point
// at the wrong characters.
void ii_index_reset(ii_context* c) {
  delete c->index;
  c->index = nullptr;
}

// The four pointers change together, so reading and writing agree. newContext sets a default, so a
// context can be used before a file's order is known.
void ii_set_byte_order(ii_context* c, bool little) {
  c->put32 = little ? put32le : put32be;
  c->get32 = little ? get32le : get32be;
  c->put16 = little ? put16le : put16be;
  c->get16 = little ? get16le : get16be;
}

// Works out where the sections would end when packed behind the head; for the lengths of a new
// container that is 296.
int ii_make_room(ii_context* c) {
  uint64_t space = II_HEAD_SIZE;
  for (int k = II_FDBL; k <= II_IKDR; ++k) space += c->sections[k].length;
  return ii_make_room_for(c, space);
}

// Clears the file up to byte space by moving the lowest characters behind the last one. With space
// 500, IKDT at 300 and characters of 100 bytes at offsets 0, 100 and 200, the first two move to
// 300 and 400; the third already starts at 500. IKDT then starts at 500 with length 300.
int ii_make_room_for(ii_context* c, uint64_t space) {
  ii_section* s = c->sections;
  ii_section& dt = s[II_IKDT];
  if (!charactersInside(c)) return II_NO_CHAR;
  // Each character moves at most once before the sections fit.
  for (int64_t moves = 0; c->count > 0 && moves <= c->count; ++moves) {
    const int64_t e = lowestEntry(c);
    if (uint64_t(dt.offset) + entryOffset(c, e) >= space) break;
    const uint32_t length = entryLength(c, e);
    // Offsets and lengths are stored in 32 bits, so IKDT may not grow past that even while
    // characters are being moved.
    if (uint64_t(dt.length) + length > UINT32_MAX) return II_NO_MEMORY;
    if (int st = copyBytes(c->file, int64_t(dt.offset) + entryOffset(c, e), c->file,
                           int64_t(dt.offset) + dt.length, length))
      return st;
    setEntryOffset(c, e, dt.length);
    // The entry's offset field is also updated in the directory on disk, at IKDR's present place,
    // and only after the copy has succeeded.
    const uint32_t field = s[II_IKDR].offset + uint32_t(e * ii_entry_size(c)) + c->fdbl[1];
    if (int st = writeTo(c->file, field, entryAt(c, e) + c->fdbl[1], 4)) return st;
    dt.length += length;
  }
  if (c->count > 0) {
    const uint32_t m = entryOffset(c, lowestEntry(c));
    c->end = dt.offset + dt.length;
    dt.offset += m;
    dt.length = c->end - dt.offset;
    // IKDT's start went up by m, so each offset goes down by m and the positions in the file stay
    // the same. This changes the directory in memory only; the caller must follow with
    // ii_write_sections.
    for (int64_t e = 0; e < c->count; ++e) setEntryOffset(c, e, entryOffset(c, e) - m);
  } else {
    // With no characters IKDT simply becomes empty, and its start moves up only if it lies below
    // the space needed.
    if (dt.offset < space) dt.offset = uint32_t(space);
    dt.length = 0;
    c->end = dt.offset;
  }
  return writeHead(c);
}

// Packs the sections behind the head without looking at what lies there, so ii_make_room must have
// run. The head is rebuilt in memory only, and the caller writes it with writeHead.
int ii_write_sections(ii_context* c) {
  uint32_t pos = II_HEAD_SIZE;
  for (int k = II_FDBL; k <= II_IKDR; ++k) {
    ii_section& s = c->sections[k];
    s.offset = pos;
    if (int st = writeTo(c->file, pos, s.data, s.length)) return st;
    pos += s.length;
  }
  buildHead(c);
  return 0;
}

int ii_rewrite(ii_context* c) { return writeWhole(c); }

int ii_save(ii_context* c) {
  if (!c) return II_NO_CHAR;
  if (c->open_mode == 4) return II_READ_ONLY;
  ii_section* s = c->sections;
  // The date, header and rebuilt sections come first, because their final lengths decide how much
  // room is needed in front of the characters.
  stampDate(c, s[II_FOHD].data + 86);
  headerToFohd(c);
  if (!rebuildSections(c)) return II_NO_MEMORY;
  int st = 0;
  if (c->memory) {
    ii_section& dt = s[II_IKDT];
    if (!charactersInside(c)) return II_NO_CHAR;
    if (c->count > 0) {
      const uint32_t m = entryOffset(c, lowestEntry(c));
      if (m > 0) {
        // Drops the unused bytes before the first character and shifts the offsets to match; gaps
        // between characters remain. The two ranges can overlap, hence memmove.
        std::memmove(dt.data, dt.data + m, dt.length - m);
        dt.length -= m;
        for (int64_t e = 0; e < c->count; ++e) setEntryOffset(c, e, entryOffset(c, e) - m);
      }
    }
    st = writeWhole(c);
  } else {
    // The order matters: characters out of the way, then the sections, then the head that points
    // to them.
    st = ii_make_room(c);
    if (st == 0) st = ii_write_sections(c);
    if (st == 0) st = writeHead(c);
    if (st == 0 && std::fflush(c->file) != 0) st = II_WRITE;
  }
  // These buffers are made afresh for each save from the item table and the pair lists, so they
  // are not kept in between.
  freeSection(s[II_FINF]);
  s[II_FINF].length = 0;
  for (int k : {II_FORT, II_FOGL}) {
    freeSection(s[k]);
    s[k].length = 0;
  }
  return st;
}

int ii_leave_memory(ii_context* c) {
  if (!c->memory) return II_NOT_MEMORY;
  // If saving fails the container stays in memory mode with its block intact, so no character data
  // is lost.
  if (int st = ii_save(c)) return st;
  c->memory = 0;
  freeSection(c->sections[II_IKDT]);
  return 0;
}

// Commands 1, 2 and 4 open for writing, create and open read-only; 3 saves; 6 and 7 close. Any
// other command does nothing and returns status 0.
void ii_command(const int& command, ii_context*& handle, std::string_view path, const int64_t& memory_size,
                int& status) {
  status = 0;
  switch (command) {
    case 1:
    case 2:
    case 4: {
      // The handle is overwritten without being released, so a container still open in it must be
      // closed first. It stays null if opening fails.
      handle = nullptr;
      ii_context* c = newContext();
      if (!c) {
        status = II_NO_MEMORY;
        return;
      }
      // Trailing blanks and null characters are cut off, so a path from a fixed-length, padded
      // buffer works too.
      std::string p(path);
      while (!p.empty() && (p.back() == ' ' || p.back() == '\0')) p.pop_back();
      if (p.empty()) {
        status = II_EMPTY_PATH;
      } else {
        status = command == 2 ? createContainer(c, p, memory_size) : openContainer(c, command, p, memory_size);
      }
      if (status) {
        // A failed creation leaves no file behind; an existing container
        // stays on disk.
        const bool created = c->open_mode == 2;
        if (c->file) std::fclose(c->file);
        c->file = nullptr;
        if (created) std::remove(p.c_str());
        release(c);
        return;
      }
      handle = c;
      return;
    }
    case 3:
      if (!handle) {
        status = II_NO_CHAR;
        return;
      }
      if (handle->open_mode == 4) {
        status = II_READ_ONLY;
        return;
      }
      // A container without characters is not saved; closing one that this handle created then
      // removes its file.
      if (handle->count <= 0) {
        status = II_NO_CHARACTERS;
        return;
      }
      status = ii_save(handle);
      return;
    case 6:
    case 7: {
      // Closing does not save: changes since the last save that were held in memory are lost. A
      // null handle is accepted.
      if (handle) {
        // Only a container this handle created and that holds no character
        // is removed; an existing one stays on disk.
        const bool remove = handle->open_mode == 2 && handle->count <= 0;
        if (handle->file) std::fclose(handle->file);
        handle->file = nullptr;
        if (remove && handle->path) std::remove(handle->path);
        release(handle);
      }
      handle = nullptr;
      return;
    }
    default:
      return;
  }
}

// Takes the font's values from an array of header words. They go into the header and section
// buffers and reach the file with the next save.
void ii_set_header_fields(const int16_t* w, ii_context* c) {
  if (!w || !c) return;
  uint8_t* name = c->sections[II_FOHD].data;
  for (int i = 0; i < 80; ++i) {
    // The text begins at byte 18 of the array, in word 9, low byte first whatever the file's byte
    // order: i = 0 takes the low byte of word 9, i = 1 its high byte.
    const uint16_t word = uint16_t(w[(18 + i) / 2]);
    name[i] = uint8_t((18 + i) % 2 == 0 ? word & 0xFF : word >> 8);
  }
  c->header.height1 = w[59];
  c->header.units_per_em = w[60] >= 1 ? w[60] : 15000;
  c->header.height2 = w[61];
  // Stored as a magnitude; setDerivedPairs puts the minus sign back in the fourth pair. Widening
  // before abs lets -32768 become 32768.
  c->header.height3 = std::abs(int32_t(w[62]));
  c->header.short1 = c->header.short2 = w[65];
  if (c->sections[II_SCAL].length >= 10 && c->sections[II_SCAL].data) c->put16(uint16_t(w[64]), c->sections[II_SCAL].data + 8);
  // The heights have just changed, so the four pairs taken from them must be set again.
  setDerivedPairs(c);
}

// Fills the words that ii_set_header_fields reads, plus some fixed ones. The array needs at least
// 72 words, and words not assigned here keep the caller's values.
void ii_get_header_fields(ii_context* c, int16_t* w) {
  if (!w || !c) return;
  w[0] = 72;
  w[1] = 55;
  w[56] = 12;
  w[57] = 1;
  w[68] = 1;
  w[69] = 3;
  w[70] = 1;
  w[71] = 1024;
  const uint8_t* name = c->sections[II_FOHD].data;
  for (int i = 0; i < 80; i += 2) w[(18 + i) / 2] = int16_t(name[i] | name[i + 1] << 8);
  w[49] = 0x494B;
  w[59] = int16_t(c->header.height1);
  w[60] = int16_t(c->header.units_per_em < 1 ? 15000 : c->header.units_per_em);
  w[61] = int16_t(c->header.height2);
  // The value comes back as a magnitude, so a negative word given to ii_set_header_fields is not
  // returned with its sign.
  w[62] = int16_t(c->header.height3);
  w[65] = c->header.short1;
  if (c->sections[II_SCAL].length >= 10 && c->sections[II_SCAL].data)
    w[64] = int16_t(get16(c, c->sections[II_SCAL].data + 8));
}

int ii_read_at(FILE* f, int64_t pos, uint8_t* buf, int64_t n) { return readAt(f, pos, buf, n); }
int ii_write_at(FILE* f, int64_t pos, const uint8_t* buf, int64_t n) { return writeTo(f, pos, buf, n); }
int ii_write_head(ii_context* c) { return writeHead(c); }
// Updates the FOHD buffer only, including the character count; nothing reaches the file until the
// sections are written.
void ii_stamp_font_header(ii_context* c) { headerToFohd(c); }
