// The rows of the node dictionary's tag tables, in the order the dictionary
// enters them. Baseline, feature and lookup texts are translation source
// texts (context "QVYRffOTFNodeDict"); the others are plain UTF-8.
#pragma once

#include <span>

namespace nodedict {

struct TagRow {
  const char* key;
  const char* text;
};

struct IdRow {
  int id;
  const char* text;
};

extern const std::span<const TagRow> baselineRows;
extern const std::span<const TagRow> featureRows;
extern const std::span<const TagRow> languageSystemRows;
extern const std::span<const TagRow> scriptRows;
extern const std::span<const TagRow> lookupRows;
extern const std::span<const IdRow> macLanguageRows;
extern const std::span<const IdRow> windowsLanguageRows;
extern const std::span<const IdRow> nameIdRows;

}  // namespace nodedict
