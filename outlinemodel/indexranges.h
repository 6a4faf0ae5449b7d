// Sets of indices held as sorted closed ranges: glyph outline points, list
// rows, code points and glyph ids. The values are 32-bit whatever the width
// of unsigned long; the ranges stay sorted and merged after every change.
// QVYROutlineSelection adds the selection mode of a glyph outline and
// travels through queued signals as "VYRIndexSelection".
#pragma once

#include <QMetaType>

#include <cstdint>
#include <string>
#include <vector>

template <class T>
class vyrselection;

// The one instance of the template: indices of 32 bits.
template <>
class vyrselection<unsigned long> {
 public:
  using value_type = std::uint32_t;

  class range {
   public:
    range() = default;
    range(value_type a, value_type b) : first_(a < b ? a : b), last_(a < b ? b : a) {}
    value_type first() const { return first_; }
    value_type last() const { return last_; }
    // Only a value not below first changes last.
    void setLast(value_type v) {
      if (v >= first_) last_ = v;
    }
    bool operator==(const range& other) const { return first_ == other.first_ && last_ == other.last_; }
    bool operator<(const range& other) const { return first_ < other.first_; }

   private:
    value_type first_ = 0;
    value_type last_ = 0;
  };

  static constexpr value_type lowerBoundValue = 0;
  static constexpr value_type upperBoundValue = 0xFFFFFFFFu;

  vyrselection() = default;
  vyrselection(value_type first, value_type last);
  // Takes the other's ranges (normalised); the text buffer starts empty.
  vyrselection(const vyrselection& other);
  virtual ~vyrselection() = default;
  vyrselection& operator=(const vyrselection& other);

  void clear() { ranges.clear(); }
  void add(const vyrselection& other);
  void add(const range& r);
  void add(value_type value) { addRange(value, value); }
  void addRange(value_type a, value_type b);

  void normalize();
  void sortRanges();
  void mergeRanges();
  // The complement within [lower bound, upper bound].
  void invert();

  bool contains(value_type value) const;
  value_type rangeCount() const { return value_type(ranges.size()); }
  value_type first(value_type i) const { return ranges[i].first(); }
  value_type last(value_type i) const { return ranges[i].last(); }
  range rangeAt(value_type i) const { return ranges[i]; }
  value_type lowerBound() const { return lower; }
  value_type upperBound() const { return upper; }
  // Number of values, summed in 32 bits (a selection of all 2^32 values wraps).
  int size() const;

  static vyrselection united(const vyrselection& a, const vyrselection& b);
  static vyrselection complemented(const vyrselection& a);
  static vyrselection intersection(const vyrselection& a, const vyrselection& b);

  vyrselection operator&(const vyrselection& other) const { return intersection(*this, other); }
  vyrselection operator~() const { return complemented(*this); }
  bool operator==(const vyrselection& other) const { return ranges == other.ranges; }

  // "3 - 7, 12": byteWidth < 0 decimal, else hexadecimal with 2 digits per
  // byte (0 counts as 4, above 4 as 4). The text lives in this selection
  // until the next toString, assignment or its end.
  const char* toString(int byteWidth);
  // Adds the ranges of a text such as "Glyphs: 3 - 7, 12" (parsed after the
  // last ':'); items that do not read are skipped. Numbers are read as C
  // integers (0x hexadecimal, 0 octal) up to 2147483647.
  void fromString(const char* text);

  // Little-endian u32 pairs (first, last). A null buffer reports the size
  // only; a buffer that is too small gets nothing and length 0.
  virtual void serialize(unsigned char* buffer, unsigned* length) const;
  // Replaces the ranges by the whole pairs of the first length / 4 words.
  virtual void deserialize(const unsigned char* buffer, unsigned* length);

 protected:
  std::vector<range> ranges;

 private:
  value_type lower = lowerBoundValue;
  value_type upper = upperBoundValue;
  std::string text;
};

// The point selection of a glyph outline: its ranges and how they are read.
class QVYROutlineSelection : public vyrselection<unsigned long> {
 public:
  enum Mode {
    NoOutline = 0,         // what the glyph editor's tools read without an outline
    Points = 1,            // exactly the indices of the ranges
    Contours = 2,          // every contour holding an index, whole
    ContoursInside = 3,    // as Contours, with the contours inside them
    WholeGlyph = 4,        // every contour
  };

  explicit QVYROutlineSelection(int mode = Points) : selectionMode(mode) {}
  QVYROutlineSelection(value_type first, value_type last, int mode)
      : vyrselection(first, last), selectionMode(mode) {}
  QVYROutlineSelection(const QVYROutlineSelection& other) = default;
  ~QVYROutlineSelection() override = default;
  QVYROutlineSelection& operator=(const QVYROutlineSelection& other) = default;

  int mode() const { return selectionMode; }
  void setMode(int mode) { selectionMode = mode; }

  // The set operations as selections of mode 1.
  static QVYROutlineSelection united(const vyrselection& a, const vyrselection& b);
  static QVYROutlineSelection complemented(const vyrselection& a);
  static QVYROutlineSelection intersection(const vyrselection& a, const vyrselection& b);

  // The results keep this selection's mode, whatever the other's is.
  QVYROutlineSelection operator&(const QVYROutlineSelection& other) const;
  QVYROutlineSelection operator|(const QVYROutlineSelection& other) const;
  QVYROutlineSelection operator~() const;

  // The ranges, then the mode as a little-endian i32.
  void serialize(unsigned char* buffer, unsigned* length) const override;
  void deserialize(const unsigned char* buffer, unsigned* length) override;

 private:
  // A plain selection's ranges under a mode.
  QVYROutlineSelection(const vyrselection& ranges, int mode) : vyrselection(ranges), selectionMode(mode) {}

  int selectionMode;
};

// The name under which selections pass through signals and slots.
using VYRIndexSelection = QVYROutlineSelection;

Q_DECLARE_METATYPE(QVYROutlineSelection)

// Registers QVYROutlineSelection under "VYRIndexSelection" for queued
// connections (done once when the library loads; calling again is harmless).
int registerIndexSelectionType();
