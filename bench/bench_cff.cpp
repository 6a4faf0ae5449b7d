// Times the CFF kit's reader decoding every glyph of NotoSansCJK-Regular
// face 0 (paths, widths and stems into callbacks that only count), next to
// fontTools drawing every glyph of the same face into a RecordingPen; then
// the writer making the table again from the decoded glyphs (the whole-font
// copy less the decoding), next to fontTools compiling the same table, with
// the written size against the original's. fontTools is timed inside python.
// Then the subroutinising copies of the test fonts beside tx -cff +S: sizes,
// wall time and peak memory of both (ours in a process of its own).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/fonttoolscff.h"
#include "platform/cff/cffdump.h"
#include "platform/cff/cffmemstreams.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffsession.h"
#include "platform/cff/cffwrite.h"

namespace {

// The clock starts after the font is opened and the glyph order read, so only fetching and drawing
// the charstrings is timed. The seconds are the script's whole output, which runFontTools turns
// into a number.
const char* kFontTools = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
cs = f['CFF '].cff.topDictIndex[0].CharStrings
names = f.getGlyphOrder()
t0 = time.perf_counter()
for n in names:
    cs[n].draw(RecordingPen())
print('%.6f' % (time.perf_counter() - t0))
)";

// Runs a python script with the font path as its argument and returns the number it prints. Gives
// -1 if the pipe, the fork, the exec or the script fails; callers take only a result above 0 as a
// time.
double runFontTools(const char* script, const std::string& path) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    execl("/usr/bin/python3", "python3", "-c", script, path.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; the parent sees the status 127 and returns -1.
    _exit(127);
  }
  // The parent's copy of the write end must be closed, or the read loop would never see the end of
  // the output.
  close(pipefd[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  // Waiting comes after the pipe is drained, so a child with much output cannot block on a full
  // pipe while the parent waits for it.
  if (pid > 0) waitpid(pid, &status, 0);
  if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atof(out.c_str());
}

// Raised by the callbacks for widths, points, curves, stems and glyph ends, and never reset
// between rounds.
long events = 0;
int begin(CffGlyphCallbacks*, CffGlyphInfo*) { return CFF_BEGIN_CONTINUE; }
void width(CffGlyphCallbacks*, double) { ++events; }
void point(CffGlyphCallbacks*, double, double) { ++events; }
void curve(CffGlyphCallbacks*, double, double, double, double, double, double) { ++events; }
void stem(CffGlyphCallbacks*, int, double, double) { ++events; }
void end(CffGlyphCallbacks*) { ++events; }

}  // namespace

// The subroutinising copy of one face: prints its size and seconds.
int subroutiniseOne(const char* font, unsigned face) {
  // The file is read before the clock starts, so the seconds printed here cover the copy alone.
  // The process time that the parent measures includes the reading.
  std::ifstream in(font, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint8_t* table = nullptr;
  size_t tableLength = 0;
  // Failure prints no size, so the parent cannot parse the first line and leaves the font out.
  if (bytes.empty() || !cffFindTable(bytes.data(), bytes.size(), face, &table, &tableLength)) return 1;
  const auto t0 = std::chrono::steady_clock::now();
  char* out = nullptr;
  size_t ours = 0;
  if (cffCopyTable(table, tableLength, &out, &ours, 0x70 | CFF_SET_SUBRS) != CFF_OK) return 1;
  // The copy is handed over as a malloc'd buffer that the caller frees.
  std::free(out);
  // The parent parses this line with "%zu %lf", so the two formats must stay in step.
  std::printf("%zu %.3f\n", ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  return 0;
}

int main(int argc, char** argv) {
  // The child mode that main starts further down for each font; it must come before argv[1] is
  // taken as a font path.
  if (argc == 4 && std::string(argv[1]) == "--subroutinise") return subroutiniseOne(argv[2], unsigned(std::atoi(argv[3])));
  char selfPath[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. The
  // resolved path lets the program start itself again even if argv[0] is a bare name.
  const ssize_t selfLength = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
  const std::string self = selfLength > 0 ? std::string(selfPath, size_t(selfLength)) : std::string(argv[0]);
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint8_t* cff = nullptr;
  size_t len = 0;
  if (!cffFindTable(file.data(), file.size(), 0, &cff, &len)) {
    std::fprintf(stderr, "no CFF table in %s\n", path.c_str());
    return 1;
  }
  double best = 1e9;
  int32_t glyphs = 0;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    // A new session each round, so every round pays for its setup and for beginning the font. It
    // is destroyed after the time is taken.
    CffMemSession session(cff, len);
    CffReader* r = session.reader();
    CffTopDict* top = nullptr;
    if (cffReaderBeginFont(r, 0, 0, &top) != CFF_OK) return 1;
    // The initialiser goes by position: point fills two neighbouring slots, and the null entries
    // are callbacks this run does not supply.
    CffGlyphCallbacks cb = {nullptr, nullptr, nullptr, begin, width, point, point, curve, stem, nullptr, nullptr,
                            nullptr, end};
    glyphs = top->glyphCount;
    for (int32_t g = 0; g < glyphs; ++g)
      if (cffReaderGetGlyphByTag(r, uint16_t(g), &cb) != CFF_OK) return 1;
    cffReaderEndFont(r);
    // The fastest round is kept, as the one least disturbed by other load on the machine.
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("CFF reader: %d glyphs of %s face 0 in %.3f s (best of 5, begin font included)\n", glyphs,
              path.c_str(), best);
  const double theirs = runFontTools(kFontTools, path);
  if (theirs > 0)
    std::printf("fontTools RecordingPen: %.3f s; reader is %.1f times faster\n", theirs, theirs / best);
  else
    std::printf("fontTools run failed\n");

  double bestCopy = 1e9;
  size_t written = 0;
  for (int round = 0; round < 3; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    char* out = nullptr;
    if (cffCopyTable(cff, len, &out, &written) != CFF_OK) return 1;
    bestCopy = std::min(bestCopy, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    // Each round's buffer is freed after its time is taken, unlike in subroutiniseOne, where
    // freeing is inside the timed span.
    std::free(out);
  }
  // The copy decodes and writes, so the reader's best time is taken off: 0.9 s for the copy less
  // 0.5 s for reading leaves 0.4 s. The floor of a microsecond keeps the later division by write
  // away from zero and negative values when the two times come out close.
  const double write = std::max(bestCopy - best, 1e-6);
  std::printf("CFF writer: whole-font copy %.3f s, of which writing %.3f s; %zu bytes against the original's %zu "
              "(%.1f%%)\n",
              bestCopy, write, written, len, 100.0 * double(written) / double(len));
  const double compile = runFontTools(kFontToolsCffCompile, path);
  if (compile > 0)
    std::printf("fontTools compiling the table: %.3f s; writer is %.1f times faster\n", compile, compile / write);
  else
    std::printf("fontTools compile run failed\n");

  // Subroutinised copies against the originals and against tx -cff +S.
  std::printf("\nsubroutinised copy sizes (original, ours, tx -cff +S; ratios; targets 1.05 and 1.05; wall time and "
              "peak memory, target: at least as fast as tx):\n");
  // Each entry is a file and a face number. The last two follow the path given on the command
  // line, and a file that cannot be read is skipped.
  const std::vector<std::pair<std::string, unsigned>> fonts = {
    {"/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", 0},
    {"/usr/share/texmf/fonts/opentype/public/lm/lmmono10-regular.otf", 0},
    {"/usr/share/texmf/fonts/opentype/public/lm/lmroman10-italic.otf", 0},
    {"/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf", 0},
    {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", 0},
    {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf", 0},
    {"/usr/share/fonts/opentype/freefont/FreeSerif.otf", 0},
    {path, 0},
    {path, 9},
  };
  char tmpl[] = "/tmp/bench_cff_XXXXXX";
  // mkstemp puts the real name into tmpl. Only the name is needed, so the descriptor is closed; tx
  // writes each font's result there, and the file is removed after the loop.
  const int fdTmp = mkstemp(tmpl);
  if (fdTmp >= 0) close(fdTmp);
  for (const auto& [font, face] : fonts) {
    std::ifstream fin(font, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(fin)), std::istreambuf_iterator<char>());
    const uint8_t* table = nullptr;
    size_t tableLength = 0;
    if (bytes.empty() || !cffFindTable(bytes.data(), bytes.size(), face, &table, &tableLength)) continue;
    // Ours in a process of its own (this program again), so that its peak
    // memory is the subroutinising copy's alone.
    size_t ours = 0;
    double oursTime = 0;
    long oursKb = 0;
    {
      // time reports elapsed seconds and peak resident kilobytes on stderr, which 2>&1 joins to
      // the child's own output. The child's line comes first, since time reports after it has
      // exited.
      const std::string cmd = "/usr/bin/time -f '%e %M' '" + self + "' --subroutinise '" + font + "' " +
                              std::to_string(face) + " 2>&1";
      FILE* p = popen(cmd.c_str(), "r");
      char l1[256] = "", l2[256] = "";
      if (p) {
        if (!std::fgets(l1, sizeof l1, p)) l1[0] = 0;
        if (!std::fgets(l2, sizeof l2, p)) l2[0] = 0;
        pclose(p);
      }
      double ignored = 0;
      // Both lines must parse, or the font is dropped before tx is run. The child's own seconds
      // are read but not used; the time shown is that of the whole process, as it is for tx.
      if (std::sscanf(l1, "%zu %lf", &ours, &ignored) != 2 || std::sscanf(l2, "%lf %ld", &oursTime, &oursKb) != 2)
        continue;
    }
    // tx, wall time and peak memory through /usr/bin/time's report.
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%e %M", "/usr/libexec/afdko/tx", "-cff", "+S"};
    // Only a collection needs its face picked with -i.
    if (font.size() > 4 && font.substr(font.size() - 4) == ".ttc") {
      args.push_back("-i");
      args.push_back(std::to_string(face));
    }
    args.push_back(font);
    args.push_back(tmpl);
    std::string cmd;
    for (const auto& a : args) cmd += "'" + a + "' ";
    // The order of the redirections matters: stderr goes to the pipe first, then stdout is thrown
    // away. tail keeps the last line, time's report, in case tx printed messages before it.
    cmd += "2>&1 >/dev/null | tail -1";
    FILE* p = popen(cmd.c_str(), "r");
    char line[256] = "";
    if (p) {
      if (!std::fgets(line, sizeof line, p)) line[0] = 0;
      pclose(p);
    }
    double txTime = 0;
    long txKb = 0;
    std::sscanf(line, "%lf %ld", &txTime, &txKb);
    // Opened at its end, so that tellg gives the file's size without reading it.
    std::ifstream txin(tmpl, std::ios::binary | std::ios::ate);
    const long long tx = txin ? (long long)txin.tellg() : 0;
    // Sizes are in bytes, and a ratio under 1 means ours is smaller: 210000 against an original of
    // 200000 prints 1.050. With no tx size the second ratio prints as 0.000 instead of dividing by
    // zero.
    std::printf("%s face %u: %zu, %zu, %lld; ours/original %.3f, ours/tx %.3f; ours %.2f s (%ld KB), tx %.2f s "
                "(%ld KB)\n",
                font.c_str(), face, tableLength, ours, tx, double(ours) / double(tableLength),
                tx > 0 ? double(ours) / double(tx) : 0.0, oursTime, oursKb, txTime, txKb);
  }
  std::remove(tmpl);
  return 0;
}
