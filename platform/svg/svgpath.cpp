// SVG path data and transform lists, read byte by byte within the given
// length; nothing here needs the text to be zero-terminated.
#include "platform/svg/svgpath.h"

#include <cctype>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Reads path data, transform lists, lengths and number lists through one forward cursor that does
// not go past the end it was given. The path parser keeps the current point, the subpath start and
// the last control point between commands, and hands each segment to the sink as soon as its
// numbers are read. The transform parser multiplies each item onto the matrix so far and puts the
// identity back when it fails. A parser returns 0 on success and 1 on malformed text, with no
// position or reason.
class Scanner {
 public:
  Scanner(const char* p, size_t n) : p_(p), end_(p + n) {}
  bool atEnd() const { return p_ >= end_; }
  // Gives NUL at the end so callers can compare without testing the end first. A NUL byte in the
  // data looks the same, so only atEnd tells that the text is finished.
  char peek() const { return atEnd() ? '\0' : *p_; }
  void skipSpace() {
    while (!atEnd() && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r' || *p_ == '\f')) ++p_;
  }
  // Takes one comma at most: in "1,,2" the second comma stays and makes the next number fail.
  void skipSeparator() {
    skipSpace();
    if (peek() == ',') {
      ++p_;
      skipSpace();
    }
  }
  bool startsNumber() const {
    const char c = peek();
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
  }
  // An SVG number: sign, digits with at most one point, optional exponent.
  // "1.5.5" reads as 1.5 then .5. False when malformed or not finite as a
  // float.
  bool number(double& v) {
    skipSpace();
    const char* s = p_;
    std::string text;
    if (peek() == '+' || peek() == '-') text += *p_++;
    bool digits = false;
    while (!atEnd() && std::isdigit(static_cast<unsigned char>(*p_))) text += *p_++, digits = true;
    if (peek() == '.') {
      text += *p_++;
      while (!atEnd() && std::isdigit(static_cast<unsigned char>(*p_))) text += *p_++, digits = true;
    }
    // A sign or point alone, such as "-.", is no number; the cursor goes back to where it began.
    if (!digits) {
      p_ = s;
      return false;
    }
    // In "2em" the "e" has no digits after it, so the cursor returns to it and svg_parse_length
    // can take "em" as the unit.
    if (peek() == 'e' || peek() == 'E') {
      const char* mark = p_;
      std::string exp = "e";
      ++p_;
      if (peek() == '+' || peek() == '-') exp += *p_++;
      bool expDigits = false;
      while (!atEnd() && std::isdigit(static_cast<unsigned char>(*p_))) exp += *p_++, expDigits = true;
      if (expDigits)
        text += exp;
      else
        p_ = mark;  // an "e" that starts no exponent is not part of the number
    }
    // from_chars reads the C number form whatever the process locale is.
    const char* first = text.c_str();
    // from_chars takes a leading minus but not a leading plus.
    if (*first == '+') ++first;
    if (std::from_chars(first, text.c_str() + text.size(), v).ec != std::errc()) return false;
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
  }
  // An arc flag: a single 0 or 1, which may run into the next number.
  bool flag(bool& f) {
    // Reads a single character, so "0110" after the rotation gives the flags 0 and 1 and leaves 10
    // as the end point's x.
    skipSpace();
    if (peek() != '0' && peek() != '1') return false;
    f = *p_++ == '1';
    return true;
  }
  // Moves past w only on a full match. After a mismatch only blanks have been skipped, so the
  // transform parser can try its names in turn.
  bool word(const char* w) {
    skipSpace();
    size_t n = 0;
    while (w[n]) ++n;
    if (size_t(end_ - p_) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (p_[i] != w[i]) return false;
    p_ += n;
    return true;
  }
  bool take(char c) {
    skipSpace();
    if (peek() != c) return false;
    ++p_;
    return true;
  }
  const char* pos() const { return p_; }

 private:
  const char* p_;
  const char* end_;
};

// Arguments for one round of an upper-case command; -1 marks a letter that is no path command.
int argsOf(char c) {
  switch (c) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    case 'Z': return 0;
    default: return -1;
  }
}

}  // namespace

int svg_parse_path(const char* data, size_t length, SvgPathSink& sink) {
  if (!data) return length ? 1 : 0;
  Scanner s(data, length);
  double cx = 0, cy = 0, startX = 0, startY = 0;
  double lastCtlX = 0, lastCtlY = 0;  // the previous curve's last control
  char previous = 0;                   // the previous command, upper case
  char command = 0;
  bool relative = false;
  for (;;) {
    s.skipSpace();
    if (s.atEnd()) return 0;
    const char c = s.peek();
    if (std::isalpha(static_cast<unsigned char>(c))) {
      const char upper = char(std::toupper(static_cast<unsigned char>(c)));
      if (argsOf(upper) < 0) return 1;
      command = upper;
      relative = c != upper;
      s.take(c);
    } else if (!command || command == 'Z' || !s.startsNumber()) {
      return 1;  // numbers without a command to repeat, or stray bytes
    }
    // The current point returns to the subpath start, so "M5 5 l3 0 z l1 1" ends with a line to
    // 6,6.
    if (command == 'Z') {
      sink.closePath();
      cx = startX;
      cy = startY;
      previous = 'Z';
      continue;
    }
    double v[7] = {0};
    const int n = argsOf(command);
    for (int i = 0; i < n; ++i) {
      // No comma may stand between the command letter and its first argument, so i = 0 is left
      // out.
      if (i) s.skipSeparator();
      bool ok;
      if (command == 'A' && (i == 3 || i == 4)) {
        bool f = false;
        ok = s.flag(f);
        v[i] = f ? 1 : 0;
      } else {
        ok = s.number(v[i]);
      }
      if (!ok) return 1;
    }
    s.skipSeparator();
    // Taken before the point moves, so all pairs of a relative curve are measured from the point
    // where the curve starts.
    const double ox = relative ? cx : 0, oy = relative ? cy : 0;
    switch (command) {
      case 'M':
        cx = startX = v[0] + ox;
        cy = startY = v[1] + oy;
        sink.moveTo(cx, cy);
        // The relative flag stays set: "m1 1 2 2" moves to 1,1 and draws a line to 3,3.
        command = 'L';  // further pairs are lines
        previous = 'M';
        continue;
      case 'L':
        cx = v[0] + ox, cy = v[1] + oy;
        sink.lineTo(cx, cy);
        break;
      case 'H':
        cx = v[0] + ox;
        sink.lineTo(cx, cy);
        break;
      case 'V':
        cy = v[0] + oy;
        sink.lineTo(cx, cy);
        break;
      case 'C':
        sink.curveTo(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[4] + ox, v[5] + oy);
        lastCtlX = v[2] + ox, lastCtlY = v[3] + oy;
        cx = v[4] + ox, cy = v[5] + oy;
        break;
      case 'S': {
        // After any other command the stored control is stale, so the current point is used. With
        // a control at 8,4 and an end at 10,4, the reflected control is 12,4.
        const bool reflect = previous == 'C' || previous == 'S';
        const double x1 = reflect ? 2 * cx - lastCtlX : cx, y1 = reflect ? 2 * cy - lastCtlY : cy;
        sink.curveTo(x1, y1, v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy);
        lastCtlX = v[0] + ox, lastCtlY = v[1] + oy;
        cx = v[2] + ox, cy = v[3] + oy;
        break;
      }
      case 'Q':
        sink.quadTo(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy);
        lastCtlX = v[0] + ox, lastCtlY = v[1] + oy;
        cx = v[2] + ox, cy = v[3] + oy;
        break;
      case 'T': {
        const bool reflect = previous == 'Q' || previous == 'T';
        const double x1 = reflect ? 2 * cx - lastCtlX : cx, y1 = reflect ? 2 * cy - lastCtlY : cy;
        sink.quadTo(x1, y1, v[0] + ox, v[1] + oy);
        // Keeps the computed control, so a run of T commands goes on reflecting from one to the
        // next.
        lastCtlX = x1, lastCtlY = y1;
        cx = v[0] + ox, cy = v[1] + oy;
        break;
      }
      case 'A':
        sink.arcTo(std::fabs(v[0]), std::fabs(v[1]), v[2], v[3] != 0, v[4] != 0, v[5] + ox, v[6] + oy);
        cx = v[5] + ox, cy = v[6] + oy;
        break;
    }
    previous = command;
  }
}

// Finishes all six products before writing to m, since later ones still need the old values.
void svg_matrix_multiply(double m[6], const double n[6]) {
  const double r[6] = {m[0] * n[0] + m[2] * n[1],        m[1] * n[0] + m[3] * n[1],
                       m[0] * n[2] + m[2] * n[3],        m[1] * n[2] + m[3] * n[3],
                       m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]};
  for (int i = 0; i < 6; ++i) m[i] = r[i];
}

int svg_parse_transform(const char* text, size_t length, double m[6]) {
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) m[i] = identity[i];
  if (!text) return length ? 1 : 0;
  Scanner s(text, length);
  auto fail = [&]() {
    for (int i = 0; i < 6; ++i) m[i] = identity[i];
    return 1;
  };
  for (;;) {
    s.skipSeparator();
    if (s.atEnd()) return 0;
    static const char* const names[] = {"matrix", "translate", "scale", "rotate", "skewX", "skewY"};
    int kind = -1;
    for (int k = 0; k < 6 && kind < 0; ++k)
      if (s.word(names[k])) kind = k;
    if (kind < 0 || !s.take('(')) return fail();
    double a[6] = {0};
    int n = 0;
    // A seventh number is not read, so the closing parenthesis is not found and the list fails.
    while (n < 6) {
      s.skipSeparator();
      if (!s.startsNumber()) break;
      if (!s.number(a[n])) return fail();
      ++n;
    }
    if (!s.take(')')) return fail();
    double t[6] = {1, 0, 0, 1, 0, 0};
    const double pi = 3.14159265358979323846;
    switch (kind) {
      case 0:
        if (n != 6) return fail();
        for (int i = 0; i < 6; ++i) t[i] = a[i];
        break;
      case 1:
        if (n != 1 && n != 2) return fail();
        t[4] = a[0];
        t[5] = n == 2 ? a[1] : 0;
        break;
      case 2:
        if (n != 1 && n != 2) return fail();
        t[0] = a[0];
        // A single factor scales both axes, whereas a single translate value leaves y at 0.
        t[3] = n == 2 ? a[1] : a[0];
        break;
      case 3: {
        if (n != 1 && n != 3) return fail();
        const double r = a[0] * pi / 180, co = std::cos(r), si = std::sin(r);
        const double rot[6] = {co, si, -si, co, 0, 0};
        // Builds to * rot * back: the centre goes to the origin, is turned and comes back, so
        // rotate(90 10 0) keeps 10,0 in place.
        if (n == 3) {
          const double to[6] = {1, 0, 0, 1, a[1], a[2]}, back[6] = {1, 0, 0, 1, -a[1], -a[2]};
          for (int i = 0; i < 6; ++i) t[i] = to[i];
          svg_matrix_multiply(t, rot);
          svg_matrix_multiply(t, back);
        } else {
          for (int i = 0; i < 6; ++i) t[i] = rot[i];
        }
        break;
      }
      case 4:
        if (n != 1) return fail();
        t[2] = std::tan(a[0] * pi / 180);
        break;
      case 5:
        if (n != 1) return fail();
        t[1] = std::tan(a[0] * pi / 180);
        break;
    }
    // Multiplying on the right keeps earlier items outermost: "translate(10) scale(2)" takes x = 1
    // to 12.
    svg_matrix_multiply(m, t);
    // Finite items can still overflow together, as nine times scale(1e38) does.
    for (int i = 0; i < 6; ++i)
      if (!std::isfinite(m[i])) return fail();
  }
}

int svg_parse_length(const char* text, size_t length, double& v) {
  if (!text) return 1;
  Scanner s(text, length);
  // number may write its argument even when it returns false, so v is set only once the whole text
  // is accepted.
  double n = 0;
  if (!s.number(n)) return 1;
  // A unit (px, pt, mm, em, %, ...) follows as letters; it is not applied.
  const char* p = s.pos();
  const char* end = text + length;
  while (p < end && (std::isalpha(static_cast<unsigned char>(*p)) || *p == '%')) ++p;
  // Only blanks may follow the unit. "12px " passes, but "12 px" fails because the unit must touch
  // the number.
  Scanner rest(p, size_t(end - p));
  rest.skipSpace();
  if (!rest.atEnd()) return 1;
  v = n;
  return 0;
}

int svg_parse_numbers(const char* text, size_t length, std::vector<double>& out) {
  // Emptied first, so a null text gives an empty list and success, unlike svg_parse_length, which
  // refuses null.
  out.clear();
  if (!text) return 0;
  Scanner s(text, length);
  for (;;) {
    s.skipSeparator();
    if (s.atEnd()) return 0;
    double v = 0;
    if (!s.number(v)) return 1;
    out.push_back(v);
  }
}
