// IK flat character files (kinds be, ik and sc): the file as a whole (open,
// create, write back, close), its 4096-byte blocks in either byte order, and
// the directory of characters held in the header area at the start of block 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "outline/ikarray.h"
#include "outline/ikstatus.h"

constexpr int32_t IKF_BLOCK_WORDS = 2048;
constexpr int64_t IKF_BLOCK_BYTES = 4096;
constexpr int IKF_UNITS = 100;  // slots 0..99; units 1..99 are usable
// Word 2 of a file with big-endian words, read little-endian (55 swapped).
constexpr int16_t IKF_SWAPPED_MARK = 14080;
// A path must be shorter than this many characters.
constexpr size_t IKF_PATH_FIELD = 256;

// Status codes of the flat files and the character database.
enum : int32_t {
  IKF_OK = 0,
  IKF_CANNOT_ACCESS = 1,  // exists but not readable / writable; block transfer failed
  IKF_NO_FILE = 2,        // missing or cannot be opened
  IKF_READ_ERROR = 3,     // read error or damaged file
  IKF_WRITE_ERROR = 4,    // write-back failed
  IKF_BAD_UNIT = 5,       // unit outside 1..99, cannot create, path too long
  IKF_NO_ROOM = IK_NO_ROOM,  // image, directory or key space exhausted
  IKF_NOT_FOUND = 18,     // no such directory entry
};

// The unit table, shared with the character font-file layer: the stream of
// the file open on each unit and how it was opened.
struct IkfUnit {
  FILE* stream = nullptr;
  std::string path;
  bool writable = false;
  bool taken = false;  // held by an open container (no stream of its own)
};
IkfUnit& ikf_unit(int unit);  // 0..99
int ikf_free_unit();          // the lowest free unit 1..99, 0 when none

// What the file routines ask of the system, replaceable in tests: the access
// checks, today's date, and the writer every block and image write goes
// through (false on failure). ikf_reset_hooks() restores the real ones.
struct IkfHooks {
  bool (*exists)(const char* path);
  bool (*readable)(const char* path);
  bool (*writable)(const char* path);
  bool (*today)(int32_t& day, int32_t& month, int32_t& year);  // false: no date
  bool (*write)(FILE* stream, const void* bytes, size_t count);
};
IkfHooks& ikf_hooks();
void ikf_reset_hooks();

// Commands: 1 open read-write, 4 open read-only, 2 create, 3 write back,
// 5 close. The image holds the file's words from index 1; its size is the
// capacity. mode is 's', 'S' (memory mode, plain / swapped) or 'b', 'B'
// (block mode); passing 'b' or 'B' to an open forces block mode.
void ikf_command(const int32_t& command, const int32_t& unit, std::string_view path, IkArray<int16_t> image,
                 char& mode, int32_t& status);

// Block transfers at byte (block - 1) x 4096, in the byte order of mode.
void ikf_read_words(FILE* stream, const int64_t& block, const int32_t& count, IkArray<int16_t> destination,
                    const char& mode, int32_t& status);
void ikf_read_block(FILE* stream, const int64_t& block, IkArray<int16_t> destination, const char& mode,
                    int32_t& status);
void ikf_write_block(FILE* stream, const int64_t& block, IkArray<const int16_t> source, const char& mode,
                     int32_t& status);
void ikf_swap_words(const int32_t& count, IkArray<int16_t> words);
// count > 0 copies first to last, count < 0 copies |count| words last to
// first (moves toward higher indices within one array).
void copy_shorts_(IkArray<const int16_t> source, const int32_t& count, IkArray<int16_t> destination);
void ikf_today(int32_t& day, int32_t& month, int32_t& year);

// Directory operations on the header area held in header (index 1 = word 1):
// 1 find, 2 next by key, 3 put, 4 set end, 5 lowest position, 6 delete,
// 7 get end, 8 shift positions, 9 next by position, 10 previous by key,
// 11 new key. Keys are 0..65534 outside; positions are (block, word).
void ikf_directory(const int32_t& operation, int32_t& key, int32_t& block, int32_t& word, IkArray<int16_t> header,
                   const int32_t& shift, int32_t& status);
// Builds the header area of a new file (name at most 10 characters, a
// two-letter kind code) and clears the image's first block behind it.
void ikf_new_header(IkArray<int16_t> header, std::string_view name, std::string_view kind);

// Keys above 32767 are stored as key - 65535.
inline int16_t ikf_store_key(int32_t key) { return int16_t(key > 32767 ? key - 65535 : key); }
inline int32_t ikf_load_key(int16_t v) { return v < 0 ? int32_t(v) + 65535 : int32_t(v); }

// Where the segments of a header area lie (word numbers from 1), found by
// following the length words; false when the chain does not fit the
// area or the array.
struct IkfLayout {
  int64_t length = 0;       // header-area length (word 1)
  int64_t parameters = 0;   // word of plen
  int64_t count_word = 0;   // character count (third word of the parameters)
  int64_t directory = 0;    // word of dlen
  int64_t entries = 0;      // (dlen - 3) / 3
  int64_t first_entry = 0;  // word of the first entry's key
};
bool ikf_layout(IkArray<const int16_t> header, IkfLayout& layout);
