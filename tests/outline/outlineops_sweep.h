// The sweep of the outline operations test: each operation on glyphs of a
// face run by the tools, judged against shapely by a python check (see
// outlineops_sweep.cpp for what counts as off), and the fixture faces the
// tests build.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

struct kxb;

namespace outlineops_fonts_test {

struct Counts {
  int glyphs = 0, off = 0, refused = 0, laid = 0;  // laid: off, of glyphs whose contours overlap
  int withheld = 0;  // offsets refused as they would lose a piece (status 2)
};

// A private temporary file for the cases of a sweep, one JSON object a
// line, removed with it.
struct CaseFile {
  std::string path = (std::filesystem::temp_directory_path() / "quill-cases-XXXXXX").string();
  FILE* file = nullptr;
  CaseFile() {
    const int fd = mkstemp(path.data());
    if (fd >= 0 && !(file = fdopen(fd, "w"))) close(fd);
  }
  ~CaseFile() {
    if (file) std::fclose(file);
    if (!std::getenv("QUILL_KEEP_CASES")) unlink(path.c_str());
  }
  CaseFile(const CaseFile&) = delete;
  CaseFile& operator=(const CaseFile&) = delete;
};

// A face's shapely check under way: it runs on a thread of its own (the
// interpreter forked for it does the work) while the tools go on with the
// next face; its case file lives until it is done.
struct Check {
  std::unique_ptr<CaseFile> cases;
  std::future<std::pair<std::string, int>> run;  // standard output, exit code
};

// The contouring tool on `b`, one offset `d` in x and y; its status.
int offset(kxb* b, float d);

// One face: every operation on the sampled glyphs (`limit` a face, 0 for
// the names alone), their shapely check started. No check when the face
// cannot be read. `names`, when given, picks those glyphs instead of a
// sample ("#12" for glyph 12 of a font without glyph names); `ops` are
// "u" (with the shifted copy), "h" (alone) and offsets per 1000 em;
// `mitreLimit`, when given, bevels shapely's mitres longer than that many
// offsets.
std::optional<Check> startSweep(const std::string& file, int index, size_t limit,
                                const std::vector<std::string>& names = {},
                                const std::vector<std::string>& ops = {"u", "h", "20", "-20", "60", "-60"},
                                double mitreLimit = 0);
// The check's verdicts, printed; the counts per operation.
std::vector<std::pair<std::string, Counts>> finishSweep(std::optional<Check> check);
// One face, checked at once.
std::vector<std::pair<std::string, Counts>> sweep(const std::string& file, int index, size_t limit,
                                                  const std::vector<std::string>& names = {},
                                                  const std::vector<std::string>& ops = {"u", "h", "20", "-20", "60",
                                                                                         "-60"},
                                                  double mitreLimit = 0);

// The CFF fixture face's path and the TrueType one's (empty, with a
// failure, when it was not built).
std::string fixtureFont();
std::string quadFixtureFont();

// Every glyph of the list agrees with shapely under every operation.
void expectAgreement(const std::string& file, const std::vector<std::string>& names,
                     const std::vector<std::string>& ops, double mitreLimit = 0);

}  // namespace outlineops_fonts_test
