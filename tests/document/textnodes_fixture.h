// Shared helpers of the cmap, name, post and kern node tests: fontTools'
// reading of those tables as lines, the same lines made from the nodes of
// an opened font, and a comparison that lists the lines only one side has.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"
#include "nodes/value.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"

namespace textnodes {

using Lines = std::multiset<std::string>;

// "cmap <subtable> <code> <selector> <gid>" (selector 0 outside format 14,
// default entries resolved through the preferred Unicode subtable),
// "name <platform> <encoding> <language> <nameID> <UTF-8 hex>",
// "post <gid> <name>" (version 2.0 only, read from the raw table),
// "kern <subtable> <left> <right> <value>".
inline const char* const kDumpScript = R"PY(
import sys, struct
from fontTools.ttLib import TTFont, TTCollection
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder
path, index, what = sys.argv[1], int(sys.argv[2]), sys.argv[3]
font = TTCollection(path, lazy=True).fonts[index] if path.endswith('.ttc') else TTFont(path, lazy=True)
out = []
tags = font.reader.keys()
if 'cmap' in tags and 'cmap' in what:
    tables = font['cmap'].tables
    base = None
    for t in tables:
        if t.format in (4, 12) and t.isUnicode():
            if base is None or (t.format == 12 and base.format != 12): base = t
    gid = font.getGlyphID
    for i, t in enumerate(tables):
        if t.format == 14:
            for vs, pairs in t.uvsDict.items():
                for code, name in pairs:
                    g = gid(name) if name is not None else (gid(base.cmap[code]) if base and code in base.cmap else 0)
                    out.append('cmap %d %d %d %d' % (i, code, vs, g))
        elif hasattr(t, 'cmap'):
            for code, name in t.cmap.items():
                g = gid(name)
                if g: out.append('cmap %d %d 0 %d' % (i, code, g))
if 'name' in tags and 'name' in what:
    for r in font['name'].names:
        out.append('name %d %d %d %d %s' % (r.platformID, r.platEncID, r.langID, r.nameID,
                                            r.toUnicode().encode('utf-8').hex()))
if 'post' in tags and 'post' in what:
    data = font.reader['post']
    if struct.unpack('>L', data[:4])[0] == 0x20000:
        n = struct.unpack('>H', data[32:34])[0]
        idx = struct.unpack('>%dH' % n, data[34:34 + 2 * n])
        extra, pos = [], 34 + 2 * n
        while pos < len(data):
            k = data[pos]; extra.append(data[pos + 1:pos + 1 + k].decode('latin-1')); pos += 1 + k
        # The workbench's standard order names three glyphs by their code.
        std = list(standardGlyphOrder)
        std[1], std[2], std[172] = 'uni0000', 'uni000D', 'uni00A0'
        for g, i in enumerate(idx):
            name = std[i] if i < 258 else (extra[i - 258] if i - 258 < len(extra) else '.notdef')
            out.append('post %d %s' % (g, name))
if 'kern' in tags and 'kern' in what:
    gid = font.getGlyphID
    for i, t in enumerate(font['kern'].kernTables):
        if t.format != 0: continue
        for (a, b), v in t.kernTable.items():
            out.append('kern %d %d %d %d' % (i, gid(a), gid(b), v))
print('\n'.join(out))
)PY";

// The dump script prints its lines joined by newlines, so a font without the asked table still
// prints one empty line; dropping empty lines makes that an empty set. The multiset keeps repeated
// lines, so a doubled entry shows up as a difference.
inline Lines toLines(const std::string& text) {
  Lines out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.insert(line);
  return out;
}

// The script looks for the table names inside what, so "cmap name post kern" asks for all four at
// once, and it uses index only for a path that ends in .ttc. EXPECT is used because a function
// that returns a value cannot use ASSERT; after a failure the output is still split into lines.
inline Lines fontToolsLines(const std::string& path, int index, const char* what) {
  int code = -1;
  const std::string text = quilltest::runPython(kDumpScript, {path, std::to_string(index), what}, &code);
  EXPECT_EQ(code, 0) << text;
  return toLines(text);
}

// Gives -1 when the node has no value child of that name, so a missing field turns into a line
// that fails to match rather than a crash.
inline int intAt(QVYRffNode* node, const char* name) {
  auto* v = node->child<QVYRffValue>(name);
  return v ? v->intValue() : -1;
}

// Null when the path leads nowhere or to a node that is not a list; the line builders below then
// return an empty set.
inline QVYRffList* listAt(QVYRffOTFMainNode* font, const char* path) {
  return qobject_cast<QVYRffList*>(font->findNode(path));
}

// Selecting a row makes the list's children show that row, so the format and the mapping list are
// read after selectRow. A row that cannot be selected is skipped but keeps its number, as i must
// agree with the script's numbering of the subtables.
inline Lines nodeCmapLines(QVYRffOTFMainNode* font) {
  Lines out;
  QVYRffList* subs = listAt(font, "cmap/List");
  if (!subs) return out;
  // The longest line, with two signed and two unsigned 32-bit numbers, takes 50 characters and the
  // closing NUL, so nothing is cut.
  char buffer[96];
  for (int i = 0; i < subs->count(); ++i) {
    if (!subs->selectRow(i)) continue;
    auto* codes = subs->child<QVYRffList>("GlyphMapping");
    const int format = intAt(subs, "format");
    for (int r = 0; codes && r < codes->count(); ++r) {
      if (!codes->selectRow(r)) break;
      const unsigned code = unsigned(intAt(codes, "Code"));
      // The script prints a literal 0 as selector outside format 14, and both sides must agree on
      // it.
      const unsigned vs = format == 14 ? unsigned(intAt(codes, "varSelector")) : 0u;
      const int gid = intAt(codes, "GID");
      // Format 14 keeps its zero glyphs because the script also prints 0 for a default entry whose
      // code the base subtable lacks.
      if (gid == 0 && format != 14) continue;  // a mapping to .notdef maps nothing
      std::snprintf(buffer, sizeof buffer, "cmap %d %u %u %d", i, code, vs, gid);
      out.insert(buffer);
    }
  }
  subs->deselectRow();
  return out;
}

// Builds one line per record from the children of the selected row; records that are equal in all
// fields stay separate in the multiset.
inline Lines nodeNameLines(QVYRffOTFMainNode* font) {
  Lines out;
  QVYRffList* list = listAt(font, "name/List");
  for (int i = 0; list && i < list->count(); ++i) {
    if (!list->selectRow(i)) break;
    // Hex keeps a name with spaces or line breaks in one field of one line: "A b" becomes 412062.
    const QByteArray text = list->child<QVYRffValue>("nameString")->text().toUtf8().toHex();
    out.insert("name " + std::to_string(intAt(list, "platformID")) + " " + std::to_string(intAt(list, "encodingID")) +
               " " + std::to_string(intAt(list, "languageID")) + " " + std::to_string(intAt(list, "nameID")) + " " +
               text.toStdString());
  }
  if (list) list->deselectRow();
  return out;
}

// The row number serves as the glyph index. Without a name list the result is empty, which matches
// the script's silence for versions other than 2.0.
inline Lines nodePostLines(QVYRffOTFMainNode* font) {
  Lines out;
  QVYRffList* list = listAt(font, "post/List");
  for (int i = 0; list && i < list->count(); ++i) {
    if (!list->selectRow(i)) break;
    out.insert("post " + std::to_string(i) + " " + list->child<QVYRffValue>("names")->text().toStdString());
  }
  if (list) list->deselectRow();
  return out;
}

// A subtable without a KerningPairs list adds no lines but still uses up its number, as in the
// script, which skips formats other than 0 while counting them.
inline Lines nodeKernLines(QVYRffOTFMainNode* font) {
  Lines out;
  QVYRffList* subs = listAt(font, "kern/List");
  for (int i = 0; subs && i < subs->count(); ++i) {
    if (!subs->selectRow(i)) break;
    auto* pairs = subs->child<QVYRffList>("KerningPairs");
    for (int r = 0; pairs && r < pairs->count(); ++r) {
      if (!pairs->selectRow(r)) break;
      out.insert("kern " + std::to_string(i) + " " + std::to_string(intAt(pairs, "left")) + " " +
                 std::to_string(intAt(pairs, "right")) + " " + std::to_string(intAt(pairs, "value")));
    }
  }
  if (subs) subs->deselectRow();
  return out;
}

// The lines only one side has, "-" for a and "+" for b, at most limit.
inline std::string differences(const Lines& a, const Lines& b, size_t limit = 8) {
  // set_difference needs sorted input, which a multiset gives. It also counts repeats: a line held
  // three times by a and once by b is listed twice in onlyA.
  std::vector<std::string> onlyA, onlyB;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
  std::string out;
  // The limit holds for each side separately, so the default of 8 allows up to 16 lines.
  for (size_t i = 0; i < onlyA.size() && i < limit; ++i) out += "- " + onlyA[i] + "\n";
  for (size_t i = 0; i < onlyB.size() && i < limit; ++i) out += "+ " + onlyB[i] + "\n";
  if (onlyA.size() + onlyB.size() > 2 * limit) out += "...\n";
  return out;
}

}  // namespace textnodes
