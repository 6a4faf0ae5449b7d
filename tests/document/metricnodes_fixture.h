// Shared pieces of the metric table node tests: fontTools' reading of the
// tables as "label value" lines, the same lines made from the nodes of an
// opened font, and a small font with every table these nodes show.
#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"
#include "nodes/validator.h"
#include "nodes/value.h"
#include "tests/document/document_fixture.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"

namespace metrictest {

using Lines = std::map<std::string, std::string>;

// Labels: "<table>.<i>" for the i-th field of a struct in file order,
// "<table>.Header.<i>" for headers, "<table>#<row>.<column>" for rows.
// PCLT has no reader in fontTools; its bytes are unpacked here.
inline const char* const kDumpScript = R"PY(
import sys, struct
from fontTools.misc import sstruct
from fontTools.ttLib import TTFont, TTCollection
from fontTools.ttLib.tables import _h_e_a_d, _h_h_e_a, _v_h_e_a, _m_a_x_p, O_S_2f_2
path, index = sys.argv[1], int(sys.argv[2])
font = TTCollection(path, lazy=True).fonts[index] if path.endswith('.ttc') else TTFont(path, lazy=True)
out = []
def emit(label, v):
    if isinstance(v, str): v = v.encode('latin-1')
    if isinstance(v, bytes): v = v.split(b'\0')[0].hex()
    out.append('%s %s' % (label, v))
def dump(node, formats, obj):
    i = 0
    for fmt in formats:
        _, names, fixes = sstruct.getformat(fmt)
        for n in names:
            v = getattr(obj, n)
            if n in fixes: v = int(round(v * (1 << fixes[n])))
            if n.endswith('OpticalPointSize'): v = int(round(v * 20))  # stored in twentieths of a point
            if n == 'panose':
                for p in sstruct.getformat(O_S_2f_2.panoseFormat)[1]:
                    emit('%s.%d' % (node, i), getattr(v, p)); i += 1
                continue
            emit('%s.%d' % (node, i), v); i += 1
tags = font.reader.keys()
if 'head' in tags: dump('head', [_h_e_a_d.headFormat], font['head'])
if 'hhea' in tags: dump('hhea', [_h_h_e_a.hheaFormat], font['hhea'])
if 'vhea' in tags: dump('vhea', [_v_h_e_a.vheaFormat], font['vhea'])
if 'maxp' in tags:
    m = font['maxp']
    short = len(font.reader['maxp']) == 6
    dump('maxp', [_m_a_x_p.maxpFormat_0_5] + ([] if short else [_m_a_x_p.maxpFormat_1_0_add]), m)
if 'OS/2' in tags:
    t = font['OS/2']; v = t.version
    f = [O_S_2f_2.OS2_format_0]
    if v == 1: f.append(O_S_2f_2.OS2_format_1_addition)
    if 2 <= v <= 4: f.append(O_S_2f_2.OS2_format_2_addition)
    if v == 5: f.append(O_S_2f_2.OS2_format_5_addition)
    dump('OS2', f, t)
if 'PCLT' in tags:
    for i, v in enumerate(struct.unpack('>LLHHHHHH16s8B6s4B', font.reader['PCLT'][:54])):
        emit('PCLT.%d' % i, v)
order = font.getGlyphOrder()
for tag in ('hmtx', 'vmtx'):
    if tag in tags:
        t = font[tag]
        for gid, name in enumerate(order):
            a, b = t[name]
            emit('%s#%d.0' % (tag, gid), a); emit('%s#%d.1' % (tag, gid), b)
if 'VORG' in tags:
    t = font['VORG']
    rows = sorted((font.getGlyphID(n), y) for n, y in t.VOriginRecords.items())
    for i, v in enumerate([t.majorVersion, t.minorVersion, t.defaultVertOriginY, len(rows)]):
        emit('VORG.Header.%d' % i, v)
    for r, (g, y) in enumerate(rows):
        emit('VORG#%d.0' % r, g); emit('VORG#%d.1' % r, y)
if 'gasp' in tags:
    t = font['gasp']
    rows = sorted(t.gaspRange.items())
    emit('gasp.Header.0', t.version); emit('gasp.Header.1', len(rows))
    for r, (p, b) in enumerate(rows):
        emit('gasp#%d.0' % r, p); emit('gasp#%d.1' % r, b)
print('\n'.join(out))
)PY";

// Turns the script's output into a map. The split is at the first space, so "hmtx#1.1 -30" gives
// the label "hmtx#1.1" and the value "-30". A repeated label keeps its last value.
inline Lines parseLines(const std::string& text) {
  Lines out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    // A label followed by a space and nothing else is kept with an empty value: that is how the
    // script prints a string that starts with a zero byte, and valueText gives the same. Lines
    // without a space are dropped.
    if (space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
  }
  return out;
}

// fontTools' reading of the font at path (font index in a collection).
inline Lines fontToolsLines(const std::string& path, int index = 0) {
  int code = -1;
  const std::string text = quilltest::runPython(kDumpScript, {path, std::to_string(index)}, &code);
  // This check does not stop the caller. After a failed script, whatever text came back is still
  // parsed, so tests also ask for a minimum number of lines before they trust a comparison.
  EXPECT_EQ(code, 0) << text;
  return parseLines(text);
}

// The number a value shows, in the form the script prints it.
inline std::string valueText(QVYRffValue* v) {
  // The cases bring each kind of value to the form Python prints, since the two sides are compared
  // as strings and not as numbers.
  switch (v->type()) {
    case QVYRValidator::FixedString: {
      const char* b = v->bytes();
      // A fixed string may fill its field without a terminating zero, so the search for the end is
      // bounded by the field's length. Missing bytes count as an empty string. The bytes "SMR00"
      // and a zero become 534d523030, as in the script, which also cuts at the first zero.
      const size_t n = b ? strnlen(b, v->length()) : 0;
      static const char* digits = "0123456789abcdef";
      std::string hex;
      for (size_t i = 0; i < n; ++i) {
        // The cast comes before the shift because plain char may be signed: 0xF8 taken as -8 would
        // give a negative index into digits. As unsigned it gives 15 and 8, so "f8".
        hex += digits[uint8_t(b[i]) >> 4];
        hex += digits[uint8_t(b[i]) & 15];
      }
      return hex;
    }
    // Dates are 64 bits wide; read as an int they would lose their high half.
    case QVYRValidator::LongDateTime:
      return std::to_string(v->longValue());
    case QVYRValidator::Char:
    case QVYRValidator::Char1:
      // The script unpacks bytes as unsigned. Should 0xFE arrive here as -2, the mask turns it
      // into 254.
      return std::to_string(v->intValue() & 0xFF);
    case QVYRValidator::ULong:
      // A bit mask such as 0x80000000 is negative as an int; the cast gives 2147483648, as Python
      // prints it.
      return std::to_string(uint32_t(v->intValue()));
    default:
      return std::to_string(v->intValue());
  }
}

// Numbers the value children in their order, which has to be the field order of the script's
// formats for the labels to meet. A null node adds no lines, just as the script prints none for a
// table the font lacks.
inline void structLines(QVYRffNode* s, const std::string& label, Lines& out) {
  if (!s) return;
  int i = 0;
  // The counter moves on only for value nodes, so a child of another kind does not shift the
  // labels after it.
  for (QVYRffNode* c : s->children(QVYRffNode::LoadFirst | QVYRffNode::Always))
    if (auto* v = qobject_cast<QVYRffValue*>(c)) out[label + "." + std::to_string(i++)] = valueText(v);
}

// Walks the rows by selecting them: the column children show the selected row, so they are read
// after each selectRow. The list ends with no row selected, whatever was selected before.
inline void listLines(QVYRffNode* node, const std::string& label, Lines& out) {
  auto* list = qobject_cast<QVYRffList*>(node);
  if (!list) return;
  list->ensureLoaded();
  for (int r = 0; r < list->count(); ++r) {
    // Rows from a failed selection onwards get no lines and then turn up as "missing" in
    // differences.
    if (!list->selectRow(r)) break;
    int c = 0;
    for (const QByteArray& column : list->columnNames())
      if (auto* v = list->child<QVYRffValue>(column.constData()))
        out[label + "#" + std::to_string(r) + "." + std::to_string(c++)] = valueText(v);
  }
  list->deselectRow();
}

// The same lines from the nodes of a font.
inline Lines nodeLines(QVYRffOTFMainNode* font) {
  Lines out;
  // These names serve as node path and as label, which is why the script writes "OS2" for the
  // table tagged "OS/2".
  for (const char* t : {"head", "hhea", "vhea", "maxp", "OS2", "PCLT"})
    structLines(font->findNode((std::string(t) + "/Struct").c_str()), t, out);
  listLines(font->findNode("hmtx/List"), "hmtx", out);
  listLines(font->findNode("vmtx/List"), "vmtx", out);
  structLines(font->findNode("VORG/Header"), "VORG.Header", out);
  listLines(font->findNode("VORG/vertOriginYMetrics"), "VORG", out);
  structLines(font->findNode("gasp/Header"), "gasp.Header", out);
  listLines(font->findNode("gasp/List"), "gasp", out);
  return out;
}

// Labels whose values differ (or that only one side has), at most 20.
inline std::string differences(const Lines& a, const Lines& b) {
  std::string out;
  int n = 0;
  auto note = [&](const std::string& label, const std::string& x, const std::string& y) {
    if (n++ < 20) out += label + ": " + x + " / " + y + "\n";
  };
  for (const auto& [label, x] : a) {
    auto it = b.find(label);
    if (it == b.end())
      note(label, x, "missing");
    else if (it->second != x)
      note(label, x, it->second);
  }
  // The second pass looks only for labels absent from a; those on both sides were compared in the
  // first.
  for (const auto& [label, y] : b)
    if (!a.count(label)) note(label, "missing", y);
  return out;
}

// The length of a table of a font file as fontTools reads it.
inline int tableLength(const std::string& path, const char* tag) {
  int code = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(len(TTFont(sys.argv[1]).reader[sys.argv[2]]))\n",
      {path, tag}, &code);
  return code == 0 ? std::atoi(out.c_str()) : -1;
}

}  // namespace metrictest
