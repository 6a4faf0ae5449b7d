/*
 * Loads a text database of glyph names into the compiler client and answers lookups on it. Each
 * data line is split into its names, checked against the names already seen and appended to one
 * shared text pool; the entries hold offsets into that pool. Two vectors index the entries, by
 * alias and by final name, and are sorted once the last line is read. The lookups are binary
 * searches over these vectors, so they work only after readAliasDatabase has finished. A new read
 * replaces the earlier contents.
 */
#include "featurefile/aliasdb.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "featurefile/feacompiler.h"

namespace {

// A digit may follow but not start a name. The parameter is unsigned char because the ctype
// functions are undefined for negative values.
bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '.'; }
bool nameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; }

// A name token at *p: its length, or 0 when the text there is not one.
size_t nameToken(const char* p) {
  if (!nameStart(static_cast<unsigned char>(*p))) return 0;
  size_t n = 0;
  bool letter = false;
  while (nameChar(static_cast<unsigned char>(p[n]))) {
    if (std::isalpha(static_cast<unsigned char>(p[n])) || p[n] == '_') letter = true;
    ++n;
  }
  // A name needs at least one letter or underscore, so "..." and ".1" are refused, and it may have
  // at most 63 characters.
  if (!letter || n >= 64) return 0;
  // The name must end at white space or at the end of the text: "a-b" is refused whole, and so is
  // "a#note", where a comment touches the name.
  if (p[n] && !std::isspace(static_cast<unsigned char>(p[n]))) return 0;
  return n;
}

void skipped(CompilerClient* client, const char* message, const char* path, int line) {
  // When message and path together reach 252 characters the path is left out and only the message
  // and line number are given.
  if (std::strlen(message) + std::strlen(path) >= 252)
    compilerWarning(client,
                    "Glyph Name Alias Database error message [%s:%d] + file name is too long. Please move Database file "
                    "to shorter absolute path.",
                    message, line);
  else
    compilerWarning(client, "%s [%s:%d] (record skipped)", message, path, line);
}

// The table must be sorted by the same field, in strcmp order. lower_bound gives the first entry
// not below the name, so equality is tested separately; no match gives null.
const AliasEntry* find(const std::vector<AliasEntry>& table, const AliasDatabase& db, const char* name,
                       uint32_t AliasEntry::*field) {
  auto it = std::lower_bound(table.begin(), table.end(), name, [&](const AliasEntry& e, const char* n) {
    return std::strcmp(db.text(e.*field), n) < 0;
  });
  return it != table.end() && std::strcmp(db.text((*it).*field), name) == 0 ? &*it : nullptr;
}

const AliasEntry* byAlias(const AliasDatabase& db, const char* name) {
  return find(db.byAlias, db, name, &AliasEntry::alias);
}
const AliasEntry* byFinal(const AliasDatabase& db, const char* name) {
  return find(db.byFinal, db, name, &AliasEntry::finalName);
}

}  // namespace

namespace {

const char* skipSpace(const char* p) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// One record of the database: final name, alias and the optional override.
struct AliasLine {
  std::string finalName, alias, override;
};

// Reads the record of a line that is neither blank nor a comment; false on
// a syntax error.
bool parseAliasLine(const char* p, AliasLine* record) {
  const size_t finalLength = nameToken(p);
  if (!finalLength) return false;
  record->finalName.assign(p, finalLength);
  p = skipSpace(p + finalLength);
  const size_t aliasLength = nameToken(p);
  if (!aliasLength) return false;
  record->alias.assign(p, aliasLength);
  p = skipSpace(p + aliasLength);
  // The override is any run of characters up to white space or '#', without the checks made on
  // names. After it only a comment may follow: a fourth word makes the line a syntax error.
  if (*p && *p != '#') {
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p)) && *p != '#') ++p;
    record->override.assign(start, size_t(p - start));
    p = skipSpace(p);
    if (*p && *p != '#') return false;
  }
  return true;
}

// The database being read, with the names seen so far for the duplicate
// checks.
struct AliasReader {
  CompilerClient* client;
  const char* path;
  std::unordered_set<std::string> aliasesSeen;
  // Maps each final name to the override of its first record, against which later records are
  // compared.
  std::unordered_map<std::string, std::string> finalOverrides;

  // Checks and stores the record of line `line`, the index-th record.
  void add(const AliasLine& r, int index, int line) {
    AliasDatabase& db = client->aliases;
    // Too long a final name only draws a warning; the record is still stored.
    if (r.finalName.size() > 31)
      compilerWarning(client, "final name %s is longer (%d) than limit %d, in %s line %d.\n", r.finalName.c_str(),
                      int(r.finalName.size()), 31, path, line);
    if (r.alias.size() > 63)
      compilerWarning(client, "alias name %s is longer  (%d) than limit %d, in %s line %d.\n", r.alias.c_str(),
                      int(r.alias.size()), 63, path, line);
    // The first record of an alias wins. A repeat is dropped before anything is added to the pool
    // or the tables.
    if (!aliasesSeen.insert(r.alias).second) return skipped(client, "duplicate name", path, line);
    AliasEntry entry;
    entry.order = index;
    // Offsets are stored, not pointers, because the pool may move as it grows. An absent override
    // still gets its terminator, so its offset leads to an empty text.
    entry.finalName = uint32_t(db.pool.size());
    db.pool += r.finalName + '\0';
    entry.alias = uint32_t(db.pool.size());
    db.pool += r.alias + '\0';
    entry.override = uint32_t(db.pool.size());
    db.pool += r.override + '\0';
    // Stored before the final name is looked at, so several aliases may lead to one final name.
    // After lines "A a1" and "A a2" byAlias holds both, while byFinal holds only the entry of a1.
    db.byAlias.push_back(entry);
    auto same = finalOverrides.find(r.finalName);
    if (same == finalOverrides.end()) {
      db.byFinal.push_back(entry);
      finalOverrides.emplace(r.finalName, r.override);
    } else if (r.override != same->second) {
      skipped(client, "duplicate final name, with different uv ovveride", path, line);
    }
  }

  // Every line of the open file; a line longer than the buffer is fatal.
  void readLines(FILE*& file) {
    char buffer[256];
    int line = 0, order = 0;
    while (std::fgets(buffer, sizeof buffer, file)) {
      ++line;
      const size_t length = std::strlen(buffer);
      // fgets fills at most 255 characters, so a full buffer that does not end in a newline is a
      // line cut short. A line of 254 characters and its newline still fits.
      if (length == sizeof buffer - 1 && buffer[length - 1] != '\n') {
        std::fclose(file);
        // The pointer is a reference to the caller's, so clearing it keeps the handler in
        // readAliasDatabase from closing the file twice.
        file = nullptr;
        compilerFatal(client, "line too long [%s %d]\n", path, line);
      }
      const char* p = skipSpace(buffer);
      if (!*p || *p == '#') continue;
      // Taken before parsing, so a bad line uses up an index too: if the second of three records
      // is bad, the others have the orders 0 and 2.
      const int index = order++;
      AliasLine record;
      if (!parseAliasLine(p, &record))
        skipped(client, "syntax error", path, line);
      else
        add(record, index, line);
    }
  }
};

// The comparison must match the strcmp order that find relies on. Each vector holds a key only
// once, so an unstable sort gives a definite order.
void sortAliasDatabase(AliasDatabase& db) {
  std::sort(db.byAlias.begin(), db.byAlias.end(),
            [&](const AliasEntry& a, const AliasEntry& b) { return std::strcmp(db.text(a.alias), db.text(b.alias)) < 0; });
  std::sort(db.byFinal.begin(), db.byFinal.end(), [&](const AliasEntry& a, const AliasEntry& b) {
    return std::strcmp(db.text(a.finalName), db.text(b.finalName)) < 0;
  });
}

}  // namespace

void readAliasDatabase(CompilerClient* client, const char* path) {
  AliasDatabase& db = client->aliases;
  // Empties the texts and tables but leaves the rename switch as it was set.
  db.clear();
  FILE* file = path ? std::fopen(path, "r") : nullptr;
  // A null path ends here too, reported as ENOENT when errno is not set.
  if (!file) compilerFatal(client, "file error <%s> [%s]", std::strerror(errno ? errno : ENOENT), path ? path : "");
  AliasReader reader{client, path, {}, {}};
  try {
    reader.readLines(file);
  } catch (...) {
    // The file is null if readLines has closed it already. The half-read tables are cleared before
    // the exception goes on, so no unsorted data is left for the lookups.
    if (file) std::fclose(file);
    db.clear();
    throw;
  }
  std::fclose(file);
  sortAliasDatabase(db);
}

// Without a match the caller's own pointer comes back, null included. A match points into the pool
// and holds only until the database is read again or cleared.
const char* aliasToFinalName(const CompilerClient* client, const char* name) {
  const AliasEntry* e = name ? byAlias(client->aliases, name) : nullptr;
  return e ? client->aliases.text(e->finalName) : name;
}

const char* uvOverrideName(const CompilerClient* client, const char* name) {
  const AliasDatabase& db = client->aliases;
  if (db.empty() || !name) return nullptr;
  // With renaming on, the name is taken as a final name, and the override comes from the first
  // record of that name.
  const AliasEntry* e = db.rename ? byFinal(db, name) : byAlias(db, name);
  return e && *db.text(e->override) ? db.text(e->override) : nullptr;
}

const char* finalNameAndOrder(const CompilerClient* client, const char* name, int* order) {
  const AliasDatabase& db = client->aliases;
  // The alias is tried first, so a name that is an alias in one record and a final name in another
  // resolves through the alias record.
  const AliasEntry* e = name ? byAlias(db, name) : nullptr;
  if (!e && name) e = byFinal(db, name);
  if (order) *order = e ? e->order : -1;
  return e ? db.text(e->finalName) : nullptr;
}
