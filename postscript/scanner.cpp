// The scanner: numbers, strings, hex strings, names, brackets and comments.
// Numbers are converted by hand and with std::from_chars, never through the
// C locale, so a locale set by the application changes no token.
#include "postscript/scanner.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "postscript/dict.h"
#include "postscript/filereader.h"
#include "postscript/operators.h"

namespace {

constexpr size_t tokenLimit = PS_String::MaxLength;

// Token text, cut at the engine string limit; characters past it are
// dropped while the token is still read to its end.
class TokenText {
 public:
  void add(char c) {
    if (text_.size() < tokenLimit) text_ += c;
  }
  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
};

bool isDigit(int8_t c) { return c >= '0' && c <= '9'; }
bool isHexDigit(int8_t c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// strtol with a 32-bit long: optional sign, in base 0 the prefixes 0x and
// 0 choose 16 and 8, in base 16 an optional 0x. Returns the characters
// used (0 when no digit was read); the value is clamped on overflow.
size_t readLong(std::string_view text, int base, int32_t* value) {
  *value = 0;
  if (base == 1 || base < 0 || base > 36) return 0;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  auto hexPrefix = [&] {
    return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
           digitValue(text[i + 2]) < 16;
  };
  if ((base == 0 || base == 16) && hexPrefix()) {
    i += 2;
    base = 16;
  } else if (base == 0) {
    base = i < text.size() && text[i] == '0' ? 8 : 10;
  }
  size_t first = i;
  int64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size() && digitValue(text[i]) < base; ++i) {
    magnitude = magnitude * base + digitValue(text[i]);
    if (magnitude > int64_t{1} << 32) {
      overflow = true;
      magnitude = int64_t{1} << 32;
    }
  }
  if (i == first) return 0;
  int64_t signedValue = negative ? -magnitude : magnitude;
  if (overflow || signedValue > std::numeric_limits<int32_t>::max())
    signedValue = negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  if (signedValue < std::numeric_limits<int32_t>::min()) signedValue = std::numeric_limits<int32_t>::min();
  *value = static_cast<int32_t>(signedValue);
  return i;
}

PS_Item* nameItem(Environment* env, const std::string& text, bool executable) {
  // Names may hold a zero byte: build them from the counted text.
  PS_String counted(PS_Zone(env));
  counted.Append(text.data(), static_cast<int64_t>(text.size()));
  return executable ? PS_Create_Exec_Name_Item(env, counted) : PS_Create_Name_Item(env, counted);
}

PS_Item* stringItem(Environment* env, const std::string& bytes) {
  if (bytes.empty()) return PS_Create_String_Item_Of_Length(env, 0);
  PS_Item* item = PS_Create_String_Item_Of_Length(env, static_cast<int32_t>(bytes.size()));
  if (item) {
    auto* data = static_cast<PS_String_Data*>(item->value.interval->storage);
    memcpy(data->text.Text(), bytes.data(), bytes.size());
  }
  return item;
}

void keepText(Environment* env, const std::string& text) {
  env->Token_Buffer = "";
  env->Token_Buffer.Append(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace

bool PS_Is_White_Space(int8_t c) { return c != PS_END_OF_INPUT && c <= 32; }

bool PS_Is_Delimiter(int8_t c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
    case PS_END_OF_INPUT:
      return true;
    default:
      return c <= 32;
  }
}

int32_t PS_Radix_Number(std::string_view text, bool* isInteger) {
  *isInteger = false;
  int32_t base = 0;
  size_t used = readLong(text, 0, &base);
  if (used == 0 || used >= text.size() || text[used] != '#') return 0;
  std::string_view digits = text.substr(used + 1);
  int32_t value = 0;
  size_t read = readLong(digits, base, &value);
  if (read == 0 || read != digits.size()) return 0;
  *isInteger = true;
  return value;
}

bool PS_Decimal_Integer(std::string_view text, int32_t* value) {
  *value = 0;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > (int64_t{1} << 31)) return false;
  }
  int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<int32_t>::max()) return false;
  *value = static_cast<int32_t>(signedValue);
  return true;
}

double PS_Decimal_Real(std::string_view text) {
  // from_chars takes no leading "+": skip one when a number follows it.
  size_t start = 0;
  if (!text.empty() && text[0] == '+') {
    if (text.size() < 2 || text[1] == '+' || text[1] == '-') return 0.0;
    start = 1;
  }
  double value = 0.0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: the sign of the exponent tells.
    std::string_view number(first, static_cast<size_t>(end - first));
    size_t e = number.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    bool negative = !number.empty() && number[0] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (error != std::errc()) return 0.0;
  return value;
}

namespace {

// One token being read: the current character (the lookahead) and the
// token's text so far.
struct TokenScan {
  Environment* env;
  PS_Char_Source source;
  int8_t c;
  TokenText text;

  void next() { c = source(env); }
  void take() {
    text.add(static_cast<char>(c));
    next();
  }
  void takeToDelimiter() {
    while (!PS_Is_Delimiter(c)) take();
  }
};

// One comment line or more (with the DSC comments they hold); no token.
void scanComment(TokenScan& s) {
  for (;;) {
    s.next();
    if (s.env->DSC_Enabled && s.c == '%') {
      PS_DSC_Comment(s.env, &s.c, s.source);
    } else {
      while (s.c != 13 && s.c != 10 && s.c != PS_END_OF_INPUT) s.next();
    }
    while (s.c == 13 || s.c == 10) s.next();
    if (s.c != '%') break;
  }
}

// The escape after a backslash in a string, the backslash read.
void scanStringEscape(TokenScan& s) {
  s.next();
  switch (s.c) {
    case 'n': s.text.add(10); s.next(); break;
    case 'r': s.text.add(13); s.next(); break;
    case 't': s.text.add(9); s.next(); break;
    case 'b': s.text.add(8); s.next(); break;
    case 'f': s.text.add(12); s.next(); break;
    case '\\':
    case '(':
    case ')':
      s.take();
      break;
    default:
      if (s.c >= '0' && s.c <= '7') {
        int value = 0;
        for (int digits = 0; digits < 3 && s.c >= '0' && s.c <= '7'; ++digits) {
          value = value * 8 + (s.c - '0');
          s.next();
        }
        s.text.add(static_cast<char>(value & 0xFF));
      }
      // Any other character stays current and is read as itself.
      break;
  }
}

// A string in parentheses, balanced ones nested in it.
PS_Item* scanString(TokenScan& s) {
  int32_t depth = 0;
  do {
    if (s.c == ')') {
      if (--depth > 0) s.text.add(')');
      s.next();
    } else if (s.c == '(') {
      if (depth > 0) s.text.add('(');
      ++depth;
      s.next();
    } else if (s.c == '\\') {
      scanStringEscape(s);
    } else {
      s.take();
    }
  } while (depth > 0 && s.c != PS_END_OF_INPUT);
  keepText(s.env, s.text.text());
  return stringItem(s.env, s.text.text());
}

// A hex string in angle brackets; other characters between the digits are
// passed over.
PS_Item* scanHexString(TokenScan& s) {
  for (;;) {
    s.next();
    int8_t first = s.c;
    if (isHexDigit(first)) {
      do s.next();
      while (s.c != '>' && s.c != PS_END_OF_INPUT && !isHexDigit(s.c));
      if (isHexDigit(s.c)) s.text.add(static_cast<char>(PS_Hex_Pair_Value(first, s.c)));
    }
    if (s.c == '>' || s.c == PS_END_OF_INPUT) break;
  }
  if (s.c != PS_END_OF_INPUT) s.next();
  keepText(s.env, s.text.text());
  return stringItem(s.env, s.text.text());
}

// A literal name; an immediately evaluated one (two slashes) is its bound
// value when it has one.
PS_Item* scanLiteralName(TokenScan& s) {
  s.next();
  bool immediate = false;
  if (s.c == '/') {
    immediate = true;
    s.next();
  }
  s.takeToDelimiter();
  keepText(s.env, s.text.text());
  if (immediate) {
    PS_Item* value = nullptr;
    PS_Item* error = PS_Lookup_Name(s.env, s.env->Token_Buffer, &value);
    PS_Release_Item(s.env, &error);
    if (value) {
      // The bound value itself; the dictionary keeps holding it.
      value->refCount--;
      return value;
    }
  }
  return nameItem(s.env, s.text.text(), false);
}

// A bracket: marks and the operators that close arrays and procedures.
PS_Item* scanBracket(TokenScan& s) {
  PS_Item* item = nullptr;
  if (s.c == '[') item = PS_Create_Mark_Item(s.env);
  else if (s.c == ']') item = PS_Create_Operator_Item(s.env, PS_OP_BRACKETRIGHT);
  else if (s.c == '{') item = PS_Create_Proc_Mark_Item(s.env);
  else item = PS_Create_Operator_Item(s.env, PS_OP_BRACERIGHT);
  s.next();
  return item;
}

enum class NumberKind { Integer, Real, Name };

// The text of what starts as a number, and what it reads as: an integer
// (radix true for one with a base), a real, or a name it turns out to be.
NumberKind scanNumberText(TokenScan& s, bool* radix) {
  NumberKind kind = NumberKind::Integer;
  *radix = false;
  do {
    if (s.c == '.') kind = NumberKind::Real;
    s.take();
  } while (isDigit(s.c));
  if (s.c == '.' || s.c == 'E' || s.c == 'e' || s.c == '-' || s.c == '+') {
    kind = NumberKind::Real;
    while (isDigit(s.c) || s.c == '+' || s.c == '-' || s.c == 'e' || s.c == 'E' || s.c == '.') s.take();
  }
  if (s.c == '#' && !s.text.empty() && kind == NumberKind::Integer) {
    *radix = true;
    s.takeToDelimiter();
  }
  if (!PS_Is_Delimiter(s.c)) {
    kind = NumberKind::Name;
    s.takeToDelimiter();
  }
  return kind;
}

// A number, or the executable name that a malformed one reads as.
PS_Item* scanNumber(TokenScan& s) {
  bool radix = false;
  NumberKind kind = scanNumberText(s, &radix);
  keepText(s.env, s.text.text());
  if (kind == NumberKind::Integer) {
    int32_t value = 0;
    if (radix) {
      bool valid = false;
      value = PS_Radix_Number(s.text.text(), &valid);
      if (!valid) kind = NumberKind::Name;
    } else if (!PS_Decimal_Integer(s.text.text(), &value)) {
      // Beyond 32 bits an integer becomes a real.
      kind = NumberKind::Real;
    }
    if (kind == NumberKind::Integer) return PS_Create_Integer_Item(s.env, value);
  }
  if (kind == NumberKind::Real) return PS_Create_Real_Item(s.env, static_cast<float>(PS_Decimal_Real(s.text.text())));
  return nameItem(s.env, s.text.text(), true);
}

// An executable name: its first character whatever it is, then up to a
// delimiter.
PS_Item* scanExecutableName(TokenScan& s) {
  s.take();
  s.takeToDelimiter();
  keepText(s.env, s.text.text());
  return nameItem(s.env, s.text.text(), true);
}

}  // namespace

void PS_Scan_Token(Environment* env, int8_t* lookahead, PS_Item** token, PS_Char_Source source) {
  *token = nullptr;
  env->Token_Buffer = "";
  TokenScan s{env, source, *lookahead, {}};
  while (PS_Is_White_Space(s.c)) s.next();

  switch (s.c) {
    case PS_END_OF_INPUT:
      break;
    case '%':
      scanComment(s);
      break;
    case '(':
      *token = scanString(s);
      break;
    case '<':
      *token = scanHexString(s);
      break;
    case '/':
      *token = scanLiteralName(s);
      break;
    case '[':
    case ']':
    case '{':
    case '}':
      *token = scanBracket(s);
      break;
    case '+':
    case '-':
    case '.':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      *token = scanNumber(s);
      break;
    default:
      *token = scanExecutableName(s);
      break;
  }
  *lookahead = s.c;
}
