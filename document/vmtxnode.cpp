// vmtx table node and list: the file's long metrics and extra bearings to
// and from one entry per glyph.
#include "document/vmtxnode.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "grx/grx.h"

QVYRffVmtxNode::QVYRffVmtxNode(QVYRffNode* parent, int access) : QVYRffMetricTableNode(parent, "vmtx", access) {
  tableTag = SFNT_TAG('v', 'm', 't', 'x');
}

QVYRffVmtxNode::~QVYRffVmtxNode() = default;

// The font's vmtx stores two kinds of record, and this spreads them over one entry per glyph. On
// success *out receives a malloc block that passes to the caller; on any error *out is not
// written.
SfntStatus QVYRffVmtxNode::entriesFromExtern(const uint8_t* data, uint32_t size, uint16_t numGlyphs, uint16_t n,
                                             QVYRffMetricEntry** out) {
  // Without a long metric no glyph would have an advance.
  if (n == 0 || n > numGlyphs) return SFNT_ERR_BAD_DATA;
  VmtxTable* vmtx = nullptr;
  SfntStatus status = SfntExtIntVmtx(data, &vmtx, numGlyphs, n, size);
  if (status != SFNT_OK) return status;
  // numGlyphs is at least 1 here, since n is neither zero nor above it, so the block is never of
  // size zero.
  auto* array = static_cast<QVYRffMetricEntry*>(std::malloc(size_t(numGlyphs) * sizeof(QVYRffMetricEntry)));
  if (!array) {
    status = SFNT_ERR_NO_MEMORY;
  } else {
    for (uint32_t i = 0; i < numGlyphs; ++i) {
      if (i < n) {
        array[i].advanceWidth = vmtx->advanceHeight[i];
        array[i].leftSideBearing = vmtx->topSideBearing[i];
      } else {
        // Glyphs past the long metrics share the last stored advance and have only a bearing of
        // their own. With 5 glyphs and n = 3, glyphs 3 and 4 both take advanceHeight[2], with
        // extraTopSideBearing[0] and [1].
        array[i].advanceWidth = vmtx->advanceHeight[n - 1];
        array[i].leftSideBearing = vmtx->extraTopSideBearing[i - n];
      }
    }
    *out = array;
  }
  // Reached after a failed allocation as well, so the parsed table is released on both paths.
  SfntFreeVmtx(&vmtx);
  return status;
}

// The reverse of entriesFromExtern. Rows from n on keep only their bearing, so n must reach far
// enough that they share the advance of row n - 1: advances 1000, 900, 900, 900 need n = 2 or
// more.
SfntStatus QVYRffVmtxNode::entriesToExtern(const QVYRffMetricEntry* array, uint16_t numGlyphs, uint16_t n,
                                           uint8_t** out, uint32_t* size) {
  *out = nullptr;
  *size = 0;
  if (n == 0 || n > numGlyphs) return SFNT_ERR_BAD_DATA;
  const uint32_t extra = uint32_t(numGlyphs) - n;
  VmtxTable split{};
  split.advanceHeight = static_cast<uint16_t*>(std::malloc(size_t(n) * sizeof(uint16_t)));
  split.topSideBearing = static_cast<int16_t*>(std::malloc(size_t(n) * sizeof(int16_t)));
  // Null is the normal value when every glyph has a long metric; the test below takes it for a
  // failure only when extra is not zero.
  split.extraTopSideBearing = extra ? static_cast<int16_t*>(std::malloc(extra * sizeof(int16_t))) : nullptr;
  SfntStatus status = SFNT_ERR_NO_MEMORY;
  if (split.advanceHeight && split.topSideBearing && (extra == 0 || split.extraTopSideBearing)) {
    for (uint32_t i = 0; i < n; ++i) {
      split.advanceHeight[i] = array[i].advanceWidth;
      split.topSideBearing[i] = array[i].leftSideBearing;
    }
    for (uint32_t i = 0; i < extra; ++i) split.extraTopSideBearing[i] = array[n + i].leftSideBearing;
    status = SfntIntExtVmtx(&split, numGlyphs, n, out, size);
  }
  // free accepts null, so this also cleans up when only some of the three blocks were allocated.
  std::free(split.advanceHeight);
  std::free(split.topSideBearing);
  std::free(split.extraTopSideBearing);
  return status;
}

// The list is given the address of the entryArray member, not the array itself. A list that is
// already there is bound again and kept instead of being replaced.
void QVYRffVmtxNode::attachList() {
  if (auto* kept = child<QVYRffVmtxEntryList>("List")) {
    kept->setIntern(&entryArray);
    keepChild(kept);
  } else {
    new QVYRffVmtxEntryList(&entryArray, this, 0);
  }
}

QVYRffVmtxEntryList::QVYRffVmtxEntryList(void* holder, QVYRffNode* parent, int access)
    : QVYRffMetricEntryList(holder, parent, "advanceHeight", "topSideBearing", access) {}

QVYRffVmtxEntryList::~QVYRffVmtxEntryList() = default;

void QVYRffVmtxEntryList::copyToRepository(GRX* repository, int row, const GRXMetric* entries) {
  grxIndexSetVerticalMetrics(repository, row, entries, 1);
}
