// Builds IK outlines from the input bytes (up to 64 contours of corners and
// smooth runs, coordinates within the IK em of 15,000 units) and runs them
// through the hidden-lines entry under the four operations, through one
// contouring pass (depths, grouping, offset and overlap removal) each way,
// and through the
// T-disconnector as cubic outlines; both contouring drivers run on the
// outline as a cubic and as an IK outline with two slots. The cut or joined between two on-curve
// points the input picks. libFuzzer's timeout catches a pass that does not
// end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outline/boolean/hiddenlines.h"
#include "outline/contourdir.h"
#include "outline/contouring/contourpass.h"
#include "outline/contouring/drivers.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/hierarchy.h"
#include "outline/tdisconnect/tdisconnect.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() { return n ? (--n, *p++) : 0; }
  uint16_t word() { return uint16_t(byte() | byte() << 8); }
  bool empty() const { return n == 0; }
};

// Depths, grouping and one contouring pass on the cubic road.
void contourPass(const std::vector<int16_t>& labels, const std::vector<float>& x, const std::vector<float>& y,
                 float distance, float sign) {
  constexpr int kCap = 10001;
  const int n = int(labels.size());
  std::vector<int16_t> l = labels, dir(2 + 6 * 1000, 0), sl(kCap);
  std::vector<float> px = x, py = y, tx(kCap), ty(kCap), aux(kCap), len(kCap), cx(kCap), cy(kCap), sx(kCap), sy(kCap),
                     extent(6);
  l.resize(kCap), px.resize(kCap), py.resize(kCap);
  std::vector<int32_t> depths(1000), starts(2000), cstarts(1000), gstarts(1000);
  std::vector<std::vector<float>> work(6, std::vector<float>(kCap));
  int st = 0, contours = 0, deepest = 0;
  contourdepthik_(l, px, py, n, dir, int(dir.size()), st);
  if (st != 0) return;
  groupcontours_(kCap, n, px, py, l, kCap, sx, sy, sl, 1000, contours, gstarts, deepest, depths, dir, st);
  if (st != 0) return;
  contourdepthik_(l, px, py, n, dir, int(dir.size()), st);
  if (st != 0) return;
  ContourState state;
  contour_state_defaults_(state, 1, 1);
  state.pass_dx = state.pass_dy = distance;
  state.pass_sign = sign;
  OffsetArrays a{l, px, py, tx, ty, aux, len, cx, cy, n, kCap, &state};
  SplitStorage split(20000, kCap, 1000);
  split.work().state = &state;
  ContourPass p;
  p.arr = &a;
  p.split = &split.work();
  p.dir = dir;
  p.depths = depths;
  p.starts = starts;
  p.contour_starts = cstarts;
  p.scratch_labels = sl;
  p.scratch_x = sx;
  p.scratch_y = sy;
  p.scratch_capacity = kCap;
  for (size_t k = 0; k < 6; ++k) p.work[k] = work[k];
  p.extent = extent;
  contourpassbe_(p, st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  const int contours = 1 + in.byte() % 64;
  for (int c = 0; c < contours && !in.empty() && labels.size() < 9000; ++c) {
    const int points = 2 + in.byte() % 40;
    const size_t start = labels.size();
    for (int i = 0; i < points && labels.size() < 9000; ++i) {
      const uint8_t kind = in.byte();
      labels.push_back(int16_t(i == 0 ? 12 : (kind & 3) == 0 ? 14 : (kind & 3) == 1 ? 15 : 13));
      x.push_back(float(in.word() % 15001));
      y.push_back(float(in.word() % 15001));
    }
    // The closing point repeats the start with a label of its own.
    labels.push_back(int16_t((in.byte() & 1) ? 14 : 13));
    x.push_back(x[start]);
    y.push_back(y[start]);
  }
  const int n = int(labels.size());
  if (n == 0) return 0;
  std::vector<float> aux1(30000), aux2(30000), aux3(30000);
  for (int mode = 0; mode < 4; ++mode) {
    std::vector<int16_t> l = labels;
    std::vector<float> px = x, py = y;
    l.resize(10001), px.resize(10001), py.resize(10001);
    std::vector<float> record(17, 0);
    record[7] = float(n);
    int status = 0;
    hiddenlinesik_(1, 0, mode, l, px, py, aux1, aux2, aux3, IkArray<float>(record), status);
  }
  const float distance = float(1 + in.byte() * 4);
  for (const float sign : {1.0f, -1.0f}) contourPass(labels, x, y, distance, sign);
  {
    std::vector<int16_t> dir(6002, 0);
    int st = 0;
    fkhik_(labels, x, y, n, dir, int(dir.size()), st);
    if (st == 0) {
      constexpr int kRoom = 30000;
      const float offsets[14] = {distance, -distance / 2, 0, 0, 0, 0, distance, 0, 0, 0, 0, 0, 1, 1};
      std::vector<int16_t> l = labels, ol(kRoom), odir(1000);
      std::vector<float> px = x, py = y, ox(kRoom), oy(kRoom);
      l.resize(kRoom), px.resize(kRoom), py.resize(kRoom);
      float header[17] = {0};
      header[2] = 3;
      header[7] = float(n);
      contourbe_engine(header, dir.data(), int(dir.size()), l.data(), px.data(), py.data(), kRoom, 1000, 1, 1, offsets,
                       in.byte() & 1, 1, 1, 0, 0, st);
      std::vector<std::vector<float>> work(6, std::vector<float>(kRoom));
      float* w[6];
      for (int k = 0; k < 6; ++k) w[k] = work[size_t(k)].data();
      std::vector<int32_t> flags(1000, 1);
      header[7] = float(n);
      if (int(split_pair_read(dir[0], dir[1])) <= int(dir.size()))
        contourik_engine(labels.data(), x.data(), y.data(), ol.data(), ox.data(), oy.data(), w, kRoom, header,
                         dir.data(), odir.data(), int(odir.size()), offsets, 0, 31, 3, flags.data(), st);
    }
  }
  // A cut (one contour) or a join (two contours) between two on-curve
  // points, with the points read as a cubic outline.
  std::vector<int> onCurve, contourOf;
  int contour = 0;
  for (int i = 0; i < n; ++i) {
    if (labels[size_t(i)] == 12) ++contour;
    contourOf.push_back(contour);
    const bool closing = i + 1 == n || labels[size_t(i) + 1] == 12;
    if (!closing && labels[size_t(i)] != 14) onCurve.push_back(i);
  }
  if (onCurve.size() >= 2) {
    const int a = onCurve[in.word() % onCurve.size()], b = onCurve[in.word() % onCurve.size()];
    constexpr int kCapacity = 10001;
    std::vector<int16_t> l = labels, dir(10000, 0);
    std::vector<float> px = x, py = y;
    l.resize(kCapacity), px.resize(kCapacity), py.resize(kCapacity);
    int count = n, failed = 0;
    discosubprepare(kCapacity, dir.data(), int(dir.size()), l.data(), px.data(), py.data(), count, contour, 4424,
                    in.byte() % 64, a + 1, b + 1, contourOf[size_t(a)], contourOf[size_t(b)], failed);
  }
  return 0;
}
