// Journey "autohint": a TrueType and a CFF glyph autohinted from the glyph
// editor's Character Hinting panel and the fonts saved: FreeType renders the
// TrueType glyph at 12 ppem through its bytecode interpreter without error,
// fontTools decompiles the new program, and the CFF glyph carries hints.
#include <QPushButton>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "app/quillcharwindow.h"
#include "glypheditor/tools/charhinting.h"
#include "glyphmodel/characterscene.h"
#include "nodes/file.h"
#include "tests/journeys/journey.h"

namespace journey_autohint_test {

namespace {

class Journey_autohint : public journey::Journey {
 protected:
  Journey_autohint() : Journey("autohint") {}

  // Opens the font, edits the glyph of `code`, switches autohinting on for
  // it and saves the font under `name`; the path written.
  std::string autohint(const std::string& font, uint32_t code, const std::string& name, uint32_t* gid) {
    QVYRffFile* file = openThroughMenu(copyFont(font));
    if (!file) return {};
    QuillCharacterMainWindow* editor = editGlyphFromFontViewer(file, "/OTF", code);
    if (!editor) return {};
    *gid = editor->characterItem()->glyphId();
    trigger(editor, {"&Transformation", "Character Hinting"});
    auto* hinting = panel<QVYRffHintingWidget>(editor, "Character Hinting");
    if (!hinting) {
      ADD_FAILURE() << "no Character Hinting panel";
      return {};
    }
    EXPECT_EQ(hinting->form()->m_autohint_button->text(), "Autohinting On");
    QTest::mouseClick(hinting->form()->m_autohint_button, Qt::LeftButton);
    EXPECT_EQ(hinting->form()->m_autohint_button->text(), "Autohinting Off");
    milestone(editor, name + "_autohinting_on");
    const std::string saved = saveAs(file, name);
    EXPECT_EQ(errors(), QStringList());
    editor->close();
    return saved;
  }
};

}  // namespace

TEST_F(Journey_autohint, TrueTypeAndCffGlyphsAutohintedFromTheEditor) {
  uint32_t gid = 0;
  step("TrueType: Character Hinting > Autohinting On for 'a', then Save As");
  const std::string original = quilltest::requireFont("LiberationSans-Regular.ttf");
  const std::string ttf = autohint("LiberationSans-Regular.ttf", 'a', "hinted.ttf", &gid);
  ASSERT_FALSE(ttf.empty());

  step("TrueType: fontTools decompiles the new program");
  const std::string out = python(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "def prog(p):\n    f = TTFont(p)\n    g = f['glyf'][f.getGlyphOrder()[int(sys.argv[3])]]\n"
      "    return g.program.getAssembly() if hasattr(g, 'program') else []\n"
      "a, b = prog(sys.argv[1]), prog(sys.argv[2])\n"
      "print(len(b), a != b)\n",
      {original, ttf, std::to_string(gid)});
  EXPECT_GT(std::atoi(out.c_str()), 10) << out;
  EXPECT_NE(out.find("True"), std::string::npos) << "the program is the font's own: " << out;

  step("TrueType: FreeType's interpreter renders the glyph at 12 ppem");
  const Render r = freetype(ttf, 0, gid, 12, FT_LOAD_NO_AUTOHINT | FT_LOAD_PEDANTIC);
  EXPECT_EQ(r.error, 0);
  EXPECT_GT(r.ink, 10);

  step("CFF: Character Hinting > Autohinting On for 'a', then Save As");
  const std::string otf = autohint("lmsans10-regular.otf", 'a', "hinted.otf", &gid);
  ASSERT_FALSE(otf.empty());

  step("CFF: the saved glyph carries hints");
  const std::string hints = python(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "cs = f['CFF '].cff.topDictIndex[0].CharStrings[f.getGlyphOrder()[int(sys.argv[2])]]\ncs.decompile()\n"
      "print(sum(1 for t in cs.program if t in ('hstem', 'vstem', 'hstemhm', 'vstemhm', 'hintmask')))\n",
      {otf, std::to_string(gid)});
  EXPECT_GT(std::atoi(hints.c_str()), 0) << hints;
  EXPECT_EQ(freetype(otf, 0, gid, 12, FT_LOAD_NO_AUTOHINT).error, 0);
}

}  // namespace journey_autohint_test
