// Listings of the hinting tables: cvt values eight to a row, the fpgm and
// prep instruction streams as mnemonics and pushed values in 14-column
// items, VDMX ratios and groups, and the gasp ranges.
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/cvt.h"
#include "fontlib/gasp.h"
#include "fontlib/ttinstr.h"
#include "listing/devparsers.h"
#include "listing/ttdump.h"

namespace {

// Most values one push instruction lists.
constexpr uint32_t kPushedValues = 2048;

// The instruction stream of fpgm or prep, five items to a row. A push whose
// data run past the table's end lists the values that lie inside it.
int listProgram(SfntFont* font, const char* fileName, uint32_t tag, int missing, const char* title) {
  // The caller supplies the status for an absent table, which lets fpgm and prep share this
  // routine. The lookup comes before the open, so a font without the table leaves the listing file
  // untouched.
  const TDEntry* e = ttdumpFindTable(font, tag);
  if (!e) return missing;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  f.banner(title);
  f.offsetAndLength(e);
  f.text("   ");
  int column = 3;
  // Mnemonics and pushed values share one column count. A row starts at column 3 and the fifth
  // item brings it to 3 + 5 * 14 = 73, past 70, so the next row begins with its three-blank
  // indent.
  auto item = [&](const char* format, auto value) {
    f.text(format, value);
    column += 14;
    if (column > 70) {
      f.text("\n   ");
      column = 3;
    }
  };
  // One buffer serves the whole stream; its size must not fall below the limit passed to
  // SfntDecodeInstruction.
  std::vector<int32_t> values(kPushedValues);
  const uint8_t* at = e->data;
  const uint8_t* end = e->data ? e->data + e->length : nullptr;
  // A table without data leaves `at` null and lists no items. The loop has no step of its own: it
  // ends because SfntDecodeInstruction moves `at` forward.
  while (at && at < end) {
    uint32_t count = 0;
    const char* mnemonic = SfntDecodeInstruction(&at, end, values.data(), &count, kPushedValues);
    item("%14s", mnemonic);
    // The values are listed from the last decoded to the first. Testing before the decrement keeps
    // the unsigned index from wrapping, also when count is 0.
    for (uint32_t k = count; k-- > 0;) item("%14d", values[k]);
  }
  f.newlines(3);
  return f.close();
}

}  // namespace

int ttdumpCvt(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('c', 'v', 't', ' '));
  if (!e) return TTDUMP_ERR_NO_CVT;
  SfntCvt* cvt = nullptr;
  // Parsing comes before the open, so a table that can't be read adds nothing to the file, not
  // even a title.
  if (const int status = SfntExtIntCvt(e->data, &cvt, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    SfntFreeCvt(&cvt);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ****** 'cvt' - Control Value Table *****");
  f.offsetAndLength(e);
  f.line("          Cvt Values:");
  f.line("   Index:");
  f.newlines();
  f.text("   %5d:", 0);
  f.text("    ");
  for (uint32_t j = 0; j < cvt->count; ++j) {
    f.text("%6d  ", cvt->values[j]);
    // The label of the next row is printed as soon as a row is full: after the value with index 7
    // comes a new line labelled 8.
    if ((j + 1) % 8 == 0) {
      f.text("\n   %5d:", j + 1);
      f.text("    ");
    }
  }
  f.newlines(2);
  SfntFreeCvt(&cvt);
  f.newlines();
  return f.close();
}

int ttdumpFpgm(SfntFont* font, const char* fileName) {
  return listProgram(font, fileName, SFNT_TAG('f', 'p', 'g', 'm'), TTDUMP_ERR_NO_FPGM,
                     "   ********* 'fpgm' - font program ********");
}

int ttdumpPrep(SfntFont* font, const char* fileName) {
  return listProgram(font, fileName, SFNT_TAG('p', 'r', 'e', 'p'), TTDUMP_ERR_NO_PREP,
                     "   ********** 'prep' - CVT program ********");
}

int ttdumpVDMX(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('V', 'D', 'M', 'X'));
  if (!e) return TTDUMP_ERR_NO_VDMX;
  VdmxTable* vdmx = nullptr;
  if (const int status = ttdumpReadVDMX(e->data, &vdmx, e->length)) {
    ttdumpFreeVDMX(&vdmx);
    return status;
  }
  TTDumpFile f(font);
  // From here on vdmx must be released on every way out, the failed open included.
  if (f.open(fileName)) {
    ttdumpFreeVDMX(&vdmx);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   *** 'VDMX' - vertical device metrics ***");
  f.offsetAndLength(e);
  f.line("   Version:   %6d", vdmx->version);
  f.line("   NumRecs:   %6d", vdmx->numRecs);
  f.line("   NumRatios: %6d", vdmx->numRatios);
  f.newlines();
  f.line("   bCharSet   xRatio   yStartRatio   yEndRatio");
  f.line("   -------------------------------------------");
  for (uint32_t i = 0; i < vdmx->numRatios; ++i) {
    // Each ratio takes four consecutive bytes, so ratio 2 starts at byte 8.
    const uint8_t* r = vdmx->ratios + 4 * i;
    f.line("    %3d        %3d      %3d           %3d", r[0], r[1], r[2], r[3]);
  }
  f.newlines();
  // One group is listed per ratio: groups and offsets are both indexed by the ratio's number,
  // while numRecs is printed but bounds no loop.
  for (uint32_t i = 0; i < vdmx->numRatios; ++i) {
    const VdmxGroup& g = vdmx->groups[i];
    f.line("  **************");
    f.line("  *  group %3d *", i);
    f.line("  **************");
    f.newlines();
    f.line("   Offset: %d\n", vdmx->offsets[i]);
    f.line("   recs: %5d  starz: %3d  endz: %3d", g.recs, g.startsz, g.endsz);
    f.newlines();
    f.line("   record   yPelHeight   yMax   yMin");
    f.line("   ---------------------------------");
    for (uint32_t j = 0; j < g.recs; ++j)
      f.line("    %3d      %3d          %3d    %3d", j, g.entries[j].yPelHeight, g.entries[j].yMax, g.entries[j].yMin);
    f.newlines(2);
  }
  ttdumpFreeVDMX(&vdmx);
  f.newlines(2);
  return f.close();
}

int ttdumpGasp(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('g', 'a', 's', 'p'));
  if (!e) return TTDUMP_ERR_NO_GASP;
  SfntGasp* gasp = nullptr;
  if (const int status = SfntExtIntGasp(e->data, &gasp, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    SfntFreeGasp(&gasp);
    return TTDUMP_ERR_OPEN;
  }
  f.line("   ***********************************");
  f.line("   * 'gasp' - Greyscale Table        *");
  f.line("   ***********************************");
  f.newlines();
  f.offsetAndLength(e);
  f.line("   Version:            %6d", gasp->version);
  f.line("   Number of Ranges:   %6d", gasp->numRanges);
  for (uint32_t i = 0; i < gasp->numRanges; ++i) {
    f.line("   RangeMaxPPeM:       %6d", gasp->ranges[i].rangeMaxPPEM);
    f.line("   Behaviour   :       %6d", gasp->ranges[i].rangeGaspBehaviour);
  }
  // The parsed ranges are no longer needed once formatted; the status still depends on close(),
  // which reports write errors that the lines above did not.
  SfntFreeGasp(&gasp);
  f.newlines();
  return f.close();
}
