// The user's autohinting choices as one value record: which stems to look
// for, whether baselines are ignored, whether unhinted glyphs are autohinted
// on save, the stem tolerance and length with the body size they refer to,
// and the eleven key characters that give a font's alignment zones.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class QVYRAutohintingParameters {
 public:
  // Flag bits.
  enum : uint32_t {
    StraightStems = 0x01,
    CurveStems = 0x02,
    DiagonalStems = 0x04,
    IgnoreBaselines = 0x08,
    AutohintOnSave = 0x10,
  };
  static constexpr int keyCount = 11;
  using KeyValues = std::array<int32_t, keyCount>;

  // Starts from body size 0 and applies the defaults of the given body size.
  explicit QVYRAutohintingParameters(double bodySize);

  // Flags 3, the body size (0 keeps the current one), tolerance and length
  // derived from it, the default key characters, no glyph indices.
  QVYRAutohintingParameters& setDefaults(double bodySize);
  // Reads (save false; a missing key keeps the current value) or writes the
  // record below a group of the program's settings store.
  void sync(const QString& group, bool save);
  // Writes the record to standard output: the flags with the names of the
  // stem and baseline bits, the sizes, then one line per key slot.
  void print() const;

  uint32_t flags() const { return flagWord; }
  double bodySize() const { return body; }
  double stemTolerance() const { return tolerance; }
  double stemLength() const { return length; }
  const KeyValues& unicodes() const { return codes; }
  const KeyValues& gids() const { return glyphs; }

  // Each returns whether a value changed.
  bool setFlags(int flags);
  bool setBodySize(double size);
  bool setStemTolerance(double value);
  bool setStemLength(double value);
  bool setUnicodes(const KeyValues& values);
  bool setGids(const KeyValues& values);

  bool operator==(const QVYRAutohintingParameters& other) const = default;

 private:
  uint32_t flagWord = 0;
  double body = 0;
  double tolerance = 0;
  double length = 0;
  KeyValues codes{};
  KeyValues glyphs{};
};
