// The IK container file: a 16-byte head, a directory of eight tagged
// sections (FDBL, FOHD, SCAL, FINF, FORT, FOGL, IKDR, IKDT) and their data,
// in either byte order. Opening, creating, saving (with the layout check and
// the reorganisation), closing, and the exchange of font header fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "outline/ikchar.h"

// Status codes of the container.
enum : int {
  II_OK = 0,
  II_READ = 3,
  II_WRITE = 4,
  II_OPEN = 5,
  II_REMOVE = 9,
  II_RENAME = 10,
  II_NOT_MEMORY = 16,
  II_NO_MEMORY = 17,
  II_NO_CHAR = 18,
  II_EXISTS = 19,
  II_LAYOUT = 20,
  II_EMPTY_PATH = 21,
  II_READ_ONLY = 22,
  II_SEEK = 23,
  II_BAD_DIRECTORY = 24,
  II_ARRAYS_SMALL = 30,
  II_NO_CHARACTERS = 50,
  II_KEY_WIDTH = 60,
  II_BAD_RECORD = 61,
  II_NO_KEY = 62,
  II_CHANGED = 9999
};

enum IiSection { II_HEAD, II_FDBL, II_FOHD, II_SCAL, II_FINF, II_FORT, II_FOGL, II_IKDR, II_IKDT, II_SECTIONS };

constexpr uint32_t II_HEAD_SIZE = 112;
constexpr uint32_t II_FOHD_MIN = 132;
constexpr uint32_t II_IKDR_STEP = 1200;
constexpr uint32_t II_NEW_SIZE = 296;

struct ii_section {
  uint32_t offset;
  uint32_t length;
  uint8_t* data;
  uint32_t capacity;
  uint32_t dir_pos;  // byte position of the entry's offset field (20, 32, ... 104)
};

struct ii_font_header {
  int32_t units_per_em;
  int32_t height1;
  int32_t height2;
  int32_t height3;
  int16_t short1;
  int16_t short2;
  int32_t xmin;
  int32_t xmax;
  int32_t ymin;
  int32_t ymax;
};

struct ii_info_item {
  int16_t type;
  int16_t kind;  // 0 numeric, otherwise a byte string
  uint32_t value;
  uint8_t* payload;
  uint16_t length;  // payload bytes; 0 for an absent item
};

// One character record in memory as its four parts in record order: header,
// contour block, point block, hint block (block lengths include their 4-byte
// length field). Both records of a context own their buffers, which grow
// and never shrink.
struct ii_char_parts {
  uint8_t* data[4];
  uint32_t length[4];
  uint32_t capacity[4];
};

// The index from key to IKDR entry kept with a context (first match wins).
struct ii_key_index;

// Each callback writes or reads one value at pos and returns the position
// just behind it.
using ii_put32_fn = uint8_t* (*)(uint32_t value, uint8_t* pos);
using ii_get32_fn = const uint8_t* (*)(uint32_t* value, const uint8_t* pos);
using ii_put16_fn = uint8_t* (*)(uint16_t value, uint8_t* pos);
using ii_get16_fn = const uint8_t* (*)(uint16_t* value, const uint8_t* pos);

struct ii_context {
  int memory;     // 1 in memory mode
  int open_mode;  // 1 read-write, 2 created, 4 read-only
  char* path;
  FILE* file;
  uint32_t end;   // head byte 8
  int64_t count;  // characters (FOHD byte 128); -1 until open
  ii_section sections[II_SECTIONS];
  ii_char_parts read_parts;
  ii_char_parts write_parts;
  uint16_t fdbl[4];  // format version, key width, third word, character header size
  ii_put32_fn put32;
  ii_get32_fn get32;
  ii_put16_fn put16;
  ii_get16_fn get16;
  hint_pair_lists* pairs;
  ii_info_item* finf;
  uint16_t finf_count;
  ii_font_header header;
  ii_key_index* index;  // owned; rebuilt when null
};

void ii_set_byte_order(ii_context* c, bool little_endian);

// Commands: 1 open read-write, 4 open read-only, 2 create, 3 save, 6 close,
// 7 discard. memory_size: bytes for the IKDT block of memory mode (0: file
// mode). Commands 6 and 7 set the handle to null.
void ii_command(const int& command, ii_context*& handle, std::string_view path, const int64_t& memory_size,
                int& status);

// The 16-bit word record of the character font-file layer (at least 72
// words, word numbers from 0).
void ii_set_header_fields(const int16_t* fields, ii_context* c);
void ii_get_header_fields(ii_context* c, int16_t* fields);

// Steps of saving that the character layer uses.
int ii_make_room(ii_context* c);
int ii_write_sections(ii_context* c);
int ii_rewrite(ii_context* c);
int ii_save(ii_context* c);
int ii_leave_memory(ii_context* c);
// The key index: the entry of key (-1 when absent), kept up to date by the
// record layer through ii_index_reset after it changes the directory.
int64_t ii_index_find(ii_context* c, uint32_t key);
void ii_index_reset(ii_context* c);
void ii_index_added(ii_context* c, uint32_t key, int64_t index);  // a new last entry
// Moves the lowest-placed characters to the end of IKDT until IKDT starts at
// least `space` bytes into the file, then drops the gap before the first
// character (file mode).
int ii_make_room_for(ii_context* c, uint64_t space);
// File transfers of the container (23 seek, 3 short read, 4 short write;
// runs moved in pieces), and the head and directory written at offset 0.
int ii_read_at(FILE* f, int64_t pos, uint8_t* buf, int64_t n);
int ii_write_at(FILE* f, int64_t pos, const uint8_t* buf, int64_t n);
int ii_write_head(ii_context* c);
void ii_stamp_font_header(ii_context* c);  // ii_font_header and count into FOHD
// IKDR entry size: key width + 8.
inline uint32_t ii_entry_size(const ii_context* c) { return uint32_t(c->fdbl[1]) + 8; }
