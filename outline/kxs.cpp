// The character font-file handle over the flat files and the container.
// Header fields of every format are exchanged in the flat file's header
// word layout; a container's are carried in a 100-word image of it.
#include "outline/kxs.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "outline/iichar.h"
#include "outline/ikarray.h"
#include "outline/ikchardb.h"
#include "outline/ikfile.h"

namespace kxs_detail {

// Only the handle's letters are lowered, so c must be given in lower case: a stored "BE" matches
// "be". A null handle matches nothing, which lets the kxs_is_ queries take null.
bool codeIs(const kxs* k, const char* c) {
  return k && std::tolower(uint8_t(k->format_code[0])) == c[0] && std::tolower(uint8_t(k->format_code[1])) == c[1];
}
bool isFlat(const kxs* k) { return codeIs(k, "be") || codeIs(k, "ik") || codeIs(k, "sc"); }
bool isContainer(const kxs* k) { return codeIs(k, "ib") || codeIs(k, "ii"); }

IkArray<int16_t> imageView(kxs* k) { return IkArray<int16_t>(k->image, k->image_size); }

// The header words of an open file, word w at p[w - 1]: the flat file's
// image, or a container's fields copied into scratch (100 words).
int16_t* headerWords(kxs* k, int16_t* scratch) {
  // A null result tells kxs_header_fields that there is no file: it then reads defaults and
  // ignores writes.
  if (!kxs_is_open(k)) return nullptr;
  if (k->container) {
    std::fill(scratch, scratch + 100, int16_t(0));
    // The scratch words are a copy, so a change to them reaches the container only through
    // ii_set_header_fields. A flat file's image is returned itself and is changed in place.
    ii_get_header_fields(k->container, scratch);
    return scratch;
  }
  return k->image;
}

// Two characters share a word, the low byte first: 0x4241 reads as "AB". The blanks at both ends
// are dropped, and out must hold chars + 1 bytes.
void readText(const int16_t* words, int firstWord, int chars, char* out) {
  std::string s;
  for (int i = 0; i < chars; ++i) {
    const uint16_t w = uint16_t(words[firstWord - 1 + i / 2]);
    s.push_back(char(i % 2 == 0 ? w & 0xFF : w >> 8));
  }
  // In an all-blank text both searches return npos, which the next line turns into an empty
  // string.
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(' ');
  s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  std::memcpy(out, s.c_str(), s.size() + 1);
}

// The inverse of readText: "AB" is stored as 0x4241. chars must be even, as the loop takes the
// characters in pairs.
void writeText(int16_t* words, int firstWord, int chars, const char* in) {
  std::string s;
  for (int i = 0; i < chars && in[i]; ++i) s.push_back(in[i]);
  // Blanks fill the rest of the field, so a shorter text leaves nothing of a longer earlier one.
  s.resize(size_t(chars), ' ');
  for (int i = 0; i < chars; i += 2)
    words[firstWord - 1 + i / 2] = int16_t(uint8_t(s[size_t(i)]) | uint8_t(s[size_t(i + 1)]) << 8);
}

// The flat file's base name: after the last "/", "\" or ":", up to its last
// ".", at most 10 characters, blank-padded.
std::string baseName(const std::string& path) {
  // The separators are tried in turn, so a "\" counts only in a path without any "/". For
  // "fonts/abc.be" the result is "abc" and seven blanks.
  size_t from = path.find_last_of('/');
  if (from == std::string::npos) from = path.find_last_of('\\');
  if (from == std::string::npos) from = path.find_last_of(':');
  std::string b = from == std::string::npos ? path : path.substr(from + 1);
  // The dot is looked for after the folders are cut off, so one in a folder name cannot shorten
  // the result.
  const size_t dot = b.find_last_of('.');
  if (dot != std::string::npos) b.resize(dot);
  // This one call both cuts a longer name and pads a shorter one.
  b.resize(10, ' ');
  return b;
}

// Expects k->path set and k->slot already holding a free unit. On an error it returns with the
// buffers still allocated; kxs_open releases them.
int openFlat(kxs* k, int mode) {
  if (!k->image) k->image = static_cast<int16_t*>(std::calloc(KXS_IMAGE_WORDS, sizeof(int16_t)));
  if (!k->record_buffer) k->record_buffer = static_cast<int16_t*>(std::calloc(KXS_IMAGE_WORDS, sizeof(int16_t)));
  if (!k->image || !k->record_buffer) return KXB_ERR_MEMORY;
  k->image_size = k->record_buffer_size = KXS_IMAGE_WORDS;
  int32_t status = 0;
  // Modes 0 and 1 open for writing with command 1; any other mode uses the read-only command 4.
  const int32_t command = mode == 0 || mode == 1 ? 1 : 4;
  k->mode_code = 's';
  ikf_command(command, k->slot, k->path, imageView(k), k->mode_code, status);
  int16_t* w = k->image;
  // Only a missing file is created, and only in modes 1 and 3. Any other error is returned, so an
  // existing file that fails to open is not replaced by a new one.
  if (status == IKF_NO_FILE && (mode == 1 || mode == 3)) {
    ikf_command(2, k->slot, k->path, imageView(k), k->mode_code, status);
    if (status) return status;
    ikf_new_header(imageView(k), baseName(k->path), std::string_view(k->format_code, 2));
    // w counts from 0, so w[59] is header word 60. The four values are an em of 1000 and its two
    // thirds, half and quarter.
    w[59] = 666;
    w[60] = 1000;
    w[61] = 500;
    w[62] = 250;
  } else if (status) {
    return status;
  } else {
    // An existing file may carry no em or derived sizes. The em is settled first because the
    // others are computed from it: 1000 gives 666, 500 and 250, the same as in a new file. The
    // repair is made in the image in memory.
    if (w[60] <= 0) w[60] = 1000;
    const int32_t e = w[60];
    if (w[59] == 0) w[59] = int16_t(2 * e / 3);
    if (w[61] == 0) w[61] = int16_t(e / 2);
    if (w[62] == 0) w[62] = int16_t(e / 4);
  }
  // A snapshot taken on opening; kxs_char_count works the number out afresh from the image.
  k->char_count = w[58];
  return 0;
}

int openContainer(kxs* k, int mode) {
  int status = 0;
  const int command = mode == 0 || mode == 1 ? 1 : 4;
  k->container_size = int32_t(KXS_CONTAINER_BYTES);
  ii_command(command, k->container, k->path, KXS_CONTAINER_BYTES, status);
  // The file's absence is tested directly, so a container that exists but fails to open is not
  // overwritten by a new one.
  if (status && access(k->path, F_OK) != 0 && (mode == 1 || mode == 3))
    ii_command(2, k->container, k->path, KXS_CONTAINER_BYTES, status);
  if (status) return status;
  k->char_count = int32_t(k->container->count);
  // The container is opened without the unit, which therefore has no stream to show it is in use.
  // Without this mark kxs_free_slot would hand the same slot out again.
  ikf_unit(k->slot).taken = true;
  return 0;
}

// Serves both kxs_close and a failed kxs_open, so it tests what was actually opened. Slot 0 means
// none was obtained, and then no unit is touched.
void closeFiles(kxs* k) {
  if (k->container) {
    int s = 0;
    ii_command(6, k->container, "", 0, s);
  } else if (k->slot > 0 && k->slot < IKF_UNITS && ikf_unit(k->slot).stream) {
    int32_t s = 0;
    ikf_command(5, k->slot, "", IkArray<int16_t>(k->image, k->image_size), k->mode_code, s);
  }
  // This makes the slot free again. It must follow the close command, which still needs the unit's
  // stream.
  if (k->slot > 0 && k->slot < IKF_UNITS) ikf_unit(k->slot) = IkfUnit{};
}

// Also fills l, whose first_entry the callers use to find the entries. A header that yields no
// layout counts as an empty file.
int32_t flatEntries(kxs* k, IkfLayout& l) {
  if (!ikf_layout(IkArray<const int16_t>(k->image, k->image_size), l)) return 0;
  return int32_t(l.entries);
}

// Runs the flat file's adapter with the buffer's arrays.
int flatChar(kxs* k, kxb* b, const char* word, int32_t& key, float* header, int16_t* partC) {
  int32_t status = 0;
  const IkArray<float> h(header, KXB_HEADER_SIZE);
  // The record buffer belongs to the handle and is reused for each character, so one handle's
  // calls must not overlap.
  const IkArray<int16_t> pc(partC, b->contour_dir_size), pd(k->record_buffer, k->record_buffer_size);
  const IkArray<int16_t> labels(b->labels, b->point_capacity);
  const IkArray<float> x(b->x, b->point_capacity), y(b->y, b->point_capacity);
  // kxs_open admits only be, ik and sc on the flat path, so the last branch serves sc, which has
  // its own word arrays in place of labels and coordinates.
  if (codeIs(k, "be"))
    ikf_be_char(word, k->slot, key, k->mode_code, imageView(k), h, pc, pd, labels, x, y, status);
  else if (codeIs(k, "ik"))
    ikf_ik_char(word, k->slot, key, std::string_view(k->format_code, 2), k->mode_code, imageView(k), h, pc, pd,
                labels, x, y, status);
  else
    ikf_sc_char(word, k->slot, key, k->mode_code, imageView(k), h, pc, pd,
                IkArray<int16_t>(b->sc_words, b->sc_word_capacity), IkArray<int32_t>(b->sc_extra, b->sc_extra_capacity),
                status);
  return status;
}

}  // namespace kxs_detail
using namespace kxs_detail;

// Handles still open would be left with emptied units, so this belongs before the first kxs_open.
// Unit 0 is skipped, as slot 0 stands for none.
void kxs_init_slots() {
  for (int u = 1; u < IKF_UNITS; ++u) {
    IkfUnit& slot = ikf_unit(u);
    if (slot.stream) std::fclose(slot.stream);
    slot = IkfUnit{};
  }
}

int kxs_free_slot(int requested) {
  auto isFree = [](int u) { return !ikf_unit(u).stream && !ikf_unit(u).taken; };
  if (requested < 0 || requested >= IKF_UNITS) return 0;
  // A particular slot that is in use gives 0, not a substitute; only a request for 0 searches,
  // from the highest unit down.
  if (requested > 0) return isFree(requested) ? requested : 0;
  for (int u = IKF_UNITS - 1; u >= 1; --u)
    if (isFree(u)) return u;
  return 0;
}

// The zeroed memory is the closed state: no path, no buffers, no container. The slot is merely
// noted here and checked in kxs_open; 0 asks for any free one.
kxs* kxs_new(int requested_slot) {
  kxs* k = static_cast<kxs*>(std::calloc(1, sizeof(kxs)));
  if (!k) return nullptr;
  k->mode_code = ' ';
  k->format_code[0] = k->format_code[1] = ' ';
  k->slot = requested_slot;
  return k;
}

// After kxs_close the buffers of an open handle are already null, and freeing null does nothing.
// The caller's pointer is cleared, so a second call is harmless.
void kxs_delete(kxs** k) {
  if (!k || !*k) return;
  kxs_close(*k);
  std::free((*k)->image);
  std::free((*k)->record_buffer);
  std::free(*k);
  *k = nullptr;
}

int kxs_open(kxs* k, const char* path, const char* code, int mode) {
  if (!k) return KXB_ERR_NO_HANDLE;
  if (!path) return k->status = KXB_ERR_ARGUMENT;
  // Closing sets the slot to 0, so a handle that is reopened takes any free slot and not the one
  // first requested.
  if (kxs_is_open(k)) kxs_close(k);
  // From here on the handle counts as open, because kxs_is_open looks only at the path. Every
  // failure below must therefore clear it again.
  k->path = strdup(path);
  if (!k->path) return k->status = KXB_ERR_MEMORY;
  if (code && code[0]) {
    k->format_code[0] = code[0];
    // A single letter is padded with a blank, matches no format and ends in KXB_ERR_FORMAT.
    k->format_code[1] = code[1] ? code[1] : ' ';
  } else {
    // The suffix of the file's own name (a "." in a folder name is not one).
    const std::string p = path;
    const size_t slash = p.find_last_of("/\\:");
    const size_t dot = p.find_last_of('.');
    // In "fonts.v2/abc" the dot at 5 lies before the slash at 8, so the name has no suffix and be
    // is assumed.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
      k->format_code[0] = 'b';
      k->format_code[1] = 'e';
    } else {
      // The blanks guarantee two characters: "a.ike" gives "ik", while "a." gives two blanks and
      // so a format error.
      const std::string suffix = p.substr(dot + 1, 2) + "  ";
      k->format_code[0] = suffix[0];
      k->format_code[1] = suffix[1];
    }
  }
  k->format_code[2] = '\0';
  int status;
  if (!isFlat(k) && !isContainer(k)) {
    status = KXB_ERR_FORMAT;
  } else {
    // The requested slot is replaced by the one obtained, or by 0 when it is taken.
    k->slot = kxs_free_slot(k->slot);
    if (k->slot == 0) {
      status = KXB_ERR_NO_SLOT;
    } else {
      status = isFlat(k) ? openFlat(k, mode) : openContainer(k, mode);
    }
  }
  // Brings the handle back to the closed state. closeFiles runs first because it still needs the
  // slot, the image and the container.
  if (status) {
    closeFiles(k);
    std::free(k->image);
    std::free(k->record_buffer);
    k->image = k->record_buffer = nullptr;
    std::free(k->path);
    k->path = nullptr;
    k->slot = 0;
    k->char_count = 0;
  }
  return k->status = status;
}

int kxs_flush(kxs* k) {
  if (!k) return KXB_ERR_NO_HANDLE;
  // Flushing a closed handle succeeds and leaves its last status as it was.
  if (!kxs_is_open(k)) return 0;
  int status = 0;
  if (k->container) {
    ii_command(3, k->container, "", 0, status);
  } else {
    int32_t s = 0;
    ikf_command(3, k->slot, "", imageView(k), k->mode_code, s);
    status = s;
  }
  return k->status = status;
}

int kxs_close(kxs* k) {
  if (!k) return KXB_ERR_NO_HANDLE;
  if (!kxs_is_open(k)) return 0;
  closeFiles(k);
  std::free(k->image);
  std::free(k->record_buffer);
  k->image = k->record_buffer = nullptr;
  k->image_size = k->record_buffer_size = 0;
  // The other methods choose the container branch by this pointer, so a stale one would misdirect
  // the handle after a flat file is opened on it.
  k->container = nullptr;
  k->container_size = 0;
  k->slot = 0;
  std::free(k->path);
  k->path = nullptr;
  k->char_count = 0;
  return k->status = 0;
}

int kxs_is_open(const kxs* k) { return k && k->path; }
const char* kxs_get_path(const kxs* k) { return k ? k->path : nullptr; }
int kxs_get_status(const kxs* k) { return k ? k->status : -1; }
int kxs_is_be(const kxs* k) { return codeIs(k, "be"); }
int kxs_is_ik(const kxs* k) { return codeIs(k, "ik"); }
int kxs_is_sc(const kxs* k) { return codeIs(k, "sc"); }
int kxs_is_ib(const kxs* k) { return codeIs(k, "ib"); }
int kxs_is_ii(const kxs* k) { return codeIs(k, "ii"); }
// A container shares its outline kind with a flat format: ib with be, ii with ik. A null handle or
// an unknown code gives 0.
int kxs_get_outline_kind(const kxs* k) {
  if (codeIs(k, "be") || codeIs(k, "ib")) return KXB_KIND_BE;
  if (codeIs(k, "ik") || codeIs(k, "ii")) return KXB_KIND_IK;
  if (codeIs(k, "sc")) return KXB_KIND_SC;
  return 0;
}

// With next set, number is the character to continue from, and the one found is left in
// b->char_number, ready to be passed in again.
int kxs_read_char(kxs* k, kxb* b, int32_t number, int next) {
  if (!k) return KXB_ERR_NO_HANDLE;
  if (!b) return KXB_ERR_NO_BUFFER;
  if (int s = kxb_alloc(b)) return s;
  int status = 0;
  int32_t key = number;
  if (!kxs_is_open(k)) {
    status = KXB_ERR_NO_HANDLE;
  } else if (k->container) {
    // A negative start means the beginning. Cast directly, -1 would become 4294967295, beyond
    // every character.
    uint32_t ukey = uint32_t(next && number < 0 ? 0 : number);
    int32_t dcap = b->contour_dir_size, pcap = b->point_capacity;
    ii_outline_command(next ? 2 : 1, k->container, ukey, b->header, b->contour_dir, dcap, b->labels, b->x, b->y,
                       pcap, status);
    key = int32_t(ukey);
    kxb_set_kind(b, kxs_get_outline_kind(k));
    b->units_per_em = kxs_units_per_em(k);
  } else {
    status = flatChar(k, b, next ? "next " : "read ", key, b->header, b->contour_dir);
    kxb_set_kind(b, kxs_get_outline_kind(k));
    b->units_per_em = k->image[60];
  }
  // Header words 8 to 10 carry the point count, the advance width and the left side bearing; the
  // array counts from 0.
  if (status == 0) {
    b->point_count = int32_t(b->header[7]);
    b->advance_width = b->header[8];
    b->lsb = b->header[9];
    b->char_number = key;
  } else {
    b->point_count = 0;
    b->advance_width = b->lsb = 0;
    // kxb_char_name turns this number into its placeholder name, so a failed read cannot pass for
    // the character read before.
    b->char_number = -1;
  }
  b->advance_height = b->tsb = 0;
  b->status = status;
  return k->status = status;
}

int kxs_write_char(kxs* k, kxb* b) {
  if (!k) return KXB_ERR_NO_HANDLE;
  if (!b) return KXB_ERR_NO_BUFFER;
  if (int s = kxb_alloc(b)) return s;
  if (!kxs_is_open(k)) return k->status = b->status = KXB_ERR_NO_HANDLE;
  // Must precede both branches, since each of them sends b->header to the file.
  if (int s = kxb_update_header(b, 1, codeIs(k, "sc") ? 0 : 1)) return k->status = s;
  int status = 0;
  if (k->container) {
    uint32_t key = uint32_t(b->char_number);
    // The sizes are passed as locals, so the call cannot alter the buffer's own capacities.
    int32_t dcap = b->contour_dir_size, pcap = b->point_capacity;
    ii_outline_command(3, k->container, key, b->header, b->contour_dir, dcap, b->labels, b->x, b->y, pcap, status);
  } else {
    // The coders scale and rewrite header words and the be directory: they
    // work on copies, so the buffer keeps its own.
    float header[KXB_HEADER_SIZE];
    std::copy(b->header, b->header + KXB_HEADER_SIZE, header);
    int16_t* dir = static_cast<int16_t*>(std::malloc(size_t(b->contour_dir_size) * sizeof(int16_t)));
    if (!dir) return k->status = b->status = KXB_ERR_MEMORY;
    std::copy(b->contour_dir, b->contour_dir + b->contour_dir_size, dir);
    int32_t key = b->char_number;
    status = flatChar(k, b, "write", key, header, dir);
    std::free(dir);
  }
  b->status = status;
  return k->status = status;
}

int kxs_delete_char(kxs* k, int32_t number) {
  if (!k) return KXB_ERR_NO_HANDLE;
  if (!kxs_is_open(k)) return k->status = KXB_ERR_NO_HANDLE;
  int status = 0;
  if (k->container) {
    uint32_t key = uint32_t(number);
    float header[KXB_HEADER_SIZE] = {};
    // Deleting needs no outline, so small dummy arrays fill the argument list and the point
    // capacity is 0.
    int16_t dir[8] = {};
    int16_t labels[1];
    float x[1], y[1];
    int32_t dcap = 8, pcap = 0;
    ii_outline_command(6, k->container, key, header, dir, dcap, labels, x, y, pcap, status);
  } else {
    float header[KXB_HEADER_SIZE] = {};
    int16_t pc[8] = {}, labels[1] = {};
    float x[1] = {}, y[1] = {};
    int32_t key = number, s = 0;
    // The ik adapter deletes for all three flat formats; the handle's real format code goes along
    // with the call.
    ikf_ik_char("del", k->slot, key, std::string_view(k->format_code, 2), k->mode_code, imageView(k),
                IkArray<float>(header, KXB_HEADER_SIZE), IkArray<int16_t>(pc, 8),
                IkArray<int16_t>(k->record_buffer, k->record_buffer_size), IkArray<int16_t>(labels, 1),
                IkArray<float>(x, 1), IkArray<float>(y, 1), s);
    status = s;
  }
  return k->status = status;
}

// Works without a handle too: the kind is then 0 and the em 15000. The result is the buffer's
// status, and the handle's own is left alone.
int kxs_prepare_kxb(kxs* k, kxb* b, int32_t number) {
  if (!b) return KXB_ERR_NO_BUFFER;
  if (int s = kxb_alloc(b)) return s;
  kxb_set_flags(b, uint32_t(kxs_get_outline_kind(k)));
  kxb_set_selection(b, nullptr, 0);
  kxb_set_point_count(b, 0);
  b->point_count = 0;
  b->units_per_em = k ? kxs_units_per_em(k) : 15000;
  kxb_set_metrics(b, number, 0, 0, 0, 0);
  return b->status;
}

int32_t kxs_char_count(kxs* k) {
  if (!kxs_is_open(k)) return 0;
  if (k->container) return int32_t(k->container->count);
  IkfLayout l;
  return flatEntries(k, l);
}

// Indexes run from 0 in file order, which need not be ascending. A closed handle or an index out
// of range gives -1.
int32_t kxs_char_number(kxs* k, int32_t index) {
  if (!kxs_is_open(k) || index < 0 || index >= kxs_char_count(k)) return -1;
  if (k->container) {
    const uint8_t* e = k->container->sections[II_IKDR].data + int64_t(index) * ii_entry_size(k->container);
    uint32_t v = 0;
    // This field tells the width of the stored keys: 2 bytes here, otherwise 4. Both are widened
    // to 32 bits.
    if (k->container->fdbl[1] == 2) {
      uint16_t s;
      k->container->get16(&s, e);
      v = s;
    } else {
      k->container->get32(&v, e);
    }
    return int32_t(v);
  }
  IkfLayout l;
  flatEntries(k, l);
  // An entry takes three words and the layout counts words from 1: with first_entry 101, index 2
  // is read from image[106].
  return ikf_load_key(k->image[l.first_entry + 3 * int64_t(index) - 1]);
}

int32_t kxs_char_index(kxs* k, int32_t number) {
  if (!kxs_is_open(k) || number <= 0) return -1;
  if (k->container) {
    int64_t e;
    return ii_find_char(k->container, uint32_t(number), &e, nullptr, nullptr) ? -1 : int32_t(e);
  }
  const int32_t n = kxs_char_count(k);
  // The flat entries are searched in file order, so the first of two equal numbers is found.
  for (int32_t i = 0; i < n; ++i)
    if (kxs_char_number(k, i) == number) return i;
  return -1;
}

int kxs_char_number_valid(int32_t number) { return number > 0; }

// Puts valid numbers first in ascending order and treats all invalid ones as equal: 5, -1, 2
// becomes 2, 5, -1. Comparing instead of subtracting avoids overflow.
int kxs_compare_numbers(const void* a, const void* b) {
  const int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
  const bool vx = kxs_char_number_valid(x), vy = kxs_char_number_valid(y);
  if (vx != vy) return vx ? -1 : 1;
  if (!vx) return 0;
  return x < y ? -1 : x > y;
}

int kxs_char_numbers(kxs* k, int sorted, int32_t** list, int32_t* count) {
  *list = nullptr;
  *count = 0;
  const int32_t n = kxs_char_count(k);
  // An empty or closed file is no error: the result is 0 with a null list, which the caller may
  // still pass to free.
  if (n <= 0) return 0;
  int32_t* out = static_cast<int32_t*>(std::malloc(size_t(n) * sizeof(int32_t)));
  if (!out) return KXB_ERR_MEMORY;
  if (k->container) {
    for (int32_t i = 0; i < n; ++i) out[i] = kxs_char_number(k, i);
  } else {
    // The layout is worked out once for the whole loop, where kxs_char_number would do it again
    // for each character.
    IkfLayout l;
    flatEntries(k, l);
    for (int32_t i = 0; i < n; ++i) out[i] = ikf_load_key(k->image[l.first_entry + 3 * int64_t(i) - 1]);
  }
  if (sorted && n >= 2) std::qsort(out, size_t(n), sizeof(int32_t), kxs_compare_numbers);
  *list = out;
  *count = n;
  return 0;
}

// Null arguments are skipped, so a caller can exchange single fields. Header word n is w[n - 1];
// w58 is thus w[57].
void kxs_header_fields(kxs* k, int mode, int32_t* int3, char* name, char* text, char* code, int32_t* created,
                       int32_t* written, int32_t* w58, int32_t* count, int32_t* w60, int32_t* upm, int32_t* w62,
                       int32_t* w63, int32_t* w64, int32_t* w65, double* real66, int32_t* w67, int32_t* w68) {
  int16_t scratch[100];
  int16_t* w = headerWords(k, scratch);
  if (mode == 0) {
    if (!w) {
      // The defaults of a handle without a file.
      static int16_t defaults[100];
      // The array is static because w still points to it after this block ends. It is filled anew
      // on each call.
      std::fill(defaults, defaults + 100, int16_t(0));
      writeText(defaults, 4, 12, "");
      writeText(defaults, 10, 80, "");
      writeText(defaults, 50, 2, "");
      defaults[57] = 1;
      // The same proportions as in openFlat, for an em of 15000: two thirds, half and a quarter.
      defaults[59] = 10000;
      defaults[60] = 15000;
      defaults[61] = 7500;
      defaults[62] = 3750;
      defaults[66] = 12;
      w = defaults;
    }
    if (int3) *int3 = w[2];
    if (name) readText(w, 4, 12, name);
    if (text) readText(w, 10, 80, text);
    if (code) readText(w, 50, 2, code);
    for (int i = 0; i < 3; ++i) {
      if (created) created[i] = w[50 + i];
      if (written) written[i] = w[53 + i];
    }
    if (w58) *w58 = w[57];
    // A container's own count is used in place of the 16-bit word in its header image.
    if (count) *count = k && k->container ? int32_t(k->container->count) : w[58];
    if (w60) *w60 = w[59];
    if (upm) *upm = w[60];
    if (w62) *w62 = w[61];
    if (w63) *w63 = w[62];
    if (w64) *w64 = w[63];
    if (w65) *w65 = w[64];
    // The word holds tenths: 125 reads as 12.5, and writing 12.5 stores 125 again.
    if (real66) *real66 = w[65] / 10.0;
    if (w67) *w67 = w[66];
    if (w68) *w68 = w[67];
    return;
  }
  // Writing to a handle without a file is silently ignored, and no status is set.
  if (!w) return;
  const bool all = mode == 2;
  if (int3) w[2] = int16_t(*int3);
  if (name) writeText(w, 4, 12, name);
  if (text) writeText(w, 10, 80, text);
  if (code && all) writeText(w, 50, 2, code);
  for (int i = 0; i < 3; ++i) {
    if (created) w[50 + i] = int16_t(created[i]);
    if (written && all) w[53 + i] = int16_t(written[i]);
  }
  if (w58) w[57] = int16_t(*w58);
  if (count && all) w[58] = int16_t(*count);
  if (w60) w[59] = int16_t(*w60);
  if (upm) w[60] = int16_t(*upm);
  if (w62) w[61] = int16_t(*w62);
  if (w63) w[62] = int16_t(*w63);
  if (w64) w[63] = int16_t(*w64);
  if (w65) w[64] = int16_t(*w65);
  if (real66) w[65] = int16_t(ik_round(*real66 * 10));
  if (w67) w[66] = int16_t(*w67);
  if (w68) w[67] = int16_t(*w68);
  // For a container w is only the scratch copy, so without this call all the changes above would
  // be lost.
  if (k->container) ii_set_header_fields(w, k->container);
}

int32_t kxs_units_per_em(kxs* k) {
  if (!kxs_is_open(k)) return 15000;
  // A container's em is not repaired on opening as a flat file's is, so an unusable value is
  // replaced here.
  if (k->container) return k->container->header.units_per_em < 1 ? 15000 : k->container->header.units_per_em;
  return k->image[60];
}

int kxs_copy_header(kxs* dst, kxs* src) {
  if (!dst) return KXB_ERR_NO_HANDLE;
  int32_t int3, created[3], written[3], w58, count, w60, upm, w62, w63, w64, w65, w67, w68;
  char name[13], text[81], code[3];
  double real66;
  kxs_header_fields(src, 0, &int3, name, text, code, created, written, &w58, &count, &w60, &upm, &w62, &w63, &w64,
                    &w65, &real66, &w67, &w68);
  // Mode 1 leaves dst its own format code, last-write date and character count. A closed or null
  // src supplies the defaults.
  kxs_header_fields(dst, 1, &int3, name, text, code, created, written, &w58, &count, &w60, &upm, &w62, &w63, &w64,
                    &w65, &real66, &w67, &w68);
  dst->status = 0;
  return 0;
}

// Walks two ascending lists side by side, so keep must be sorted. With 2, 5, 9 in the file and 5,
// 7 to keep, 2 and 9 are deleted. An empty keep list deletes everything.
int kxs_delete_obsolete(kxs* k, const int32_t* keep, int32_t keep_count) {
  if (!k) return KXB_ERR_NO_HANDLE;
  if (keep_count < 0 || (!keep && keep_count > 0)) return KXB_ERR_ARGUMENT;
  int32_t* list = nullptr;
  int32_t n = 0;
  if (int s = kxs_char_numbers(k, 1, &list, &n)) return s;
  // The keep list ends at its first invalid number, which suits a list sorted with
  // kxs_compare_numbers, where those come last.
  int32_t usable = 0;
  while (usable < keep_count && kxs_char_number_valid(keep[usable])) ++usable;
  int32_t at = 0;
  int status = 0;
  // The numbers were copied beforehand, so deleting does not disturb the walk. The first failure
  // stops it, and characters already removed stay removed.
  for (int32_t i = 0; i < n && status == 0; ++i) {
    const int32_t ch = list[i];
    while (at < usable && keep[at] < ch) ++at;
    if (at >= usable || keep[at] > ch) {
      status = kxs_delete_char(k, ch);
      if (status == 0)
        std::printf("kxs_delete_obsolete() : character %ld removed from font file \"%s\".\n", long(ch), k->path);
    }
  }
  std::free(list);
  return status;
}

const char* kxb_char_name(const kxb* b) {
  // One buffer is shared by all calls, so a name holds only until the next call and must be copied
  // to be kept.
  static char name[32];
  if (!b || b->char_number < 0)
    std::snprintf(name, sizeof name, "VYRNONAME");
  else
    std::snprintf(name, sizeof name, "VYR%ld", long(b->char_number));
  return name;
}
