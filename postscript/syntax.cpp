// The "==" syntax of items for stack listings.
#include "postscript/syntax.h"

#include <cstdio>
#include <initializer_list>

#include <charconv>

#include "postscript/operators.h"

namespace {

// Nested arrays deeper than this (an array can hold itself) are elided.
constexpr int maxDepth = 32;

std::string realText(float value) {
  // Catches negative zero as well, which would otherwise come out with a minus sign.
  if (value == 0.0f) return "0.0";
  // Six significant digits when they read back as the same float, else
  // nine, which always do.
  char buffer[64];
  auto write = [&](int precision) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
  };
  std::string text = write(6);
  float back = 0.0f;
  std::from_chars(text.data(), text.data() + text.size(), back);
  // 0.1 survives six digits and stays "0.1". 16777216 gives "1.67772e+07", which reads back as
  // 16777200, so nine digits are used and the text becomes "16777216".
  if (back != value) text = write(9);
  // Keeps a real from looking like an integer: "100" becomes "100.0". A point or an exponent
  // already marks a real, and the letters i and n leave "inf" and "nan" as they are.
  if (text.find_first_of(".ein") == std::string::npos) text += ".0";
  return text;
}

std::string stringText(const PS_Item* item) {
  PS_String value = PS_String_Value(item);
  std::string out = "(";
  for (int32_t i = 0; i < value.Length(); ++i) {
    // Unsigned, so that codes from 128 up do not turn negative and spoil the range test and the
    // shifts below.
    auto c = static_cast<unsigned char>(value.Text()[i]);
    switch (c) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Three octal digits are written every time, so a digit that follows in the string cannot
        // be read as part of the escape. Code 200 splits into 3, 1 and 0 and gives \310; code 7
        // gives \007.
        if (c < 32 || c >= 127) {
          out += '\\';
          out += static_cast<char>('0' + (c >> 6));
          out += static_cast<char>('0' + ((c >> 3) & 7));
          out += static_cast<char>('0' + (c & 7));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + ")";
}

// Writes one item and calls itself for array elements with the depth raised by one. A null pointer
// and a null item both read "null".
std::string syntax(const PS_Item* item, int depth) {
  if (!item) return "null";
  switch (item->type) {
    case PS_TYPE_INTEGER:
      return std::to_string(item->value.integer);
    case PS_TYPE_REAL:
      return realText(item->value.real);
    case PS_TYPE_BOOLEAN:
      return item->value.boolean ? "true" : "false";
    case PS_TYPE_STRING:
      return stringText(item);
    case PS_TYPE_NAME: {
      const PS_String* name = item->value.name;
      // A name without text is written as empty, leaving just the slash when it is literal.
      std::string text = name && name->Text() ? std::string(name->Text(), name->Length()) : "";
      return item->attribute == PS_EXECUTABLE ? text : "/" + text;
    }
    case PS_TYPE_ARRAY: {
      bool executable = item->attribute == PS_EXECUTABLE;
      // The outermost array has depth 0, so 32 levels are written out and the next is elided. This
      // is what ends the recursion for an array that contains itself.
      if (depth >= maxDepth) return executable ? "{...}" : "[...]";
      std::string out = executable ? "{" : "[";
      PS_Item** elements = PS_Array_Elements(item);
      for (int32_t i = 0; elements && i < PS_Item_Length(item); ++i) {
        if (i > 0) out += ' ';
        // An array item may cover only part of its storage: its start counts from 1, so element i
        // lies at start - 1 + i.
        out += syntax(elements[PS_Item_Start(item) - 1 + i], depth + 1);
      }
      return out + (executable ? "}" : "]");
    }
    case PS_TYPE_OpCode: {
      int32_t code = item->value.opcode;
      // Guards the table lookup: a code outside the named range is written as "--operator--" and
      // never used as an index.
      const char* name = code > 1 && code <= PS_OP_LAST ? PS_Operator_Names[code] : "operator";
      return std::string("--") + name + "--";
    }
    case PS_TYPE_DICT:
      return "-dict-";
    case PS_TYPE_FILE:
      return "-file-";
    case PS_TYPE_MARK:
      return "-mark-";
    case PS_TYPE_NULL:
      return "null";
    case PS_TYPE_SAVE:
      return "-save-";
    case PS_TYPE_STACK:
      return "-stack-";
    case PS_TYPE_PROC:
      return "-procmark-";
    default:
      return "-unknown-";
  }
}

}  // namespace

std::string PS_Item_Syntax(const PS_Item* item) { return syntax(item, 0); }

std::string PS_Oper_Stack_Syntax(Environment* env) {
  std::string out;
  // Depth 1 is the top; the loop ends at the first depth for which PS_Get_Oper gives no item.
  // Nothing is popped.
  for (int32_t depth = 1; PS_Item* item = PS_Get_Oper(env, depth); ++depth) out += PS_Item_Syntax(item) + "\n";
  return out;
}

std::string PS_Path_Listing(const PS_Subpath* path) {
  std::string out;
  auto add = [&](std::initializer_list<float> values) {
    for (float v : values) {
      char text[32];
      // Nine significant digits are enough to tell any two floats apart, and even with sign and
      // exponent they fit the buffer easily.
      snprintf(text, sizeof text, " %.9g", static_cast<double>(v));
      out += text;
    }
  };
  for (const PS_Subpath* subpath = path; subpath; subpath = subpath->next) {
    out += "subpath\n";
    for (const PS_Segment* s = subpath->segments; s; s = s->next) {
      switch (s->kind) {
        case PS_SEG_MOVETO:
          out += "moveto";
          add({s->startX, s->startY});
          break;
        case PS_SEG_LINETO:
        // Both kinds keep their end point in the line member, so they differ only in the word
        // written.
        case PS_SEG_CLOSEPATH:
          out += s->kind == PS_SEG_LINETO ? "lineto" : "closepath";
          add({s->startX, s->startY, s->u.line.endX, s->u.line.endY});
          break;
        case PS_SEG_CURVETO: {
          const auto& c = s->u.curve;
          out += "curveto";
          add({s->startX, s->startY, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3});
          break;
        }
        case PS_SEG_ARC: {
          const auto& a = s->u.arc;
          out += "arc";
          // The values follow the order given in syntax.h. O is converted explicitly because the
          // list holds floats.
          add({s->startX, s->startY, a.Xa, a.Ya, a.R1, a.R2, a.R3, a.R4, a.P1, a.P2, static_cast<float>(a.O)});
          break;
        }
        default:
          out += "segment?";
      }
      out += "\n";
    }
  }
  return out;
}
