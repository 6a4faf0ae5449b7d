// Real Type 1 fonts: every glyph of the fonts-urw-base35 faces, found by
// .findfont in a font folder and drawn by its charstring at the identity
// matrix, gives the contours fontTools draws; the .otf twins of the text
// faces draw the same contours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "postscript/dict.h"
#include "postscript/fonts.h"
#include "tests/psbase/capture.h"
#include "tests/postscript/glyphs.h"
#include "tests/postscript/interp.h"
#include "tests/support/testsupport.h"

namespace type1_fonts_test {

const char* const kFolder = "/usr/share/fonts/type1/urw-base35";
const char* const kOtfFolder = "/usr/share/fonts/opentype/urw-base35";

// The two symbol faces' .otf outlines are not those of their .t1.
bool textFace(const std::string& face) {
  return face != "D050000L" && face != "StandardSymbolsPS" &&
         std::filesystem::exists(std::string(kOtfFolder) + "/" + face + ".otf");
}

// fontTools' drawing of every glyph (or the named ones) of a Type 1 or
// OpenType font: "G name" and then the glyph's operations, one per line.
// fontTools' drawing of the glyphs of Type 1 or OpenType fonts: for each
// argument "font:stride:out" every stride-th glyph of the sorted names (all
// for 1) as "G name" and the glyph's operations, one per line.
const char* const kDrawGlyphs = R"(
import sys
from fontTools.pens.recordingPen import DecomposingRecordingPen
def num(v):
    v = float(v)
    return '%.4f' % (0.0 if abs(v) < 5e-5 else v)
for arg in sys.argv[1:]:
    path, stride, out = arg.rsplit(':', 2)
    stride = int(stride)
    if path.endswith('.t1'):
        from fontTools.t1Lib import T1Font
        glyphs = T1Font(path).getGlyphSet()
    else:
        from fontTools.ttLib import TTFont
        glyphs = TTFont(path).getGlyphSet()
    names = sorted(glyphs.keys())
    with open(out, 'w') as f:
        for i, name in enumerate(names):
            if i % stride:
                continue
            pen = DecomposingRecordingPen(glyphs)
            glyphs[name].draw(pen)
            f.write('G %s\n' % name)
            ops = []
            contour = []
            drawn = False
            for op, args in pen.value:
                if op == 'moveTo':
                    contour = ['M ' + ' '.join(num(c) for c in args[0])]
                    drawn = False
                elif op == 'lineTo':
                    contour.append('L ' + ' '.join(num(c) for c in args[0])); drawn = True
                elif op == 'curveTo':
                    contour.append('C ' + ' '.join(num(c) for p in args for c in p)); drawn = True
                elif op in ('closePath', 'endPath'):
                    if drawn:
                        ops += contour + ['Z' if op == 'closePath' else 'E']
                    contour = []
                    drawn = False
            for line in ops:
                f.write(line + '\n')
)";

std::map<std::string, std::vector<std::string>> readDrawing(const std::string& path) {
  std::map<std::string, std::vector<std::string>> glyphs;
  std::ifstream in(path);
  std::vector<std::string>* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 2, "G ") == 0)
      current = &glyphs[line.substr(2)];
    else if (current)
      current->push_back(line);
  }
  return glyphs;
}

std::vector<std::string> faces() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder, error))
    if (entry.path().extension() == ".t1") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Draws every glyph of CharStrings with the font current and the identity
// matrix; glyph name to contours.
std::map<std::string, std::vector<std::string>> drawAll(Interpreter& ps, PS_Item* font,
                                                        const std::vector<std::string>& only) {
  std::map<std::string, std::vector<std::string>> drawn;
  Environment* env = ps.env;
  PS_GState* gs = PS_Current_GState(env);
  PS_Add_Ref(font);
  PS_Release_Item(env, &gs->Font);
  gs->Font = font;
  PS_Item* charStrings = PS_Lookup_Dict(font, PS_String("CharStrings"));
  if (!charStrings) return drawn;
  PS_Dict* body = charStrings->value.dict;
  for (int32_t slot = 0; slot < body->capacity; ++slot) {
    if (!body->keys[slot]) continue;
    std::string name(body->keyTexts[slot].Text(), body->keyTexts[slot].Length());
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    PS_Clear_Current_Path(env);
    glyphtest::FillCatcher::take();
    PS_Item* error = nullptr;
    PS_Run_Charstring(env, body->values[slot], &error);
    EXPECT_EQ(glyphtest::FillCatcher::fills() >= 1, true) << name << " was filled";
    drawn[name] = glyphtest::FillCatcher::take();
  }
  PS_Release_Item(env, &charStrings);
  return drawn;
}

TEST(Type1Fonts, EveryGlyphDrawsAsFontTools) {
  std::vector<std::string> names = faces();
  if (names.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  quilltest::TempDir dir;
  // Normal runs draw every glyph of two faces and every 32nd glyph of the
  // rest. fontTools reads a .t1 slowly (12 s for all 35): there the text
  // faces' .otf twins, which draw as their .t1 (full sweep), are the oracle.
  std::vector<size_t> strides;
  std::vector<bool> t1Oracle;
  std::vector<std::string> args;
  for (size_t i = 0; i < names.size(); ++i) {
    bool whole = quilltest::inSweep(i, names.size(), 2);
    strides.push_back(whole ? 1 : 32);
    t1Oracle.push_back(quilltest::fullSweeps() || whole || !textFace(names[i]));
    if (t1Oracle.back())
      args.push_back(std::string(kFolder) + "/" + names[i] + ".t1:" + std::to_string(strides[i]) + ":" +
                     dir.file(names[i] + ".txt"));
    if (textFace(names[i]))
      args.push_back(std::string(kOtfFolder) + "/" + names[i] + ".otf:" + std::to_string(strides[i]) + ":" +
                     dir.file(names[i] + ".otf.txt"));
  }
  int exitCode = -1;
  quilltest::runPython(kDrawGlyphs, args, &exitCode);
  ASSERT_EQ(exitCode, 0);
  size_t glyphs = 0, otfGlyphs = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& face = names[i];
    auto expected = readDrawing(dir.file(face + (t1Oracle[i] ? ".txt" : ".otf.txt")));
    Interpreter ps;
    OutputCapture out;
    PS_Allow_Font_Folder(ps.env, kFolder);
    glyphtest::FillCatcher::install(ps.env);
    ps.run("/" + face + " findfont");
    PS_Item* font = PS_Get_Oper(ps.env, 1);
    ASSERT_TRUE(font && font->type == PS_TYPE_DICT) << face << ": " << out.text().substr(0, 400);
    std::vector<std::string> only;
    for (const auto& [name, ops] : expected) only.push_back(name);
    auto drawn = drawAll(ps, font, strides[i] == 1 ? std::vector<std::string>() : only);
    EXPECT_EQ(drawn.size(), expected.size()) << face;
    for (const auto& [name, ops] : drawn) {
      auto it = expected.find(name);
      ASSERT_NE(it, expected.end()) << face << " " << name;
      std::string why;
      EXPECT_TRUE(glyphtest::sameOps(ops, it->second, 0.001, &why)) << face << " " << name << ": " << why;
    }
    glyphs += drawn.size();
    if (textFace(face) && t1Oracle[i]) {
      auto otf = readDrawing(dir.file(face + ".otf.txt"));
      EXPECT_EQ(otf.size(), expected.size()) << face << ".otf";
      for (const auto& [name, ops] : drawn) {
        auto it = otf.find(name);
        if (it == otf.end()) continue;
        std::string why;
        EXPECT_TRUE(glyphtest::sameOps(ops, it->second, 0.001, &why)) << face << ".otf " << name << ": " << why;
        otfGlyphs++;
      }
    }
    EXPECT_EQ(out.text().find("Decryption-Formel"), std::string::npos) << face << ": no command failed";
    PS_Clear_Oper_Stack(ps.env);
    EXPECT_EQ(ps.release(), 0) << face << ": every block came back";
  }
  std::cout << "faces " << names.size() << ", glyphs compared " << glyphs << ", with the .otf twins "
            << otfGlyphs << "\n";
}

}  // namespace type1_fonts_test
