// How a glyph is shown: a word of show flags (which parts are drawn) and 21
// colours (in which colour), with the defaults of the foreground and the
// background character and the stored form below a settings prefix.
#pragma once

#include <QColor>
#include <QString>

#include <array>

class QVYRCharDisplaySettings {
 public:
  static constexpr int colorCount = 21;
  // Kinds of defaults.
  enum { Base = 0, Foreground = 1, Background = 2 };

  explicit QVYRCharDisplaySettings(int kind = Base);

  void setDefaults(int kind);
  // An index outside 0..20 reads as colour 0 and is ignored on write.
  QColor color(int index) const;
  bool setColor(int index, const QColor& color);
  unsigned showFlags() const { return flags; }
  bool setShowFlags(unsigned word);

  // Reads (save false; missing keys keep their values) or writes the set
  // below prefix: "/char/showflags" and one key per colour.
  void sync(const QString& prefix, bool save);
  // The key of colour index below a prefix, such as "/char/col/outline".
  static QString colorKey(int index);
  // The background form of a colour: each channel a third towards white.
  static QColor lightened(const QColor& color);

  bool operator==(const QVYRCharDisplaySettings& other) const {
    return flags == other.flags && colors == other.colors;
  }
  bool operator!=(const QVYRCharDisplaySettings& other) const { return !(*this == other); }

 private:
  std::array<QColor, colorCount> colors;
  unsigned flags = 0;
};
