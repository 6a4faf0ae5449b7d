// Opens each crafted hostile font (tests/support/hostilefonts.h) in a child
// process, through the library and through the document with its tree of
// font and table nodes, and prints the wall time and the child's peak
// resident memory. Target: each opens or is refused within 1 s and 200 MB.
//
//   bench_hostile
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/sfnt.h"
#include "fontlib/ttc.h"
#include "nodes/application.h"
#include "tests/support/hostilefonts.h"

namespace {

struct Outcome {
  double ms;
  double peakMb;
  int status;
};

// Statuses travel as exit codes: 0, or the status less 7000.
int code(SfntStatus s) { return s ? int(s) - 7000 : 0; }

// Runs work in a child; its exit code is the work's status (0..255).
Outcome inChild(const std::function<int()>& work) {
  std::fflush(stdout);  // the child must not print the parent's buffer again
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(work() & 0xFF);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms, usage.ru_maxrss / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

int openLibrary(const std::string& path, bool collection, bool cmap) {
  if (collection) {
    TTCFont* ttc = nullptr;
    const SfntStatus s = TTCRead(&ttc, path.c_str());
    if (s) return code(s);
    // What a document does on its first edit, on saving and on closing.
    TTCUnShare(ttc);
    TTCShare(ttc);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    return 0;
  }
  SfntFont* font = nullptr;
  SfntStatus s = SfntRead(&font, path.c_str());
  if (s) return code(s);
  TDEntry* e = nullptr;
  if (cmap && SfntFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'), &e)) {
    CmapTable* table = nullptr;
    s = SfntExtIntCmap(e->data, &table, e->length);
    if (!SfntFailed(s)) s = SFNT_OK;
    SfntFreeCmap(&table);
  }
  SfntFree(&font);
  return code(s);
}

int openDocument(const std::string& path, int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QVYRApplication::quietMessages();
  if (!freopen("/dev/null", "w", stdout)) return 99;
  QVYRffOTF doc(QString::fromLocal8Bit(path.c_str()), 1);
  const int fonts = doc.ttcFontCount() < 0 ? 1 : doc.ttcFontCount();
  for (int i = 0; i < fonts; ++i) {
    QVYRffOTFMainNode* font = doc.fontNode(uint32_t(i));
    if (!font) return 1;
    // The tree as the browser shows it, and the cmap's children when there is one.
    font->children(QVYRffNode::LoadFirst | QVYRffNode::Always);
    if (QVYRffNode* cmap = font->child("cmap")) cmap->children(QVYRffNode::LoadFirst);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  struct Case {
    const char* name;
    hostile::Bytes bytes;
    bool collection, cmap;
  };
  std::vector<Case> cases;
  cases.push_back({"65,535 rows over one 256 KiB range", hostile::duplicateRows(), false, false});
  cases.push_back({"4,096 overlapping rows (refused)", hostile::overlappingRows(), false, false});
  cases.push_back({"collection repeating one table", hostile::repeatingCollection(), true, false});
  cases.push_back({"collection of 10 x 6,000 shared tables", hostile::manySharedTables(), true, false});
  cases.push_back({"cmap of 65,535 records", hostile::fontWithCmap(hostile::cmapManyRecords()), false, true});

  const char* tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_hostile-XXXXXX";
  if (!mkdtemp(dir.data())) return 2;
  std::printf("%-40s %8s  %18s  %18s\n", "file", "size", "library", "document");
  bool within = true;
  for (const Case& c : cases) {
    const std::string path = dir + (c.collection ? "/case.ttc" : "/case.ttf");
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(c.bytes.data(), 1, c.bytes.size(), f) != c.bytes.size() || fclose(f) != 0) return 2;
    const Outcome lib = inChild([&] { return openLibrary(path, c.collection, c.cmap); });
    const Outcome doc = inChild([&] { return openDocument(path, argc, argv); });
    std::printf("%-40s %6.2f MB  %6.0f ms %6.1f MB  %6.0f ms %6.1f MB  (library status %d)\n", c.name,
                c.bytes.size() / 1e6, lib.ms, lib.peakMb, doc.ms, doc.peakMb, lib.status ? 7000 + lib.status : 0);
    within = within && lib.ms < 1000 && doc.ms < 1000 && lib.peakMb < 200 && doc.peakMb < 200;
    unlink(path.c_str());
  }
  rmdir(dir.c_str());
  std::printf("all within 1 s and 200 MB: %s\n", within ? "yes" : "no");
  return within ? 0 : 1;
}
