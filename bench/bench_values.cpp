// Renders and reads back one million values of mixed value types (integers,
// tags, fixed-point numbers, dates, doubles, in decimal and hexadecimal
// display) and prints the time per value, overall and per type.
#include <QString>
#include <QVector>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "nodes/validator.h"

namespace {

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point start, long count) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(count);
}

struct Sample {
  const QVYRValidator* type;
  qint64 value;
  double real;
};

}  // namespace

// Dates are spread over 1970 to 2037 (what fonts hold); with the argument
// "wide" over 1904 to 2094, where the C library computes dates after 2037 from
// the zone's rule on every call.
int main(int argc, char** argv) {
  const bool wide = argc > 1 && std::strcmp(argv[1], "wide") == 0;
  const qint64 dateFrom = wide ? 0 : 2082844800LL, dateTo = wide ? 6000000000LL : 4230000000LL;
  // Local dates in a zone with daylight saving, as most users see them.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  const int types[] = {5, 6, 9, 10, 13, 14, 15, 16, 17, 19};
  const int nTypes = int(sizeof types / sizeof types[0]);
  QVector<QVYRValidator*> formats;
  for (int t : types) {
    formats.append(new QVYRValidator(nullptr, t, QVYRValidator::Decimal, 4));
    formats.append(new QVYRValidator(nullptr, t, QVYRValidator::Hexadecimal, 4));
  }
  const long n = 1000000;
  std::mt19937_64 rng(42);
  QVector<Sample> samples;
  samples.reserve(n);
  for (long i = 0; i < n; ++i) {
    const QVYRValidator* f = formats[int(i % formats.size())];
    qint64 v = qint64(rng());
    qint64 lo, hi;
    f->longRange(lo, hi);
    if (f->type() == 14 && i % 4) v = 0x6B65726E + (i % 26);  // mostly printable tags
    if (f->isDate())
      v = dateFrom + qint64(rng() % quint64(dateTo - dateFrom));
    else if (!f->isFloat() && hi > lo)
      v = lo + qint64(quint64(v) % quint64(hi - lo + 1));
    samples.append({f, v, double(v % 100000) / 7.0});
  }

  QVector<QString> texts(n);
  auto start = Clock::now();
  for (long i = 0; i < n; ++i) {
    const Sample& s = samples[i];
    texts[i] = s.type->isFloat() ? s.type->doubleText(s.real) : s.type->longText(s.value);
  }
  const double renderNs = nsSince(start, n);

  long bad = 0;
  start = Clock::now();
  for (long i = 0; i < n; ++i) {
    const Sample& s = samples[i];
    bool ok = false;
    if (s.type->isFloat()) {
      s.type->toDouble(texts[i], &ok);
    } else {
      const qint64 back = s.type->toLong(texts[i], &ok);
      if (s.type->isDate() && back != s.value) ++bad;
    }
    if (!ok) ++bad;
  }
  const double parseNs = nsSince(start, n);

  std::printf("bench_values: %ld values of %d types in decimal and hexadecimal display, dates %s\n", n, nTypes,
              wide ? "1904-2094" : "1970-2037");
  std::printf("  render  %7.1f ns per value\n", renderNs);
  std::printf("  parse   %7.1f ns per value\n", parseNs);
  std::printf("  total   %7.1f ns per value (target < 1000)\n", renderNs + parseNs);
  std::printf("  texts that did not read back: %ld\n", bad);

  std::printf("  per type (decimal display; render / parse ns per value):\n");
  for (int t = 0; t < nTypes; ++t) {
    const QVYRValidator* f = formats[2 * t];
    QVector<Sample> mine;
    for (const Sample& s : samples)
      if (s.type == f) mine.append(s);
    QVector<QString> out(mine.size());
    double r = 0;
    for (int pass = 0; pass < 2; ++pass) {  // the first pass warms the allocator
      start = Clock::now();
      for (int i = 0; i < mine.size(); ++i)
        out[i] = f->isFloat() ? f->doubleText(mine[i].real) : f->longText(mine[i].value);
      r = nsSince(start, mine.size());
    }
    start = Clock::now();
    for (int i = 0; i < mine.size(); ++i) {
      if (f->isFloat())
        f->toDouble(out[i]);
      else
        f->toLong(out[i]);
    }
    const double p = nsSince(start, mine.size());
    const QString name = f->type() == QVYRValidator::Double ? QStringLiteral("double") : valueTypeName(f->type(), 4);
    std::printf("    %-13s %7.1f / %7.1f\n", name.toLatin1().constData(), r, p);
  }
  qDeleteAll(formats);
  return bad == 0 ? 0 : 1;
}
