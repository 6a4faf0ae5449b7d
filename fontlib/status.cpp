// Names and texts of the font library's status codes, kept in one table.
#include "fontlib/status.h"

namespace {

// Turns a status code into fixed English strings: both public functions pass the code to one
// lookup and choose a field of the row it returns, or a fallback when there is none. The strings
// are literals, so callers must not free them.
struct StatusInfo {
  SfntStatus code;
  const char* name;
  const char* text;
};

// A code added to the enum needs a row here too; nothing checks this at compile time, and without
// one it reads as "unknown". Row order is free.
constexpr StatusInfo kStatus[] = {
    {SFNT_OK, "SFNT_OK", "success"},
    {SFNT_ERR_TABLE_EXISTS, "SFNT_ERR_TABLE_EXISTS", "table already present"},
    {SFNT_ERR_NO_MEMORY, "SFNT_ERR_NO_MEMORY", "out of memory"},
    {SFNT_ERR_OPEN, "SFNT_ERR_OPEN", "file cannot be opened for reading"},
    {SFNT_ERR_READ, "SFNT_ERR_READ", "read error"},
    {SFNT_ERR_WRITE, "SFNT_ERR_WRITE", "no font handle or file cannot be written"},
    {SFNT_ERR_BAD_DATA, "SFNT_ERR_BAD_DATA", "bad data or argument"},
    {SFNT_ERR_NO_HEAD, "SFNT_ERR_NO_HEAD", "font lacks head table"},
    {SFNT_ERR_NO_HHEA, "SFNT_ERR_NO_HHEA", "font lacks hhea table"},
    {SFNT_ERR_NO_MAXP, "SFNT_ERR_NO_MAXP", "font lacks maxp table"},
    {SFNT_ERR_NAME_FORMAT, "SFNT_ERR_NAME_FORMAT", "name table format not 0"},
    {SFNT_ERR_UNSUPPORTED, "SFNT_ERR_UNSUPPORTED", "table, format or lookup type not supported"},
    {SFNT_ERR_OFFSET_OVERFLOW, "SFNT_ERR_OFFSET_OVERFLOW", "offset beyond 0xFFFF"},
    {SFNT_ERR_LAST, "SFNT_ERR_LAST", "last error code"},
    {SFNT_WARN_GID_RANGE, "SFNT_WARN_GID_RANGE", "mappings past glyph 0xFFFE left out"},
    {SFNT_WARN_LOCA_SIZE, "SFNT_WARN_LOCA_SIZE", "loca longer than 65536 entries"},
};

const StatusInfo* find(SfntStatus s) {
  for (const auto& info : kStatus)
    if (info.code == s) return &info;
  // Reached for a value without a row, such as 7012 or a negative one; both callers test for this
  // null.
  return nullptr;
}

}  // namespace

const char* SfntStatusName(SfntStatus s) {
  const StatusInfo* info = find(s);
  return info ? info->name : "unknown";
}

const char* SfntStatusText(SfntStatus s) {
  const StatusInfo* info = find(s);
  // The result is never null, so it can go straight into a message.
  return info ? info->text : "unknown status";
}
