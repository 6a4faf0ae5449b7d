// Paging the glyph overview grid: a 1,200 x 900 grid of 16 columns over a
// font in glyph-index order, paged from the top to the bottom, every step
// repainting every cell. Prints the mean and worst milliseconds per page
// beside FreeType rendering the same glyphs at the same pixel size, and the
// peak memory after the first and after the last page. Targets: worst page
// under 40 ms, mean at most 6 times FreeType's, peak memory after the last
// page within 10 MB of the peak after the first.
//
//   bench_fontgrid [font ...]   (default: Noto Sans CJK's first font, DejaVu Sans)
#include <QApplication>
#include <QScrollBar>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/quietstdout.h"
#include "document/otf.h"
#include "viewers/charwidget.h"
#include "viewers/fontwidget.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's peak resident memory in MB (VmHWM).
double peakMB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(status);
  return kb / 1024;
}

// FreeType alone: the glyphs of one page, unhinted, in grey levels, at the
// cells' pixel size.
double freeTypePage(FT_Face face, const std::vector<uint32_t>& gids, int pixels) {
  const auto start = Clock::now();
  FT_Set_Pixel_Sizes(face, pixels, pixels);
  for (uint32_t gid : gids)
    if (!FT_Load_Glyph(face, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
  return msSince(start);
}

void run(const std::string& path) {
  std::unique_ptr<QVYRffOTF> doc;
  {
    QuietStdout quiet;
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 1);
  }
  const uint32_t glyphs = doc->numGlyphs(0);
  if (!glyphs) {
    std::printf("%s: cannot be read\n", path.c_str());
    return;
  }
  QVYRffFontWidget grid;
  grid.setFontInfo(doc.get(), 0);
  grid.setColumns(16);
  grid.resize(1200, 900);
  grid.show();
  QApplication::processEvents();
  QScrollBar* bar = grid.scrollBar();

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&library);
  FT_New_Face(library, path.c_str(), 0, &face);

  const int perPage = grid.columnCount() * grid.rowCount();
  std::vector<double> ours, theirs;
  double firstPeak = 0;
  for (int top = 0;; top += std::max(1, bar->pageStep())) {
    const int row = std::min(top, bar->maximum());
    const auto start = Clock::now();
    bar->setValue(row);
    grid.repaint();
    ours.push_back(msSince(start));
    if (ours.size() == 1) firstPeak = peakMB();
    // The same glyphs through FreeType at the first cell's pixel size.
    auto* cell = grid.cellContainer()->findChild<QVYRffCharWidget*>(QStringLiteral("0"));
    double em = 0;
    if (cell) cell->transform().viewToDeviceDistanceX(1, &em);
    std::vector<uint32_t> gids;
    for (int i = 0; i < perPage && uint32_t(row) * grid.columnCount() + i < glyphs; ++i)
      gids.push_back(uint32_t(row) * grid.columnCount() + i);
    if (face) theirs.push_back(freeTypePage(face, gids, std::max(1, int(std::abs(em) + 0.5))));
    if (row >= bar->maximum()) break;
  }
  const double lastPeak = peakMB();
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);

  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / v.size();
  };
  const double worst = *std::max_element(ours.begin(), ours.end());
  const double ratio = mean(theirs) > 0 ? mean(ours) / mean(theirs) : 0;
  std::printf("%s: %u glyphs, %d x %d cells of %d x %d px, %zu pages\n", path.c_str(), glyphs, grid.columnCount(),
              grid.rowCount(), grid.cellWidth(), grid.cellHeight(), ours.size());
  std::printf("  grid page    mean %.2f ms  worst %.2f ms  (target worst < 40: %s)\n", mean(ours), worst,
              worst < 40 ? "met" : "MISSED");
  std::printf("  FreeType     mean %.2f ms  worst %.2f ms\n", mean(theirs),
              theirs.empty() ? 0 : *std::max_element(theirs.begin(), theirs.end()));
  std::printf("  ratio        %.2f  (target <= 6: %s)\n", ratio, ratio <= 6 ? "met" : "MISSED");
  std::printf("  peak memory  %.1f MB after the first page, %.1f MB after the last (target growth <= 10: %s)\n",
              firstPeak, lastPeak, lastPeak - firstPeak <= 10 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<std::string> fonts;
  for (int i = 1; i < argc; ++i) fonts.push_back(argv[i]);
  if (fonts.empty())
    fonts = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (const std::string& font : fonts) run(font);
  return 0;
}
