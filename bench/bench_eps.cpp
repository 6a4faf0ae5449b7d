// A glyph chart of eight Type 1 faces (their programs embedded in the
// document with the encrypted part in hexadecimal, re-encoded 224 glyphs at
// a time with Level 1 operators, every glyph but .notdef shown) imported
// through PS_Convert_EPS, beside Ghostscript's bbox device on the same
// file; processor time of both. Target: at most twice Ghostscript's.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "postscript/context.h"
#include "postscript/dict.h"
#include "postscript/epsimport.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"

namespace {

// Python with fontTools first writes the chart to a temporary folder, and its glyph total comes
// back through a pipe. The finished file is then run once through the interpreter with fill
// replaced by a counter, and after that three rounds set a full conversion against a Ghostscript
// child process. The chart must exist before either measurement, and the output sink is set before
// the interpreter first runs. Work in this process is timed with clock(), Ghostscript's with the
// usage of waited-for children, so both figures are processor time.
const char* const kChart = R"PY(
import sys
from fontTools import t1Lib
from fontTools.t1Lib import T1Font
out = sys.argv[1]
faces = sys.argv[2:]
lines = ['%!PS-Adobe-3.0 EPSF-3.0', '%%BoundingBox: 0 0 612 792', '%%EndComments']
total = 0
for path in faces:
    # The program as a document carries it: the encrypted part in lines of
    # 64 hexadecimal digits.
    program = b''
    for encrypted, chunk in t1Lib.findEncryptedChunks(open(path, 'rb').read()):
        if encrypted:
            chunk = b''.join(chunk[i:i + 32].hex().encode() + b'\n' for i in range(0, len(chunk), 32))
        program += chunk
    lines.append(program.decode('latin-1'))
    font = T1Font(path)
    font.parse()
    name = font['FontName']
    glyphs = sorted(g for g in font['CharStrings'].keys() if g != '.notdef')
    for part in range(0, len(glyphs), 224):
        chunk = glyphs[part:part + 224]
        alias = '%s-%d' % (name, part // 224)
        lines.append('/%s findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall' % name)
        lines.append('/Encoding [' + ' '.join(['/.notdef'] * 32) + ' ' + ' '.join('/' + g for g in chunk) +
                     ' ' + ' '.join(['/.notdef'] * (224 - len(chunk))) + '] def')
        lines.append('currentdict end /%s exch definefont pop' % alias)
        lines.append('/%s findfont 10 scalefont setfont' % alias)
        for row in range(0, len(chunk), 16):
            codes = ''.join('%02x' % (32 + i) for i in range(row, min(row + 16, len(chunk))))
            lines.append('%d %d moveto <%s> show' % (20, 760 - (row // 16) * 14, codes))
        total += len(chunk)
lines.append('%%EOF')
open(out, 'w', encoding='latin-1').write('\n'.join(lines) + '\n')
print(total)
)PY";

// Adds user and system time of all children waited for so far. The total only grows, so a caller
// takes the difference of two readings. 1 s and 200,000 us user with 0 s and 300,000 us system
// give 1.5.
double childCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Kept at namespace scope because countFill receives nothing but the environment. It is not reset,
// so it counts over the whole process.
int fills = 0;

// Clears the path as PostScript's own fill does; without that, each glyph's outline would be added
// to those before it.
PS_Item* countFill(Environment* env) {
  ++fills;
  PS_Clear_Current_Path(env);
  return nullptr;
}

}  // namespace

int main() {
  const std::string folder = "/usr/share/fonts/type1/urw-base35/";
  // The message printed after the chart is made states the number of faces as text, so a change to
  // this list needs a change there.
  const char* faces[] = {"C059-Roman", "NimbusSans-Regular", "NimbusRoman-Regular", "NimbusMonoPS-Regular",
                         "P052-Roman", "URWBookman-Light", "URWGothic-Book", "Z003-MediumItalic"};
  std::string dir = (std::filesystem::temp_directory_path() / "quill-bench-eps").string();
  std::filesystem::create_directories(dir);
  std::string eps = dir + "/chart.eps";
  std::string script = dir + "/chart.py";
  if (FILE* f = fopen(script.c_str(), "w")) {
    fputs(kChart, f);
    fclose(f);
  }
  // The script takes the output path as its first argument and every later one as a face.
  std::string command = "/usr/bin/python3 " + script + " " + eps;
  for (const char* face : faces) command += " " + folder + face + ".t1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 1;
  // Zeroed, and read one byte short, so the text stays terminated for strtol.
  char buffer[64] = {};
  size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  // Closing waits for the script and gives its exit status, so the output must be read first. A
  // font that cannot be opened ends Python with a nonzero status.
  if (pclose(pipe) != 0 || n == 0) {
    fprintf(stderr, "the chart could not be written (fonts-urw-base35, fontTools)\n");
    return 1;
  }
  long glyphs = strtol(buffer, nullptr, 10);
  printf("chart: %ld glyphs of 8 faces, %.2f MB\n", glyphs, std::filesystem::file_size(eps) / 1e6);

  PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
  // Every glyph reaches fill once: the interpreter alone with fill counted.
  {
    clock_t start = clock();
    VM_Zone zone = VM_Create_Zone(int64_t{512} << 20);
    Environment* env = nullptr;
    PS_Init(&env, zone);
    // The counter must be in place before the chart is loaded, or its glyphs would reach the
    // built-in fill.
    PS_Item* error = PS_Set_User_Operator(env, PS_String("fill"), countFill);
    PS_Release_Item(env, &error);
    PS_Allow_Read_File(env, eps);
    PS_Load_File(env, PS_String(eps.c_str()));
    // The environment goes before the zone it was created in.
    PS_Release_Environment(&env);
    VM_Destroy_Zone(&zone);
    printf("glyphs reaching fill: %d (interpreter alone, fill counted: %.3f s CPU)\n", fills,
           double(clock() - start) / CLOCKS_PER_SEC);
  }

  // Allocated once outside the timed rounds and overwritten by each.
  std::vector<float> header(100), x(PS_EPS_MAX_POINTS), y(PS_EPS_MAX_POINTS);
  std::vector<int16_t> labels(PS_EPS_MAX_POINTS);
  for (int round = 0; round < 3; ++round) {
    clock_t start = clock();
    int32_t status = PS_Convert_EPS(eps, header.data(), labels.data(), x.data(), y.data(), PS_EPS_MAX_POINTS);
    double ours = double(clock() - start) / CLOCKS_PER_SEC;

    // Read anew each round, since the total already holds the Python run and the earlier rounds.
    double before = childCpu();
    // The bbox device reports on standard error, so both streams are discarded.
    std::string gs = "gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox " + eps + " > /dev/null 2>&1";
    if (system(gs.c_str()) != 0) fprintf(stderr, "Ghostscript failed\n");
    // system() has waited for its shell, so the time is in the total by now. With ours 0.30 and
    // theirs 0.20 the ratio is 1.50, within the target.
    double theirs = childCpu() - before;
    // Status 1: the chart has far more points than one import delivers; every
    // glyph is still run and converted, the contours past the limit dropped.
    printf("PS_Convert_EPS %.3f s CPU (status %d, %.0f points delivered), Ghostscript bbox %.3f s CPU, ratio %.2f "
           "(target <= 2)\n",
           ours, status, header[7], theirs, theirs > 0 ? ours / theirs : 0.0);
  }
  PS_Reset_Output_Sink();
  return 0;
}
