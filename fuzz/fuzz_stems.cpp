// Builds IK outlines from the input and runs stem recognition on them
// (`lgestem1`), then the two autohint drivers over the installed table.
// Layout: contour count (1 to 50), a mode byte (bit 0: any 16-bit labels,
// else 13 to 15 after a start point; bit 1: any float coordinates, else
// 16-bit integers; bit 2: the drivers too; bits 3 and 4: the recognition
// mode, which picks the curve stages; bit 5: the mode's option offsets
// 10000 and 1000 added), then per contour its point
// count (1 to 24), its depth and its points; each contour gets a closing
// point unless labels are raw. At most 400 points.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "hinting/install.h"
#include "hinting/stems/stemcore.h"
#include "outline/autohint.h"
#include "outline/kxb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The drivers' messages would drown the fuzzer's own output.
  static bool installed = (hinting_install(), std::freopen("/dev/null", "w", stdout), true);
  (void)installed;
  quillfuzz::TakeInput in{data, size};
  uint8_t head[2];
  if (!in.take(head, 2)) return 0;
  const int contours = head[0] % 50 + 1;
  const bool rawLabels = head[1] & 1, rawFloats = head[1] & 2, drivers = head[1] & 4;
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> depths, words;
  for (int c = 0; c < contours && labels.size() < 400; ++c) {
    uint8_t info[2];
    if (!in.take(info, 2)) break;
    const int count = info[0] % 24 + 1;
    const size_t start = labels.size();
    for (int i = 0; i < count && labels.size() < 400; ++i) {
      int16_t label;
      if (rawLabels) {
        if (!in.take(&label, 2)) break;
      } else {
        uint8_t b;
        if (!in.take(&b, 1)) break;
        label = int16_t(i == 0 ? 12 : 13 + b % 3);
      }
      float px, py;
      if (rawFloats) {
        if (!in.take(&px, 4) || !in.take(&py, 4)) break;
      } else {
        int16_t ix, iy;
        if (!in.take(&ix, 2) || !in.take(&iy, 2)) break;
        px = ix, py = iy;
      }
      labels.push_back(label);
      x.push_back(px);
      y.push_back(py);
    }
    if (labels.size() == start) break;
    if (!rawLabels) {
      labels.push_back(13);
      x.push_back(x[start]);
      y.push_back(y[start]);
    }
    depths.push_back(int8_t(info[1]));
    words.push_back(0);
  }
  if (labels.empty()) return 0;
  const int32_t n = int32_t(labels.size());
  const int16_t capacity = 500;
  const int16_t mode = int16_t(((head[1] >> 3) & 3) + ((head[1] & 0x20) ? 11000 : 0));
  const float body = 15000;
  std::vector<float> corners(size_t(capacity) * 7 * 8), widths(size_t(capacity) * 7);
  std::vector<int32_t> kinds(size_t(capacity) * 7), points(size_t(capacity) * 7 * 4);
  depths.resize(size_t(n) + 1, 0);
  words.resize(size_t(n) + 1, 0);
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  params.stem_tolerance = 20;
  params.stem_length = 100;
  int16_t count = 0, status = 0;
  curve_stem_pairs pairs{};
  lgestem1(&mode, &n, depths.data(), words.data(), labels.data(), x.data(), y.data(), &count, corners.data(),
           widths.data(), kinds.data(), points.data(), &capacity, &status, &body, &params, &pairs);
  std::free(pairs.h_pairs);
  std::free(pairs.v_pairs);
  if (status == 0 && (count < 0 || count > 7 * capacity)) std::abort();
  for (int16_t i = 0; status == 0 && i < count; ++i)
    for (int k = 0; k < 4; ++k)
      if (points[4 * size_t(i) + size_t(k)] < 0 || points[4 * size_t(i) + size_t(k)] >= n) std::abort();

  if (drivers && !rawLabels && !rawFloats) {
    for (int quadratic = 0; quadratic < 2; ++quadratic) {
      KxbPtr b;
      if (kxb_set_points(b.get(), n, labels.data(), x.data(), y.data())) return 0;
      kxb_set_kind(b.get(), quadratic ? KXB_KIND_QQ : KXB_KIND_BE);
      if (kxb_build_contour_dir(b.get())) return 0;
      if (quadratic) {
        hint_pair_lists* lists = nullptr;
        ik_char* record = nullptr;
        autohintqq(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, &lists,
                   &record);
        hint_pair_lists_delete(&lists);
        ik_char_delete(&record);
      } else {
        t1hints* h = t1hints_alloc();
        autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h);
        t1hints_free(&h);
      }
    }
  }
  return 0;
}
