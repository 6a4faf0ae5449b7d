/*
 * Prints what the glyph services report for two real fonts: Unicode subtable rows, the subtables
 * of a character map, glyph indices and outline loading. No test here asserts on those values, so
 * a changed result shows only in the printed output.
 */
#include "document/glyphservices.h"
#include "fontlib/cmap.h"
#include "tests/document/document_fixture.h"
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);
TEST(Dbg, A) {
  QVYRffOTF doc(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), 3);
  QVYRffGlyphServices g(doc.fontNode(0));
  printf("bmp %u full %u\n", g.bmpUnicodeSubtable(), g.fullUnicodeSubtable());
  CmapTable* t = g.cmapTable();
  // A count of -1 means there is no table at all, while 0 is a table without subtables. The loop
  // below tests the pointer again for the same reason.
  printf("t %p n %d\n", (void*)t, t ? t->numTables : -1);
  for (int i = 0; t && i < t->numTables; ++i) printf("%d %d %d count %d first %u\n", t->subtables[i].platformID, t->subtables[i].encodingID, t->subtables[i].format, t->subtables[i].mappings.count, t->subtables[i].mappings.count ? t->subtables[i].mappings.items[0].code : 0);
  printf("gid %u\n", g.gidOfUnicode(0x41));
}
TEST(Dbg, B) {
  QVYRffOTF doc("/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", 3);
  QVYRffGlyphServices g(doc.fontNode(0));
  printf("fmt %u gid %u\n", doc.fontNode(0)->outlineFormat(), g.gidOfUnicode(0x6F));
  int n; const float *x, *y; const int16_t* l;
  printf("ok %d\n", g.fileOutlinePoints(g.gidOfUnicode(0x6F), 0, 0, 1, 1, false, &n, &x, &y, &l));
  printf("ok %d n %d\n", g.loadFreeTypeOutline(g.gidOfUnicode(0x6F), 0, 0, 1, 1, false), g.pointCount());
}
