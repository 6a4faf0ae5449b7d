// Conic fitting of curve pieces: a piece of an IK curve run sampled along its
// arcs and fitted with cubic segments, each the cubic form of a conic through
// its ends tangent to the end tangents. Positions from 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Result arrays of the assembly: labels 12 start, 15 on-curve, 14 control
// point; the index map names the working point of each result point (-1 for
// control points). Nothing is written at or beyond the capacity.
struct ContourResult {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> index;
  int count = 0;
  int capacity = 10000;
  bool push(int16_t label, float px, float py, int32_t from);
};

// Working arrays of the assembly over the working points (from 0).
struct AssemblyWork {
  std::vector<float> tx, ty;  // unit tangents
  std::vector<float> w;       // elimination factors; arriving tangents before corners
  std::vector<float> sx, sy;  // unit chord directions
  std::vector<float> cl;      // chord lengths
  explicit AssemblyWork(std::size_t n = 0) : tx(n), ty(n), w(n), sx(n), sy(n), cl(n) {}
};

// Samples of one piece (512 entries each to start with) and the working
// point of every fifth sample (-1 elsewhere).
struct PieceSamples {
  static constexpr int kInitial = 512;
  std::vector<float> x = std::vector<float>(kInitial), y = std::vector<float>(kInitial);
  std::vector<float> tx = std::vector<float>(kInitial), ty = std::vector<float>(kInitial);
  std::vector<int32_t> index = std::vector<int32_t>(kInitial, -1);
  // Room for n samples (the arrays grow for a long piece).
  void fit(int n) {
    if (n <= int(x.size())) return;
    x.resize(size_t(n)), y.resize(size_t(n)), tx.resize(size_t(n)), ty.resize(size_t(n));
    index.resize(size_t(n), -1);
  }
};

// +1 or -1 (turn direction) when the segment with unit chord c and end
// tangents t0, t1 is arc-shaped, else 0.
int arcshape_(float cx, float cy, float t0x, float t0y, float t1x, float t1y, float& s0, float& s1, float& d0,
              float& d1);
void unitvec_(float a, float b, float c, float d, float& length, float& ux, float& uy);
void roundhalf_(float v, float& out);
void wrapangle_(float a, float& out);

// Samples piece F..H of the working outline, `per` samples between points.
void samplerun_(const std::vector<float>& x, const std::vector<float>& y, const AssemblyWork& w, int F, int H,
                PieceSamples& s, int per);

// Emits the segments of samples 0..N into the result; added: points added.
// false when the result is full.
bool fitrun_(int N, float m, float tol, const PieceSamples& s, int& added, ContourResult& result);

// One cubic segment over samples t..t+n; error -1 for a straight piece,
// above tol when the piece must be cut.
void fitsegment_(int n, int t, const PieceSamples& s, float t0x, float t0y, float t1x, float t1y, float& c1x,
                 float& c1y, float& c2x, float& c2y, float tol, float m, float& error);
// One step t..t+1: 1 when no control points were found.
int fitsegmentalt_(int t, const PieceSamples& s, float t0x, float t0y, float t1x, float t1y, float& c1x,
                   float& c1y, float& c2x, float& c2y);
void conicfit_(int n, int t, const PieceSamples& s, float t0x, float t0y, float t1x, float t1y, float& ax,
               float& ay, float& rho, float& error);
void conicarms_(float p0x, float p0y, float ax, float ay, float rho, float ex, float ey, float& c1x, float& c1y,
                float& c2x, float& c2y);
