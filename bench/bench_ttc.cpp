// Times reading and writing a large font collection (load: read + unshare;
// save: share + write) next to a plain copy of the same file and next to
// fontTools loading and saving it. Prints the times and the ratios. Where the
// document library is built it also times the first edit of a collection
// document (one head field of font 4, then save) in a fresh process, with
// that process's peak memory.
//
//   bench_ttc [collection.ttc] [runs]
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fontlib/ttc.h"

#ifdef QUILL_BENCH_DOCUMENT
#include <QCoreApplication>
#include <QElapsedTimer>

#include <fstream>

#include "document/otf.h"
#include "nodes/application.h"
#include "nodes/value.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Reads the whole file and writes it to a new file; with sync the copy is
// flushed to the disk as a save is.
bool plainCopy(const std::string& from, const std::string& to, bool sync) {
  FILE* in = fopen(from.c_str(), "rb");
  if (!in) return false;
  std::vector<char> bytes;
  char chunk[1 << 16];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  fclose(in);
  FILE* out = fopen(to.c_str(), "wb");
  if (!out) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = fflush(out) == 0 && ok;
  if (sync) ok = fsync(fileno(out)) == 0 && ok;
  return fclose(out) == 0 && ok;
}

// fontTools loading and saving the collection, timed inside Python; -1 when
// Python or fontTools is missing.
double fontToolsMs(const std::string& from, const std::string& to, int runs) {
  const std::string script =
      "import sys, time\n"
      "from fontTools.ttLib import TTCollection\n"
      "best = None\n"
      "for _ in range(int(sys.argv[3])):\n"
      "    t = time.perf_counter()\n"
      "    c = TTCollection(sys.argv[1])\n"
      "    c.save(sys.argv[2])\n"
      "    c.close()\n"
      "    ms = (time.perf_counter() - t) * 1000\n"
      "    best = ms if best is None else min(best, ms)\n"
      "print(best)\n";
  const std::string command = "/usr/bin/python3 -c '" + script + "' '" + from + "' '" + to + "' " +
                              std::to_string(runs);
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char line[128] = {};
  const bool got = fgets(line, sizeof line, p) != nullptr;
  if (pclose(p) != 0 || !got) return -1;
  return atof(line);
}

#ifdef QUILL_BENCH_DOCUMENT
// A copy through a small buffer, as cp does: the reference for the document's
// save, which streams its tables to the file the same way.
bool streamCopy(const std::string& from, const std::string& to) {
  FILE* in = fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = fopen(to.c_str(), "wb");
  if (!out) {
    fclose(in);
    return false;
  }
  static char chunk[1 << 16];
  size_t n;
  bool ok = true;
  while (ok && (n = fread(chunk, 1, sizeof chunk, in)) > 0) ok = fwrite(chunk, 1, n, out) == n;
  fclose(in);
  ok = fflush(out) == 0 && ok;
  ok = fsync(fileno(out)) == 0 && ok;
  return fclose(out) == 0 && ok;
}

long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

// The child process: copies the collection (the reference, with fsync),
// opens the copy as a document, changes fontRevision of font 4 by one unit
// and saves. A fresh process, so that the peak is not hidden by heap pages
// an earlier run left behind.
int firstEditChild(int argc, char** argv, const std::string& path, const std::string& dir) {
  QCoreApplication app(argc, argv);
  QVYRApplication::quietMessages();
  const std::string work = dir + "/edit.ttc", reference = dir + "/reference.ttc";
  const long baseKb = statusKb("VmRSS:");
  // The copy with fsync varies with the disk's other work: the median of
  // five, taken before and after the edit.
  std::vector<double> copies;
  auto t = Clock::now();
  if (!streamCopy(path, work)) return 1;
  for (int i = 0; i < 2; ++i) {
    t = Clock::now();
    if (!streamCopy(path, reference)) return 1;
    copies.push_back(msSince(t));
  }
  // The document's messages would drown the figures.
  fflush(stdout);
  const int savedOut = dup(1);
  if (FILE* null = fopen("/dev/null", "w")) {
    dup2(fileno(null), 1);
    fclose(null);
  }

  t = Clock::now();
  QVYRffOTF doc(QString::fromStdString(work), 1);
  const double openMs = msSince(t);
  auto* value = qobject_cast<QVYRffValue*>(doc.findNode("/TTC/OTF4/head/Struct/fontRevision"));
  if (!value) {
    fprintf(stderr, "no fontRevision in font 4\n");
    return 1;
  }
  const long openKb = statusKb("VmHWM:");

  t = Clock::now();
  value->setIntValue(value->intValue() + 1);
  const double editMs = msSince(t);
  t = Clock::now();
  doc.commit();
  const double saveMs = msSince(t);
  fflush(stdout);
  dup2(savedOut, 1);
  close(savedOut);
  for (int i = 0; i < 3; ++i) {
    t = Clock::now();
    if (!streamCopy(path, reference)) return 1;
    copies.push_back(msSince(t));
  }
  const double copyMs = median(copies);
  if (doc.status() != QVYRffNode::Status::Ok || doc.isChanged()) {
    fprintf(stderr, "the save failed\n");
    return 1;
  }
  const long peakKb = statusKb("VmHWM:");
  struct stat st;
  const double fileMb = stat(path.c_str(), &st) == 0 ? double(st.st_size) / 1048576.0 : 0;
  printf("first edit of a collection document (fresh process, font 4 head fontRevision + 1, save)\n");
  printf("  open           %8.1f ms  (not counted)\n", openMs);
  printf("  edit           %8.1f ms\n", editMs);
  printf("  save           %8.1f ms  (temporary file, fsync, rename)\n", saveMs);
  printf("  plain copy+fsync %6.1f ms  (streamed, median of 5)\n", copyMs);
  printf("  ratio edit+save to copy+fsync  %6.2fx  (target <= 3)\n", (editMs + saveMs) / copyMs);
  printf("  peak RSS       %8.1f MiB  (%.2f x file size; after open %.1f MiB; process base %.1f MiB)\n",
         peakKb / 1024.0, peakKb / 1024.0 / fileMb, openKb / 1024.0, baseKb / 1024.0);
  printf("  peak growth    %8.1f MiB  (%.2f x file size; target < 2)\n", (peakKb - baseKb) / 1024.0,
         (peakKb - baseKb) / 1024.0 / fileMb);
  unlink(work.c_str());
  unlink(reference.c_str());
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QUILL_BENCH_DOCUMENT
  if (argc == 4 && std::strcmp(argv[1], "--first-edit") == 0) return firstEditChild(argc, argv, argv[2], argv[3]);
#endif
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  if (path.find('\'') != std::string::npos) {
    fprintf(stderr, "path must not contain a quote\n");
    return 2;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    fprintf(stderr, "cannot find %s\n", path.c_str());
    return 2;
  }
  const char* tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_ttc-XXXXXX";
  if (!mkdtemp(dir.data())) {
    perror("mkdtemp");
    return 2;
  }
  const std::string copyPath = dir + "/copy.ttc", outPath = dir + "/out.ttc", ftPath = dir + "/fonttools.ttc";

  std::vector<double> copyMs, copySyncMs, readMs, unshareMs, shareMs, writeMs, freeMs, totalMs;
  for (int run = 0; run < runs; ++run) {
    auto t = Clock::now();
    if (!plainCopy(path, copyPath, false)) return 1;
    copyMs.push_back(msSince(t));
    t = Clock::now();
    if (!plainCopy(path, copyPath, true)) return 1;
    copySyncMs.push_back(msSince(t));

    TTCFont* ttc = nullptr;
    const auto start = Clock::now();
    t = start;
    if (SfntStatus s = TTCRead(&ttc, path.c_str())) {
      fprintf(stderr, "TTCRead failed with %d\n", s);
      return 1;
    }
    readMs.push_back(msSince(t));
    t = Clock::now();
    if (TTCUnShare(ttc)) return 1;
    unshareMs.push_back(msSince(t));
    t = Clock::now();
    TTCShare(ttc);
    shareMs.push_back(msSince(t));
    t = Clock::now();
    if (SfntStatus s = TTCWrite(ttc, outPath.c_str())) {
      fprintf(stderr, "TTCWrite failed with %d\n", s);
      return 1;
    }
    writeMs.push_back(msSince(t));
    totalMs.push_back(msSince(start));
    t = Clock::now();
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    freeMs.push_back(msSince(t));
  }
  const double ft = fontToolsMs(path, ftPath, std::min(runs, 3));

  const double total = median(totalMs), copy = median(copyMs), copySync = median(copySyncMs);
  printf("collection: %s (%.1f MB), median of %d runs\n", path.c_str(), double(st.st_size) / 1e6, runs);
  printf("  TTCRead        %8.1f ms\n", median(readMs));
  printf("  TTCUnShare     %8.1f ms\n", median(unshareMs));
  printf("  TTCShare       %8.1f ms\n", median(shareMs));
  printf("  TTCWrite       %8.1f ms  (temporary file, fsync, rename)\n", median(writeMs));
  printf("  read..write    %8.1f ms\n", total);
  printf("  free           %8.1f ms\n", median(freeMs));
  printf("plain copy       %8.1f ms  (read + write)\n", copy);
  printf("plain copy+fsync %8.1f ms\n", copySync);
  if (ft > 0)
    printf("fontTools        %8.1f ms  (TTCollection load + save, best of %d)\n", ft, std::min(runs, 3));
  else
    printf("fontTools        unavailable\n");
  printf("ratio to plain copy        %6.2fx  (target <= 8)\n", total / copy);
  printf("ratio to plain copy+fsync  %6.2fx\n", total / copySync);
  if (ft > 0) printf("fontTools / ours           %6.2fx  (target >= 10)\n", ft / total);

#ifdef QUILL_BENCH_DOCUMENT
  fflush(stdout);
  // Through the shell /proc/self/exe would name the shell: resolve it here.
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string child = std::string(n > 0 ? self : argv[0]) + " --first-edit '" + path + "' '" + dir + "'";
  if (system(child.c_str()) != 0) fprintf(stderr, "the first-edit run failed\n");
#endif
  for (const std::string& f : {copyPath, outPath, ftPath}) unlink(f.c_str());
  rmdir(dir.c_str());
  return 0;
}
