// Hand-built CFF tables for the kit's tests: every structure the real fonts
// lack (predefined charsets, charset and encoding formats, supplements,
// FDSelect 0, flex, seac, subroutine counts at the bias limits) and broken
// ones, made byte by byte so that each test says exactly what it feeds in.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/cffcharsets.h"

namespace cfftest {

using Bytes = std::vector<uint8_t>;

inline void putNumber(Bytes& b, double v, bool charstring) {
  const double r = double(int64_t(v));
  if (r != v) {
    if (charstring) {
      // The half is added away from zero because the cast truncates toward zero; together they
      // round to the nearest 1/65536.
      const int32_t f = int32_t(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
      b.push_back(255);
      for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(f) >> s));
      return;
    }
    // DICT real: nibbles of the decimal text.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.8g", v);
    std::vector<int> nib;
    for (const char* p = buf; *p; ++p) {
      if (*p >= '0' && *p <= '9') nib.push_back(*p - '0');
      else if (*p == '.') nib.push_back(10);
      else if (*p == '-') nib.push_back(14);
      else if (*p == 'e' && p[1] == '-') { nib.push_back(12); ++p; }
      else if (*p == 'e') { nib.push_back(11); if (p[1] == '+') ++p; }
    }
    nib.push_back(15);
    // Nibble 15 ends the number, and a second one fills the last byte when the count is odd.
    if (nib.size() % 2) nib.push_back(15);
    b.push_back(30);
    for (size_t i = 0; i < nib.size(); i += 2) b.push_back(uint8_t(nib[i] << 4 | nib[i + 1]));
    return;
  }
  const int64_t i = int64_t(v);
  if (i >= -107 && i <= 107) {
    b.push_back(uint8_t(i + 139));
  } else if (i >= 108 && i <= 1131) {
    // The first byte carries the high part of the value less 108: 108 gives 247 0 and 1131 gives
    // 250 255. The negative branch mirrors this from 251.
    b.push_back(uint8_t((i - 108) / 256 + 247));
    b.push_back(uint8_t((i - 108) % 256));
  } else if (i >= -1131 && i <= -108) {
    b.push_back(uint8_t((-i - 108) / 256 + 251));
    b.push_back(uint8_t((-i - 108) % 256));
  } else if (charstring || (i >= -32768 && i <= 32767)) {
    b.push_back(28);
    b.push_back(uint8_t(uint16_t(i) >> 8));
    b.push_back(uint8_t(i));
  } else {
    // Reached by DICT integers outside 16 bits only. In a charstring, byte 29 is callgsubr, so
    // charstring integers must stay in the branches above.
    b.push_back(29);
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(i) >> s));
  }
}

// A Type 2 program from text: numbers, operator names, "mask:HEX" bytes.
inline Bytes charstring(const std::string& text) {
  // Codes from 1200 up stand for two-byte operators: 1235 is written as 12 35. "reserved2" and
  // "shortint" give tests a bare byte without an operator's meaning.
  static const std::map<std::string, int> ops = {
    {"hstem", 1}, {"vstem", 3}, {"vmoveto", 4}, {"rlineto", 5}, {"hlineto", 6}, {"vlineto", 7},
    {"rrcurveto", 8}, {"callsubr", 10}, {"return", 11}, {"endchar", 14}, {"hstemhm", 18},
    {"hintmask", 19}, {"cntrmask", 20}, {"rmoveto", 21}, {"hmoveto", 22}, {"vstemhm", 23},
    {"rcurveline", 24}, {"rlinecurve", 25}, {"vvcurveto", 26}, {"hhcurveto", 27}, {"callgsubr", 29},
    {"vhcurveto", 30}, {"hvcurveto", 31}, {"and", 1203}, {"or", 1204}, {"not", 1205}, {"abs", 1209},
    {"add", 1210}, {"sub", 1211}, {"div", 1212}, {"neg", 1214}, {"eq", 1215}, {"drop", 1218},
    {"put", 1220}, {"get", 1221}, {"ifelse", 1222}, {"random", 1223}, {"mul", 1224}, {"sqrt", 1226},
    {"dup", 1227}, {"exch", 1228}, {"index", 1229}, {"roll", 1230}, {"hflex", 1234}, {"flex", 1235},
    {"hflex1", 1236}, {"flex1", 1237}, {"reserved2", 2}, {"shortint", 28},
  };
  Bytes b;
  // Tokens are emitted in the order written, so operands come before their operator: "100 0
  // rmoveto" becomes 239 139 21.
  std::istringstream in(text);
  std::string t;
  while (in >> t) {
    if (t.rfind("mask:", 0) == 0) {
      // Takes whole pairs of hex digits. The bytes follow hintmask or cntrmask unencoded, and the
      // test must supply as many as the glyph's stem count needs.
      for (size_t i = 5; i + 1 < t.size() + 1 && i + 2 <= t.size(); i += 2)
        b.push_back(uint8_t(std::strtoul(t.substr(i, 2).c_str(), nullptr, 16)));
    } else if (t.rfind("raw:", 0) == 0) {
      // One byte given in decimal, for sequences the operator table and number encoder would not
      // produce.
      b.push_back(uint8_t(std::strtoul(t.c_str() + 4, nullptr, 10)));
    } else if (auto it = ops.find(t); it != ops.end()) {
      if (it->second >= 1200) {
        b.push_back(12);
        b.push_back(uint8_t(it->second - 1200));
      } else {
        b.push_back(uint8_t(it->second));
      }
    } else {
      putNumber(b, std::strtod(t.c_str(), nullptr), true);
    }
  }
  return b;
}

// Serialises a CFF INDEX: count, offset size, count + 1 offsets, then the data. Items of 3 and 2
// bytes give 00 02 01 01 04 06 and five data bytes, 11 in all.
inline Bytes index(const std::vector<Bytes>& items) {
  Bytes b;
  b.push_back(uint8_t(items.size() >> 8));
  b.push_back(uint8_t(items.size()));
  // An empty INDEX is the two count bytes alone, with no offset size or offsets.
  if (items.empty()) return b;
  // Offsets count from the byte before the data, so the first is 1 and the total is also the last,
  // largest offset. That makes it the value which decides the offset size.
  uint32_t total = 1;
  for (const Bytes& i : items) total += uint32_t(i.size());
  const uint8_t offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
  b.push_back(offSize);
  uint32_t off = 1;
  auto put = [&](uint32_t v) {
    for (int k = offSize - 1; k >= 0; --k) b.push_back(uint8_t(v >> (8 * k)));
  };
  put(off);
  // Each item's end is the next item's start, so one running sum yields all the remaining offsets.
  for (const Bytes& i : items) put(off += uint32_t(i.size()));
  for (const Bytes& i : items) b.insert(b.end(), i.begin(), i.end());
  return b;
}

// A DICT entry with an offset operand of fixed width (so layouts settle).
inline void dictOffset(Bytes& d, uint32_t v) {
  d.push_back(29);
  for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
}
// Uses the same 1200 convention as the charstring table: 1236 is written as 12 36, while 17 stays
// one byte.
inline void dictOp(Bytes& d, int op) {
  if (op >= 1200) {
    d.push_back(12);
    d.push_back(uint8_t(op - 1200));
  } else {
    d.push_back(uint8_t(op));
  }
}

// What to put in a table. build() does not cross-check the fields: names or cids must run parallel
// to glyphs, since the charset comes from the former and the CharStrings INDEX from the latter.
struct Font {
  std::string fontName = "Fixture";
  // Name-keyed: glyph names (names[0] is ".notdef"); CID-keyed: CIDs.
  std::vector<std::string> names;
  std::vector<uint16_t> cids;
  std::vector<std::string> strings;   // own strings first: SIDs 391, 392, ...
  bool cid = false;
  std::vector<Bytes> glyphs;
  std::vector<Bytes> gsubrs;
  std::vector<Bytes> lsubrs;          // of every Private
  // The default -1 writes a custom charset from names or cids in charsetFormat.
  int charsetPredefined = -1;         // 0 ISOAdobe, 1 Expert, 2 Expert Subset
  int charsetFormat = 0;              // 0, 1 or 2
  int encodingPredefined = 0;         // 0 Standard, 1 Expert, -1 custom
  Bytes encoding;                     // custom encoding bytes, names resolved by the test
  int fdCount = 1;                    // CID-keyed
  Bytes fdSelect;                     // raw FDSelect bytes (CID-keyed)
  // Already encoded operands and operators, inserted as they are before the offset entries.
  Bytes topExtra;                     // extra top DICT entries
  Bytes privateExtra;                 // extra Private DICT entries
};

// SID of a name: a standard string or one of the font's own strings.
struct Strings {
  std::vector<std::string> custom;
  // Looks a name up and adds it if absent, so asking twice gives the same SID. Standard strings
  // win over own ones; the first name found in neither gets 391 when custom is empty.
  uint16_t sid(const std::string& n) {
    for (uint16_t s = 0; s < 391; ++s)
      if (n == CffStandardString(s)) return s;
    for (size_t i = 0; i < custom.size(); ++i)
      if (custom[i] == n) return uint16_t(391 + i);
    custom.push_back(n);
    return uint16_t(391 + custom.size() - 1);
  }
};

// Collects strings, computes every section's offset, then writes the sections. The add() calls at
// the end must keep the order in which pos was advanced, or the stored offsets point at the wrong
// data. stringsOut hands back the string list so a test can look up SIDs.
inline Bytes build(const Font& f, Strings* stringsOut = nullptr) {
  Strings strings;
  std::vector<uint16_t> ids;
  for (const std::string& s : f.strings) strings.custom.push_back(s);
  if (f.cid) {
    ids = f.cids;
    strings.sid("Adobe");
    strings.sid("Identity");
  } else {
    for (const std::string& n : f.names) ids.push_back(strings.sid(n));
  }
  // charset
  Bytes charset;
  if (f.charsetPredefined < 0) {
    charset.push_back(uint8_t(f.charsetFormat));
    if (f.charsetFormat == 0) {
      // Starts at glyph 1 because a charset leaves out glyph 0, which is implied.
      for (size_t g = 1; g < ids.size(); ++g) {
        charset.push_back(uint8_t(ids[g] >> 8));
        charset.push_back(uint8_t(ids[g]));
      }
    } else {
      for (size_t g = 1; g < ids.size();) {
        // n counts the ids that follow the first one in a consecutive run. For ids 0, 34, 35, 36,
        // 50 format 1 writes 00 22 02 and then 00 32 00.
        size_t n = 0;
        // The count field is one byte in format 1 and two in format 2; a longer run continues in a
        // new range.
        const size_t cap = f.charsetFormat == 1 ? 255 : 65535;
        while (g + n + 1 < ids.size() && ids[g + n + 1] == ids[g + n] + 1 && n < cap) ++n;
        charset.push_back(uint8_t(ids[g] >> 8));
        charset.push_back(uint8_t(ids[g]));
        if (f.charsetFormat == 2) charset.push_back(uint8_t(n >> 8));
        charset.push_back(uint8_t(n));
        g += n + 1;
      }
    }
  }
  Bytes nameIndex = index({Bytes(f.fontName.begin(), f.fontName.end())});
  Bytes charStrings = index(f.glyphs);
  Bytes gsubrs = index(f.gsubrs);
  // Left with no bytes at all, not as an empty INDEX, so that the Private DICT gets no Subrs
  // entry.
  Bytes lsubrs = f.lsubrs.empty() ? Bytes() : index(f.lsubrs);
  Bytes priv;
  if (!lsubrs.empty()) {
    dictOffset(priv, 0);  // patched below
    dictOp(priv, 19);
  }
  priv.insert(priv.end(), f.privateExtra.begin(), f.privateExtra.end());
  if (!lsubrs.empty()) {
    // Subrs is relative to the start of the Private DICT, and the INDEX is written right behind
    // it, so the offset is the DICT's full size, extras included. Byte 0 is the 29 prefix, hence
    // the patch from byte 1: without extras the result is 29 0 0 0 6 19.
    const uint32_t at = uint32_t(priv.size());
    for (int k = 0; k < 4; ++k) priv[1 + k] = uint8_t(at >> (24 - 8 * k));
  }
  // Top DICT with fixed-width offsets; sized first, then filled.
  auto topDict = [&](uint32_t charsetOff, uint32_t encOff, uint32_t csOff, uint32_t privOff, uint32_t fdArrOff,
                     uint32_t fdSelOff) {
    Bytes d;
    if (f.cid) {
      // ROS has to be the first entry of a CID-keyed top DICT. Both strings are registered
      // already, so the SIDs and their widths are the same in both passes.
      putNumber(d, strings.sid("Adobe"), false);
      putNumber(d, strings.sid("Identity"), false);
      putNumber(d, 0, false);
      dictOp(d, 1230);
      dictOffset(d, uint32_t(f.glyphs.size()));
      dictOp(d, 1234);
    }
    d.insert(d.end(), f.topExtra.begin(), f.topExtra.end());
    dictOffset(d, charsetOff);
    dictOp(d, 15);
    if (!f.cid) {
      dictOffset(d, encOff);
      dictOp(d, 16);
    }
    dictOffset(d, csOff);
    dictOp(d, 17);
    if (f.cid) {
      dictOffset(d, fdArrOff);
      dictOp(d, 1236);
      dictOffset(d, fdSelOff);
      dictOp(d, 1237);
    } else {
      dictOffset(d, uint32_t(priv.size()));
      dictOffset(d, privOff);
      dictOp(d, 18);
    }
    return d;
  };
  Bytes fdDict;  // one font DICT per FD, all sharing the Private
  auto fontDict = [&](uint32_t privOff) {
    Bytes d;
    dictOffset(d, uint32_t(priv.size()));
    dictOffset(d, privOff);
    dictOp(d, 18);
    return d;
  };
  // Strings are complete once the top DICT has been made once.
  Bytes probe = topDict(0, 0, 0, 0, 0, 0);
  Bytes stringIndex;
  {
    std::vector<Bytes> s;
    for (const std::string& c : strings.custom) s.emplace_back(c.begin(), c.end());
    stringIndex = index(s);
  }
  // The probe's size holds for the final top DICT, since only fixed-width offsets differ between
  // them.
  const uint32_t topIndexSize = uint32_t(index({probe}).size());
  uint32_t pos = 4 + uint32_t(nameIndex.size()) + topIndexSize + uint32_t(stringIndex.size()) + uint32_t(gsubrs.size());
  // A predefined charset is named by storing its id in place of an offset. The encoding below
  // works the same way.
  const uint32_t charsetOff = f.charsetPredefined >= 0 ? uint32_t(f.charsetPredefined) : pos;
  pos += uint32_t(charset.size());
  uint32_t encOff = uint32_t(f.encodingPredefined);
  if (f.encodingPredefined < 0) {
    encOff = pos;
    pos += uint32_t(f.encoding.size());
  }
  const uint32_t fdSelOff = pos;
  if (f.cid) pos += uint32_t(f.fdSelect.size());
  const uint32_t csOff = pos;
  pos += uint32_t(charStrings.size());
  uint32_t fdArrOff = pos;
  Bytes fdArray;
  if (f.cid) {
    // Each font DICT is 11 bytes whatever the offset, so the array can be measured with 0 before
    // the Private's position is known.
    const uint32_t fdArraySize = uint32_t(index(std::vector<Bytes>(size_t(f.fdCount), fontDict(0))).size());
    pos += fdArraySize;
    fdArray = index(std::vector<Bytes>(size_t(f.fdCount), fontDict(pos)));
  }
  const uint32_t privOff = pos;
  Bytes top = topDict(charsetOff, encOff, csOff, privOff, fdArrOff, fdSelOff);
  Bytes out = {1, 0, 4, 4};
  auto add = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
  add(nameIndex);
  add(index({top}));
  add(stringIndex);
  add(gsubrs);
  add(charset);
  if (f.encodingPredefined < 0) add(f.encoding);
  if (f.cid) add(f.fdSelect);
  add(charStrings);
  add(fdArray);
  add(priv);
  // Must directly follow priv, because the patched Subrs offset assumes it.
  add(lsubrs);
  if (stringsOut) *stringsOut = strings;
  return out;
}

}  // namespace cfftest
