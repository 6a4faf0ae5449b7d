// The walk over TrueType bytecode that finds what programs ask of 'maxp'
// and 'cvt ' (see ttneeds.h). Values pushed by the program are followed
// through the stack, so that loop counts, zone pointers, storage, control
// value and function numbers are known where the program states them.
#include "fontlib/ttneeds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Value {
  int32_t v;
  bool known;
};

uint32_t skipPushData(const uint8_t* code, uint32_t length, uint32_t at);

// The ENDF that closes the definition whose body starts at `at`, or
// `length` when none does.
uint32_t definitionEnd(const uint8_t* code, uint32_t length, uint32_t at) {
  while (at < length && code[at] != 0x2D) at = skipPushData(code, length, at);
  return at;
}

// The position after the instruction at `at` (push data included).
uint32_t skipPushData(const uint8_t* code, uint32_t length, uint32_t at) {
  const uint8_t op = code[at];
  uint64_t next = uint64_t(at) + 1;
  if (op == 0x40) next = at + 1 < length ? uint64_t(at) + 2 + code[at + 1] : length;
  else if (op == 0x41) next = at + 1 < length ? uint64_t(at) + 2 + 2ull * code[at + 1] : length;
  else if (op >= 0xB0 && op <= 0xB7) next = uint64_t(at) + 1 + (op - 0xB0 + 1);
  else if (op >= 0xB8 && op <= 0xBF) next = uint64_t(at) + 1 + 2ull * (op - 0xB8 + 1);
  return uint32_t(std::min<uint64_t>(next, length));
}

class Walker {
 public:
  Walker(SfntProgramNeeds* needs, bool function) : n_(needs), function_(function) {}

  // Walks code[at, end); returns the deepest stack seen.
  int32_t walk(const uint8_t* code, uint32_t end, uint32_t at);
  int32_t depth() const { return int32_t(stack_.size()) - taken_; }

 private:
  void push(int32_t v, bool known = true) {
    stack_.push_back({v, known});
    deepest_ = std::max(deepest_, depth());
  }
  Value pop() {
    if (stack_.empty()) {
      // A function takes its arguments from below its own part of the
      // stack; a program as a whole has nothing there.
      if (!function_) n_->underflow = true;
      ++taken_;
      return {0, false};
    }
    const Value v = stack_.back();
    stack_.pop_back();
    return v;
  }
  void pops(int32_t k) {
    for (int32_t i = 0; i < k; ++i) pop();
  }
  // A point number: counted as twilight when a zone pointer is there.
  void point() {
    const Value p = pop();
    if (p.known && p.v >= 0 && (zp_[0] == 0 || zp_[1] == 0 || zp_[2] == 0)) {
      n_->twilight = std::max(n_->twilight, p.v + 1);
      n_->zones = 2;
    }
  }
  void loopPoints() {
    for (int32_t i = 0; i < loop_; ++i) point();
    loop_ = 1;
  }
  void controlValue(const Value& c) {
    if (c.known && c.v >= 0) n_->controlValues = std::max(n_->controlValues, c.v + 1);
  }
  int32_t count(const Value& k) {
    if (!k.known || k.v < 0) {
      n_->unknown = true;
      return 0;
    }
    // A count beyond what the stack holds takes what is there.
    return std::min<int32_t>(k.v, int32_t(stack_.size()) + 1);
  }
  void setZone(int which, const Value& z) {
    if (!z.known) n_->unknown = true;
    const int32_t zone = z.known ? z.v : 1;
    if (zone == 0) n_->zones = 2;
    if (which < 0)
      zp_[0] = zp_[1] = zp_[2] = zone;
    else
      zp_[which] = zone;
  }
  void call(const Value& f, int32_t times) {
    if (!f.known || f.v < 0 || f.v >= 256 || times <= 0) return;
    deepest_ = std::max(deepest_, depth() + n_->functionDepth[f.v]);
  }
  // One instruction at `at`; returns the position after it.
  uint32_t step(const uint8_t* code, uint32_t end, uint32_t at);

  SfntProgramNeeds* n_;
  bool function_;
  std::vector<Value> stack_;
  int32_t taken_ = 0;  // values a function took from its caller
  int32_t deepest_ = 0;
  int32_t loop_ = 1;
  int32_t zp_[3] = {1, 1, 1};
  // IF frames: the stack at the IF and the stack the THEN side left.
  struct Frame {
    std::vector<Value> atIf, thenSide;
    int32_t takenAtIf, thenTaken;
    bool sawElse;
  };
  std::vector<Frame> frames_;
};

int32_t Walker::walk(const uint8_t* code, uint32_t end, uint32_t at) {
  while (at < end) at = step(code, end, at);
  return deepest_;
}

uint32_t Walker::step(const uint8_t* code, uint32_t end, uint32_t at) {
  const uint8_t op = code[at];
  const uint32_t next = skipPushData(code, end, at);
  if (op == 0x40 || op == 0x41 || (op >= 0xB0 && op <= 0xBF)) {
    const bool words = op == 0x41 || op >= 0xB8;
    uint32_t k = 0, from = at + 1;
    if (op == 0x40 || op == 0x41) {
      if (at + 1 >= end) return end;
      k = code[at + 1];
      from = at + 2;
    } else {
      k = uint32_t(op - (words ? 0xB8 : 0xB0) + 1);
    }
    for (uint32_t i = 0; i < k; ++i) {
      const uint64_t p = uint64_t(from) + (words ? 2ull * i : i);
      if (p + (words ? 2 : 1) > end) return end;
      push(words ? int16_t((code[p] << 8) | code[p + 1]) : code[p]);
    }
    return next;
  }
  if (op >= 0xC0 && op <= 0xDF) {  // MDRP
    point();
    return next;
  }
  if (op >= 0xE0) {  // MIRP
    controlValue(pop());
    point();
    return next;
  }
  switch (op) {
    case 0x06: case 0x07: case 0x08: case 0x09: point(); point(); break;   // SPVTL, SFVTL
    case 0x0A: case 0x0B: pops(2); break;                                   // SPVFS, SFVFS
    case 0x0C: case 0x0D: push(0, false); push(0, false); break;            // GPV, GFV
    case 0x0F: pops(5); break;                                              // ISECT
    case 0x10: case 0x11: case 0x12: point(); break;                        // SRP0-2
    case 0x13: case 0x14: case 0x15: setZone(op - 0x13, pop()); break;      // SZP0-2
    case 0x16: setZone(-1, pop()); break;                                   // SZPS
    case 0x17: {                                                            // SLOOP
      const Value v = pop();
      loop_ = count(v);
      break;
    }
    case 0x1A: case 0x1C: case 0x1D: case 0x1E: case 0x1F: pop(); break;  // SMD, JMPR, SCVTCI, SSWCI, SSW
    case 0x20: {                                                            // DUP
      const Value v = pop();
      push(v.v, v.known), push(v.v, v.known);
      break;
    }
    case 0x21: pop(); break;  // POP
    case 0x22: stack_.clear(); break;  // CLEAR
    case 0x23: {                       // SWAP
      const Value a = pop(), b = pop();
      push(a.v, a.known), push(b.v, b.known);
      break;
    }
    case 0x24: push(int32_t(stack_.size())); break;  // DEPTH
    case 0x25: case 0x26: {                          // CINDEX, MINDEX
      const Value k = pop();
      if (!k.known || k.v <= 0 || size_t(k.v) > stack_.size()) {
        if (op == 0x25) push(0, false);
        else pop();
        break;
      }
      const size_t i = stack_.size() - size_t(k.v);
      const Value v = stack_[i];
      if (op == 0x26) stack_.erase(stack_.begin() + std::ptrdiff_t(i));
      push(v.v, v.known);
      break;
    }
    case 0x27: point(); point(); break;  // ALIGNPTS
    case 0x29: point(); break;           // UTP
    case 0x2A: {                         // LOOPCALL
      const Value f = pop(), times = pop();
      call(f, times.known ? times.v : 1);
      break;
    }
    case 0x2B: call(pop(), 1); break;  // CALL
    case 0x2C: {                       // FDEF: the body is walked on its own
      const Value f = pop();
      const uint32_t endf = definitionEnd(code, end, next);
      if (f.known && f.v >= 0) {
        n_->functions = std::max(n_->functions, f.v + 1);
        Walker body(n_, true);
        const int32_t depth = body.walk(code, endf, next);
        if (f.v < 256) n_->functionDepth[f.v] = std::max(n_->functionDepth[f.v], depth);
      } else {
        n_->unknown = true;
      }
      return std::min(endf + 1, end);
    }
    case 0x89:  // IDEF
      pop();
      ++n_->instructions;
      return std::min(definitionEnd(code, end, next) + 1, end);
    case 0x2E: case 0x2F: point(); break;                 // MDAP
    case 0x32: case 0x33: case 0x3C: case 0x39: case 0x80:  // SHP, ALIGNRP, IP, FLIPPT
      loopPoints();
      break;
    case 0x34: case 0x35: case 0x36: case 0x37: pop(); break;  // SHC, SHZ
    case 0x38: {                                               // SHPIX
      pop();
      loopPoints();
      break;
    }
    case 0x3A: case 0x3B: pop(); point(); break;  // MSIRP
    case 0x3E: case 0x3F:                         // MIAP
      controlValue(pop());
      point();
      break;
    case 0x42: {  // WS
      pop();
      const Value i = pop();
      if (i.known && i.v >= 0) n_->storage = std::max(n_->storage, i.v + 1);
      break;
    }
    case 0x43: {  // RS
      const Value i = pop();
      if (i.known && i.v >= 0) n_->storage = std::max(n_->storage, i.v + 1);
      push(0, false);
      break;
    }
    case 0x44: case 0x70: pop(), controlValue(pop()); break;  // WCVTP, WCVTF
    case 0x45: controlValue(pop()), push(0, false); break;    // RCVT
    case 0x46: case 0x47: point(), push(0, false); break;     // GC
    case 0x48: pop(), point(); break;                         // SCFS
    case 0x49: case 0x4A: point(), point(), push(0, false); break;  // MD
    case 0x4B: case 0x4C: push(0, false); break;                    // MPPEM, MPS
    case 0x4F: pop(); break;                                        // DEBUG
    case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: case 0x5A: case 0x5B:
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x8B: case 0x8C:
      pops(2), push(0, false);
      break;
    case 0x56: case 0x57: case 0x5C: case 0x64: case 0x65: case 0x66: case 0x67: case 0x68: case 0x69:
    case 0x6A: case 0x6B: case 0x6C: case 0x6D: case 0x6E: case 0x6F: case 0x88:
      pop(), push(0, false);
      break;
    case 0x58: {  // IF
      pop();
      frames_.push_back({stack_, {}, taken_, 0, false});
      break;
    }
    case 0x1B:  // ELSE
      if (!frames_.empty()) {
        Frame& f = frames_.back();
        f.thenSide = stack_, f.thenTaken = taken_, f.sawElse = true;
        stack_ = f.atIf, taken_ = f.takenAtIf;
      }
      break;
    case 0x59:  // EIF: the deeper side goes on
      if (!frames_.empty()) {
        Frame f = std::move(frames_.back());
        frames_.pop_back();
        const std::vector<Value>& other = f.sawElse ? f.thenSide : f.atIf;
        if (other.size() > stack_.size()) stack_ = other;
      }
      break;
    case 0x5D: case 0x71: case 0x72: {  // DELTAP1-3
      const int32_t k = count(pop());
      for (int32_t i = 0; i < k; ++i) point(), pop();
      break;
    }
    case 0x73: case 0x74: case 0x75: {  // DELTAC1-3
      const int32_t k = count(pop());
      for (int32_t i = 0; i < k; ++i) controlValue(pop()), pop();
      break;
    }
    case 0x5E: case 0x5F: case 0x76: case 0x77: case 0x7E: case 0x7F: case 0x85: case 0x8D: pop(); break;
    case 0x78: case 0x79: pops(2); break;              // JROT, JROF
    case 0x81: case 0x82: point(), point(); break;     // FLIPRGON, FLIPRGOFF
    case 0x86: case 0x87: point(), point(); break;     // SDPVTL
    case 0x8A: {                                       // ROLL
      const Value a = pop(), b = pop(), c = pop();
      push(b.v, b.known), push(a.v, a.known), push(c.v, c.known);
      break;
    }
    case 0x8E: pops(2); break;  // INSTCTRL
    default: break;             // no stack effect, or an undefined opcode
  }
  return next;
}

}  // namespace

void SfntProgramNeedsInit(SfntProgramNeeds* needs) {
  std::memset(needs, 0, sizeof *needs);
  needs->zones = 1;
}

void SfntProgramNeedsAdd(SfntProgramNeeds* needs, const uint8_t* code, uint32_t length) {
  if (!needs || !code || length == 0) return;
  Walker w(needs, false);
  needs->stack = std::max(needs->stack, w.walk(code, length, 0));
}
