// IK flat character files: unit table, block transfers in both byte orders,
// the whole-file commands and the directory of the header area. Everything
// read from a file is checked against the header area and the image before
// it is used; a memory-mode write-back replaces the file through a temporary
// file in its folder.
#include "outline/ikfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <vector>

#include "fontlib/sfnt.h"

namespace ikf_detail {

// Indexed by unit number. Slot 0 exists but is never handed out: ikf_command refuses unit 0 and
// ikf_free_unit returns 0 for "none free".
IkfUnit g_units[IKF_UNITS];

bool realExists(const char* path) { return access(path, F_OK) == 0; }
bool realReadable(const char* path) { return access(path, R_OK) == 0; }
bool realWritable(const char* path) { return access(path, W_OK) == 0; }
// Returns false with the outputs untouched when the clock or the conversion fails; ikf_today then
// supplies its fallback date.
bool realToday(int32_t& day, int32_t& month, int32_t& year) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (now == std::time_t(-1) || !localtime_r(&now, &tm)) return false;
  day = tm.tm_mday;
  month = tm.tm_mon + 1;
  year = tm.tm_year + 1900;
  return true;
}
bool realWrite(FILE* stream, const void* bytes, size_t count) {
  return std::fwrite(bytes, 1, count, stream) == count;
}

// Existence and permission tests, the date and the data writes go through this table, so replacing
// an entry redirects them for all units at once. Opening and reading files do not use it.
IkfHooks g_hooks{realExists, realReadable, realWritable, realToday, realWrite};

// A mode letter holds two facts: upper case means swapped byte order, and b/B means block mode as
// against s/S for memory mode.
bool swappedMode(char mode) { return mode == 'S' || mode == 'B'; }
bool blockMode(char mode) { return mode == 'b' || mode == 'B'; }
// Lengths are kept in signed words but count up to 65535: a length of 40000 is stored as -25536
// and comes back as 40000 here.
int64_t u16(int16_t v) { return int64_t(uint16_t(v)); }

// Word i (from 1) of a block is a text word, stored as in a plain file even
// when the file is swapped.
bool textWord(int64_t block, int64_t i) { return block == 1 && i >= 4 && i <= 50; }

// Plain files hold the low byte first: bytes 34 12 (hex) give 0x1234, and 0x3412 when swapped. The
// loop counts from 0 and textWord from 1, hence the i + 1.
void decodeWords(const uint8_t* bytes, int64_t block, int64_t count, int16_t* out, bool swapped) {
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
    // Only the first block's words 4..50 are text; count may run on past it.
    const bool bigEndian = swapped && !(i < IKF_BLOCK_WORDS && textWord(block, i + 1));
    out[i] = int16_t(bigEndian ? (uint16_t(a) << 8 | b) : (uint16_t(b) << 8 | a));
  }
}

void encodeWords(const int16_t* words, int64_t block, int64_t count, uint8_t* bytes, bool swapped) {
  for (int64_t i = 0; i < count; ++i) {
    const uint16_t w = uint16_t(words[i]);
    const bool bigEndian = swapped && !(i < IKF_BLOCK_WORDS && textWord(block, i + 1));
    bytes[2 * i] = uint8_t(bigEndian ? w >> 8 : w & 0xFF);
    bytes[2 * i + 1] = uint8_t(bigEndian ? w & 0xFF : w >> 8);
  }
}

// Blocks count from 1. The seek before each transfer also makes it legal to switch between reading
// and writing on one update stream, which writeBackBlocks does.
bool seekBlock(FILE* stream, int64_t block) {
  if (!stream || block < 1) return false;
  return fseeko(stream, off_t((block - 1) * IKF_BLOCK_BYTES), SEEK_SET) == 0;
}

// Reads count words from the start of block into out (plain array).
bool readWords(FILE* stream, int64_t block, int64_t count, int16_t* out, bool swapped) {
  if (count < 0 || !seekBlock(stream, block)) return false;
  std::vector<uint8_t> bytes(size_t(count) * 2);
  // A short read fails before anything is decoded, so the caller's array keeps its old contents.
  if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return false;
  decodeWords(bytes.data(), block, count, out, swapped);
  return true;
}

bool writeWords(FILE* stream, int64_t block, int64_t count, const int16_t* words, bool swapped) {
  if (count < 0 || !seekBlock(stream, block)) return false;
  std::vector<uint8_t> bytes(size_t(count) * 2);
  encodeWords(words, block, count, bytes.data(), swapped);
  return g_hooks.write(stream, bytes.data(), bytes.size());
}

// Trailing blanks and NULs are padding of a fixed-length field and are dropped; a path of nothing
// but padding becomes empty.
std::string takePath(std::string_view path) {
  size_t n = path.size();
  while (n > 0 && (path[n - 1] == ' ' || path[n - 1] == '\0')) --n;
  std::string p(path.substr(0, n));
  // An embedded NUL ends the text as it would in the name field.
  const size_t nul = p.find('\0');
  if (nul != std::string::npos) p.resize(nul);
  return p;
}

// Two characters go into one word, the first in the low byte, so "SC" becomes 0x4353. An odd last
// character is paired with a blank. The caller provides the room from firstWord on.
void setText(IkArray<int16_t> h, int64_t firstWord, const std::string& text) {
  for (size_t i = 0; i < text.size(); i += 2) {
    const uint8_t lo = uint8_t(text[i]);
    const uint8_t hi = i + 1 < text.size() ? uint8_t(text[i + 1]) : uint8_t(' ');
    h[firstWord + int64_t(i / 2)] = int16_t(uint16_t(hi) << 8 | lo);
  }
}

// (block, word) as a linear word number and back.
int64_t linear(int64_t block, int64_t word) { return (block - 1) * IKF_BLOCK_WORDS + word; }
// Blocks and words both count from 1, so 1 is taken off before dividing and added after. With N
// words to a block, N gives (1, N) and N + 1 gives (2, 1); without the correction the last word
// would fall into the next block.
void position(int64_t lin, int32_t& block, int32_t& word) {
  block = int32_t((lin - 1) / IKF_BLOCK_WORDS + 1);
  word = int32_t((lin - 1) % IKF_BLOCK_WORDS + 1);
}

// The end position of a header area whose layout is known.
void endPosition(IkArray<const int16_t> h, const IkfLayout& l, int64_t& block, int64_t& word) {
  // The end position is the two words behind the directory's length word. They are read signed, so
  // a stored value above 32767 turns negative and fails the callers' tests for at least 1.
  block = h[l.directory + 1];
  word = h[l.directory + 2];
}

// Image, unit and mode change only after every read and check has succeeded, so a failed open
// leaves the unit on its former file with the image intact.
void openFile(int32_t command, int32_t unit, const std::string& path, IkArray<int16_t> image, char& mode,
              int32_t& status) {
  const bool readWrite = command == 1;
  FILE* f = std::fopen(path.c_str(), readWrite ? "r+b" : "rb");
  if (!f) {
    status = IKF_NO_FILE;
    return;
  }
  auto fail = [&](int32_t s) {
    std::fclose(f);
    status = s;
  };
  // Block 1 first: it tells the byte order and how long the header area is.
  std::vector<int16_t> first(IKF_BLOCK_WORDS);
  if (!readWords(f, 1, IKF_BLOCK_WORDS, first.data(), false)) return fail(IKF_READ_ERROR);
  // Word 2 lies outside the text words, so its value depends on the byte order: read as plain, it
  // shows the mark exactly when the file is swapped.
  const bool swapped = first[1] == IKF_SWAPPED_MARK;
  // Read again in the swapped order (words 4..50 of block 1 stay as stored).
  if (swapped && !readWords(f, 1, IKF_BLOCK_WORDS, first.data(), true)) return fail(IKF_READ_ERROR);
  const int64_t hlen = u16(first[0]);
  // Rounded up to whole blocks and at least one. A zero length still gives one block here and is
  // refused by ikf_layout below.
  const int64_t hblocks = std::max<int64_t>(1, (hlen + IKF_BLOCK_WORDS - 1) / IKF_BLOCK_WORDS);
  std::vector<int16_t> head(size_t(hblocks * IKF_BLOCK_WORDS));
  std::copy(first.begin(), first.end(), head.begin());
  for (int64_t b = 2; b <= hblocks; ++b) {
    // The last header block is read only as far as the header goes, because a file may end right
    // there.
    const int64_t words = b < hblocks ? IKF_BLOCK_WORDS : hlen - (b - 1) * IKF_BLOCK_WORDS;
    if (!readWords(f, b, words, head.data() + (b - 1) * IKF_BLOCK_WORDS, swapped)) return fail(IKF_READ_ERROR);
  }
  IkfLayout l;
  IkArray<const int16_t> hv(head.data(), int64_t(head.size()));
  if (!ikf_layout(hv, l)) return fail(IKF_READ_ERROR);
  int64_t endBlock, endWord;
  endPosition(hv, l, endBlock, endWord);
  // The end position must name a real word at or behind the header's last word, since it decides
  // below how much is read into the image.
  if (endBlock < 1 || endWord < 1 || endWord > IKF_BLOCK_WORDS || linear(endBlock, endWord) < hlen)
    return fail(IKF_READ_ERROR);

  const int64_t capacity = image.size();
  // The mode is also an input: b or B on entry forces block mode. Otherwise the file is held in
  // memory only if its blocks, counted whole, take less than the image; with an end in block 3, an
  // image of exactly three blocks still gets block mode.
  const bool memory = endBlock * IKF_BLOCK_WORDS < capacity && !blockMode(mode);
  // In memory mode the image receives everything up to the end position, in block mode the header
  // area alone.
  const int64_t extent = memory ? linear(endBlock, endWord) : hlen;
  if (extent > capacity) return fail(IKF_NO_ROOM);
  // The whole extent is read before the image is touched.
  std::vector<int16_t> words(static_cast<size_t>(extent));
  // The header's last block was read only up to the header's end: it is
  // read again in full with the blocks after it.
  const int64_t whole = hblocks == 1 ? IKF_BLOCK_WORDS : (hblocks - 1) * IKF_BLOCK_WORDS;
  // With a header of three blocks, two are taken from head and the loop below starts at block 3.
  // With a single block, which was read in full, the loop starts at block 2.
  const int64_t fromHead = std::min<int64_t>(extent, whole);
  std::copy(head.begin(), head.begin() + fromHead, words.begin());
  const int64_t lastBlock = (extent + IKF_BLOCK_WORDS - 1) / IKF_BLOCK_WORDS;
  for (int64_t b = whole / IKF_BLOCK_WORDS + 1; b <= lastBlock; ++b) {
    const int64_t words_ = std::min<int64_t>(IKF_BLOCK_WORDS, extent - (b - 1) * IKF_BLOCK_WORDS);
    if (!readWords(f, b, words_, words.data() + (b - 1) * IKF_BLOCK_WORDS, swapped)) return fail(IKF_READ_ERROR);
  }
  std::copy(words.begin(), words.end(), image.data());
  IkfUnit& slot = g_units[unit];
  // The unit's former stream is given up only now that the new file has been read completely.
  if (slot.stream && slot.stream != f) std::fclose(slot.stream);
  slot.stream = f;
  slot.path = path;
  slot.writable = readWrite;
  mode = memory ? (swapped ? 'S' : 's') : (swapped ? 'B' : 'b');
  status = IKF_OK;
}

// Memory mode: the whole image up to the end position goes to a temporary
// file beside the target, which then replaces it; the unit is reopened on
// the new file.
void writeBackMemory(IkfUnit& slot, IkArray<int16_t> image, int64_t endBlock, int64_t endWord, char mode,
                     int32_t& status) {
  // Whole blocks are written: an end at (3, 10) gives three blocks, with zeros behind word 10 of
  // the last. writeBack has already made sure that these blocks fit the image.
  const int64_t words = endBlock * IKF_BLOCK_WORDS;
  std::vector<int16_t> out(size_t(words), 0);
  const int64_t used = linear(endBlock, endWord);
  std::copy(image.data(), image.data() + used, out.begin());
  std::vector<uint8_t> bytes(size_t(words) * 2);
  // All blocks are encoded in one run starting at block 1, so the text words of the first block
  // alone keep their byte order.
  encodeWords(out.data(), 1, words, bytes.data(), swappedMode(mode));
  FILE* tmp = nullptr;
  char* tempPath = nullptr;
  if (SfntSaveOpen(slot.path.c_str(), &tmp, &tempPath) != SFNT_OK) {
    status = IKF_WRITE_ERROR;
    return;
  }
  // Until the commit succeeds the unit's stream is left alone, so a failure up to there leaves the
  // unit open as it was.
  if (!g_hooks.write(tmp, bytes.data(), bytes.size())) {
    SfntSaveAbort(tmp, &tempPath);
    status = IKF_WRITE_ERROR;
    return;
  }
  if (SfntSaveCommit(tmp, &tempPath, slot.path.c_str()) != SFNT_OK) {
    status = IKF_WRITE_ERROR;
    return;
  }
  // The open stream still belongs to the replaced file, so it is closed and the path opened again.
  // If that reopening fails, the new file is in place but the unit has no stream, and the status
  // is a write error.
  std::fclose(slot.stream);
  slot.stream = std::fopen(slot.path.c_str(), "r+b");
  status = slot.stream ? IKF_OK : IKF_WRITE_ERROR;
}

// Block mode: the header area is written in place; the words of its last
// block beyond it belong to character records and are kept.
void writeBackBlocks(IkfUnit& slot, IkArray<int16_t> image, int64_t hlen, char mode, int32_t& status) {
  const bool swapped = swappedMode(mode);
  const int64_t count = (hlen + IKF_BLOCK_WORDS - 1) / IKF_BLOCK_WORDS;
  // A header that fills its last block exactly has remainder 0 and must count as a full block.
  const int64_t lastWords = hlen % IKF_BLOCK_WORDS == 0 ? IKF_BLOCK_WORDS : hlen % IKF_BLOCK_WORDS;
  std::vector<int16_t> scratch(IKF_BLOCK_WORDS);
  // First block to write. Blocks behind the old end block go first, so if one of them fails, the
  // blocks before it have not been written yet. With an old end in block 2 and a header of 4
  // blocks the order is 3, 4, 1, 2.
  int64_t start = 1;
  const bool hadBlock1 = readWords(slot.stream, 1, IKF_BLOCK_WORDS, scratch.data(), swapped);
  if (hadBlock1) {
    // The old file's end block, from its own header (when whole).
    const int64_t oldLen = u16(scratch[0]);
    // Only block 1 was read, so the old layout can be followed only if the old header fits into
    // it; otherwise writing starts at block 1.
    if (oldLen <= IKF_BLOCK_WORDS) {
      IkfLayout l;
      IkArray<const int16_t> sv(scratch.data(), IKF_BLOCK_WORDS);
      if (ikf_layout(sv, l)) {
        // scratch counts from 0 and the layout from 1, so index l.directory is the word behind the
        // directory's length, which is the end block.
        const int64_t oldEnd = scratch[size_t(l.directory)];
        if (oldEnd + 1 <= count && oldEnd >= 1) start = oldEnd + 1;
      }
    }
  }
  // If block 1 could not be read, as in a file that is still empty, a failed write closes the file
  // and clears the unit. Otherwise the unit stays open.
  auto failWrite = [&] {
    status = IKF_WRITE_ERROR;
    if (!hadBlock1) {
      std::fclose(slot.stream);
      slot = IkfUnit{};
    }
  };
  for (int64_t b = start; b <= count; ++b) {
    const int64_t n = b < count ? IKF_BLOCK_WORDS : lastWords;
    std::fill(scratch.begin(), scratch.end(), int16_t(0));
    // A partly used last block is read first, its leading n words are replaced and the whole is
    // written back. A full block needs no reading.
    if (n < IKF_BLOCK_WORDS && !readWords(slot.stream, b, IKF_BLOCK_WORDS, scratch.data(), swapped)) {
      status = IKF_READ_ERROR;
      return;
    }
    std::copy(image.data() + (b - 1) * IKF_BLOCK_WORDS, image.data() + (b - 1) * IKF_BLOCK_WORDS + n,
              scratch.begin());
    if (!writeWords(slot.stream, b, IKF_BLOCK_WORDS, scratch.data(), swapped)) return failWrite();
  }
  // start is never above count, so these blocks all lie before the last one and are full header
  // blocks with no foreign words to keep.
  for (int64_t b = 1; b < start; ++b)
    if (!writeWords(slot.stream, b, IKF_BLOCK_WORDS, image.data() + (b - 1) * IKF_BLOCK_WORDS, swapped))
      return failWrite();
  // Written data may still sit in the stream's buffer, so an error such as a full disk can first
  // show here.
  if (std::fflush(slot.stream) != 0) return failWrite();
  status = IKF_OK;
}

// Refuses units that were opened read-only or have no stream, and images whose layout does not
// hold, before anything in the image changes.
void writeBack(int32_t unit, IkArray<int16_t> image, char mode, int32_t& status) {
  IkfUnit& slot = g_units[unit];
  IkfLayout l;
  if (!slot.stream || !slot.writable || !ikf_layout(IkArray<const int16_t>(image), l) || l.length < 56) {
    status = IKF_WRITE_ERROR;
    return;
  }
  int32_t d, m, y;
  ikf_today(d, m, y);
  // Words 54 to 56 take the date of this save, while 51 to 53 keep the one from ikf_new_header.
  // The caller's own image is changed and stays so even if the write fails.
  image[54] = int16_t(d);
  image[55] = int16_t(m);
  image[56] = int16_t(y);
  if (blockMode(mode)) return writeBackBlocks(slot, image, l.length, mode, status);
  int64_t endBlock, endWord;
  endPosition(IkArray<const int16_t>(image), l, endBlock, endWord);
  if (endBlock < 1 || endWord < 1 || endWord > IKF_BLOCK_WORDS || endBlock * IKF_BLOCK_WORDS > image.size()) {
    status = IKF_WRITE_ERROR;
    return;
  }
  writeBackMemory(slot, image, endBlock, endWord, mode, status);
}

}  // namespace ikf_detail
using namespace ikf_detail;

IkfUnit& ikf_unit(int unit) { return g_units[unit]; }

// A unit is in use if it has a stream or its taken mark. Nothing is reserved here, so two calls in
// a row return the same unit.
int ikf_free_unit() {
  for (int u = 1; u < IKF_UNITS; ++u)
    if (!g_units[u].stream && !g_units[u].taken) return u;
  return 0;
}

IkfHooks& ikf_hooks() { return g_hooks; }
void ikf_reset_hooks() { g_hooks = IkfHooks{realExists, realReadable, realWritable, realToday, realWrite}; }

// Commands: 1 open read-write, 2 create, 3 write back, 4 open read-only, 5 close. Only 1, 2 and 4
// look at the path, and mode carries the result of opening on to the later write-back.
void ikf_command(const int32_t& command, const int32_t& unit, std::string_view path, IkArray<int16_t> image,
                 char& mode, int32_t& status) {
  if (unit < 1 || unit >= IKF_UNITS) {
    status = IKF_BAD_UNIT;
    return;
  }
  // This holds for every command, so even closing needs an image of at least one block.
  if (image.size() < IKF_BLOCK_WORDS) {
    status = IKF_NO_ROOM;
    return;
  }
  if (command == 3) return writeBack(unit, image, mode, status);
  // Closing saves nothing; changes need command 3 first. The whole slot is reset, and closing a
  // unit without a file succeeds.
  if (command == 5) {
    IkfUnit& slot = g_units[unit];
    if (slot.stream) std::fclose(slot.stream);
    slot = IkfUnit{};
    status = IKF_OK;
    return;
  }
  const std::string p = takePath(path);
  if (p.size() >= IKF_PATH_FIELD) {
    status = IKF_BAD_UNIT;
    return;
  }
  if (command == 2) {
    // An existing file is emptied at once. The image is not filled here; the caller prepares it,
    // for instance with ikf_new_header, and writes it with command 3.
    FILE* f = std::fopen(p.c_str(), "w+b");
    if (!f) {
      status = IKF_BAD_UNIT;
      return;
    }
    IkfUnit& slot = g_units[unit];
    if (slot.stream) std::fclose(slot.stream);
    slot.stream = f;
    slot.path = p;
    slot.writable = true;
    mode = 's';
    status = IKF_OK;
    return;
  }
  if (!g_hooks.exists(p.c_str())) {
    status = IKF_NO_FILE;
    return;
  }
  // Write permission matters for command 1 alone. Missing files were sorted out above, so the
  // caller can tell the two cases apart by status.
  if (!g_hooks.readable(p.c_str()) || (command == 1 && !g_hooks.writable(p.c_str()))) {
    status = IKF_CANNOT_ACCESS;
    return;
  }
  if (command != 1 && command != 4) {
    status = IKF_NO_FILE;
    return;
  }
  openFile(command, unit, p, image, mode, status);
}

// The run starts at the beginning of block and may cross into the blocks behind it. On failure the
// destination is unchanged.
void ikf_read_words(FILE* stream, const int64_t& block, const int32_t& count, IkArray<int16_t> destination,
                    const char& mode, int32_t& status) {
  if (count < 0 || count > destination.size()) {
    status = IKF_CANNOT_ACCESS;
    return;
  }
  status = readWords(stream, block, count, destination.data(), swappedMode(mode)) ? IKF_OK : IKF_CANNOT_ACCESS;
}

void ikf_read_block(FILE* stream, const int64_t& block, IkArray<int16_t> destination, const char& mode,
                    int32_t& status) {
  ikf_read_words(stream, block, IKF_BLOCK_WORDS, destination, mode, status);
}

void ikf_write_block(FILE* stream, const int64_t& block, IkArray<const int16_t> source, const char& mode,
                     int32_t& status) {
  if (source.size() < IKF_BLOCK_WORDS) {
    status = IKF_CANNOT_ACCESS;
    return;
  }
  status = writeWords(stream, block, IKF_BLOCK_WORDS, source.data(), swappedMode(mode)) ? IKF_OK
                                                                                         : IKF_CANNOT_ACCESS;
}

// Swaps every word in place, text included, so the caller must leave text words out of the range.
// A second call restores the words; a count of 0 or less does nothing.
void ikf_swap_words(const int32_t& count, IkArray<int16_t> words) {
  for (int32_t i = 1; i <= count; ++i) {
    const uint16_t w = uint16_t(words[i]);
    words[i] = int16_t(uint16_t(w << 8 | w >> 8));
  }
}

// The sign of count sets the direction, which matters when the arrays overlap. Moving 1, 2, 3 up
// by one word needs -3: copying from the end keeps 1, 2, 3, while a forward copy would give 1, 1,
// 1.
void copy_shorts_(IkArray<const int16_t> source, const int32_t& count, IkArray<int16_t> destination) {
  if (count > 0) {
    for (int32_t i = 1; i <= count; ++i) destination[i] = source[i];
  } else if (count < 0) {
    for (int32_t i = -count; i >= 1; --i) destination[i] = source[i];
  }
}

void ikf_today(int32_t& day, int32_t& month, int32_t& year) {
  if (!g_hooks.today(day, month, year)) {
    day = 1;
    month = 1;
    year = 1900;
  }
}

// Follows a chain of sections that each begin with their own length, and checks every step against
// the total in word 1 before the next word is read. The result is stored only on success. For a
// fresh header of 72 words: parameters at 57 with length 12, count word 59, reserved section at 69
// with length 1, directory at 70 with length 3, no entries.
bool ikf_layout(IkArray<const int16_t> h, IkfLayout& out) {
  if (h.size() < 1) return false;
  IkfLayout l;
  l.length = u16(h[1]);
  if (l.length < 2 || l.length > h.size()) return false;
  // The font header holds fixed fields up to its word 55 (the dates).
  const int64_t fontHeader = u16(h[2]);
  if (fontHeader < 55) return false;
  l.parameters = 2 + fontHeader;
  if (l.parameters > l.length) return false;
  const int64_t plen = u16(h[l.parameters]);
  // Three words are the least that hold the count word, the third of this section.
  if (plen < 3) return false;
  l.count_word = l.parameters + 2;
  const int64_t reserved = l.parameters + plen;
  if (reserved > l.length) return false;
  const int64_t rlen = u16(h[reserved]);
  if (rlen < 1) return false;
  l.directory = reserved + rlen;
  if (l.directory + 2 > l.length) return false;
  const int64_t dlen = u16(h[l.directory]);
  // The directory is three words (length and end position) plus three per entry, so length 9 means
  // two entries. It must end exactly where the header area ends, because setPosition appends
  // entries there.
  if (dlen < 3 || (dlen - 3) % 3 != 0 || l.directory + dlen - 1 != l.length) return false;
  l.entries = (dlen - 3) / 3;
  l.first_entry = l.directory + 3;
  out = l;
  return true;
}

namespace {

// The directory of a header image, for the operations of ikf_directory.
struct Directory {
  IkArray<int16_t> h;
  IkfLayout l;
  // n, end and l describe the directory as it was on entry. Adding or removing an entry does not
  // refresh them, so one object serves a single operation.
  int64_t n = 0;    // entries
  int64_t end = 0;  // the two words of the file's end position

  // An entry is three words: key, block, word. Entries count from 0, and keys are compared in
  // their loaded form.
  int32_t keyAt(int64_t e) const { return ikf_load_key(h[l.first_entry + 3 * e]); }
  int64_t posAt(int64_t e) const { return linear(h[l.first_entry + 3 * e + 1], h[l.first_entry + 3 * e + 2]); }
  void give(int64_t e, int32_t& key, int32_t& block, int32_t& word) const {
    key = keyAt(e);
    block = h[l.first_entry + 3 * e + 1];
    word = h[l.first_entry + 3 * e + 2];
  }
  // Entries are in no particular order, so this is a full scan; of duplicate keys the first
  // counts.
  int64_t findKey(int32_t k) const {
    for (int64_t e = 0; e < n; ++e)
      if (keyAt(e) == k) return e;
    return -1;
  }
  // The entry with the highest position, the first such in directory order.
  int64_t highest() const {
    int64_t best = -1;
    for (int64_t e = 0; e < n; ++e)
      if (best < 0 || posAt(e) > posAt(best)) best = e;
    return best;
  }

  // The entry of the next higher (or, `up` false, lower) key.
  int32_t neighbour(bool up, int32_t& key, int32_t& block, int32_t& word) const {
    // The given key need not be stored. With keys 5, 9, 7 the next above 5 is 7, and above 6 as
    // well. When nothing is found the key is left as it was.
    int64_t best = -1;
    for (int64_t e = 0; e < n; ++e) {
      const int32_t k = keyAt(e);
      const bool candidate = up ? k > key : k < key;
      if (candidate && (best < 0 || (up ? k < keyAt(best) : k > keyAt(best)))) best = e;
    }
    if (best < 0) return IKF_NOT_FOUND;
    give(best, key, block, word);
    return IKF_OK;
  }

  // The key's position set, a new entry added for a new key.
  int32_t setPosition(int32_t key, int32_t block, int32_t word) {
    const int64_t e = findKey(key);
    if (e >= 0) {
      h[l.first_entry + 3 * e + 1] = int16_t(block);
      h[l.first_entry + 3 * e + 2] = int16_t(word);
      return IKF_OK;
    }
    const int64_t dlen = u16(h[l.directory]);
    // Both lengths must fit an unsigned 16-bit word and the entry must fit the image. This is
    // tested before the first write, so a refusal changes nothing.
    if (l.length + 3 > 65535 || dlen + 3 > 65535 || l.length + 3 > h.size()) return IKF_NO_ROOM;
    // The entry goes into the three words directly behind the header area, which the caller must
    // have kept free of record data. The end position is not moved; that is operation 4.
    h[l.length + 1] = ikf_store_key(key);
    h[l.length + 2] = int16_t(block);
    h[l.length + 3] = int16_t(word);
    // Count, directory length and total length grow together, for instance from 0, 3 and 72 to 1,
    // 6 and 75. If the two lengths disagreed, ikf_layout would refuse the header.
    h[l.count_word] = int16_t(h[l.count_word] + 1);
    h[l.directory] = int16_t(dlen + 3);
    h[1] = int16_t(l.length + 3);
    return IKF_OK;
  }

  // The entry of the lowest position after `after`.
  int32_t nearestAfter(int64_t after, int32_t& key, int32_t& block, int32_t& word) const {
    int64_t best = -1;
    for (int64_t e = 0; e < n; ++e)
      if (posAt(e) > after && (best < 0 || posAt(e) < posAt(best))) best = e;
    if (best < 0) return IKF_NOT_FOUND;
    give(best, key, block, word);
    return IKF_OK;
  }

  int32_t remove(int32_t key) {
    const int64_t e = findKey(key);
    if (e < 0) return IKF_NOT_FOUND;
    // This has to come before the entries close up, since it reads the position of the entry being
    // removed. Removing any other record leaves the end where it is, and its words remain as a
    // gap.
    if (e == highest()) {
      // The file's tail is reused: the end moves to the word before the record.
      int32_t b, w;
      position(posAt(e) - 1, b, w);
      h[end] = int16_t(b);
      h[end + 1] = int16_t(w);
    }
    // Later entries move down by one place, and the three words freed at the end are cleared.
    for (int64_t i = l.first_entry + 3 * e; i + 3 <= l.length; ++i) h[i] = h[i + 3];
    for (int64_t i = l.length - 2; i <= l.length; ++i) h[i] = 0;
    h[l.count_word] = int16_t(h[l.count_word] - 1);
    h[l.directory] = int16_t(u16(h[l.directory]) - 3);
    h[1] = int16_t(l.length - 3);
    return IKF_OK;
  }

  // Every position and the end moved by `shift` words.
  int32_t shiftAll(int32_t shift) {
    // An empty directory reports not found, and then even the end position stays.
    if (n == 0) return IKF_NOT_FOUND;
    auto move = [&](int64_t at) {
      int32_t b, w;
      // Going through linear numbers carries across block borders: the last word of a block
      // shifted by 1 becomes word 1 of the next. A negative shift must leave every position at 1
      // or more.
      position(linear(h[at], h[at + 1]) + shift, b, w);
      h[at] = int16_t(b);
      h[at + 1] = int16_t(w);
    };
    for (int64_t e = 0; e < n; ++e) move(l.first_entry + 3 * e + 1);
    move(end);
    return IKF_OK;
  }

  // A key above every stored one and `key`.
  int32_t newKey(int32_t& key) const {
    // The incoming key is a lower bound: with keys 3 and 8 stored, 0 gives 9 and 10 gives 11. No
    // entry is made; operation 3 does that.
    int32_t top = key;
    for (int64_t e = 0; e < n; ++e) top = std::max(top, keyAt(e));
    if (top + 1 > 65534) return IKF_NO_ROOM;
    key = top + 1;
    return IKF_OK;
  }
};

}  // namespace

// The layout is checked anew on each call, so the caller may change the header between calls.
// Changes go straight into the caller's array; an unknown operation returns not found.
void ikf_directory(const int32_t& operation, int32_t& key, int32_t& block, int32_t& word, IkArray<int16_t> h,
                   const int32_t& shift, int32_t& status) {
  Directory d{h, {}};
  if (!ikf_layout(IkArray<const int16_t>(h), d.l)) {
    status = IKF_READ_ERROR;
    return;
  }
  d.n = d.l.entries;
  d.end = d.l.directory + 1;
  status = IKF_OK;
  switch (operation) {
    case 1: {
      const int64_t e = d.findKey(key);
      if (e < 0) {
        status = IKF_NOT_FOUND;
        return;
      }
      block = h[d.l.first_entry + 3 * e + 1];
      word = h[d.l.first_entry + 3 * e + 2];
      return;
    }
    case 2:
    case 10:
      status = d.neighbour(operation == 2, key, block, word);
      return;
    case 3:
      status = d.setPosition(key, block, word);
      return;
    case 4:
      h[d.end] = int16_t(block);
      h[d.end + 1] = int16_t(word);
      return;
    case 7:
      block = h[d.end];
      word = h[d.end + 1];
      return;
    case 5:
    case 9:
      // Operation 5 starts below every possible position and so finds the first record in the
      // file, whatever block and word hold. Operation 9 goes on from the given position, so the
      // two together walk the records in file order.
      status = d.nearestAfter(operation == 9 ? linear(block, word) : INT64_MIN, key, block, word);
      return;
    case 6:
      status = d.remove(key);
      return;
    case 8:
      status = d.shiftAll(shift);
      return;
    case 11:
      status = d.newKey(key);
      return;
    default:
      status = IKF_NOT_FOUND;
      return;
  }
}

// Builds a header with an empty directory that ikf_layout accepts. The array needs room for up to
// 79 words; words behind the first block are left as they are.
void ikf_new_header(IkArray<int16_t> h, std::string_view name, std::string_view kind) {
  const int64_t clear = std::min<int64_t>(h.size(), IKF_BLOCK_WORDS);
  for (int64_t i = 1; i <= clear; ++i) h[i] = 0;
  std::string k(kind.substr(0, 2));
  k.resize(2, ' ');
  std::string n(name.substr(0, 10));
  std::string full = n + "." + k;
  // Blanks are removed everywhere, also inside the name, before padding to 14 characters: "AB CD"
  // with "ik" becomes "ABCD.ik". The result fills words 4 to 10.
  full.erase(std::remove(full.begin(), full.end(), ' '), full.end());
  full.resize(14, ' ');
  setText(h, 4, full);
  // 78 blanks fill words 11 to 49 and the kind takes word 50, which completes the range 4 to 50
  // that is never byte-swapped.
  setText(h, 11, std::string(78, ' '));
  setText(h, 50, k);
  int32_t d, m, y;
  ikf_today(d, m, y);
  h[51] = h[54] = int16_t(d);
  h[52] = h[55] = int16_t(m);
  h[53] = h[56] = int16_t(y);
  static const char* const kLong[] = {"SC", "BI", "SN", "GS", "G1", "G2", "G3", "G4", "G5", "VC", "VS", "V1", "VE"};
  // The comparison ignores case, while the header keeps the kind as given. The listed kinds get a
  // parameter section of 19 words, all others 12.
  std::string upper = k;
  for (char& c : upper) c = char(std::toupper(uint8_t(c)));
  int16_t plen = 12;
  for (const char* c : kLong)
    if (upper == c) plen = 19;
  // 56 words up to the dates, the parameters, one reserved word and a directory of three: 72 or 79
  // in all.
  h[1] = int16_t(56 + plen + 1 + 3);
  h[2] = 55;
  h[57] = plen;
  h[58] = 1;
  h[57 + plen] = 1;
  h[58 + plen] = 3;
  // The end position starts as block 1, word 1024, behind the header itself, as opening a file
  // demands.
  h[59 + plen] = 1;
  h[60 + plen] = 1024;
}
