// Defaults and stored form of the autohinting parameters, as the glyph
// editor's hinting tool keeps them.
#include "nodes/autohintparams.h"
#include "nodes/settings.h"

#include <cstdio>

// Fills the record with defaults, moves it to and from the settings store, and prints it. Reading
// uses the record's current values as fallbacks and goes through its setters, so the record should
// hold usable values, such as those set here, before sync reads into it. Key slots are stored by
// position, which makes the order of the codes part of the stored form.
QVYRAutohintingParameters& QVYRAutohintingParameters::setDefaults(double bodySize) {
  flagWord = StraightStems | CurveStems;
  if (bodySize != 0) body = bodySize;
  // Both values scale with body, so they must follow its assignment: 15000 gives 10 and 500, 1000
  // gives about 0.67 and 33.3.
  tolerance = body * 10 / 15000;
  length = body * 500 / 15000;
  // baseline, its overshoot, ascender, its overshoot, x-height, its
  // overshoot, cap height, its overshoot, figures, their overshoot, descender
  codes = {0, 0x4F, 0, 0, 0x78, 0x6F, 0x48, 0x4F, 0x35, 0x30, 0x70};
  glyphs.fill(-1);
  return *this;
}

void QVYRAutohintingParameters::sync(const QString& group, bool save) {
  QVYRSettings& store = vyrSettings();
  const QString flagsKey = group + "/autohint/flags";
  const QString bodyKey = group + "/autohint/bodysize";
  const QString tolKey = group + "/autohint/stemtol";
  const QString lenKey = group + "/autohint/stemlen";
  auto uncKey = [&](int i) { return group + "/autohint/unc" + QString::number(i); };
  auto gidKey = [&](int i) { return group + "/autohint/gid" + QString::number(i); };
  if (save) {
    store.setValue(flagsKey, int(flagWord));
    store.setValue(bodyKey, body);
    store.setValue(tolKey, tolerance);
    store.setValue(lenKey, length);
    for (int i = 0; i < keyCount; ++i) {
      store.setValue(uncKey(i), codes[size_t(i)]);
      store.setValue(gidKey(i), glyphs[size_t(i)]);
    }
    return;
  }
  setFlags(store.value(flagsKey, int(flagWord)).toInt());
  setBodySize(store.value(bodyKey, body).toDouble());
  setStemTolerance(store.value(tolKey, tolerance).toDouble());
  setStemLength(store.value(lenKey, length).toDouble());
  // Starting from copies lets each setter compare and store a complete array in one call.
  KeyValues readCodes = codes;
  KeyValues readGlyphs = glyphs;
  for (int i = 0; i < keyCount; ++i) {
    readCodes[size_t(i)] = store.value(uncKey(i), codes[size_t(i)]).toInt();
    readGlyphs[size_t(i)] = store.value(gidKey(i), glyphs[size_t(i)]).toInt();
  }
  setUnicodes(readCodes);
  setGids(readGlyphs);
}

void QVYRAutohintingParameters::print() const {
  std::printf("flags = 0x%08lx", static_cast<unsigned long>(flagWord));
  static const char* const names[] = {" StraightStems", " CurveStems", " DiagonalStems", " IgnoreBaselines"};
  // The position in names is the bit number, so flags 3 print both StraightStems and CurveStems;
  // AutohintOnSave shows only in the hexadecimal value.
  for (int bit = 0; bit < 4; ++bit)
    if (flagWord & (1u << bit)) std::printf("%s", names[bit]);
  std::printf("\nbodysize = %f, stemtol = %f, stemlen = %f\n", body, tolerance, length);
  for (int i = 0; i < keyCount; ++i)
    std::printf("#%2d : unicode = 0x%08lx, gid = %5ld\n", i,
                static_cast<unsigned long>(static_cast<long>(codes[size_t(i)])), static_cast<long>(glyphs[size_t(i)]));
}
