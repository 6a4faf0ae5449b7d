// Times the layout viewer's report page for every lookup of the GSUB and
// GPOS tables of a font (by default font 0 of the Noto CJK collection and
// Noto Sans): one page per lookup, as the Report tab builds it when the
// lookup is chosen; prints the slowest pages and the total.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/xnode.h"
#include "viewers/layoutreport.h"

namespace {

struct Timing {
  double ms;
  std::string what;
  qsizetype size;
};

void benchFont(const char* path, std::vector<Timing>& all) {
  QVYRffOTF doc(QString::fromLocal8Bit(path), 1);
  QVYRffOTFMainNode* main = doc.fontNode(0);
  if (!main) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return;
  }
  const QByteArray base = main->path();
  for (const char* table : {"GSUB", "GPOS"}) {
    QVYRffXNode font(main), scripts, features, lookups, languages;
    scripts.set(&doc, (base + "/" + table + "/ScriptList").constData());
    features.set(&doc, (base + "/" + table + "/FeatureList").constData());
    lookups.set(&doc, (base + "/" + table + "/LookupList").constData());
    languages.set(&doc, (base + "/" + table + "/ScriptList#0/LangSysList").constData());
    const int count = lookups.rowCount();
    double total = 0, slowest = 0;
    for (int lookup = 0; lookup < count; ++lookup) {
      QElapsedTimer t;
      t.start();
      const QString page = layoutTableReport(table, font, scripts, features, lookups, languages, 0, 0,
                                             uint32_t(lookup), 0);
      const double ms = t.nsecsElapsed() / 1e6;
      total += ms;
      slowest = std::max(slowest, ms);
      all.push_back({ms, std::string(path) + " " + table + " lookup " + std::to_string(lookup), page.size()});
    }
    std::printf("%s %s: %d lookups, total %.1f ms, slowest %.1f ms\n", path, table, count, total, slowest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<const char*> fonts;
  for (int i = 1; i < argc; ++i) fonts.push_back(argv[i]);
  if (fonts.empty())
    fonts = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};
  std::vector<Timing> all;
  for (const char* f : fonts) benchFont(f, all);
  std::sort(all.begin(), all.end(), [](const Timing& a, const Timing& b) { return a.ms > b.ms; });
  std::printf("slowest pages (target: under 500 ms each):\n");
  for (size_t i = 0; i < all.size() && i < 5; ++i)
    std::printf("  %8.1f ms  %s (%lld characters)\n", all[i].ms, all[i].what.c_str(), (long long)all[i].size);
  return 0;
}
