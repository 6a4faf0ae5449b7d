// Making a font carry what its autohinted glyph programs ask for: the
// programs are walked (fontlib/ttneeds.h) and 'maxp' and 'cvt ' raised to
// cover them.
#include "document/hintprograms.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "document/mainnode.h"
#include "document/tabfactory.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"
#include "fontlib/glyf.h"
#include "fontlib/gvar.h"
#include "fontlib/sfnt.h"
#include "fontlib/ttneeds.h"
#include "grx/grx.h"
#include "grx/grxglyf.h"
#include "nodes/xnode.h"

namespace {

constexpr uint32_t kCvtTag = SFNT_TAG('c', 'v', 't', ' ');
constexpr uint32_t kCvarTag = SFNT_TAG('c', 'v', 'a', 'r');

// The current bytes of a table as its node would write them (empty without
// the table).
std::vector<uint8_t> tableBytes(QVYRffOTFMainNode* font, const char* name) {
  auto* table = qobject_cast<QVYRffOTFTabNode*>(font->child(name));
  std::vector<uint8_t> out;
  if (!table) return out;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (table->externData(&data, &size) == SFNT_OK && data) out.assign(data, data + size);
  table->releaseExternData(&data);
  return out;
}

// Every glyph program of the written 'glyf' (through its 'loca'), walked;
// the longest program's length in *longest.
void addGlyphPrograms(QVYRffOTFMainNode* font, SfntProgramNeeds* needs, uint32_t* longest) {
  TDEntry *glyf = nullptr, *loca = nullptr;
  if (font->findTable(SFNT_TAG('g', 'l', 'y', 'f'), &glyf) != SFNT_OK ||
      font->findTable(SFNT_TAG('l', 'o', 'c', 'a'), &loca) != SFNT_OK || !glyf->data || !loca->data)
    return;
  const bool longOffsets = font->valueInt("head/Struct/indexToLocFormat") == 1;
  const uint32_t entry = longOffsets ? 4 : 2;
  const uint8_t* l = loca->data;
  auto offset = [&](uint32_t i) {
    const uint8_t* p = l + size_t(i) * entry;
    return longOffsets ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                       : uint32_t((p[0] << 8) | p[1]) * 2;
  };
  const uint32_t glyphs = loca->length / entry;
  for (uint32_t i = 0; i + 1 < glyphs; ++i) {
    const uint32_t from = offset(i), to = offset(i + 1);
    if (from >= to || to > glyf->length) continue;
    uint16_t count = 0;
    const uint8_t* code = SfntGetGlyphInstructions(glyf->data + from, to - from, &count);
    if (!code || !count) continue;
    *longest = std::max<uint32_t>(*longest, count);
    SfntProgramNeedsAdd(needs, code, count);
  }
}

// maxp's field raised to at least value; false when it could not be set.
bool raise(QVYRffOTFMainNode* font, const char* field, int64_t value) {
  QVYRffXNode ref(font);
  ref.descend("maxp/Struct");
  if (!ref.isValid()) return false;
  bool ok = false;
  const int now = ref.valueInt(field, &ok);
  if (!ok) return false;
  value = std::min<int64_t>(value, 0xFFFF);
  if (now >= value) return true;
  ref.setValueInt(field, int(value), true);
  return ref.valueInt(field) == int(value);
}

// The font's control values extended to count entries: those the font has
// stand, the others take the autohinter's zones and standard stem widths (0
// past them).
bool extendControlValues(QVYRffOTFMainNode* font, GRX* repository, int32_t count) {
  std::vector<uint8_t> cvt = tableBytes(font, "cvt ");
  const int32_t have = int32_t(cvt.size() / 2);
  if (have >= count) return true;
  int16_t values[AUTOHINT_ZONE_COUNT + 2 * AUTOHINT_STANDARD_WIDTHS];
  const int32_t known = grxAutohintControlValues(repository, values, int32_t(std::size(values)));
  cvt.resize(size_t(have) * 2);
  for (int32_t k = have; k < count; ++k) {
    const int16_t v = k < known ? values[k] : 0;
    cvt.push_back(uint8_t(uint16_t(v) >> 8));
    cvt.push_back(uint8_t(uint16_t(v) & 0xFF));
  }
  // The font's variations of the control values ('cvar') that vary all of
  // them get zero deltas for the new ones; where they cannot, the values
  // are not added.
  uint8_t* variations = nullptr;
  uint32_t variationsLength = 0;
  const std::vector<uint8_t> cvar = tableBytes(font, "cvar");
  if (!cvar.empty()) {
    const std::vector<uint8_t> fvar = tableBytes(font, "fvar");
    const uint16_t axes = fvar.size() >= 10 ? uint16_t(fvar[8] << 8 | fvar[9]) : 0;
    if (SfntCvarExtend(cvar.data(), uint32_t(cvar.size()), axes, uint32_t(have), uint32_t(count), &variations,
                       &variationsLength) != SFNT_OK)
      return false;
  }
  auto* bytes = static_cast<uint8_t*>(std::malloc(cvt.size()));
  if (!bytes) {
    std::free(variations);
    return false;
  }
  std::copy(cvt.begin(), cvt.end(), bytes);
  auto* node = qobject_cast<QVYRffOTFTabNode*>(font->child("cvt "));
  QVYRffOTFTabNode* writer = node ? node : qobject_cast<QVYRffOTFTabNode*>(font->child("glyf"));
  if (!writer || writer->replaceExternTable(kCvtTag, bytes, uint32_t(cvt.size())) != SFNT_OK) {
    std::free(bytes);
    std::free(variations);
    return false;
  }
  if (node) node->discardIntern();
  else createTableNodeOf(kCvtTag, font);
  if (variations) {
    if (writer->replaceExternTable(kCvarTag, variations, variationsLength) != SFNT_OK) {
      std::free(variations);
      return false;
    }
    if (auto* cvarNode = qobject_cast<QVYRffOTFTabNode*>(font->child("cvar"))) cvarNode->discardIntern();
  }
  return true;
}

}  // namespace

bool coverGlyphPrograms(QVYRffOTFMainNode* font, GRX* repository) {
  if (!font || !repository) return false;
  SfntProgramNeeds needs;
  SfntProgramNeedsInit(&needs);
  uint32_t longest = 0;
  // The font program first: calls elsewhere count with its functions.
  for (const char* name : {"fpgm", "prep"}) {
    const std::vector<uint8_t> program = tableBytes(font, name);
    longest = std::max<uint32_t>(longest, uint32_t(program.size()));
    SfntProgramNeedsAdd(&needs, program.data(), uint32_t(program.size()));
  }
  addGlyphPrograms(font, &needs, &longest);
  bool ok = raise(font, "maxZones", needs.zones);
  ok = raise(font, "maxTwilightPoints", needs.twilight) && ok;
  ok = raise(font, "maxStorage", needs.storage) && ok;
  ok = raise(font, "maxFunctionDefs", needs.functions) && ok;
  ok = raise(font, "maxInstructionDefs", needs.instructions) && ok;
  ok = raise(font, "maxStackElements", needs.stack) && ok;
  ok = raise(font, "maxSizeOfInstructions", longest) && ok;
  return extendControlValues(font, repository, needs.controlValues) && ok;
}
