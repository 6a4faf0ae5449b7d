// The hint text commands of a glyph.
#include "hinting/truetype/tttext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "hinting/truetype/hintlists.h"

namespace {

// Two positions of a list tried first, by text mode.
struct ModePositions {
  // Zero-based positions, tried in the order written; modes other than 2, 3 and 4 use the last
  // pair.
  int mode2[2], mode3[2], mode4[2], other[2];
  const int* of(int mode) const { return mode == 2 ? mode2 : mode == 3 ? mode3 : mode == 4 ? mode4 : other; }
};

// The row order 4, 9, 5, 10 is repeated in widthNumber's choice of row, so the two must change
// together.
const ModePositions kWidthPositions[4] = {
    {{7, 8}, {20, 21}, {36, 37}, {49, 50}},  // type 4
    {{9, 10}, {22, 23}, {38, 39}, {51, 52}},  // type 9
    {{3, 4}, {16, 17}, {32, 33}, {45, 46}},   // type 5
    {{5, 6}, {18, 19}, {34, 35}, {47, 48}}};  // type 10

// Collects the commands in text_ through one call of write(). The y steps stand alone, but the x
// steps share state: extremes() picks the side points and the phantom number, xChoice() reads them
// and records ties, and sideBearings() writes what is still untied. The control record and glyph
// are borrowed and must outlive the writer.
class TextWriter {
 public:
  TextWriter(const hint_pair_lists* control, ik_char* ch, int mode) : control_(control), ch_(ch), mode_(mode) {}

  void write();
  std::string& text() { return text_; }

 private:
  void line(const char* format, int a) { append(format, a, 0, 0, 1); }
  void line(const char* format, int a, int b) { append(format, a, b, 0, 2); }
  void line(const char* format, int a, int b, int c) { append(format, a, b, c, 3); }
  void append(const char* format, int a, int b, int c, int args) {
    char buffer[128];
    const int n = args == 1   ? std::snprintf(buffer, sizeof buffer, format, a)
                  : args == 2 ? std::snprintf(buffer, sizeof buffer, format, a, b)
                              : std::snprintf(buffer, sizeof buffer, format, a, b, c);
    // snprintf returns the length it wanted, not what it stored, so a cut line is appended up to
    // the 127 characters really in the buffer. A negative result adds nothing.
    if (n > 0) text_.append(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
  }

  // Commands name glyph point numbers, while hint items and the fields here hold record positions;
  // every point passes through this on its way into the text.
  int glyph(int32_t position) const { return ttglyfpoint(ch_, position); }
  float coord(int32_t p, int d) const { return d == TT_X ? ch_->points.x[p] : ch_->points.y[p]; }
  bool off(int32_t p) const { return (ch_->points.labels[p] & TT_LABEL_BITS) == 14; }
  int32_t contourOf(int32_t p) const {
    int32_t c = 0;
    while (c < ch_->contours.count - 1 && ch_->contours.last[c] < p) ++c;
    return c;
  }
  // Calls f(j) for the starts j of the straight segments of contour c at
  // p's coordinate in d (other than the ones p itself begins or ends).
  template <class F>
  void sameLine(int32_t p, int32_t c, int d, F f) const {
    int32_t first = 0, last = 0;
    if (!tt_contour_bounds(ch_, c, &first, &last)) return;
    // The last position repeats the first, so the contour's opening segment also begins at p and
    // is left out.
    if (p == last) ++first;
    const float v = coord(p, d);
    for (int32_t j = first; j <= last - 1; ++j) {
      if (j == p || j + 1 == p || off(j) || off(j + 1)) continue;
      // The match is exact, and both ends must be on-curve. f gets only the start of each segment,
      // so two joined segments on the line give two calls.
      if (coord(j, d) == v && coord(j + 1, d) == v) f(j);
    }
  }
  const hint_pair_list* zones() const { return control_ ? &control_->lists[1] : nullptr; }
  const hint_pair_list* widths() const { return control_ ? &control_->lists[0] : nullptr; }
  // The first position k from the candidates, then from `from` on, where
  // test(k) holds; -1 for none. Positions at or beyond count are skipped.
  template <class T>
  static int find(std::initializer_list<int> tried, int from, int count, T test) {
    // The tried positions win over the scan even when a lower position also matches. Negative
    // entries are how callers say there is no such position.
    for (int k : tried)
      if (k >= 0 && k < count && test(k)) return k;
    // A negative from turns the scan off altogether.
    for (int k = from; from >= 0 && k < count; ++k)
      if (test(k)) return k;
    return -1;
  }
  int anchorZone(int type, int32_t p) const;
  int zoneNumber(int z) const;
  int widthNumber(int type, int w) const;
  void anchors(int type, int32_t p, int zone);
  void xChoice(int32_t p, int32_t at, bool tie);
  // Calls f(item) for each item of the type whose point values all lie
  // within the points.
  template <class F>
  void items(int type, F f) const {
    const int32_t n = ch_->points.count;
    hint_list& l = ch_->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    if (!l.items || words <= 0) return;
    for (int i = 0; i < l.usNumOfInstr; ++i) {
      const int16_t* item = l.items + size_t(i) * size_t(words);
      bool inside = true;
      const int points = hint_type_points(type);
      // Items with a point outside the record are skipped whole, which lets the callbacks index
      // coordinates without checks of their own.
      for (int j = 0; j < points && j < words; ++j) inside = inside && item[j] >= 0 && item[j] < n;
      if (inside) f(item);
    }
  }
  // Calls f(j) for the lines at p0's coordinate in d on the other contours
  // of p0's contour family.
  template <class F>
  void family(int32_t p0, int d, F f) const {
    const int32_t c = contourOf(p0);
    int32_t first = c, last = c;
    ttcontourfamily(ch_, c, &first, &last);
    // p0's own contour is left out, as the link writers go through it with sameLine themselves.
    for (int32_t o = first; o <= last; ++o)
      if (o != c) sameLine(p0, o, d, f);
  }
  void anchorsY();
  void linksY();
  void extremeLinkPoint(const int16_t* it, bool& any);
  void extremes();
  void anchorsX();
  void linksX();
  void sideBearings();

  const hint_pair_lists* control_;
  ik_char* ch_;
  int mode_;
  std::string text_;
  // Record positions of the leftmost and rightmost side points.
  int32_t left_ = 0, right_ = 0;
  // 1 when the side point is to be placed from its phantom point, 0 when a link moves it and the
  // phantom point is placed from it.
  int leftFlag_ = 1, rightFlag_ = 1;
  // Set once an x anchor has written the distance for that side, so that sideBearings does not
  // write it again.
  bool leftTied_ = false, rightTied_ = false;
  // Glyph number of the left side-bearing point; the right one is phantom_ + 1.
  int phantom_ = 0;
};

// The number written after an anchor of type 1 or 3 at p's height, or 0.
int TextWriter::anchorZone(int type, int32_t p) const {
  const hint_pair_list* z = zones();
  if (!z || !z->first || z->count <= 0) return 0;
  const float y = ch_->points.y[p];
  auto at = [&](int k) { return float(z->first[k]) == y; };
  int k = -1;
  if (type == 1) {
    // Type 1 looks at a single position and never scans: in mode 2 only position 8 can match,
    // giving 9.
    k = find({mode_ == 2 ? 8 : mode_ == 4 ? 12 : 10}, -1, z->count, at);
  } else {
    const int a = mode_ == 2 ? 2 : mode_ == 3 ? 6 : mode_ == 4 ? 4 : -1;
    const int b = mode_ == 2 ? 8 : mode_ == 3 ? 10 : mode_ == 4 ? 12 : -1;
    k = find({a, b}, 0, z->count, at);
  }
  // Numbers are written from 1, which leaves 0 free to mean that no zone was found.
  return k < 0 ? 0 : k + 1;
}

int TextWriter::zoneNumber(int zone) const {
  const hint_pair_list* z = zones();
  if (!z || !z->second || zone < 0 || zone >= z->count) return 0;
  const int a = mode_ == 2 ? 2 : mode_ == 3 ? 6 : mode_ == 4 ? 4 : -1;
  const int b = mode_ == 2 ? 8 : mode_ == 3 ? 10 : mode_ == 4 ? 12 : -1;
  // The search is for the position whose second entry names the zone, not for the zone's own
  // index. In mode 4, a match at position 4 is returned as 5.
  const int k = find({a, b}, 0, z->count, [&](int i) { return z->second[i] == zone; });
  return k < 0 ? 0 : k + 1;
}

int TextWriter::widthNumber(int type, int w) const {
  const hint_pair_list* l = widths();
  if (!l || !l->second || w < 0 || w >= l->count) return 0;
  const int row = type == 4 ? 0 : type == 9 ? 1 : type == 5 ? 2 : 3;
  const int* tried = kWidthPositions[row].of(mode_);
  // After the two preferred positions the scan starts at 92, so a width found only at another
  // position below that gives 0 and the link is written without a number.
  const int k = find({tried[0], tried[1]}, 92, l->count, [&](int i) { return l->second[i] == w; });
  // For type 5 in mode 3, a match at position 16 gives 81.
  return k < 0 ? 0 : 65 + k;
}

void TextWriter::anchors(int, int32_t p, int zone) {
  auto one = [&](int32_t q) {
    if (zone)
      line("YAnchor(%d,%d)\r", glyph(q), zone);
    else
      line("YAnchor(%d)\r", glyph(q));
  };
  one(p);
  // Segments on the same height get the same zone as p, one command for each segment start.
  sameLine(p, contourOf(p), TT_Y, one);
}

// XDist from a side-bearing point when p's x is that of a side point of the
// extremes, else XAnchor; written for `at`.
void TextWriter::xChoice(int32_t p, int32_t at, bool tie) {
  const float x = ch_->points.x[p];
  // The left side is tested first and so wins when both side points share an x. A side point with
  // flag 0 is refused here because its place comes from a link, not from the phantom point.
  if (x == ch_->points.x[left_] && leftFlag_ == 1) {
    line("XDist(%d,%d)\r", phantom_, glyph(at));
    // Only the item's own point counts as a tie; further points on its line pass tie as false.
    if (tie) leftTied_ = true;
  } else if (x == ch_->points.x[right_] && rightFlag_ == 1) {
    line("XDist(%d,%d)\r", phantom_ + 1, glyph(at));
    if (tie) rightTied_ = true;
  } else {
    line("XAnchor(%d)\r", glyph(at));
  }
}

void TextWriter::anchorsY() {
  items(1, [&](const int16_t* it) { anchors(1, it[0], anchorZone(1, it[0])); });
  items(3, [&](const int16_t* it) { anchors(3, it[0], anchorZone(3, it[0])); });
  items(6, [&](const int16_t* it) { line("YAnchor(%d)\r", glyph(it[0])); });
  items(8, [&](const int16_t* it) {
    // For type 8 the second word is a zone index, not a point.
    const int z = zoneNumber(it[1]);
    if (z)
      line("YAnchor(%d,%d)\r", glyph(it[0]), z);
    else
      line("YAnchor(%d)\r", glyph(it[0]));
  });
}

// Links in y, with the lines they carry along.
void TextWriter::linksY() {
  items(4, [&](const int16_t* it) {
    const int32_t p0 = it[0], p1 = it[1];
    // Word 0 is the moved point, word 1 the reference and word 2 the width. The commands put the
    // reference first, and without a width number a plain distance replaces the link.
    const int num = widthNumber(4, it[2]);
    if (num)
      line("YLink(%d,%d,%d,>=)\r", glyph(p1), glyph(p0), num);
    else
      line("YDist(%d,%d,>=)\r", glyph(p1), glyph(p0));
    // Other segments at p0's height follow p0 with p0 as their reference, so these lines must come
    // after the one that places p0.
    sameLine(p0, contourOf(p0), TT_Y,
             [&](int32_t j) { line("YDist(%d,%d) /* line in same contour */\r", glyph(p0), glyph(j)); });
    family(p0, TT_Y, [&](int32_t j) {
      line(num ? "YDist(%d,%d) /* found another line segment */ \r"
               : "YDist(%d,%d)   /* found another line segment */ \r",
           glyph(p0), glyph(j));
    });
  });
  // Type 9 links carry no further lines along, unlike type 4.
  items(9, [&](const int16_t* it) {
    const int num = widthNumber(9, it[2]);
    if (num)
      line("YLink(%d,%d,%d,>=)\r", glyph(it[1]), glyph(it[0]), num);
    else
      line("YDist(%d,%d,>=)\r", glyph(it[1]), glyph(it[0]));
  });
}

// Widens the extremes by an x link's two points; the first link sets them.
// A flag of 0 marks an extreme that is the link's moved point.
void TextWriter::extremeLinkPoint(const int16_t* it, bool& any) {
  const float* x = ch_->points.x;
  const int32_t p0 = it[0], p1 = it[1];
  if (!any) {
    any = true;
    // A link with no extent in x sets both sides to its reference. If no later link widens them,
    // extremes() sees left_ == right_ and falls back to the outline.
    if (x[p0] == x[p1]) {
      left_ = right_ = p1;
      leftFlag_ = rightFlag_ = 1;
    } else if (x[p0] < x[p1]) {
      left_ = p0, leftFlag_ = 0, right_ = p1, rightFlag_ = 1;
    } else {
      left_ = p1, leftFlag_ = 1, right_ = p0, rightFlag_ = 0;
    }
    return;
  }
  const int32_t ps[2] = {p0, p1};
  // s doubles as the flag: 0 for the moved point, 1 for the reference. After sides at 20 and 80, a
  // link moving a point at 10 from one at 90 sets left to flag 0 and right to flag 1. Equal x
  // keeps the earlier point.
  for (int s = 0; s < 2; ++s) {
    if (x[ps[s]] < x[left_]) left_ = ps[s], leftFlag_ = s;
    if (x[ps[s]] > x[right_]) right_ = ps[s], rightFlag_ = s;
  }
}

// The extreme link points in x, or the outline's own extremes.
void TextWriter::extremes() {
  const int32_t n = ch_->points.count;
  const float* x = ch_->points.x;
  bool any = false;
  items(5, [&](const int16_t* it) { extremeLinkPoint(it, any); });
  items(10, [&](const int16_t* it) { extremeLinkPoint(it, any); });
  // Without usable links the whole outline is searched, off-curve points included, and the first
  // of several equal extremes is kept. Both flags become 1, so both sides hang from the phantom
  // points.
  if (!any || left_ == right_) {
    left_ = right_ = 0;
    for (int32_t i = 1; i < n; ++i) {
      if (x[i] < x[left_]) left_ = i;
      if (x[i] > x[right_]) right_ = i;
    }
    leftFlag_ = rightFlag_ = 1;
  }
  // Position n - 1 repeats its contour's start, so n - 2 carries the highest glyph number;
  // TrueType's phantom points follow it. With contour ends 4 and 9, position 8 is point 7 and the
  // phantom points are 8 and 9.
  phantom_ = glyph(n - 2) + 1;
}

void TextWriter::anchorsX() {
  items(2, [&](const int16_t* it) {
    const int32_t p = it[0];
    xChoice(p, p, true);
    // p supplies the x that decides the form of the command, and j is the point written.
    sameLine(p, contourOf(p), TT_X, [&](int32_t j) { xChoice(p, j, false); });
  });
  items(7, [&](const int16_t* it) { xChoice(it[0], it[0], true); });
}

void TextWriter::linksX() {
  items(5, [&](const int16_t* it) {
    const int32_t p0 = it[0], p1 = it[1];
    const int num = widthNumber(5, it[2]);
    if (num)
      line("XLink(%d,%d,%d,>=)/* RELVERTLINE */\r", glyph(p1), glyph(p0), num);
    else
      line("XDist(%d,%d,>=)/* RELVERTLINE */\r", glyph(p1), glyph(p0));
    sameLine(p0, contourOf(p0), TT_X, [&](int32_t j) {
      // The width number changes only the remark in this command; the distance is the same either
      // way.
      line(num ? "XDist(%d,%d) /* line in same contour */\r" : "XDist(%d,%d) /* align (same contour) */\r",
           glyph(p0), glyph(j));
    });
    family(p0, TT_X,
           [&](int32_t j) { line("XDist(%d,%d) /* found another line segment */\r", glyph(p0), glyph(j)); });
  });
  // As with type 9 in y, these links place their own point and nothing else on its line.
  items(10, [&](const int16_t* it) {
    const int num = widthNumber(10, it[2]);
    if (num)
      line("XLink(%d,%d,%d,>=)\r", glyph(it[1]), glyph(it[0]), num);
    else
      line("XDist(%d,%d,>=)\r", glyph(it[1]), glyph(it[0]));
  });
}

// The side bearings, unless an x anchor already tied an extreme to its
// phantom point.
void TextWriter::sideBearings() {
  if (!leftTied_) {
    // The reference is written first, so flag 0 turns the command round: the point is already
    // placed by its link and the phantom point follows it.
    if (leftFlag_ == 0)
      line("XDist(%d,%d)\r", glyph(left_), phantom_);
    else
      line("XDist(%d,%d)\r", phantom_, glyph(left_));
  }
  if (!rightTied_) {
    if (rightFlag_ == 0)
      line("XDist(%d,%d)\r", glyph(right_), phantom_ + 1);
    else
      line("XDist(%d,%d)\r", phantom_ + 1, glyph(right_));
  }
}

void TextWriter::write() {
  // Sorts the glyph's own hint lists in place, and the new order stays after the call. It must
  // come first: a link has to be written after the one that moves its reference, and extremes()
  // starts from the first link it meets.
  for (int type : {4, 5, 9, 10}) ttsortlinks(&ch_->hints[type - 1]);
  anchorsY();
  linksY();
  extremes();
  anchorsX();
  linksX();
  sideBearings();
  if (!text_.empty()) text_ += "Smooth()\r";
  // Pads the text to an even length with one more carriage return.
  if (text_.size() % 2) text_ += '\r';
}

}  // namespace

// An even depth takes the contours between its neighbours of the same depth, without them; an odd
// depth looks for one less and includes the contours found. With depths 0, 1, 1, 0, contour 0
// gives 0..2 and contour 2 gives 0..3. A side where none is found stays at c, as both do without a
// depth array.
void ttcontourfamily(const ik_char* ch, int32_t c, int32_t* first, int32_t* last) {
  *first = *last = c;
  if (!ch || !ch->contours.depth || c < 0 || c >= ch->contours.count) return;
  const int depth = ch->contours.depth[c];
  const bool odd = depth % 2 != 0;
  const int wanted = odd ? depth - 1 : depth;
  for (int32_t o = c - 1; o >= 0; --o)
    if (ch->contours.depth[o] == wanted) {
      *first = odd ? o : o + 1;
      break;
    }
  for (int32_t o = c + 1; o < ch->contours.count; ++o)
    if (ch->contours.depth[o] == wanted) {
      *last = odd ? o : o - 1;
      break;
    }
}

int16_t ttinstrtext(const hint_pair_lists* control, ik_char* ch, tt_glyph_record* out) {
  if (!out) return TT_OK;
  // Cleared before any other return, so a failed or empty call leaves no stale pointer for the
  // caller to free.
  out->text = nullptr;
  out->text_length = 0;
  out->push_count = 0;
  out->instruction_length = 0;
  if (!ch || !ch->hints || ch->points.count <= 0 || ch->contours.count <= 0) return TT_OK;
  // The writer indexes contours and points freely, so the record has to be checked before it
  // starts.
  if (!tt_contours_valid(ch)) return TT_BAD_RECORD;
  // The text grows as it needs: a glyph whose points share one line writes
  // a line for each of them per link.
  TextWriter writer(control, ch, out->text_mode);
  // Both the growing text and the link sorting may throw when memory runs out; the exception is
  // turned into a status here.
  try {
    writer.write();
  } catch (const std::bad_alloc&) {
    return TT_NO_MEMORY;
  }
  const std::string& text = writer.text();
  if (text.empty()) return TT_OK;
  // text_length has 32 bits, so a longer text is refused instead of recorded with a wrong length.
  if (text.size() > UINT32_MAX) return TT_NO_MEMORY;
  out->text = static_cast<char*>(std::malloc(text.size()));
  if (!out->text) return TT_NO_MEMORY;
  std::memcpy(out->text, text.data(), text.size());
  out->text_length = uint32_t(text.size());
  return TT_OK;
}
