// Type 1 charstrings for tests: a small assembler from command names and
// numbers to encrypted bytes, and the PostScript text of a Type 1 font
// holding such charstrings.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace charstringtest {

// "0 500 hsbw 10 hmoveto ... endchar" to plain charstring bytes; "#n"
// writes the byte n as it stands.
inline std::vector<uint8_t> assemble(const std::string& program) {
  static const std::map<std::string, std::vector<uint8_t>> ops = {
      {"hstem", {1}},          {"vstem", {3}},        {"vmoveto", {4}},      {"rlineto", {5}},
      {"hlineto", {6}},        {"vlineto", {7}},      {"rrcurveto", {8}},    {"closepath", {9}},
      {"callsubr", {10}},      {"return", {11}},      {"hsbw", {13}},        {"endchar", {14}},
      {"rmoveto", {21}},       {"hmoveto", {22}},     {"vhcurveto", {30}},   {"hvcurveto", {31}},
      {"dotsection", {12, 0}}, {"vstem3", {12, 1}},   {"hstem3", {12, 2}},   {"seac", {12, 6}},
      {"sbw", {12, 7}},        {"div", {12, 12}},     {"callothersubr", {12, 16}}, {"pop", {12, 17}},
      {"setcurrentpoint", {12, 33}}};
  std::vector<uint8_t> out;
  std::istringstream in(program);
  for (std::string token; in >> token;) {
    if (auto it = ops.find(token); it != ops.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
    } else if (token[0] == '#') {
      out.push_back(static_cast<uint8_t>(std::stoi(token.substr(1))));
    } else {
      int32_t v = std::stoi(token);
      if (v >= -107 && v <= 107) {
        out.push_back(static_cast<uint8_t>(v + 139));
      } else if (v >= 108 && v <= 1131) {
        out.push_back(static_cast<uint8_t>((v - 108) / 256 + 247));
        out.push_back(static_cast<uint8_t>((v - 108) % 256));
      } else if (v >= -1131 && v <= -108) {
        out.push_back(static_cast<uint8_t>((-v - 108) / 256 + 251));
        out.push_back(static_cast<uint8_t>((-v - 108) % 256));
      } else {
        out.push_back(255);
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(uint32_t(v) >> shift));
      }
    }
  }
  return out;
}

// Encrypted with the charstring key after four lead bytes.
inline std::vector<uint8_t> encrypt(const std::vector<uint8_t>& plain, int lead = 4) {
  std::vector<uint8_t> bytes(lead, 0);
  bytes.insert(bytes.end(), plain.begin(), plain.end());
  uint16_t r = 4330;
  for (uint8_t& b : bytes) {
    uint8_t c = static_cast<uint8_t>(b ^ (r >> 8));
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
    b = c;
  }
  return bytes;
}

inline std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out = "<";
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out + ">";
}

// An encrypted charstring as a PostScript hex string.
inline std::string charstring(const std::string& program) { return hex(encrypt(assemble(program))); }

// The standard flex, hint-replacement and empty subroutines 0 to 3.
inline std::vector<std::string> standardSubrs() {
  return {"3 0 callothersubr pop pop setcurrentpoint return", "0 1 callothersubr return",
          "0 2 callothersubr return", "return"};
}

// PostScript text that defines the font /name (FontType 1, FontMatrix
// [0.001 0 0 0.001 0 0], the standard encoding) with the glyphs and
// subroutines, and leaves it on the stack; otherSubrs is the procedures'
// text.
inline std::string fontProgram(const std::string& name, const std::map<std::string, std::string>& glyphs,
                               const std::vector<std::string>& subrs = standardSubrs(),
                               const std::string& otherSubrs = "{} {} {} {pop 3}") {
  std::string text = "/" + name +
                     " 10 dict dup begin /FontType 1 def /FontMatrix [0.001 0 0 0.001 0 0] def "
                     "/Encoding .StandardEncoding def /FontBBox [0 0 1000 1000] def /Private 5 dict dup begin "
                     "/OtherSubrs [" +
                     otherSubrs + "] def /Subrs [";
  for (const std::string& subr : subrs) text += charstring(subr) + " ";
  text += "] def end def /CharStrings " + std::to_string(glyphs.size() + 1) + " dict dup begin ";
  for (const auto& [glyph, program] : glyphs) text += "/" + glyph + " " + charstring(program) + " def ";
  text += "end def end definefont\n";
  return text;
}

}  // namespace charstringtest
