// A glyph chart of eight Type 1 faces (their programs embedded in the
// document, re-encoded 224 glyphs at a time with Level 1 operators, every
// glyph shown) run through the interpreter with fill caught, beside
// Ghostscript's bbox device on the same file; CPU time of both.
// Target: at most twice Ghostscript's.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "postscript/context.h"
#include "postscript/dict.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"

namespace {

const char* const kChart = R"PY(
import sys
from fontTools.t1Lib import T1Font
out = sys.argv[1]
faces = sys.argv[2:]
lines = ['%!PS-Adobe-3.0 EPSF-3.0', '%%BoundingBox: 0 0 612 792', '%%EndComments']
total = 0
for path in faces:
    data = open(path, 'rb').read().decode('latin-1')
    lines.append(data)
    font = T1Font(path)
    font.parse()
    name = font['FontName']
    glyphs = sorted(font['CharStrings'].keys())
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

double childCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int fills = 0;

PS_Item* countFill(Environment* env) {
  ++fills;
  PS_Clear_Current_Path(env);
  return nullptr;
}

}  // namespace

int main() {
  const std::string folder = "/usr/share/fonts/type1/urw-base35/";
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
  std::string command = "/usr/bin/python3 " + script + " " + eps;
  for (const char* face : faces) command += " " + folder + face + ".t1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 1;
  char buffer[64] = {};
  size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  if (pclose(pipe) != 0 || n == 0) {
    fprintf(stderr, "the chart could not be written (fonts-urw-base35, fontTools)\n");
    return 1;
  }
  long glyphs = strtol(buffer, nullptr, 10);
  printf("chart: %ld glyphs of 8 faces, %.2f MB\n", glyphs, std::filesystem::file_size(eps) / 1e6);

  PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
  for (int round = 0; round < 3; ++round) {
    clock_t start = clock();
    VM_Zone zone = VM_Create_Zone(int64_t{512} << 20);
    Environment* env = nullptr;
    PS_Init(&env, zone);
    PS_Item* error = PS_Set_User_Operator(env, PS_String("fill"), countFill);
    PS_Release_Item(env, &error);
    fills = 0;
    PS_Allow_Read_File(env, eps);
    PS_Load_File(env, PS_String(eps.c_str()));
    PS_Release_Environment(&env);
    VM_Destroy_Zone(&zone);
    double ours = double(clock() - start) / CLOCKS_PER_SEC;

    double before = childCpu();
    std::string gs = "gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox " + eps + " > /dev/null 2>&1";
    if (system(gs.c_str()) != 0) fprintf(stderr, "Ghostscript failed\n");
    double theirs = childCpu() - before;
    printf("interpreter %.3f s CPU (%d glyphs filled), Ghostscript bbox %.3f s CPU, ratio %.2f (target <= 2)\n",
           ours, fills, theirs, theirs > 0 ? ours / theirs : 0.0);
  }
  PS_Reset_Output_Sink();
  return 0;
}
