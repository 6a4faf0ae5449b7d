// Builds IK outlines from the input bytes (up to 64 contours of corners and
// smooth runs, coordinates within the IK em of 15,000 units) and runs them
// through the hidden-lines entry under the four operations, and through the
// T-disconnector as cubic outlines cut or joined between two on-curve
// points the input picks. libFuzzer's timeout catches a pass that does not
// end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outline/boolean/hiddenlines.h"
#include "outline/tdisconnect/tdisconnect.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() { return n ? (--n, *p++) : 0; }
  uint16_t word() { return uint16_t(byte() | byte() << 8); }
  bool empty() const { return n == 0; }
};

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
