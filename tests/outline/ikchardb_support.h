// Test helpers for the IK character database: an open flat file with its
// image, and a record's neutral form with point arrays.
#pragma once

#include <string>
#include <vector>

#include "outline/ikchardb.h"
#include "outline/ikfile.h"
#include "outline/kxb.h"

namespace ikdbtest {

struct FlatFile {
  int32_t unit;
  char mode = 's';
  std::vector<int16_t> image;
  explicit FlatFile(int32_t u, size_t capacity = 300000) : unit(u), image(capacity, 0) {}
  IkArray<int16_t> view() { return IkArray<int16_t>(image); }
  int32_t create(const std::string& path, const char* kind) {
    int32_t s = -1;
    ikf_command(2, unit, path, view(), mode, s);
    if (s) return s;
    ikf_new_header(view(), "T", kind);
    return 0;
  }
  int32_t open(const std::string& path, char want = 's') {
    int32_t s = -1;
    mode = want;
    ikf_command(1, unit, path, view(), mode, s);
    return s;
  }
  int32_t save() {
    int32_t s = -1;
    ikf_command(3, unit, "", view(), mode, s);
    return s;
  }
  void close() {
    int32_t s = -1;
    ikf_command(5, unit, "", view(), mode, s);
  }
  ~FlatFile() { close(); }
};

// A record in neutral form plus the outline arrays the coders use.
struct Record {
  std::vector<float> header = std::vector<float>(100, 0.0f);
  std::vector<int16_t> c = std::vector<int16_t>(6002, 0);
  std::vector<int16_t> d = std::vector<int16_t>(300000, 0);
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  explicit Record(size_t points = 70000) : labels(points), x(points), y(points) {}
  IkArray<float> h() { return IkArray<float>(header); }
  IkArray<int16_t> pc() { return IkArray<int16_t>(c); }
  IkArray<int16_t> pd() { return IkArray<int16_t>(d); }
  IkArray<int16_t> lab() { return IkArray<int16_t>(labels); }
  IkArray<float> xs() { return IkArray<float>(x); }
  IkArray<float> ys() { return IkArray<float>(y); }
  // Takes a buffer's header, contour directory and points.
  void from(kxb* b) {
    std::copy(b->header, b->header + KXB_HEADER_SIZE, header.begin());
    std::fill(c.begin(), c.end(), int16_t(0));
    std::copy(b->contour_dir, b->contour_dir + std::min<int32_t>(b->contour_dir_size, int32_t(c.size())),
              c.begin());
    const int32_t n = b->point_count;
    if (size_t(n) > labels.size()) {
      labels.resize(n);
      x.resize(n);
      y.resize(n);
    }
    std::copy(b->labels, b->labels + n, labels.begin());
    std::copy(b->x, b->x + n, x.begin());
    std::copy(b->y, b->y + n, y.begin());
  }
};

// Runs a point adapter: "be" or the ik sub-kinds "IK", "RO", "SB".
inline int32_t pointChar(const std::string& kind, const char* word, FlatFile& f, int32_t& key, Record& r) {
  int32_t s = -1;
  if (kind == "be")
    ikf_be_char(word, f.unit, key, f.mode, f.view(), r.h(), r.pc(), r.pd(), r.lab(), r.xs(), r.ys(), s);
  else
    ikf_ik_char(word, f.unit, key, kind, f.mode, f.view(), r.h(), r.pc(), r.pd(), r.lab(), r.xs(), r.ys(), s);
  return s;
}

}  // namespace ikdbtest
