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
  // Kinds of defaults; any other kind gets the base defaults.
  enum { Base = 0, Foreground = 1, Background = 2 };

  // Colour indices.
  enum {
    DefaultColor = 0,
    ImageColor = 1,
    OutlineColor = 2,
    StartPointColor = 3,
    AnchorPointColor = 4,
    SoftAnchorPointColor = 5,
    ControlPointColor = 6,
    PointNumberColor = 7,
    MarkColor = 8,
    MarkNumberColor = 9,
    SideBearingsColor = 10,
    BaselineColor = 11,
    AscDscColor = 12,
    TypoAscDscColor = 13,
    WinAscDscColor = 14,
    CharBoxColor = 15,
    HintingColor = 16,
    SelectionColor = 17,
    InfoTextColor = 18,
    WarnTextColor = 19,
    ErrorTextColor = 20,
  };

  // Show flags. The values are stored and composed elsewhere: they never change.
  enum : unsigned {
    ShowImage = 0x1,
    ShowOutline = 0x2,
    ShowPoints = 0x4,
    ShowNumbers = 0x8,
    ShowFontBox = 0x10,
    ShowCharBox = 0x20,
    ShowAdvanceBox = 0x40,
    ShowInfoText = 0x80,
    ShowAscender = 0x100,
    ShowDescender = 0x200,
    ShowTypoAscender = 0x400,
    ShowTypoDescender = 0x800,
    ShowWinAscender = 0x1000,
    ShowWinDescender = 0x2000,
    ShowSideBearings = 0x4000,
    ShowVerticalSideBearings = 0x8000,
    ShowMarks = 0x10000,
    ShowFilled = 0x20000,
    ShowSmoothFill = 0x40000,
    ShowMonochrome = 0x80000,
    ShowGridFit = 0x100000,
    ShowGrayScale = 0x200000,
    ShowHinting = 0x400000,
    ShowPlaceholder = 0x800000,
    ShowBitmapsEBLC = 0x1000000,
    ShowBitmapsBloc = 0x2000000,
  };

  explicit QVYRCharDisplaySettings(int kind = Base);

  void setDefaults(int kind);
  // An index outside 0..20 reads as colour 0 and is ignored on write.
  QColor color(int index) const;
  // True when the index is valid and the colour differs (same colour model
  // and channels count as equal).
  bool setColor(int index, const QColor& color);
  unsigned showFlags() const { return flags; }
  // True when the word changed.
  bool setShowFlags(unsigned word);
  // Sets (on) or clears the bits; true when the word changed.
  bool setShowFlag(bool on, unsigned bits);

  // Reads (save false; missing keys keep their values) or writes the set
  // below prefix: "/char/showflags" first, then one key per colour.
  void sync(const QString& prefix, bool save);
  // Reads or writes one colour under a complete key.
  void syncColor(const QString& key, int index, bool save);
  // The key of colour index below a prefix, such as "/char/col/outline".
  static QString colorKey(int index);
  // The background form of a colour: each channel a third towards white, opaque.
  static QColor lightened(const QColor& color);

  // The words are compared first.
  bool operator==(const QVYRCharDisplaySettings& other) const {
    return flags == other.flags && colors == other.colors;
  }
  bool operator!=(const QVYRCharDisplaySettings& other) const { return !(*this == other); }

 private:
  std::array<QColor, colorCount> colors;
  unsigned flags = 0;
};
