// Text form of a GDEF editing record, line for line the one that
// tests/data/gdef_dump.py makes from fontTools.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fontlib/gdef.h"

namespace gdefdump {

// Pairs are sorted by GID and then class, so the stored order does not show: 5:2 stored ahead of
// 1:1 still prints as "1:1 5:2". An empty list gives the name and one space before the line end.
inline std::string classes(const char* name, const GlyphClassPairList& l) {
  std::vector<std::pair<int, int>> items;
  for (uint32_t i = 0; i < l.count; ++i) items.push_back({l.entries[i].GID, l.entries[i].Class});
  std::sort(items.begin(), items.end());
  std::string s = name;
  s += " ";
  for (size_t i = 0; i < items.size(); ++i)
    s += (i ? " " : "") + std::to_string(items[i].first) + ":" + std::to_string(items[i].second);
  return s + "\n";
}

inline std::string dump(const GdefTable* t) {
  // The text takes 8 characters, 8 hex digits, the newline and the terminator, 18 bytes in total.
  char buf[32];
  std::snprintf(buf, sizeof buf, "version %08X\n", t->Version);
  std::string out = buf;
  out += classes("glyphclass", t->GlyphClassDef);
  // Records are printed in stored order, unlike the class pairs, so a difference in table order
  // shows in the comparison.
  for (uint32_t i = 0; i < t->AttachCount; ++i) {
    const GdefAttachRecord& a = t->AttachList[i];
    out += "attach " + std::to_string(a.GID) + " [";
    for (int k = 0; k < a.AttachPoint.count; ++k) out += (k ? "," : "") + std::to_string(a.AttachPoint.items[k]);
    out += "]\n";
  }
  for (uint32_t i = 0; i < t->LigCaretCount; ++i) {
    const GdefLigCaretRecord& r = t->LigCaretList[i];
    out += "carets " + std::to_string(r.GID);
    for (uint32_t c = 0; c < r.CaretCount; ++c) {
      const GdefCaretRecord& v = r.Carets[c];
      // Formats other than 2 and 3 fall through to the plain coordinate. Carets 250, point 7 and
      // -10 with two deltas print as " c(250) p(7) d(-10,[11:1,12:-2])".
      if (v.CaretValueFormat == 2) {
        out += " p(" + std::to_string(v.CaretValuePoint) + ")";
      } else if (v.CaretValueFormat == 3) {
        out += " d(" + std::to_string(v.CaretCoordinate) + ",[";
        for (int k = 0; k < v.DeviceTable.count; ++k)
          out += (k ? "," : "") + std::to_string(v.DeviceTable.entries[k].ppem) + ":" +
                 std::to_string(v.DeviceTable.entries[k].delta);
        out += "])";
      } else {
        out += " c(" + std::to_string(v.CaretCoordinate) + ")";
      }
    }
    out += "\n";
  }
  out += classes("markattach", t->MarkAttachClassDef);
  // A set is known by its position, so sets are not sorted and an empty one still prints as
  // "markset []".
  for (int i = 0; i < t->MarkGlyphSetsDef.count; ++i) {
    const LayoutIndexList& l = t->MarkGlyphSetsDef.lists[i];
    out += "markset [";
    for (int k = 0; k < l.count; ++k) out += (k ? "," : "") + std::to_string(l.items[k]);
    out += "]\n";
  }
  return out;
}

}  // namespace gdefdump
