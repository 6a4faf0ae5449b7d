// Times the autohint drivers over every glyph of a font with the stand-ins
// of the autohinter's routines, so the drivers' own cost is known: autohint
// on the cubic outlines and autohintqq on their quadratic form, both at
// 15000 units per em as the glyph repository hands them over. Conversion
// and copying are done beforehand. Default font: NotoSansCJK-Regular.ttc,
// font 0.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hinting/standins.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "tools/outline-cli/ftload.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  FtGlyphSource source;
  if (!source.open(path, 0)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  hinting_install_standins();
  std::vector<KxbPtr> cubic, quadratic;
  int64_t points = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    KxbPtr b;
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    if (kxb_convert(b.get(), 15000, KXB_KIND_BE)) continue;
    KxbPtr q(b);
    if (kxb_convert(q.get(), 15000, KXB_KIND_QQ)) continue;
    kxb_build_contour_dir(b.get());
    kxb_build_contour_dir(q.get());
    points += b->point_count;
    cubic.push_back(std::move(b));
    quadratic.push_back(std::move(q));
  }
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  params.guidelines[4] = 7800;
  params.guidelines[6] = 11000;
  params.guidelines[10] = -1800;
  using Clock = std::chrono::steady_clock;
  int failures = 0;
  auto t0 = Clock::now();
  for (KxbPtr& b : cubic) {
    t1hints* h = t1hints_alloc();
    failures += autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h) != 0;
    t1hints_free(&h);
  }
  const double tCubic = std::chrono::duration<double>(Clock::now() - t0).count();
  int qfailures = 0;
  t0 = Clock::now();
  for (KxbPtr& q : quadratic) {
    hint_pair_lists* lists = nullptr;
    ik_char* record = nullptr;
    qfailures +=
        autohintqq(q->header, q->contour_dir, q->contour_dir_size, q->labels, q->x, q->y, 15000, &params, &lists,
                   &record) != 0;
    hint_pair_lists_delete(&lists);
    ik_char_delete(&record);
  }
  const double tQuad = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("%s font 0: %zu glyphs, %lld cubic points\n", path.c_str(), cubic.size(), (long long)points);
  std::printf("autohint   %.2f s (%d failed)   target < 5 s\n", tCubic, failures);
  std::printf("autohintqq %.2f s (%d failed)   target < 5 s\n", tQuad, qfailures);
  return 0;
}
