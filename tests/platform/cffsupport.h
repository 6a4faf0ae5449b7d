// Shared helpers of the CFF kit tests: a reader over bytes held by the test,
// recording glyph callbacks, and the oracle run that turns fontTools and tx
// views of a table into dump lines compared with ours within 0.011.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fontlib/owner.h"
#include "platform/cff/cffdump.h"
#include "platform/cff/cffmemstreams.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffsession.h"
#include "tests/support/testsupport.h"

namespace cfftest {

// A begun reader over a copy of the bytes.
struct Reader {
  std::vector<uint8_t> bytes;
  CffMemSession session;
  CffTopDict* top = nullptr;
  int status = -1;

  explicit Reader(std::vector<uint8_t> b) : bytes(std::move(b)), session(bytes.data(), bytes.size()) {
    status = cffReaderBeginFont(r(), 0, 0, &top);
  }
  CffReader* r() const { return session.reader(); }
};

// Records every callback of one glyph as text.
struct Recorder {
  std::string log;
  int beginAnswer = CFF_BEGIN_CONTINUE;
  CffGlyphCallbacks cb;

  static Recorder* self(CffGlyphCallbacks* c) { return static_cast<Recorder*>(c->direct); }
  void add(const char* what, std::initializer_list<double> v) {
    log += log.empty() ? "" : " ";
    log += what;
    for (double x : v) log += " " + cffDumpNumber(x);
  }
  Recorder(bool stems = true, bool flex = true, bool seac = true) {
    cb = CffGlyphCallbacks{
      this, nullptr, nullptr,
      [](CffGlyphCallbacks* c, CffGlyphInfo*) { self(c)->add("begin", {}); return self(c)->beginAnswer; },
      [](CffGlyphCallbacks* c, double w) { self(c)->add("width", {w}); },
      [](CffGlyphCallbacks* c, double x, double y) { self(c)->add("move", {x, y}); },
      [](CffGlyphCallbacks* c, double x, double y) { self(c)->add("line", {x, y}); },
      [](CffGlyphCallbacks* c, double a, double b, double d, double e, double x, double y) {
        self(c)->add("curve", {a, b, d, e, x, y});
      },
      nullptr, nullptr, nullptr, nullptr,
      [](CffGlyphCallbacks* c) { self(c)->add("end", {}); },
    };
    if (stems)
      cb.stem = [](CffGlyphCallbacks* c, int flags, double a, double b) { self(c)->add("stem", {double(flags), a, b}); };
    if (flex)
      cb.flex = [](CffGlyphCallbacks* c, double d, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4, double x5, double y5, double x6, double y6) {
        self(c)->add("flex", {d, x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6});
      };
    if (seac)
      cb.seac = [](CffGlyphCallbacks* c, double adx, double ady, int b, int a) {
        self(c)->add("seac", {adx, ady, double(b), double(a)});
      };
  }
};

inline std::string dumpOf(const std::vector<uint8_t>& cff) {
  std::string out;
  EXPECT_EQ(cffDumpTable(cff.data(), cff.size(), 1, &out), CFF_OK);
  return out;
}

inline std::string play(Reader& rd, uint16_t gid, Recorder& rec, int* status = nullptr) {
  rec.log.clear();
  const int s = cffReaderGetGlyphByTag(rd.r(), gid, &rec.cb);
  if (status) *status = s;
  else EXPECT_EQ(s, CFF_OK);
  return rec.log;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

inline std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Our stems field without the counter and edge stems that only we list.
inline std::string mainStems(const std::string& f) {
  const size_t hash = f.find('#');
  std::string s = hash == std::string::npos ? f : f.substr(0, hash);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline bool sameField(const std::string& a, const std::string& b) {
  if (a == b || b == "?") return true;
  std::istringstream ia(a), ib(b);
  std::string x, y;
  for (;;) {
    const bool ga = bool(ia >> x), gb = bool(ib >> y);
    if (!ga || !gb) return ga == gb;
    if (x == y) continue;
    char* ea;
    char* eb;
    const double dx = std::strtod(x.c_str(), &ea), dy = std::strtod(y.c_str(), &eb);
    if (*ea || *eb || std::fabs(dx - dy) > 0.011) return false;
  }
}

// Compares dump lines; returns the count of mismatching glyphs and reports
// the first few.
inline int compareDumps(const std::string& ours, const std::string& theirs, const std::string& what) {
  const auto a = lines(ours), b = lines(theirs);
  int bad = 0;
  EXPECT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto fa = split(a[i], '\t'), fb = split(b[i], '\t');
    bool same = fa.size() == fb.size();
    for (size_t k = 0; same && k < fa.size(); ++k)
      same = sameField(k == 5 ? mainStems(fa[k]) : fa[k], fb[k]);
    if (!same && ++bad <= 3) ADD_FAILURE() << what << "\nours:   " << a[i].substr(0, 600) << "\ntheirs: " << b[i].substr(0, 600);
  }
  return bad;
}

inline std::string oracleScript() { return quilltest::dataPath("../platform/cff_oracle.py"); }

// The oracle's dump of a font file (face, every step-th glyph).
inline std::string oracleDump(const std::string& path, unsigned face, unsigned step, bool tx = true) {
  int code = -1;
  std::vector<std::string> args = {oracleScript(), path, std::to_string(face), std::to_string(step)};
  if (!tx) args.push_back("--no-tx");
  const std::string out = quilltest::runPythonFile(args, &code);
  EXPECT_EQ(code, 0) << path;
  return out;
}

// An installed font by file name; Latin Modern is installed under TeX's
// font tree.
inline std::string fontPath(const std::string& file) {
  std::string p = quilltest::findFont(file);
  if (p.empty()) {
    const std::string lm = "/usr/share/texmf/fonts/opentype/public/lm/" + file;
    if (!quilltest::readFile(lm).empty()) return lm;
    p = quilltest::requireFont(file);
  }
  return p;
}

// Our dump of a table, every step-th glyph.
inline std::string ourDump(const std::vector<uint8_t>& cff, unsigned step) {
  std::string out;
  EXPECT_EQ(cffDumpTable(cff.data(), cff.size(), step, &out), CFF_OK);
  return out;
}

// Stems compare as sorted sets per hint set: the writer sorts and
// de-duplicates a glyph's stems.
inline std::string sortedStems(const std::string& dump) {
  std::string out;
  for (const std::string& line : lines(dump)) {
    auto f = split(line, '\t');
    if (f.size() > 5) {
      std::string sets;
      for (const std::string& part : split(mainStems(f[5]), '|')) {
        std::istringstream in(part);
        std::vector<std::tuple<std::string, double, double>> items;
        std::string k, a, b;
        while (in >> k >> a >> b) items.emplace_back(k, std::atof(a.c_str()), std::atof(b.c_str()));
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        if (!sets.empty()) sets += " | ";
        std::string one;
        for (const auto& [kk, x, y] : items)
          one += (one.empty() ? "" : " ") + kk + " " + cffDumpNumber(x) + " " + cffDumpNumber(y);
        sets += one;
      }
      f[5] = sets;
    }
    std::string joined;
    for (size_t i = 0; i < f.size(); ++i) joined += (i ? "\t" : "") + f[i];
    out += joined + "\n";
  }
  return out;
}

}  // namespace cfftest
