// The IK character database over the flat files: reading a record (from the
// image in memory mode, block by block in block mode) with every length
// checked against the image or the file, writing records after the end
// position with room made for new directory entries, compaction, and the
// point and scan coders of the three kinds.
#include "outline/ikchardb.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "outline/contourdir.h"
#include "outline/ikfile.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"

namespace ikdb_detail {

// Block and word both count from 1, so block 1, word 1 is linear position 1. Positions can be
// compared and added in this form, while the directory stores them as two words.
int64_t lin(int64_t block, int64_t word) { return (block - 1) * IKF_BLOCK_WORDS + word; }
bool blockMode(char mode) { return mode == 'b' || mode == 'B'; }
// Gives the block mode that replaces a memory mode, keeping the letter's case: 'S' becomes 'B',
// other letters except 'B' become 'b'.
char blockOf(char mode) { return mode == 'S' || mode == 'B' ? 'B' : 'b'; }
int64_t pairValue(int16_t hi, int16_t lo) { return int64_t(hi) * 2048 + lo; }
// The low word runs from 1 to 2048, not from 0 to 2047: 2048 splits into 0 and 2048, 2049 into 1
// and 1. Zero gives 0 and 0. pairValue reverses each of these.
void pairWrite(int64_t v, int16_t& hi, int16_t& lo) {
  const int64_t h = v >= 1 ? (v - 1) / 2048 : 0;
  hi = int16_t(h);
  lo = int16_t(v - 2048 * h);
}

// A float header word as the 16-bit record word: truncated toward zero.
int16_t toWord(float v) { return ik_saturate<int16_t>(std::trunc(double(v))); }

// The parts of a record of L words held at record[1..L].
struct Parts {
  // The four parts follow one another, and each length counts the part's own length word or words.
  // The two words holding the record's total length come on top, which is the 2 in headerWords.
  int64_t length = 0, na = 0, nb = 0, nc = 0, nd = 0;
  int64_t headerWords() const { return 2 + na + nb; }
};
// Walks the chain of lengths: word 3 holds na, word 3 + na holds nb, and nc and nd stand as pairs
// at the head of their parts. The tests must stay ahead of the reads they guard, because an index
// outside the view ends in ik_index_fault instead of a status.
bool chainParts(IkArray<const int16_t> rec, Parts& p) {
  const int64_t L = rec.size();
  // The smallest parts have 1, 1, 2 and 2 words; with the two length words that makes 8.
  if (L < 8) return false;
  p.length = pairValue(rec[1], rec[2]);
  p.na = rec[3];
  if (p.length != L || p.na < 1 || 3 + p.na > L) return false;
  p.nb = rec[3 + p.na];
  if (p.nb < 1 || 4 + p.na + p.nb > L) return false;
  const int64_t c = 3 + p.na + p.nb;
  p.nc = pairValue(rec[c], rec[c + 1]);
  if (p.nc < 2 || c + p.nc + 1 > L) return false;
  const int64_t d = c + p.nc;
  p.nd = pairValue(rec[d], rec[d + 1]);
  if (p.nd < 2) return false;
  // The parts must fill the record exactly; a gap or an overlap counts as damage.
  return 2 + p.na + p.nb + p.nc + p.nd == L;
}

bool readWordsAt(FILE* f, int64_t block, int64_t count, int16_t* out, char mode) {
  int32_t status = 0;
  ikf_read_words(f, block, int32_t(count), IkArray<int16_t>(out, count), mode, status);
  return status == 0;
}

// Finds the record at linear position p and makes it available as a view:
// in memory mode the image itself, in block mode a copy in the image right
// after the header area. Status 3 for a record that does not fit the image
// or the file, 17 when the image cannot hold it.
int32_t locateRecord(int32_t unit, char mode, IkArray<int16_t> image, const IkfLayout& l, int64_t p,
                     IkArray<int16_t>& rec) {
  // The two words after the directory's first one hold the end position, the last word in use.
  const int64_t end = lin(image[l.directory + 1], image[l.directory + 2]);
  if (!blockMode(mode)) {
    // The end position comes from the data and may lie beyond the array the caller passed, so the
    // lower of the two bounds applies.
    const int64_t limit = std::min<int64_t>(end, image.size());
    if (p < 1 || p + 1 > limit) return IKF_READ_ERROR;
    const int64_t L = pairValue(image[p], image[p + 1]);
    if (L < 8 || p + L - 1 > limit) return IKF_READ_ERROR;
    // The view aliases the image, so moving records, as ikf_compact and makeRoom do, makes it
    // stale.
    rec = IkArray<int16_t>(image.data() + (p - 1), L);
    return 0;
  }
  FILE* f = ikf_unit(unit).stream;
  if (p < 1 || !f) return IKF_READ_ERROR;
  const int64_t b = (p - 1) / IKF_BLOCK_WORDS + 1, w = (p - 1) % IKF_BLOCK_WORDS + 1;
  std::vector<int16_t> scratch(IKF_BLOCK_WORDS);
  // Reads start at the beginning of a block, so asking for w words puts the word at p into
  // scratch[w - 1].
  if (!readWordsAt(f, b, w, scratch.data(), mode)) return IKF_READ_ERROR;
  int16_t hi = scratch[size_t(w - 1)], lo;
  if (w < IKF_BLOCK_WORDS) {
    if (!readWordsAt(f, b, w + 1, scratch.data(), mode)) return IKF_READ_ERROR;
    lo = scratch[size_t(w)];
  } else {
    // The length pair straddles two blocks when p is a block's last word; the low half is then the
    // next block's first word.
    if (!readWordsAt(f, b + 1, 1, scratch.data(), mode)) return IKF_READ_ERROR;
    lo = scratch[0];
  }
  const int64_t L = pairValue(hi, lo);
  if (L < 8) return IKF_READ_ERROR;
  // The record goes behind the header area, which must stay intact because it holds the directory.
  if (l.length + L > image.size()) return IKF_NO_ROOM;
  int16_t* out = image.data() + l.length;
  // The blocks the record spans, the last one read only up to its end.
  for (int64_t at = p; at <= p + L - 1;) {
    const int64_t blk = (at - 1) / IKF_BLOCK_WORDS + 1;
    const int64_t last = std::min<int64_t>(p + L - 1, blk * IKF_BLOCK_WORDS);
    const int64_t count = last - (blk - 1) * IKF_BLOCK_WORDS;
    if (!readWordsAt(f, blk, count, scratch.data(), mode)) return IKF_READ_ERROR;
    // Index of the first wanted word within the block. With B words per block, p = B - 1 and L =
    // 10, the first pass copies 2 words from index B - 2, the second reads 8 words of block 2 and
    // copies them from index 0.
    const int64_t from = at - (blk - 1) * IKF_BLOCK_WORDS - 1;
    std::copy(scratch.begin() + from, scratch.begin() + count, out + (at - p));
    at = last + 1;
  }
  rec = IkArray<int16_t>(out, L);
  return 0;
}

int32_t readRecord(int32_t unit, char mode, IkArray<int16_t> image, const IkfLayout& l, int64_t p,
                   IkArray<float> header, IkArray<int16_t> pc, IkArray<int16_t> pd) {
  IkArray<int16_t> rec;
  if (const int32_t s = locateRecord(unit, mode, image, l, p, rec)) return s;
  Parts parts;
  if (!chainParts(IkArray<const int16_t>(rec), parts)) return IKF_READ_ERROR;
  // Sizes are checked before anything is copied, so a status here leaves the caller's three arrays
  // unchanged.
  if (parts.headerWords() > header.size() || parts.nc > pc.size() || parts.nd > pd.size()) return IKF_NO_ROOM;
  for (int64_t k = 1; k <= parts.headerWords(); ++k) header[k] = float(rec[k]);
  // Word 4 is the key, stored as a signed 16-bit word. A negative one stands for a key above
  // 32767: -32767 becomes 32768.
  if (header[4] < 0) header[4] += 65535;
  const int64_t c = parts.headerWords() + 1;
  std::copy(rec.data() + (c - 1), rec.data() + (c - 1) + parts.nc, pc.data());
  std::copy(rec.data() + (c - 1) + parts.nc, rec.data() + (c - 1) + parts.nc + parts.nd, pd.data());
  return 0;
}

// The record words a write would store, or false when the parts disagree.
bool buildRecord(IkArray<const float> header, IkArray<const int16_t> pc, IkArray<const int16_t> pd,
                 std::vector<int16_t>& out, int32_t& status) {
  // Set ahead as the status of every plain mismatch; the capacity test below replaces it with
  // IKF_NO_ROOM, and success clears it.
  status = IKF_READ_ERROR;
  if (header.size() < 4) return false;
  const int64_t na = toWord(header[3]);
  if (na < 1 || 3 + na > header.size()) return false;
  const int64_t nb = toWord(header[3 + na]);
  if (nb < 1 || 2 + na + nb > header.size()) return false;
  if (pc.size() < 2 || pd.size() < 2) return false;
  const int64_t nc = pairValue(pc[1], pc[2]), nd = pairValue(pd[1], pd[2]);
  if (nc < 2 || nd < 2) return false;
  if (nc > pc.size() || nd > pd.size()) {
    status = IKF_NO_ROOM;
    return false;
  }
  // The length claimed in header words 1 and 2 must match the sum of the parts, so the coders have
  // to update those words before a write.
  const int64_t L = int64_t(std::floor(2048.0 * double(header[1]) + double(header[2])));
  if (L != 2 + na + nb + nc + nd) return false;
  out.resize(size_t(L));
  for (int64_t k = 1; k <= 2 + na + nb; ++k) out[size_t(k - 1)] = toWord(header[k]);
  // toWord has limited a key above 32767 to 32767, so the key word is stored again in its signed
  // form. readRecord undoes this on the way back.
  if (header[4] > 32767) out[3] = ikf_store_key(int32_t(header[4]));
  std::copy(pc.data(), pc.data() + nc, out.begin() + (2 + na + nb));
  std::copy(pd.data(), pd.data() + nd, out.begin() + (2 + na + nb + nc));
  status = 0;
  return true;
}

// Decides whether ikf_char_differs passes over words 5 and 7. Word 50 of the image holds two
// letters, the first in the low byte; both must have the same case, so "Ik" does not match.
bool kindIgnoresWords5And7(IkArray<const int16_t> image) {
  if (image.size() < 50) return false;
  const uint16_t w = uint16_t(image[50]);
  const char a = char(w & 0xFF), b = char(w >> 8);
  return (a == 'i' && b == 'k') || (a == 'I' && b == 'K') || (a == 's' && b == 'c') || (a == 'S' && b == 'C');
}

// Moves every word from the lowest record to the end position towards the
// end of the file by gap words, in the image when it has room, else in the
// file block by block (after writing the image back and leaving memory
// mode). The directory and the end position follow.
int32_t makeRoom(int32_t unit, char& mode, IkArray<int16_t> image, const IkfLayout& l, int64_t low, int64_t gap) {
  const int64_t end = lin(image[l.directory + 1], image[l.directory + 2]);
  if (end < low) return IKF_READ_ERROR;
  // Shifting inside the image needs space for the old end plus the gap; otherwise the work moves
  // to the file.
  if (!blockMode(mode) && end + gap <= image.size()) {
    int16_t* d = image.data();
    // The source and target ranges overlap whenever the gap is shorter than the data, hence
    // memmove.
    std::memmove(d + (low - 1) + gap, d + (low - 1), size_t(end - low + 1) * sizeof(int16_t));
    std::fill(d + l.length, d + l.length + gap, int16_t(0));
  } else {
    if (!blockMode(mode)) {
      int32_t s = 0;
      // The file must hold the image's current state before blocks are moved in it, so the
      // write-back comes before the mode changes.
      ikf_command(3, unit, "", image, mode, s);
      if (s) return s;
      // mode is the caller's variable: after this call the caller works in block mode too, and
      // must test it again instead of relying on an earlier result.
      mode = blockOf(mode);
    }
    FILE* f = ikf_unit(unit).stream;
    if (!f) return IKF_WRITE_ERROR;
    const int64_t first = (low - 1) / IKF_BLOCK_WORDS + 1, oldLast = (end - 1) / IKF_BLOCK_WORDS + 1;
    const int64_t last = (end + gap - 1) / IKF_BLOCK_WORDS + 1;
    // prev keeps the preceding block as it was before being overwritten. One block of look-back is
    // enough only while gap does not exceed IKF_BLOCK_WORDS, which writeRecord ensures.
    std::vector<int16_t> prev(IKF_BLOCK_WORDS, 0), cur(IKF_BLOCK_WORDS), out(IKF_BLOCK_WORDS);
    for (int64_t b = first; b <= last; ++b) {
      std::fill(cur.begin(), cur.end(), int16_t(0));
      // Blocks past the old end are not read; they start as zeros and receive just the shifted
      // words.
      if (b <= oldLast && !readWordsAt(f, b, IKF_BLOCK_WORDS, cur.data(), mode)) {
        // The end block may be short on disk: read what it holds.
        const int64_t words = b == oldLast ? end - (b - 1) * IKF_BLOCK_WORDS : IKF_BLOCK_WORDS;
        std::fill(cur.begin(), cur.end(), int16_t(0));
        if (!readWordsAt(f, b, words, cur.data(), mode)) return IKF_READ_ERROR;
      }
      for (int64_t i = 0; i < IKF_BLOCK_WORDS; ++i) {
        // Each target word looks back by gap to find its source. With a gap of one full block, the
        // source is the same index in prev; with a smaller gap, the later words of the block come
        // from cur.
        const int64_t L = (b - 1) * IKF_BLOCK_WORDS + i + 1, src = L - gap;
        if (L < low)
          out[size_t(i)] = cur[size_t(i)];
        else if (src >= low && src <= end)
          out[size_t(i)] = src > (b - 1) * IKF_BLOCK_WORDS ? cur[size_t(src - (b - 1) * IKF_BLOCK_WORDS - 1)]
                                                           : prev[size_t(src - (b - 2) * IKF_BLOCK_WORDS - 1)];
        else
          out[size_t(i)] = 0;
      }
      int32_t s = 0;
      ikf_write_block(f, b, IkArray<const int16_t>(out.data(), IKF_BLOCK_WORDS), mode, s);
      if (s) return IKF_WRITE_ERROR;
      // cur still has the unshifted words that the next block needs, although the file already
      // holds the shifted ones.
      std::swap(prev, cur);
    }
    // What the image held behind the header area no longer matches the file, so it is cleared.
    std::fill(image.data() + l.length, image.data() + image.size(), int16_t(0));
  }
  int32_t key = 0, block = 0, word = 0, s = 0;
  ikf_directory(8, key, block, word, image, int32_t(gap), s);
  return 0;
}

// A record written block by block to the file from word `start` on, the
// first block's words before it read back first; the image after the header
// area then holds the record, as after a read.
int32_t writeBlocks(int32_t unit, char mode, IkArray<int16_t> image, IkfLayout& l, const std::vector<int16_t>& rec,
                    int64_t start) {
  const int64_t L = int64_t(rec.size());
  // Fetches the layout anew from the image, as the record is placed by the header length that
  // holds now.
  if (!ikf_layout(IkArray<const int16_t>(image), l)) return IKF_READ_ERROR;
  if (l.length + L > image.size()) return IKF_NO_ROOM;
  FILE* f = ikf_unit(unit).stream;
  if (!f) return IKF_WRITE_ERROR;
  std::vector<int16_t> block(IKF_BLOCK_WORDS);
  int32_t s = 0;
  for (int64_t at = start; at <= start + L - 1;) {
    const int64_t blk = (at - 1) / IKF_BLOCK_WORDS + 1, base = (blk - 1) * IKF_BLOCK_WORDS;
    // Words after the record in its last block are written as zeros. That loses nothing because
    // start lies just past the end position, so no record follows.
    std::fill(block.begin(), block.end(), int16_t(0));
    // ikf_write_block replaces a whole block, so the words in front of the record must be fetched
    // first or the preceding record would lose its tail.
    if (at == start && at - base > 1 && !readWordsAt(f, blk, at - base - 1, block.data(), mode))
      return IKF_READ_ERROR;
    const int64_t last = std::min<int64_t>(start + L - 1, base + IKF_BLOCK_WORDS);
    std::copy(rec.begin() + (at - start), rec.begin() + (last - start + 1), block.begin() + (at - base - 1));
    ikf_write_block(f, blk, IkArray<const int16_t>(block.data(), IKF_BLOCK_WORDS), mode, s);
    if (s) return IKF_WRITE_ERROR;
    at = last + 1;
  }
  // Leaves the image in the state locateRecord produces in block mode, header area first and then
  // the current record.
  std::copy(rec.begin(), rec.end(), image.data() + l.length);
  return 0;
}

// Stores the record behind the current end and then points the directory at it, so replacing a
// record does not overwrite its old words. Those stay as unused space until ikf_compact closes the
// gap. mode may change from memory to block on the way.
int32_t writeRecord(int32_t unit, char& mode, IkArray<int16_t> image, IkArray<float> header,
                    IkArray<const int16_t> pc, IkArray<const int16_t> pd) {
  std::vector<int16_t> rec;
  int32_t status = 0;
  if (!buildRecord(IkArray<const float>(header), pc, pd, rec, status)) return status;
  const int64_t L = int64_t(rec.size());
  // The key comes from header word 4 by way of the built record, not from an argument, so callers
  // must set that word first.
  const int32_t key = ikf_load_key(rec[3]);
  IkfLayout l;
  if (!ikf_layout(IkArray<const int16_t>(image), l)) return IKF_READ_ERROR;
  // A new key needs three more header words.
  int32_t k = key, b = 0, w = 0, s = 0;
  ikf_directory(1, k, b, w, image, 0, s);
  if (s == IKF_NOT_FOUND) {
    // The header area must stay below 65536 words after growing by the three words of a directory
    // entry.
    if (l.length + 3 >= 65536 || l.length + 3 > image.size()) return IKF_NO_ROOM;
    int32_t lk = 0, lb = 0, lw = 0;
    ikf_directory(5, lk, lb, lw, image, 0, s);
    // The entry needs three free words between the header area and the lowest record. Opening a
    // gap of up to a block at once spares later new keys the same move.
    if (s == 0 && lin(lb, lw) - 1 < l.length + 3) {
      int64_t gap = IKF_BLOCK_WORDS;
      // Keeps the gap within the 65536 limit. It still leaves enough room: with a header of 65532
      // words, the largest that passes the test above, the gap is 4 and the entry takes 3.
      if (!blockMode(mode)) gap = std::min<int64_t>(gap, 65536 - l.length);
      if (const int32_t r = makeRoom(unit, mode, image, l, lin(lb, lw), gap)) return r;
    }
  }
  // Takes at most three passes in memory mode: try the image as it is, try again after compaction,
  // then write the image back and go on in block mode. The end position is read in each pass
  // because compaction moves it.
  for (int attempt = 0;; ++attempt) {
    int32_t eb = 0, ew = 0;
    ikf_directory(7, k, eb, ew, image, 0, s);
    const int64_t start = lin(eb, ew) + 1;
    if (!blockMode(mode)) {
      // The write-back writes whole blocks from the image.
      const int64_t blocks = (start + L - 1 + IKF_BLOCK_WORDS - 1) / IKF_BLOCK_WORDS;
      if (blocks * IKF_BLOCK_WORDS <= image.size()) {
        std::copy(rec.begin(), rec.end(), image.data() + (start - 1));
        break;
      }
      if (attempt == 0) {
        ikf_compact(image, s);
        if (s) return s;
        continue;
      }
      ikf_command(3, unit, "", image, mode, s);
      if (s) return s;
      mode = blockOf(mode);
      continue;
    }
    if (const int32_t r = writeBlocks(unit, mode, image, l, rec, start)) return r;
    break;
  }
  int32_t eb = 0, ew = 0;
  // The end position has not moved yet, so both the record's first word and its last can still be
  // derived from it: old end + 1 and old end + L.
  ikf_directory(7, k, eb, ew, image, 0, s);
  const int64_t last = lin(eb, ew) + L;
  int32_t nb = int32_t((last - 1) / IKF_BLOCK_WORDS + 1), nw = int32_t((last - 1) % IKF_BLOCK_WORDS + 1);
  const int64_t start = lin(eb, ew) + 1;
  int32_t sb = int32_t((start - 1) / IKF_BLOCK_WORDS + 1), sw = int32_t((start - 1) % IKF_BLOCK_WORDS + 1);
  k = key;
  // The directory is changed only after the record's words are in place; a failure while writing
  // them leaves the key pointing at its old record. The end position comes last, so a refused
  // entry does not claim the space.
  ikf_directory(3, k, sb, sw, image, 0, s);
  if (s) return s;
  ikf_directory(4, k, nb, nw, image, 0, s);
  return s;
}

// The record stored under a new key above every stored one, which `key`
// then names; a status.
int32_t appendRecord(int32_t unit, int32_t& key, char& mode, IkArray<int16_t> image, IkArray<float> header,
                     IkArray<const int16_t> pc, IkArray<const int16_t> pd) {
  int32_t k = key, b = 0, w = 0, s = 0;
  ikf_directory(11, k, b, w, image, 0, s);
  if (s) return s;
  if (header.size() < 4) return IKF_NO_ROOM;
  // writeRecord takes the key from this word, so the new one has to be set before the call. It
  // stays in the header even if the write fails, while key itself changes only on success.
  header[4] = float(k);
  const int32_t status = writeRecord(unit, mode, image, header, pc, pd);
  if (status == 0) key = k;
  return status;
}

// Drops trailing blanks and NULs, so words from fixed-length buffers compare like plain strings.
std::string_view trimmed(std::string_view w) {
  while (!w.empty() && (w.back() == ' ' || w.back() == '\0')) w.remove_suffix(1);
  return w;
}

}  // namespace ikdb_detail
using namespace ikdb_detail;

// Matches by prefix and ignores the case of word: "delete" is DEL and "Append" is APP. name must
// be given in capitals, since only word is converted.
bool ikf_word_is(std::string_view word, std::string_view name) {
  word = trimmed(word);
  if (word.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::toupper(uint8_t(word[i])) != uint8_t(name[i])) return false;
  return true;
}

// Looks the key up in the directory and then reads or writes through readRecord and writeRecord. A
// word matching none of the names reads the record when the key exists and writes it otherwise.
// Writes are filed under header word 4, while the lookups use key, so callers must keep the two
// equal.
void ikf_char_command(std::string_view word, const int32_t& unit, int32_t& key, char& mode, IkArray<int16_t> image,
                      IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d, int32_t& status) {
  IkfLayout l;
  if (!ikf_layout(IkArray<const int16_t>(image), l)) {
    status = IKF_READ_ERROR;
    return;
  }
  int32_t k = key, b = 0, w = 0, s = 0;
  // key is changed only after a successful read, so a failed step leaves the caller's position
  // where it was.
  auto readAt = [&](int32_t found) {
    status = readRecord(unit, mode, image, l, lin(b, w), header, part_c, part_d);
    if (status == 0) key = found;
  };
  const IkArray<const int16_t> pc(part_c), pd(part_d);
  if (ikf_word_is(word, "READ")) {
    ikf_directory(1, k, b, w, image, 0, s);
    if (s) {
      status = s;
      return;
    }
    return readAt(key);
  }
  if (ikf_word_is(word, "NEXT") || ikf_word_is(word, "PREV")) {
    const bool next = ikf_word_is(word, "NEXT");
    // A key of -1 starts from the outside: NEXT searches upward from -1, PREV downward from 65535.
    if (key == -1) k = next ? -1 : 65535;
    ikf_directory(next ? 2 : 10, k, b, w, image, 0, s);
    if (s) {
      status = s;
      return;
    }
    return readAt(k);
  }
  if (ikf_word_is(word, "DEL")) {
    ikf_directory(6, k, b, w, image, 0, s);
    status = s;
    return;
  }
  if (ikf_word_is(word, "WRITE")) {
    int32_t differs = 1;
    // Any result but 0 leads to a write, including the one for a key that is not stored, so WRITE
    // also creates records.
    ikf_char_differs(key, unit, mode, image, IkArray<const float>(header), pc, pd, differs);
    // The comparison may have read the stored record into the image.
    if (differs == 0) {
      status = 0;
      return;
    }
    status = writeRecord(unit, mode, image, header, pc, pd);
    return;
  }
  // Writes without comparing first, so even an equal record is stored again behind the end.
  if (ikf_word_is(word, "OVER")) {
    status = writeRecord(unit, mode, image, header, pc, pd);
    return;
  }
  if (ikf_word_is(word, "NEW")) {
    ikf_directory(1, k, b, w, image, 0, s);
    if (s == 0) {
      status = IKF_KEY_EXISTS;
      return;
    }
    status = writeRecord(unit, mode, image, header, pc, pd);
    return;
  }
  if (ikf_word_is(word, "APP")) {
    status = appendRecord(unit, key, mode, image, header, pc, pd);
    return;
  }
  ikf_directory(1, k, b, w, image, 0, s);
  if (s == 0) return readAt(key);
  status = writeRecord(unit, mode, image, header, pc, pd);
}

// The result is 0 for equal, 1 for different, and otherwise the status that stopped the
// comparison. In block mode the stored record is read into the image behind the header area,
// replacing what was there.
void ikf_char_differs(const int32_t& key, const int32_t& unit, const char& mode, IkArray<int16_t> image,
                      IkArray<const float> header, IkArray<const int16_t> part_c, IkArray<const int16_t> part_d,
                      int32_t& result) {
  IkfLayout l;
  if (!ikf_layout(IkArray<const int16_t>(image), l)) {
    result = IKF_READ_ERROR;
    return;
  }
  int32_t k = key, b = 0, w = 0, s = 0;
  ikf_directory(1, k, b, w, image, 0, s);
  if (s) {
    result = s;
    return;
  }
  // In block mode the key's own record is read (not whatever the image
  // held last), so that an equal record of another key never hides a change.
  IkArray<int16_t> rec;
  if (const int32_t r = locateRecord(unit, mode, image, l, lin(b, w), rec)) {
    result = r;
    return;
  }
  Parts parts;
  if (!chainParts(IkArray<const int16_t>(rec), parts)) {
    result = IKF_READ_ERROR;
    return;
  }
  std::vector<int16_t> given;
  int32_t st = 0;
  // Parts that do not form a consistent record, or form one of another length, count as different,
  // so the caller goes on to the write and gets the actual status there.
  if (!buildRecord(header, part_c, part_d, given, st) || int64_t(given.size()) != parts.length) {
    result = 1;
    return;
  }
  const bool skip = kindIgnoresWords5And7(IkArray<const int16_t>(image));
  for (int64_t i = 1; i <= parts.length; ++i) {
    // Words 5 and 7 may differ without the record counting as changed, for the kinds picked by
    // kindIgnoresWords5And7.
    if (skip && (i == 5 || i == 7)) continue;
    if (rec[i] != given[size_t(i - 1)]) {
      result = 1;
      return;
    }
  }
  result = 0;
}

// Moves the records the directory names down against the header area and drops the space between
// them. It works on the image alone, so it needs the records in memory.
void ikf_compact(IkArray<int16_t> image, int32_t& status) {
  IkfLayout l;
  if (!ikf_layout(IkArray<const int16_t>(image), l)) {
    status = IKF_READ_ERROR;
    return;
  }
  const int64_t end = lin(image[l.directory + 1], image[l.directory + 2]);
  struct Entry {
    int16_t key, block, word;
    int64_t pos, length;
  };
  std::vector<Entry> entries(size_t(l.entries));
  for (int64_t e = 0; e < l.entries; ++e) {
    const int64_t at = l.first_entry + 3 * e;
    Entry& x = entries[size_t(e)];
    x.key = image[at];
    x.block = image[at + 1];
    x.word = image[at + 2];
    x.pos = lin(x.block, x.word);
    const int64_t limit = std::min<int64_t>(end, image.size());
    // Every entry is checked before the first word moves, so an error leaves the image as it was.
    if (x.pos <= l.length || x.pos + 1 > limit) {
      status = IKF_READ_ERROR;
      return;
    }
    x.length = pairValue(image[x.pos], image[x.pos + 1]);
    if (x.length < 2 || x.pos + x.length - 1 > limit) {
      status = IKF_READ_ERROR;
      return;
    }
  }
  // Keys are unique: any sort by the stored key gives the same order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Records are moved in order of position, lowest first. Since they only move down, a record does
  // not land on one still waiting to be moved.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].pos < entries[b].pos; });
  // Leaves three words free behind the header area, the room writeRecord wants for the next new
  // directory entry. With a header of 100 words and records at 150 (20 words) and 200 (10 words),
  // they end up at 104 to 123 and 124 to 133, and the end becomes 133.
  int64_t target = l.length + 4;
  if (!order.empty()) {
    const int64_t lowest = entries[order[0]].pos;
    std::fill(image.data() + l.length, image.data() + (lowest - 1), int16_t(0));
  }
  for (size_t i : order) {
    Entry& x = entries[i];
    // A record already at or below the target stays put, as when the first one starts within the
    // three spare words.
    if (x.pos > target) {
      std::memmove(image.data() + (target - 1), image.data() + (x.pos - 1), size_t(x.length) * sizeof(int16_t));
      x.pos = target;
      x.block = int16_t((target - 1) / IKF_BLOCK_WORDS + 1);
      x.word = int16_t((target - 1) % IKF_BLOCK_WORDS + 1);
    }
    target = std::max(target, x.pos + x.length);
  }
  // Entries are written back in key order, while the moves followed positions; the two orders are
  // independent.
  for (size_t e = 0; e < entries.size(); ++e) {
    const int64_t at = l.first_entry + 3 * int64_t(e);
    image[at] = entries[e].key;
    image[at + 1] = entries[e].block;
    image[at + 2] = entries[e].word;
  }
  // Without entries there is no last record to derive an end from, so the stored end position
  // stays.
  if (!order.empty()) {
    const int64_t last = target - 1;
    image[l.directory + 1] = int16_t((last - 1) / IKF_BLOCK_WORDS + 1);
    image[l.directory + 2] = int16_t((last - 1) % IKF_BLOCK_WORDS + 1);
  }
  status = 0;
}

// ---- point coders --------------------------------------------------------------------------

namespace ikdb_detail {

enum class Kind { IK, RO, SB, BE };

// WRITE and NEW pack for each kind, APP and CHECK for IK alone. With other words pointCode
// unpacks, so this choice decides which buffers are input and which are output.
bool packs(Kind kind, std::string_view word) {
  if (ikf_word_is(word, "WRITE") || ikf_word_is(word, "NEW")) return true;
  return kind == Kind::IK && (ikf_word_is(word, "APP") || ikf_word_is(word, "CHECK"));
}

int64_t roundWord(double v) { return int64_t(ik_round(v)); }

// The header's bounds for packing: a BE outline's bounds measured, any other
// moved to a left edge of 0; then all of them scaled into words. The
// outline's left edge comes back in `xMin`, the scale is the return.
double packBounds(Kind kind, IkArray<float> h, int64_t na, IkArray<int16_t> labels, IkArray<float> x,
                  IkArray<float> y, int64_t n, float& xMin) {
  // Stays 0 except for BE, as the other kinds have their x values moved to the left edge in place
  // and need no later subtraction.
  xMin = 0;
  if (kind == Kind::BE) {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    coord_minmax_(IkArray<const int16_t>(labels), IkArray<const float>(x), int(n), x0, x1);
    coord_minmax_(IkArray<const int16_t>(labels), IkArray<const float>(y), int(n), y0, y1);
    xMin = x0;
    // Words na + 10 to na + 13 hold the left, right, lower and upper bounds.
    h[na + 10] = 0;
    h[na + 11] = float(ik_round(double(x1) - x0));
    h[na + 12] = float(ik_round(y0));
    h[na + 13] = float(ik_round(y1));
  } else {
    const float shift = h[na + 10];
    // This changes the caller's x array, and packing does not move it back.
    for (int64_t i = 1; i <= n; ++i) x[i] -= shift;
    h[na + 11] -= shift;
    h[na + 10] = 0;
  }
  // Starting from 32767 keeps the scale at 1 when everything fits. The extents get 1 added because
  // point words count from 1.
  double m = 32767;
  for (int64_t k = na + 6; k <= na + 13; ++k) m = std::max(m, std::fabs(double(h[k])));
  m = std::max({m, double(h[na + 11]) - h[na + 10] + 1, double(h[na + 13]) - h[na + 12] + 1});
  // The smallest whole divisor this formula allows: a largest value of 40000 gives 1 + 1 = 2 and a
  // stored 20000, while 65534 gives 3.
  const double scale = m > 32767 ? std::floor(m / 32767) + 1 : 1;
  for (int64_t k = na + 6; k <= na + 13; ++k) h[k] = float(ik_round(double(h[k]) / scale));
  h[na + 14] = float(scale);
  return scale;
}

// The contour table of a packed outline: a fixed one for SB, one entry per
// contour for BE, the IK table otherwise. `contours` gets the BE count;
// the return is a status.
int32_t packContourTable(Kind kind, IkArray<int16_t> pc, IkArray<int16_t> labels, IkArray<float> x,
                         IkArray<float> y, int64_t n, int& contours) {
  if (kind == Kind::SB) {
    if (pc.size() < 2) return IKF_NO_ROOM;
    // Just the two length words, saying 2: a table without entries.
    pc[1] = 0;
    pc[2] = 2;
    return 0;
  }
  if (kind != Kind::BE) {
    int st = 0;
    fkhik_(IkArray<const int16_t>(labels), IkArray<const float>(x), IkArray<const float>(y), int(n), pc,
           int(pc.size()), st);
    return st;
  }
  int32_t count = 0;
  for (int64_t i = 1; i <= n; ++i) count += labels[i] == KXB_START;
  int32_t st = 0;
  if (count == 0) {
    ikf_be_contour_entry(0, 0, 0, 0, pc, st);
  } else {
    int32_t number = 0;
    int64_t first = 1;
    for (int64_t i = 1; i <= n && st == 0; ++i) {
      if (labels[i] == KXB_START) first = i;
      const bool lastOfContour = i == n || labels[i + 1] == KXB_START;
      // Points ahead of the first start label belong to no contour and are skipped: first is then
      // still 1, and its label is not KXB_START.
      if (labels[first] == KXB_START && lastOfContour) {
        ++number;
        // 2 * first + 1 is the index of the contour's first point in the point part, the same
        // place packPointWords writes to: point 1 begins at word 3.
        ikf_be_contour_entry(count, number, int32_t(2 * first + 1), int32_t(i - first + 1), pc, st);
      }
    }
  }
  if (st == 0) contours = count;
  return st;
}

// The point words after the two length words: scaled coordinates from 1, a
// negative word marking a point on the outline in that direction.
void packPointWords(Kind kind, IkArray<int16_t> pd, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                    int64_t n, float xMin, double scale, double yStored) {
  for (int64_t i = 1; i <= n; ++i) {
    const int16_t lab = labels[i];
    int64_t xw, yw;
    // A negative label marks a pair that carries a plain value in y. An x word of 0 identifies it,
    // which ordinary points avoid by counting from 1.
    if (kind == Kind::RO && lab < 0) {
      xw = 0;
      yw = roundWord(y[i]);
    } else {
      // Counting from 1 keeps the words away from 0, where a sign could not be stored.
      xw = roundWord((double(x[i]) - xMin) / scale + 1);
      // yStored is the scaled lower bound. With a bound of -200, scale 1 and y = -150 the word is
      // -150 + 1 + 200 = 51; unpacking gives 51 - 200 - 1 = -150.
      yw = roundWord(double(y[i]) / scale + 1 - yStored);
      // The signs encode the label: x negative is a start, y negative is soft, both negative an
      // anchor, both positive a control point.
      bool nx = lab == KXB_START || lab == KXB_ANCHOR, ny = lab == KXB_ANCHOR || lab == KXB_SOFT;
      // In a BE outline a soft point that does not follow a control point gets both signs, so it
      // reads back as an anchor.
      if (kind == Kind::BE && lab == KXB_SOFT && (i == 1 || labels[i - 1] != KXB_CONTROL)) nx = ny = true;
      if (nx) xw = -xw;
      if (ny) yw = -yw;
    }
    pd[1 + 2 * i] = ik_saturate<int16_t>(double(xw));
    pd[2 + 2 * i] = ik_saturate<int16_t>(double(yw));
  }
}

void packPoints(Kind kind, IkArray<int16_t> pd, IkArray<float> h, IkArray<int16_t> pc, IkArray<int16_t> labels,
                IkArray<float> x, IkArray<float> y, int32_t& status) {
  const int64_t na = int64_t(h.size() >= 3 ? h[3] : 0);
  if (na < 1 || na + 14 > h.size()) {
    status = IKF_NO_ROOM;
    return;
  }
  const int64_t n = int64_t(h[na + 5]);
  if (n < 0 || n > labels.size() || n > x.size() || n > y.size()) {
    status = IKF_NO_ROOM;
    return;
  }
  float xMin = 0;
  // Alters the header's bounds and, except for BE, the x array. An error further down returns with
  // these changes made.
  const double scale = packBounds(kind, h, na, labels, x, y, n, xMin);

  int contours = 0;
  if (const int32_t st = packContourTable(kind, pc, labels, x, y, n, contours)) {
    status = st;
    return;
  }
  const int64_t nc = pairValue(pc[1], pc[2]);
  // A table of nc words holds two length words and six words per contour: 14 words mean 2
  // contours.
  if (kind != Kind::BE) contours = int((nc - 2) / 6);
  const int64_t nd = 2 * n + 2;
  if (nd > pd.size()) {
    status = IKF_NO_ROOM;
    return;
  }
  const int64_t nb = int64_t(h[3 + na]);
  int16_t hi, lo;
  // Adds the two length words to the four parts, giving the total that buildRecord and chainParts
  // check.
  pairWrite(nb + na + nc + nd + 2, hi, lo);
  h[1] = hi;
  h[2] = lo;
  pairWrite(nd, hi, lo);
  pd[1] = hi;
  pd[2] = lo;
  packPointWords(kind, pd, labels, x, y, n, xMin, scale, h[na + 12]);
  // A count above 32767 does not fit a record word, so the negated contour count takes its place.
  // unpackPoints gets the number of points from the contour table instead.
  h[na + 5] = n > 32767 ? -float(contours) : float(n);
  status = 0;
}

// The point words read back: the label from the two signs, coordinates
// scaled from 1 (an RO outline's word pair with x 0 a value of its own).
void unpackPointWords(Kind kind, IkArray<int16_t> pd, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                      int64_t n, double scale, double xStored, double yStored) {
  for (int64_t i = 1; i <= n; ++i) {
    const int32_t xw = pd[1 + 2 * i], yw = pd[2 + 2 * i];
    if (kind == Kind::RO && xw == 0) {
      labels[i] = -1;
      x[i] = 0;
      y[i] = float(yw);
      continue;
    }
    labels[i] = xw < 0 ? (yw < 0 ? KXB_ANCHOR : KXB_START) : (yw < 0 ? KXB_SOFT : KXB_CONTROL);
    const double sub = kind == Kind::BE ? xStored : 0;
    x[i] = float((std::abs(xw) - sub - 1) * scale);
    y[i] = float((std::abs(yw) + yStored - 1) * scale);
  }
}

void unpackPoints(Kind kind, IkArray<int16_t> pd, IkArray<float> h, IkArray<int16_t> pc, IkArray<int16_t> labels,
                  IkArray<float> x, IkArray<float> y, int32_t& status) {
  const int64_t na = int64_t(h.size() >= 3 ? h[3] : 0);
  if (na < 1 || na + 14 > h.size() || pc.size() < 2 || pd.size() < 2) {
    status = IKF_NO_ROOM;
    return;
  }
  // Taken before the loop below multiplies the bounds, because the point words are relative to the
  // bounds in their stored, scaled form.
  const double scale = h[na + 14], yStored = h[na + 12], xStored = h[na + 10];
  int64_t n = 0;
  if (kind == Kind::SB) {
    // An SB outline has an empty contour table, so the header is its only source for the count.
    n = int64_t(h[na + 5]);
    if (n < 0) {
      status = IKF_READ_ERROR;
      return;
    }
  } else {
    const int64_t nc = pairValue(pc[1], pc[2]);
    if (nc < 2 || nc > pc.size()) {
      status = IKF_READ_ERROR;
      return;
    }
    // Word 8 is the sixth word of the first entry, its point count. Read as unsigned, it covers
    // contours of up to 65535 points.
    for (int64_t e = 0; e < (nc - 2) / 6; ++e) n += uint16_t(pc[8 + 6 * e]);
  }
  if (n > labels.size() || n > x.size() || n > y.size()) {
    status = IKF_NO_ROOM;
    return;
  }
  const int64_t nd = pairValue(pd[1], pd[2]);
  // The point part may be longer than the points need, but not shorter.
  if (nd < 2 + 2 * n || nd > pd.size()) {
    status = IKF_READ_ERROR;
    return;
  }
  for (int64_t k = na + 6; k <= na + 13; ++k) h[k] = float(double(h[k]) * scale);
  h[na + 5] = float(n);
  unpackPointWords(kind, pd, labels, x, y, n, scale, xStored, yStored);
  // The bounds are back in full units, so the scale is set to 1 to agree with them.
  h[na + 14] = 1;
  status = 0;
}

void pointCode(Kind kind, std::string_view word, IkArray<int16_t> pd, IkArray<float> h, IkArray<int16_t> pc,
               IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status) {
  if (packs(kind, word))
    packPoints(kind, pd, h, pc, labels, x, y, status);
  else
    unpackPoints(kind, pd, h, pc, labels, x, y, status);
}

// The words that need nothing packed beforehand; the adapters use this to go straight to the
// record command.
bool isReadWord(std::string_view w) {
  return ikf_word_is(w, "READ") || ikf_word_is(w, "NEXT") || ikf_word_is(w, "PREV") || ikf_word_is(w, "DEL");
}

}  // namespace ikdb_detail
using namespace ikdb_detail;

void ikf_be_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status) {
  pointCode(Kind::BE, word, part_d, header, part_c, labels, x, y, status);
}
void ikf_ik_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status) {
  pointCode(Kind::IK, word, part_d, header, part_c, labels, x, y, status);
}
void ikf_ro_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status) {
  pointCode(Kind::RO, word, part_d, header, part_c, labels, x, y, status);
}
void ikf_sb_code(std::string_view word, IkArray<int16_t> part_d, IkArray<float> header, IkArray<int16_t> part_c,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status) {
  pointCode(Kind::SB, word, part_d, header, part_c, labels, x, y, status);
}

// Sets the table length for count contours and fills the entry of one of them. A number outside 1
// to count sets the length alone, which is how an empty table is made. Words 3 and 4 of an entry
// are left as they were.
void ikf_be_contour_entry(const int32_t& count, const int32_t& number, const int32_t& first_word,
                          const int32_t& points, IkArray<int16_t> part_c, int32_t& status) {
  // -1 when even the length words do not fit, so that a count of 0 is refused as well.
  const int64_t room = part_c.size() >= 2 ? (part_c.size() - 2) / 6 : -1;
  if (room < count || count < 0) {
    status = IKF_NO_ROOM;
    return;
  }
  status = 0;
  int16_t hi, lo;
  pairWrite(6 * int64_t(count) + 2, hi, lo);
  part_c[1] = hi;
  part_c[2] = lo;
  if (count == 0 || number < 1 || number > count) return;
  const int64_t e = 3 + 6 * int64_t(number - 1);
  pairWrite(first_word, hi, lo);
  part_c[e] = hi;
  part_c[e + 1] = lo;
  part_c[e + 4] = 0;
  part_c[e + 5] = int16_t(points);
}

// ---- scan data -----------------------------------------------------------------------------

namespace ikdb_detail {

// One byte below 128, otherwise two, the first with its top bit set: 300 becomes 130 and 44, read
// back as 2 * 128 + 44. Two bytes reach 127 * 128 + 127 = 16383, so callers must refuse anything
// larger.
void putValue(std::vector<uint8_t>& bytes, int64_t v) {
  if (v < 128) {
    bytes.push_back(uint8_t(v));
  } else {
    bytes.push_back(uint8_t(128 + v / 128));
    bytes.push_back(uint8_t(v % 128));
  }
}

}  // namespace ikdb_detail
using namespace ikdb_detail;

namespace {

// Each line of the scan values as its values, read up to its end mark:
// IKF_NEEDS_SCALE when a line is not a rising list of pairs the code holds.
int32_t readScanRows(IkArray<int16_t> values, IkArray<int32_t> lines, int64_t count,
                     std::vector<std::vector<int16_t>>& rows) {
  rows.assign(static_cast<size_t>(count), {});
  for (int64_t i = 1; i <= count; ++i) {
    int64_t at = lines[2 + i];
    if (at < 1) return IKF_NEEDS_SCALE;
    auto& row = rows[size_t(i - 1)];
    for (; at <= values.size() && values[at] != IKF_SCAN_LINE_END; ++at) row.push_back(values[at]);
    if (at > values.size() || row.size() % 2 != 0) return IKF_NEEDS_SCALE;
    // A difference of 0 would read as the end of a line, so the values must rise strictly and the
    // first must exceed 1, from which the differences start.
    for (size_t j = 0; j < row.size(); ++j)
      if ((j == 0 && row[0] <= 1) || (j > 0 && row[j] <= row[j - 1]) || row[j] - (j ? row[j - 1] : 1) > 16383)
        return IKF_NEEDS_SCALE;
  }
  return 0;
}

// The rows as the byte stream: differences, a repeat count for equal lines
// that follow (when folding), a 0 after each line.
int32_t encodeScanRows(const std::vector<std::vector<int16_t>>& rows, bool fold, std::vector<uint8_t>& bytes) {
  // Tracks whether the stream ends in a single empty line, which consists of one 0 byte and
  // nothing else.
  bool lastLoneEmpty = false;
  for (size_t i = 0; i < rows.size();) {
    const auto& row = rows[i];
    size_t same = 0;
    if (fold)
      while (i + 1 + same < rows.size() && rows[i + 1 + same] == row) ++same;
    for (size_t j = 0; j < row.size(); ++j) putValue(bytes, row[j] - (j ? row[j - 1] : 1));
    if (same > 16383) return IKF_NEEDS_SCALE;
    if (same > 0) putValue(bytes, int64_t(same));
    bytes.push_back(0);
    lastLoneEmpty = row.empty() && same == 0;
    i += 1 + same;
  }
  // A lone empty last line whose 0 fills the last word's low half could
  // not be told from the padding of an odd stream.
  if (lastLoneEmpty && bytes.size() % 2 == 0) return IKF_NEEDS_SCALE;
  return 0;
}

// WRITE, NEW, WWRF, APP: the scan values packed into pd, the header's
// length words updated.
int32_t packScanCode(bool fold, IkArray<int16_t> pd, IkArray<float> h, IkArray<int16_t> pc, IkArray<int16_t> values,
                     IkArray<int32_t> lines, int64_t na) {
  for (int64_t k = na + 6; k <= na + 13; ++k)
    if (std::fabs(h[k]) > 32767) return IKF_NEEDS_SCALE;
  const int64_t count = lines[2];
  if (count < 0 || count > lines.size() - 2) return IKF_NO_ROOM;
  std::vector<std::vector<int16_t>> rows;
  int32_t st = readScanRows(values, lines, count, rows);
  if (st != 0) return st;
  std::vector<uint8_t> bytes;
  st = encodeScanRows(rows, fold, bytes);
  if (st != 0) return st;
  const int64_t nd = 2 + int64_t(bytes.size() + 1) / 2;
  // The last check that can fail; pd, pc and the header are not written before it.
  if (nd > pd.size()) return IKF_NO_ROOM;
  // An odd stream gets one 0 byte to fill its last word, which goes into the low half.
  bytes.resize(size_t(2 * (nd - 2)), 0);
  for (int64_t k = 0; k < nd - 2; ++k)
    pd[3 + k] = int16_t(uint16_t(bytes[size_t(2 * k)]) << 8 | bytes[size_t(2 * k + 1)]);
  int16_t hi, lo;
  pairWrite(nd, hi, lo);
  pd[1] = hi;
  pd[2] = lo;
  pc[1] = 0;
  pc[2] = 2;
  const int64_t nb = int64_t(h[3 + na]);
  // The total is made of na, nb, nd, the two words of the empty contour part and the two length
  // words.
  pairWrite(nb + na + 2 + nd + 2, hi, lo);
  h[1] = hi;
  h[2] = lo;
  return 0;
}

// Reading: the packed stream of pd back to scan values and line starts.
int32_t unpackScanCode(IkArray<int16_t> pd, IkArray<float> h, IkArray<int16_t> values, IkArray<int32_t> lines,
                       int64_t na) {
  // Scaled bounds are not handled here, so the data is refused before any output is written.
  if (h[na + 14] > 1) return IKF_NEEDS_SCALE;
  const int64_t nd = pairValue(pd[1], pd[2]);
  if (nd < 2 || nd > pd.size()) return IKF_READ_ERROR;
  const int64_t nbytes = 2 * (nd - 2);
  auto byteAt = [&](int64_t i) {
    const uint16_t w = uint16_t(pd[3 + i / 2]);
    return i % 2 == 0 ? uint8_t(w >> 8) : uint8_t(w & 0xFF);
  };
  // used counts the scan values written so far and lineCount the lines. The line starts go into
  // lines from element 3 on, and elements 1 and 2 get the two totals at the end.
  int64_t used = 0, lineCount = 0;
  std::vector<int64_t> pending;
  auto emitLine = [&](const std::vector<int64_t>& diffs) -> bool {
    if (lineCount + 3 > lines.size()) return false;
    int64_t v = 1;
    // A line needs space for its values and for the end mark.
    if (used + int64_t(diffs.size()) + 1 > values.size()) return false;
    lines[3 + lineCount] = int32_t(used + 1);
    ++lineCount;
    for (int64_t d : diffs) {
      v += d;
      values[++used] = int16_t(v);
    }
    values[++used] = IKF_SCAN_LINE_END;
    return true;
  };
  for (int64_t i = 0; i < nbytes;) {
    // nbytes is even, so the last byte is a low half, the one place where padding can stand.
    const bool lastLow = i == nbytes - 1;
    int64_t v = byteAt(i++);
    if (v >= 128) {
      if (i >= nbytes) return IKF_READ_ERROR;
      // The second byte may itself be 0, as in 130, 0 for 256. Taking it here keeps it from being
      // read as a line end.
      v = (v - 128) * 128 + byteAt(i++);
    }
    if (v != 0) {
      pending.push_back(v);
      continue;
    }
    if (pending.empty() && lastLow) break;  // the padding of an odd stream
    int64_t repeat = 0;
    // An odd number of values means that the last is a repeat count. The line is then written
    // repeat + 1 times, itself and its copies.
    if (pending.size() % 2 == 1) {
      repeat = pending.back();
      pending.pop_back();
    }
    for (int64_t r = 0; r <= repeat; ++r)
      if (!emitLine(pending)) return IKF_NO_ROOM;
    pending.clear();
  }
  // Values without a closing 0 mean a stream that was cut off.
  if (!pending.empty()) return IKF_READ_ERROR;
  lines[1] = int32_t(used);
  lines[2] = int32_t(lineCount);
  return 0;
}

}  // namespace

void ikf_sc_code(std::string_view word, IkArray<int16_t> pd, IkArray<float> h, IkArray<int16_t> pc,
                 IkArray<int16_t> values, IkArray<int32_t> lines, int32_t& status) {
  const int64_t na = int64_t(h.size() >= 3 ? h[3] : 0);
  if (na < 1 || na + 14 > h.size() || pc.size() < 2 || pd.size() < 2 || lines.size() < 2) {
    status = IKF_NO_ROOM;
    return;
  }
  const bool pack = ikf_word_is(word, "WRITE") || ikf_word_is(word, "NEW") || ikf_word_is(word, "WWRF") ||
                    ikf_word_is(word, "APP");
  // WWRF packs like WRITE but without folding, so equal lines following each other are written out
  // in full.
  if (pack)
    status = packScanCode(!ikf_word_is(word, "WWRF"), pd, h, pc, values, lines, na);
  else
    status = unpackScanCode(pd, h, values, lines, na);
}

// ---- adapters ------------------------------------------------------------------------------

void ikf_be_char(std::string_view word, const int32_t& unit, int32_t& key, char& mode, IkArray<int16_t> image,
                 IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d, IkArray<int16_t> labels,
                 IkArray<float> x, IkArray<float> y, int32_t& status) {
  // Packing comes first because the record command stores what is in the parts. After WRITE and
  // NEW nothing is unpacked, so the caller's header stays in its packed form.
  if (!isReadWord(word)) {
    ikf_be_code(word, part_d, header, part_c, labels, x, y, status);
    if (status) return;
  }
  ikf_char_command(word, unit, key, mode, image, header, part_c, part_d, status);
  if (status == 0 && !ikf_word_is(word, "WRITE") && !ikf_word_is(word, "NEW") && !ikf_word_is(word, "DEL"))
    ikf_be_code(word, part_d, header, part_c, labels, x, y, status);
}

void ikf_ik_char(std::string_view word, const int32_t& unit, int32_t& key, std::string_view code, char& mode,
                 IkArray<int16_t> image, IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d,
                 IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int32_t& status) {
  using Coder = void (*)(std::string_view, IkArray<int16_t>, IkArray<float>, IkArray<int16_t>, IkArray<int16_t>,
                         IkArray<float>, IkArray<float>, int32_t&);
  // Stays null for any other code, and the parts then pass between the caller and the record
  // unconverted.
  Coder coder = nullptr;
  // ikf_word_is accepts longer words with the same beginning, so the trimmed length is tested as
  // well: "IKX" selects no coder.
  if (ikf_word_is(code, "IK") && trimmed(code).size() == 2) coder = ikf_ik_code;
  if (ikf_word_is(code, "RO") && trimmed(code).size() == 2) coder = ikf_ro_code;
  if (ikf_word_is(code, "SB") && trimmed(code).size() == 2) coder = ikf_sb_code;
  if (coder && !isReadWord(word)) {
    coder(word, part_d, header, part_c, labels, x, y, status);
    if (status) return;
  }
  ikf_char_command(word, unit, key, mode, image, header, part_c, part_d, status);
  if (coder && status == 0 && !ikf_word_is(word, "WRITE") && !ikf_word_is(word, "NEW") &&
      !ikf_word_is(word, "DEL") && !ikf_word_is(word, "APP"))
    coder(word, part_d, header, part_c, labels, x, y, status);
}

void ikf_sc_char(std::string_view word, const int32_t& unit, int32_t& key, char& mode, IkArray<int16_t> image,
                 IkArray<float> header, IkArray<int16_t> part_c, IkArray<int16_t> part_d, IkArray<int16_t> values,
                 IkArray<int32_t> lines, int32_t& status) {
  if (!isReadWord(word)) {
    ikf_sc_code(word, part_d, header, part_c, values, lines, status);
    if (status) return;
  }
  // ikf_char_command does not know WWRF and would treat it as its default, reading the record if
  // the key exists. It is therefore passed on as a write once the data is packed.
  const std::string_view command = ikf_word_is(word, "WWRF") ? std::string_view("write") : word;
  ikf_char_command(command, unit, key, mode, image, header, part_c, part_d, status);
  if (status == 0 && !ikf_word_is(command, "WRITE") && !ikf_word_is(command, "NEW") &&
      !ikf_word_is(command, "DEL") && !ikf_word_is(command, "APP"))
    ikf_sc_code(command, part_d, header, part_c, values, lines, status);
}
