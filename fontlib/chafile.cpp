// Character layout file reader, lookups, counts and text dump.
#include "fontlib/chafile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "fontlib/basics.h"

namespace {

// Key names by key code 1..68; code 69 is "UNKNOWN".
const char* const kKeyNames[] = {
    nullptr,      "VYRNum",     "VYRComp",     "PSNum",       "PSName",     "QDNum",      "ANNum",
    "HPNum",      "IFNum",      "CGNum",       "ISONum",      "UNINum",     "CharClass",  "StatClass",
    "KernClass",  "JISNum",     "JEFNum",      "KUTENNum",    "KenjiBangoNum", "GlyInd", "GBNum",
    "SJISNum",    "PixSizeX",   "PixSizeY",    "GridX",       "GridY",      "YMin",       "YMax",
    "LSB",        "RSB",        "MSGB",        "MSB5",        "MacGB",      "MacB5",      "VYRVNum",
    "PCSJNum",    "CID",        "CIDFontNum",  "TTFontNum",   "KJNum",      "KJISNum",    "DKUTENNum",
    "UNINumUp",   "ANNumLat1",  "QDNumLat1",   "ANNumLat2",   "QDNumLat2",  "ANNumGr",    "QDNumGr",
    "ANNumTu",    "QDNumTu",    "ANNumCy",     "QDNumCy",     "ANNumHe",    "QDNumHe",    "ANNumBa",
    "QDNumRo",    "ANNumSym",   "QDNumSym",    "ANNumKazahk", "QDNumKazahk", "ANNumUzbek", "QDNumUzbek",
    "GlyIndMAC",  "SJISNumMAC", "QDNumMAC",    "MACPSName",   "UPRESS",     "GdefClass",  "UNKNOWN",
};
// Stops the build when a name is added or removed without moving CHA_KEY_UNKNOWN. It checks the
// number of names only; their order has to match the key codes by hand.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == CHA_KEY_UNKNOWN + 1);

// The element type of a column's values array: char pointers, int16_t or int32_t.
// CharLayoutKeyType hands these numbers to callers.
enum { TYPE_TEXT = 0, TYPE_16 = 1, TYPE_32 = 2 };

// The one place that decides how a column is stored. Allocation, storing, lookup, dump and release
// each cast the untyped values pointer by this answer, so a key moved to another case changes all
// of them together, as well as what callers pass to and receive from CharLayoutLookup.
int keyType(int32_t key) {
  switch (key) {
    case 3:
    case 5:
    case 6:
      return TYPE_16;
    case 4:
    case 14:
    case CHA_KEY_UNKNOWN:
      return TYPE_TEXT;
    // Codes outside the name table also land here and count as 32-bit.
    default:
      return TYPE_32;
  }
}

// YMin, YMax, LSB and RSB may be negative; their "no value" is the smallest int.
bool signedKey(int32_t key) { return key >= 26 && key <= 29; }

// -1 is a legitimate value for the signed keys, so they need a different marker for an empty
// field.
int32_t noValue32(int32_t key) { return signedKey(key) ? INT32_MIN : -1; }

// The match is exact and case-sensitive, and the loop starts at 1 because entry 0 is a null
// pointer. An unrecognised column is not an error: it is kept as text under the UNKNOWN code.
int32_t keyCode(const std::string& name) {
  for (int32_t k = 1; k < CHA_KEY_UNKNOWN; ++k)
    if (name == kKeyNames[k]) return k;
  return CHA_KEY_UNKNOWN;
}

// The limit keeps length + 1 within the allocator's 32-bit size. Null means too long or out of
// memory. The caller owns the copy; those stored in a table are released by CharLayoutFree.
char* copyText(const char* text, size_t length) {
  if (length > size_t(INT32_MAX) - 1) return nullptr;
  auto* out = static_cast<char*>(vyrmalloc(int32_t(length + 1)));
  if (out && length) std::memcpy(out, text, length);
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One whole line without its line feed, however long; false at the end of
// the file. Built from the library's line reader, piece by piece.
bool readWholeLine(FILE* file, std::string& line) {
  line.clear();
  char buffer[256];
  // Tells a last line without a line feed, which is still delivered, from the real end of the
  // file.
  bool any = false;
  while (SfntReadLine(buffer, sizeof buffer, file)) {
    any = true;
    size_t n = std::strlen(buffer);
    // A piece that ends in a line feed completes the line; a piece without one is only part of a
    // longer line, so reading goes on.
    if (n && buffer[n - 1] == '\n') {
      line.append(buffer, n - 1);
      return true;
    }
    line.append(buffer, n);
  }
  return any;
}

// Splits a line at ";": the field [begin, end) that starts at pos, and the
// position after its ";" (or the line's end).
struct Field {
  size_t begin, end, next;
};
// With "12;x5" the field at 0 is {0, 2, 3} and the one at 3 is {3, 5, 5}. Callers stop once next
// reaches the line's size, so a trailing ";" closes the last field and does not open an empty one.
Field fieldAt(const std::string& line, size_t pos) {
  size_t semi = line.find(';', pos);
  if (semi == std::string::npos) return {pos, line.size(), line.size()};
  return {pos, semi, semi + 1};
}

// Walks the lines of the file as the format reads them: comments skipped,
// the header is the first line with ";" after "Starttable", later such lines
// are rows up to "Endtable". onLine(isHeader, line) returns false to stop.
struct Scan {
  bool version = false;
  bool started = false;
  bool header = false;
  bool ended = false;
};

// The result is false only when onLine stopped the walk. What the file contained is left in scan,
// which must start out fresh for each pass.
template <typename Fn>
bool scanLines(FILE* file, Scan& scan, Fn&& onLine) {
  std::string line;
  while (readWholeLine(file, line)) {
    // Only the first character is looked at, and before anything else, so a marker, header or row
    // that begins with this letter counts as a comment too.
    if (!line.empty() && (line[0] == 'c' || line[0] == 'C')) continue;
    // Tested ahead of the table state, so the version text is accepted before, inside or after the
    // table. This is also why lines are still read once "Endtable" has been seen.
    if (line.find("Version 002.000") != std::string::npos) scan.version = true;
    if (!scan.started) {
      if (line.find("Starttable") != std::string::npos) scan.started = true;
      continue;
    }
    if (scan.ended) continue;
    if (line.find("Endtable") != std::string::npos) {
      scan.ended = true;
      continue;
    }
    // A line without ";" is neither header nor row, so even a table of one column needs the
    // separator on each line.
    if (line.find(';') == std::string::npos) continue;
    const bool isHeader = !scan.header;
    scan.header = true;
    if (!onLine(isHeader, line)) return false;
  }
  return true;
}

// Parses a numeric field after its leading blanks: decimal with an optional
// sign, or hexadecimal after "x" or "X". False when no digits are read. The
// low 32 bits of the number are kept.
bool parseNumber(const std::string& line, Field f, int32_t* out) {
  size_t p = f.begin;
  while (p < f.end && isBlank(line[p])) ++p;
  // Unsigned arithmetic makes an overlong number wrap modulo 2^32 instead of overflowing a signed
  // type.
  uint32_t value = 0;
  bool digits = false;
  // The prefix is a bare "x": "x41" gives 4 * 16 + 1 = 65, while "0x41" takes the decimal branch
  // and stops after the 0.
  if (p < f.end && (line[p] == 'x' || line[p] == 'X')) {
    for (++p; p < f.end; ++p) {
      const char c = line[p];
      uint32_t d;
      if (c >= '0' && c <= '9') d = uint32_t(c - '0');
      else if (c >= 'a' && c <= 'f') d = uint32_t(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = uint32_t(c - 'A' + 10);
      else break;
      value = value * 16 + d;
      digits = true;
    }
  } else {
    bool negative = false;
    if (p < f.end && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
    for (; p < f.end && line[p] >= '0' && line[p] <= '9'; ++p) {
      value = value * 10 + uint32_t(line[p] - '0');
      digits = true;
    }
    // Negating as unsigned also handles the smallest int, whose magnitude has no positive int32_t.
    if (negative) value = 0u - value;
  }
  // Without digits the output is left untouched. Characters after the digits are ignored, so
  // "12ab" reads as 12.
  if (digits) *out = int32_t(value);
  return digits;
}

// Writes one cell in the column's own element type. A null f stands for a field the row does not
// have and stores the key's "no value". Only a failed text copy returns false; an unreadable
// number simply becomes "no value".
bool storeField(CharLayoutColumn& col, int32_t row, const std::string& line, const Field* f) {
  switch (keyType(col.key)) {
    case TYPE_16: {
      int32_t v = -1;
      if (f && !parseNumber(line, *f, &v)) v = -1;
      // Only the low 16 bits are kept, so 65535 is stored as -1 and then counts as absent.
      static_cast<int16_t*>(col.values)[row] = int16_t(v);
      return true;
    }
    case TYPE_32: {
      int32_t v = noValue32(col.key);
      if (f && !parseNumber(line, *f, &v)) v = noValue32(col.key);
      static_cast<int32_t*>(col.values)[row] = v;
      return true;
    }
    default: {
      // A missing field becomes an empty range, so the cell still receives its own empty string
      // and not a null pointer.
      size_t b = f ? f->begin : 0, e = f ? f->end : 0;
      while (b < e && isBlank(line[b])) ++b;
      while (e > b && isBlank(line[e - 1])) --e;
      char* text = copyText(line.data() + b, e - b);
      static_cast<char**>(col.values)[row] = text;
      return text != nullptr;
    }
  }
}

// One past the last column, or null for a table without columns; a negative key count is treated
// as zero.
const CharLayoutColumn* columnsEnd(const CharLayoutTable* t) {
  return t->pChaColomn ? t->pChaColomn + (t->sNoOfKeys > 0 ? t->sNoOfKeys : 0) : nullptr;
}

// Whether the value of a column at a row is present, as counts and lookups see it.
bool present(const CharLayoutColumn& col, int32_t row) {
  switch (keyType(col.key)) {
    case TYPE_16:
      return static_cast<const int16_t*>(col.values)[row] >= 0;
    case TYPE_TEXT: {
      const char* text = static_cast<char* const*>(col.values)[row];
      return text && text[0];
    }
    default: {
      const int32_t v = static_cast<const int32_t*>(col.values)[row];
      // For most 32-bit keys any negative number means absent, but an LSB of -20 is a real value
      // and only INT32_MIN is not.
      return signedKey(col.key) ? v != INT32_MIN : v >= 0;
    }
  }
}

}  // namespace

CharLayoutTable programCharLayoutTable;

// Overwrites the fields without releasing anything, so it suits a new table or one already
// emptied. CharLayoutRead relies on it, because it uses lNoOfEntries as its row cursor and expects
// it to start at 0.
void CharLayoutInit(CharLayoutTable* table) {
  if (!table) return;
  table->pchName = nullptr;
  table->file = nullptr;
  table->sNoOfKeys = 0;
  table->lNoOfEntries = 0;
  table->pChaColomn = nullptr;
}

// Reads the file twice: the first pass counts columns and rows, so that the second can fill arrays
// allocated once at full size. After a failure the table may hold a name and some columns, which
// the caller releases with CharLayoutFree.
int CharLayoutRead(const char* path, CharLayoutTable* table) {
  if (!path || !table) return CHA_ERR_OPEN;
  table->pchName = copyText(path, std::strlen(path));
  if (!table->pchName) return CHA_ERR_NO_MEMORY;
  table->file = std::fopen(path, "rb");
  if (!table->file) return CHA_ERR_OPEN;
  // Every exit after the open goes through here; clearing the pointer keeps CharLayoutFree from
  // closing the file a second time.
  auto close = [table](int status) {
    std::fclose(table->file);
    table->file = nullptr;
    return status;
  };

  try {
    // First pass: markers, the header's columns and the number of rows.
    Scan first;
    uint64_t columns = 0, rows = 0;
    scanLines(table->file, first, [&](bool isHeader, const std::string& line) {
      if (!isHeader) {
        ++rows;
        return true;
      }
      // Counts with the same fieldAt steps that the second pass uses to read the keys, so both
      // agree on the columns: "VYRNum;PSName;" gives 2.
      for (size_t pos = 0; pos < line.size(); pos = fieldAt(line, pos).next) ++columns;
      return true;
    });
    if (!first.version || !first.started || !first.header || !first.ended) return close(CHA_ERR_FORMAT);
    // The counts are kept in 16 and 32 bits; a header wider than that is not a layout table.
    if (columns > uint64_t(INT16_MAX)) return close(CHA_ERR_FORMAT);
    // The allocator takes a 32-bit size, so rows times the widest element, a pointer, has to fit.
    // With 8-byte pointers the limit is 268435455 rows.
    if (rows > uint64_t(INT32_MAX) / sizeof(char*)) return close(CHA_ERR_NO_MEMORY);

    // Second pass: the header's keys, then the rows into the columns.
    if (std::fseek(table->file, 0, SEEK_SET) != 0) return close(CHA_ERR_OPEN);
    table->pChaColomn = static_cast<CharLayoutColumn*>(vyrmalloc(int32_t(columns * sizeof(CharLayoutColumn))));
    if (!table->pChaColomn) return close(CHA_ERR_NO_MEMORY);
    int status = CHA_OK;
    Scan second;
    scanLines(table->file, second, [&](bool isHeader, const std::string& line) {
      if (isHeader) {
        size_t pos = 0;
        for (uint64_t c = 0; c < columns; ++c) {
          const Field f = fieldAt(line, pos);
          pos = f.next;
          size_t b = f.begin, e = f.end;
          while (b < e && isBlank(line[b])) ++b;
          while (e > b && isBlank(line[e - 1])) --e;
          CharLayoutColumn& col = table->pChaColomn[c];
          col.key = keyCode(line.substr(b, e - b));
          // The column takes the name from the key table, not the header's spelling, so an
          // unrecognised column is called "UNKNOWN".
          const char* name = kKeyNames[col.key];
          col.name = copyText(name, std::strlen(name));
          // Raised one column at a time, so that after a failure CharLayoutFree walks only the
          // columns already begun.
          table->sNoOfKeys = int16_t(c + 1);
          if (!col.name) {
            status = CHA_ERR_NO_MEMORY;
            return false;
          }
          // The element size has to agree with the cast storeField makes for the same key.
          const size_t elem = keyType(col.key) == TYPE_16 ? 2 : keyType(col.key) == TYPE_32 ? 4 : sizeof(char*);
          col.values = vyrmalloc(int32_t(rows * elem));
          if (!col.values) {
            status = CHA_ERR_NO_MEMORY;
            return false;
          }
        }
        return true;
      }
      if (uint64_t(table->lNoOfEntries) >= rows) return false;  // never past the counted rows
      const int32_t row = table->lNoOfEntries;
      size_t pos = 0;
      bool ok = true;
      for (int32_t c = 0; c < table->sNoOfKeys; ++c) {
        // A short row is filled up with "no value": "5;" in a table of three columns sets the
        // first and leaves two absent. Fields beyond the last column are ignored.
        if (pos < line.size()) {
          const Field f = fieldAt(line, pos);
          pos = f.next;
          ok = storeField(table->pChaColomn[c], row, line, &f) && ok;
        } else {
          ok = storeField(table->pChaColomn[c], row, line, nullptr) && ok;
        }
      }
      // The row is counted even when a copy failed, so that the texts it did store are released
      // with the table.
      table->lNoOfEntries = row + 1;
      if (!ok) status = CHA_ERR_NO_MEMORY;
      return ok;
    });
    return close(status);
  } catch (const std::bad_alloc&) {
    return close(CHA_ERR_NO_MEMORY);
  }
}

// Releases from the inside out: the texts of each text column, its array and name, then the column
// array. The closing CharLayoutInit leaves null pointers and zero counts, so a second call finds
// nothing to free.
void CharLayoutFree(CharLayoutTable* table) {
  if (!table) return;
  if (table->pChaColomn) {
    for (int32_t c = 0; c < table->sNoOfKeys; ++c) {
      CharLayoutColumn& col = table->pChaColomn[c];
      if (col.values && keyType(col.key) == TYPE_TEXT) {
        char** texts = static_cast<char**>(col.values);
        for (int32_t r = 0; r < table->lNoOfEntries; ++r) std::free(texts[r]);
      }
      std::free(col.values);
      std::free(col.name);
    }
    std::free(table->pChaColomn);
  }
  std::free(table->pchName);
  if (table->file) std::fclose(table->file);
  CharLayoutInit(table);
}

// Returns the key code, not the column's position. "INDEX" is answered without a column, since it
// stands for the row number.
int32_t CharLayoutFindKey(const CharLayoutTable* table, const char* name) {
  if (!table || !name) return -1;
  if (std::strcmp(name, "INDEX") == 0) return CHA_KEY_INDEX;
  for (const CharLayoutColumn* c = table->pChaColomn; c && c != columnsEnd(table); ++c)
    if (c->name && std::strcmp(c->name, name) == 0) return c->key;
  return -1;
}

// Finds the rows where a fromKey column equals searchValue and collects their toKey values in file
// order. Returns 1 for unusable arguments and also as soon as the output is full, even if it fits
// exactly; otherwise 0, including when nothing matched. The caller reads the number of results
// from found.
int CharLayoutLookup(const CharLayoutTable* table, int32_t fromKey, int32_t toKey, const void* searchValue,
                     int16_t* found, void* output, int32_t capacity) {
  int16_t countStore = 0;
  int16_t& count = found ? *found : countStore;
  count = 0;
  if (fromKey == -1 || toKey == -1) return 1;
  if (!table || !searchValue || !output || capacity <= 0) return 1;
  // The found count is 16-bit, so no more can be reported.
  if (capacity > INT16_MAX) capacity = INT16_MAX;
  const int toType = toKey == CHA_KEY_INDEX ? TYPE_32 : keyType(toKey);

  // Appends the value of one column at one row; true once the output is full.
  auto appendValue = [&](const CharLayoutColumn& col, int32_t row) {
    switch (toType) {
      case TYPE_16:
        if (present(col, row)) static_cast<int16_t*>(output)[count++] = static_cast<const int16_t*>(col.values)[row];
        break;
      case TYPE_TEXT: {
        const char* text = static_cast<char* const*>(col.values)[row];
        // The pointer is written before the test, so an empty text may sit just past the counted
        // results until the next value replaces it. The texts still belong to the table and last
        // until CharLayoutFree.
        static_cast<const char**>(output)[count] = text;
        if (text && text[0]) ++count;
        break;
      }
      default:
        if (present(col, row)) static_cast<int32_t*>(output)[count++] = static_cast<const int32_t*>(col.values)[row];
        break;
    }
    return count >= capacity;
  };
  auto appendRow = [&](int32_t row) {
    if (toKey == CHA_KEY_INDEX) {
      static_cast<int32_t*>(output)[count++] = row;
      return count >= capacity;
    }
    // A key may head several columns, so one matching row can add several values.
    for (const CharLayoutColumn* d = table->pChaColomn; d != columnsEnd(table); ++d)
      if (d->key == toKey && appendValue(*d, row)) return true;
    return false;
  };

  if (!table->pChaColomn) return 0;
  if (fromKey == CHA_KEY_INDEX) {
    const int32_t row = *static_cast<const int32_t*>(searchValue);
    // Here searchValue is an int32_t row number. A row outside the table gives no results, and
    // neither does asking for INDEX from INDEX.
    if (row >= 0 && row < table->lNoOfEntries && toKey != CHA_KEY_INDEX && appendRow(row)) return 1;
    return 0;
  }
  // The key's type also fixes what searchValue points to: an int16_t, an int32_t, or the
  // characters of a string.
  const int fromType = keyType(fromKey);
  for (const CharLayoutColumn* c = table->pChaColomn; c != columnsEnd(table); ++c) {
    if (c->key != fromKey) continue;
    // Stored values are compared without asking whether they are present, so searching a 16-bit
    // key for -1 finds the rows where it is absent.
    for (int32_t r = 0; r < table->lNoOfEntries; ++r) {
      bool match;
      if (fromType == TYPE_16)
        match = static_cast<const int16_t*>(c->values)[r] == *static_cast<const int16_t*>(searchValue);
      else if (fromType == TYPE_TEXT) {
        const char* text = static_cast<char* const*>(c->values)[r];
        match = text && std::strcmp(text, static_cast<const char*>(searchValue)) == 0;
      } else
        match = static_cast<const int32_t*>(c->values)[r] == *static_cast<const int32_t*>(searchValue);
      if (match && appendRow(r)) return 1;
    }
  }
  return 0;
}

int16_t CharLayoutKeyCount(const CharLayoutTable* table) { return table ? table->sNoOfKeys : 0; }
int32_t CharLayoutEntryCount(const CharLayoutTable* table) { return table ? table->lNoOfEntries : 0; }

int32_t CharLayoutKeyColumns(const CharLayoutTable* table, int32_t key) {
  if (key == CHA_KEY_INDEX) return 1;
  int32_t n = 0;
  for (const CharLayoutColumn* c = table ? table->pChaColomn : nullptr; c && c != columnsEnd(table); ++c)
    if (c->key == key) ++n;
  return n;
}

// Adds up the present values over all columns that carry the key, so with repeated columns the
// result can exceed the number of rows.
int32_t CharLayoutValueCount(const CharLayoutTable* table, int32_t key) {
  if (!table || key == -1) return 0;
  if (key == CHA_KEY_INDEX) return table->lNoOfEntries;
  int32_t n = 0;
  for (const CharLayoutColumn* c = table->pChaColomn; c && c != columnsEnd(table); ++c) {
    if (c->key != key) continue;
    for (int32_t r = 0; r < table->lNoOfEntries; ++r)
      if (present(*c, r)) ++n;
  }
  return n;
}

int32_t CharLayoutMaxValue(const CharLayoutTable* table, int32_t key) {
  if (!table || key == -1) return -1;
  if (key == CHA_KEY_INDEX) return table->lNoOfEntries - 1;
  const int type = keyType(key);
  if (type == TYPE_TEXT) return -1;
  bool any = false;
  int32_t best = INT32_MIN;
  for (const CharLayoutColumn* c = table->pChaColomn; c && c != columnsEnd(table); ++c) {
    if (c->key != key) continue;
    for (int32_t r = 0; r < table->lNoOfEntries; ++r) {
      // Absent markers take part in the comparison. A 16-bit column of empty fields therefore
      // yields -1, the same answer as a key without a column.
      const int32_t v = type == TYPE_16 ? static_cast<const int16_t*>(c->values)[r]
                                        : static_cast<const int32_t*>(c->values)[r];
      if (!any || v > best) best = v;
      any = true;
    }
  }
  return any ? best : -1;
}

// Gives the first column with this key only, as the table's own array. The caller casts it
// according to CharLayoutKeyType and must not use it after CharLayoutFree.
void* CharLayoutColumnValues(const CharLayoutTable* table, int32_t key) {
  if (!table || key <= 0) return nullptr;
  for (const CharLayoutColumn* c = table->pChaColomn; c && c != columnsEnd(table); ++c)
    if (c->key == key) return c->values;
  return nullptr;
}

int CharLayoutKeyType(const CharLayoutTable*, int32_t key) { return keyType(key); }

const char* CharLayoutKeyName(int32_t key) {
  return key >= 1 && key <= CHA_KEY_UNKNOWN ? kKeyNames[key] : nullptr;
}

int CharLayoutDump(const char* path, const char* title, const CharLayoutTable* table) {
  if (!path || !table) return 1;
  FILE* out = std::fopen(path, "w");
  if (!out) return 1;
  if (title) std::fprintf(out, "********  %s  ********\n\n", title);
  std::fprintf(out, "pchName: %s\n", table->pchName ? table->pchName : "");
  std::fprintf(out, "sNoOfKeys: %d\n", int(table->sNoOfKeys));
  std::fprintf(out, "lNoOfEntries: %ld\n", long(table->lNoOfEntries));
  std::fprintf(out, "pChaColomn: \n");
  const int32_t n = table->pChaColomn ? table->sNoOfKeys : 0;
  // Puts " ; " between columns and a line feed after the last: with n = 3, columns 0 and 1 get the
  // separator and column 2 ends the line.
  auto sep = [n](int32_t c) { return c + 1 < n ? " ; " : "\n"; };
  if (n > 0) {
    for (int32_t c = 0; c < n; ++c) std::fprintf(out, "%ld%s", long(table->pChaColomn[c].key), sep(c));
    for (int32_t c = 0; c < n; ++c) std::fprintf(out, "%s%s", table->pChaColomn[c].name, sep(c));
    for (int32_t r = 0; r < table->lNoOfEntries; ++r) {
      for (int32_t c = 0; c < n; ++c) {
        const CharLayoutColumn& col = table->pChaColomn[c];
        switch (keyType(col.key)) {
          case TYPE_16:
            std::fprintf(out, "%d%s", int(static_cast<const int16_t*>(col.values)[r]), sep(c));
            break;
          case TYPE_TEXT: {
            const char* text = static_cast<char* const*>(col.values)[r];
            std::fprintf(out, "%s%s", text ? text : "", sep(c));
            break;
          }
          default:
            // Absent values are printed as stored, so an empty field shows as -1, or as the
            // smallest int for the signed keys.
            std::fprintf(out, "%ld%s", long(static_cast<const int32_t*>(col.values)[r]), sep(c));
            break;
        }
      }
    }
  }
  // Buffered output may reach the disk only on closing, so a write error at that point is reported
  // as failure.
  return std::fclose(out) == 0 ? 0 : 1;
}
