// Glyph display settings: defaults, colour access and the stored form.
#include "outlinemodel/chardisplay.h"

#include "nodes/settings.h"

namespace {
// The position in this table is the colour index of the enum in the header, and baseColors runs in
// the same order. Moving an entry would read stored colours back into other parts of the display,
// and changing a string would lose what is already stored under it.
const char* const colorKeys[QVYRCharDisplaySettings::colorCount] = {
    "/char/col/default",    "/char/col/image",      "/char/col/outline",   "/char/col/pntstart",
    "/char/col/pntanchor",  "/char/col/pntsoftanchor", "/char/col/pntcontrol", "/char/col/pntnumber",
    "/char/col/clsanchor",  "/char/col/clsnumber",  "/char/col/sidebearings", "/char/col/baseline",
    "/char/col/ascdsc",     "/char/col/typoascdsc", "/char/col/winascdsc", "/char/col/charbox",
    "/char/col/hinting",    "/char/col/selection",  "/char/col/infotext",  "/char/col/warntext",
    "/char/col/errortext"};

const QRgb baseColors[QVYRCharDisplaySettings::colorCount] = {
    qRgb(0, 0, 0),       qRgb(0, 0, 0),       qRgb(255, 0, 0),     qRgb(255, 0, 0),
    qRgb(128, 0, 0),     qRgb(255, 0, 0),     qRgb(255, 127, 127), qRgb(0, 0, 255),
    qRgb(255, 0, 0),     qRgb(0, 0, 255),     qRgb(160, 160, 164), qRgb(160, 160, 164),
    qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(0, 0, 255),     qRgb(160, 160, 164),
    qRgb(255, 0, 0),     qRgb(255, 192, 0),   qRgb(160, 160, 164), qRgb(160, 160, 164),
    qRgb(255, 0, 0)};
}  // namespace

QVYRCharDisplaySettings::QVYRCharDisplaySettings(int kind) { setDefaults(kind); }

void QVYRCharDisplaySettings::setDefaults(int kind) {
  if (kind == Foreground) {
    // The base colours with a translucent image.
    flags = 0xA643AF;
    // This builds a second object whose constructor calls setDefaults(Base). That call takes the
    // last branch, so the nesting ends after one level.
    const QVYRCharDisplaySettings base(Base);
    for (int i = 0; i < colorCount; ++i) setColor(i, base.color(i));
    // QColor::fromRgb gives alpha 255, so an image colour fresh from the base table passes this
    // test and ends at 196 of 255, about 77 percent opaque.
    if (colors[ImageColor].alpha() == 255) colors[ImageColor].setAlpha(196);
  } else if (kind == Background) {
    flags = 0xA600A3;
    for (int i = 0; i < colorCount; ++i) setColor(i, lightened(QColor::fromRgb(baseColors[i])));
  } else {
    flags = 0x20C091;
    for (int i = 0; i < colorCount; ++i) colors[size_t(i)] = QColor::fromRgb(baseColors[i]);
  }
}

QColor QVYRCharDisplaySettings::color(int index) const {
  return index >= 0 && index < colorCount ? colors[size_t(index)] : colors[0];
}

bool QVYRCharDisplaySettings::setColor(int index, const QColor& color) {
  // The result reports a change, so an equal colour returns false just as a bad index does.
  if (index < 0 || index >= colorCount || colors[size_t(index)] == color) return false;
  colors[size_t(index)] = color;
  return true;
}

bool QVYRCharDisplaySettings::setShowFlags(unsigned word) {
  if (flags == word) return false;
  flags = word;
  return true;
}

bool QVYRCharDisplaySettings::setShowFlag(bool on, unsigned bits) {
  return setShowFlags(on ? flags | bits : flags & ~bits);
}

QString QVYRCharDisplaySettings::colorKey(int index) {
  return index >= 0 && index < colorCount ? QString::fromLatin1(colorKeys[index]) : QString();
}

QColor QVYRCharDisplaySettings::lightened(const QColor& color) {
  // The distance to 255 shrinks to two thirds, in integers: 0 gives 255 - 2550 / 15 = 85, 128
  // gives 255 - 1270 / 15 = 171 (84.67 cut to 84), and 255 stays 255.
  auto light = [](int c) { return 255 - ((255 - c) * 10) / 15; };
  return QColor(light(color.red()), light(color.green()), light(color.blue()), 255);
}

void QVYRCharDisplaySettings::sync(const QString& prefix, bool save) {
  QVYRSettings& store = vyrSettings();
  const QString flagsKey = prefix + "/char/showflags";
  // The word is stored as a signed int and cast back on reading. The current word is the default
  // of the read, so a missing key changes nothing.
  if (save)
    store.setValue(flagsKey, int(flags));
  else
    setShowFlags(unsigned(store.value(flagsKey, int(flags)).toInt()));
  // Each colour key starts with a slash, so prefix has to come without one at its end.
  for (int i = 0; i < colorCount; ++i) syncColor(prefix + colorKey(i), i, save);
}

void QVYRCharDisplaySettings::syncColor(const QString& key, int index, bool save) {
  QVYRSettings& store = vyrSettings();
  if (save)
    store.setValue(key, color(index));
  else
    setColor(index, store.value(key, color(index)).value<QColor>());
}
