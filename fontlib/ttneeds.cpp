// The walk over TrueType bytecode that finds what programs ask of 'maxp' and
// 'cvt ' (see ttneeds.h): one handler per kind of stack effect, chosen by
// opcode from one table, follows the values the program pushes.
#include "fontlib/ttneeds.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "fontlib/ttops.h"

namespace {

using namespace ttop;

struct Value {
  int32_t v;
  bool known;
};

uint32_t skipPushData(const uint8_t* code, uint32_t length, uint32_t at);

// The ENDF that closes the definition whose body starts at `at`, or
// `length` when none does.
uint32_t definitionEnd(const uint8_t* code, uint32_t length, uint32_t at) {
  while (at < length && code[at] != ENDF) at = skipPushData(code, length, at);
  return at;
}

// The position after the instruction at `at` (push data included).
uint32_t skipPushData(const uint8_t* code, uint32_t length, uint32_t at) {
  const uint8_t op = code[at];
  uint64_t next = uint64_t(at) + 1;
  if (op == NPUSHB) next = at + 1 < length ? uint64_t(at) + 2 + code[at + 1] : length;
  else if (op == NPUSHW) next = at + 1 < length ? uint64_t(at) + 2 + 2ull * code[at + 1] : length;
  else if (isBytePush(op)) next = uint64_t(at) + 1 + (op - PUSHB + 1);
  else if (isWordPush(op)) next = uint64_t(at) + 1 + 2ull * (op - PUSHW + 1);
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

  // The instruction a handler acts on: its program, its place and the
  // position after it (push data included).
  struct At {
    const uint8_t* code;
    uint32_t end, at, next;
  };
  using Step = void (Walker::*)(At&);
  // Opcodes first .. first + count - 1 go to step.
  struct Entry {
    uint8_t first;
    uint8_t count;
    Step step;
  };
  struct Steps {
    Step of[256];
  };
  static const Entry kEntries[];
  static const Steps& steps();

  // The handlers, by what they take from the stack and give back.
  void none(At&) {}
  void pushData(At& c);
  void onePoint(At&) { point(); }
  void twoPoints(At&) { point(); point(); }
  void cvtPoint(At&) { controlValue(pop()); point(); }
  void valuePoint(At&) { pop(); point(); }
  void loopedPoints(At&) { loopPoints(); }
  void shiftByPixels(At&) { pop(); loopPoints(); }
  void setLoop(At&) {
    const Value v = pop();
    loop_ = count(v);
  }
  void setZonePointer(At& c) { setZone(c.code[c.at] - SZP0, pop()); }
  void setZonePointers(At&) { setZone(-1, pop()); }
  void popOne(At&) { pop(); }
  void popTwo(At&) { pops(2); }
  void popFive(At&) { pops(5); }
  void readOne(At&) { push(0, false); }
  void readTwo(At&) { push(0, false); push(0, false); }
  void unary(At&) { pop(); push(0, false); }
  void binary(At&) { pops(2); push(0, false); }
  void duplicate(At&) {
    const Value v = pop();
    push(v.v, v.known), push(v.v, v.known);
  }
  void clear(At&) { stack_.clear(); }
  void swap(At&) {
    const Value a = pop(), b = pop();
    push(a.v, a.known), push(b.v, b.known);
  }
  void roll(At&) {
    const Value a = pop(), b = pop(), d = pop();
    push(b.v, b.known), push(a.v, a.known), push(d.v, d.known);
  }
  void pushDepth(At&) { push(int32_t(stack_.size())); }
  void copyIndexed(At&);
  void moveIndexed(At&);
  void storage(const Value& i) {
    if (i.known && i.v >= 0) n_->storage = std::max(n_->storage, i.v + 1);
  }
  void writeStore(At&) { pop(); storage(pop()); }
  void readStore(At&) { storage(pop()); push(0, false); }
  void writeCvt(At&) { pop(); controlValue(pop()); }
  void readCvt(At&) { controlValue(pop()); push(0, false); }
  void pointValue(At&) { point(); push(0, false); }
  void twoPointsValue(At&) { point(); point(); push(0, false); }
  void deltaPoints(At&) {
    const int32_t k = count(pop());
    for (int32_t i = 0; i < k; ++i) point(), pop();
  }
  void deltaCvts(At&) {
    const int32_t k = count(pop());
    for (int32_t i = 0; i < k; ++i) controlValue(pop()), pop();
  }
  void ifThen(At&);
  void orElse(At&);
  void endIf(At&);
  void callOnce(At&) { call(pop(), 1); }
  void loopCall(At&) {
    const Value f = pop(), times = pop();
    call(f, times.known ? times.v : 1);
  }
  void defineFunction(At& c);
  void defineInstruction(At& c);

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
  At c{code, end, at, skipPushData(code, end, at)};
  (this->*steps().of[code[at]])(c);
  return c.next;
}

// The handlers by opcode; an opcode no entry names has no stack effect.
const Walker::Entry Walker::kEntries[] = {
    {NPUSHB, 2, &Walker::pushData},        {PUSHB, 16, &Walker::pushData},
    {SPVTL, 4, &Walker::twoPoints},        {ALIGNPTS, 1, &Walker::twoPoints},
    {FLIPRGON, 2, &Walker::twoPoints},     {SDPVTL, 2, &Walker::twoPoints},
    {SRP0, 3, &Walker::onePoint},          {UTP, 1, &Walker::onePoint},
    {MDAP, 2, &Walker::onePoint},          {MDRP, 32, &Walker::onePoint},
    {MIAP, 2, &Walker::cvtPoint},          {MIRP, 32, &Walker::cvtPoint},
    {MSIRP, 2, &Walker::valuePoint},       {SCFS, 1, &Walker::valuePoint},
    {SHP, 2, &Walker::loopedPoints},       {IP, 1, &Walker::loopedPoints},
    {ALIGNRP, 1, &Walker::loopedPoints},   {FLIPPT, 1, &Walker::loopedPoints},
    {SHPIX, 1, &Walker::shiftByPixels},    {SLOOP, 1, &Walker::setLoop},
    {SZP0, 3, &Walker::setZonePointer},    {SZPS, 1, &Walker::setZonePointers},
    {SPVFS, 2, &Walker::popTwo},           {JROT, 2, &Walker::popTwo},
    {INSTCTRL, 1, &Walker::popTwo},        {ISECT, 1, &Walker::popFive},
    {SMD, 1, &Walker::popOne},             {JMPR, 4, &Walker::popOne},
    {POP, 1, &Walker::popOne},             {SHC, 4, &Walker::popOne},
    {DEBUG, 1, &Walker::popOne},           {SDB, 2, &Walker::popOne},
    {SROUND, 2, &Walker::popOne},          {SANGW, 2, &Walker::popOne},
    {SCANCTRL, 1, &Walker::popOne},        {SCANTYPE, 1, &Walker::popOne},
    {GPV, 2, &Walker::readTwo},            {MPPEM, 2, &Walker::readOne},
    {LT, 6, &Walker::binary},              {AND, 2, &Walker::binary},
    {ADD, 4, &Walker::binary},             {MAX, 2, &Walker::binary},
    {ODD, 2, &Walker::unary},              {NOT, 1, &Walker::unary},
    {ABS, 12, &Walker::unary},             {GETINFO, 1, &Walker::unary},
    {DUP, 1, &Walker::duplicate},          {CLEAR, 1, &Walker::clear},
    {SWAP, 1, &Walker::swap},              {DEPTH, 1, &Walker::pushDepth},
    {CINDEX, 1, &Walker::copyIndexed},     {MINDEX, 1, &Walker::moveIndexed},
    {ROLL, 1, &Walker::roll},              {WS, 1, &Walker::writeStore},
    {RS, 1, &Walker::readStore},           {WCVTP, 1, &Walker::writeCvt},
    {WCVTF, 1, &Walker::writeCvt},         {RCVT, 1, &Walker::readCvt},
    {GC, 2, &Walker::pointValue},          {MD, 2, &Walker::twoPointsValue},
    {DELTAP1, 1, &Walker::deltaPoints},    {DELTAP2, 2, &Walker::deltaPoints},
    {DELTAC1, 3, &Walker::deltaCvts},      {IF, 1, &Walker::ifThen},
    {ELSE, 1, &Walker::orElse},            {EIF, 1, &Walker::endIf},
    {CALL, 1, &Walker::callOnce},          {LOOPCALL, 1, &Walker::loopCall},
    {FDEF, 1, &Walker::defineFunction},    {IDEF, 1, &Walker::defineInstruction},
};

const Walker::Steps& Walker::steps() {
  static const Steps table = [] {
    Steps t;
    std::fill(std::begin(t.of), std::end(t.of), &Walker::none);
    for (const Entry& e : kEntries) std::fill_n(t.of + e.first, e.count, e.step);
    return t;
  }();
  return table;
}

void Walker::pushData(At& c) {
  const uint8_t op = c.code[c.at];
  const bool words = isWordPush(op);
  uint32_t k = 0, from = c.at + 1;
  if (isCountedPush(op)) {
    if (c.at + 1 >= c.end) {
      c.next = c.end;
      return;
    }
    k = c.code[c.at + 1];
    from = c.at + 2;
  } else {
    k = uint32_t(op - (words ? PUSHW : PUSHB) + 1);
  }
  for (uint32_t i = 0; i < k; ++i) {
    const uint64_t p = uint64_t(from) + (words ? 2ull * i : i);
    if (p + (words ? 2 : 1) > c.end) {
      c.next = c.end;
      return;
    }
    push(words ? int16_t((c.code[p] << 8) | c.code[p + 1]) : c.code[p]);
  }
}

// The k-th value from the top, k taken from the stack: CINDEX copies it to
// the top, MINDEX moves it there.
void Walker::copyIndexed(At&) {
  const Value k = pop();
  if (!k.known || k.v <= 0 || size_t(k.v) > stack_.size()) {
    push(0, false);
    return;
  }
  const Value v = stack_[stack_.size() - size_t(k.v)];
  push(v.v, v.known);
}

void Walker::moveIndexed(At&) {
  const Value k = pop();
  if (!k.known || k.v <= 0 || size_t(k.v) > stack_.size()) {
    pop();
    return;
  }
  const size_t i = stack_.size() - size_t(k.v);
  const Value v = stack_[i];
  stack_.erase(stack_.begin() + std::ptrdiff_t(i));
  push(v.v, v.known);
}

// FDEF: the body is walked on its own, its depth kept for the calls, and
// the walk goes on after its ENDF.
void Walker::defineFunction(At& c) {
  const Value f = pop();
  const uint32_t endf = definitionEnd(c.code, c.end, c.next);
  if (f.known && f.v >= 0) {
    n_->functions = std::max(n_->functions, f.v + 1);
    Walker body(n_, true);
    const int32_t depth = body.walk(c.code, endf, c.next);
    if (f.v < 256) n_->functionDepth[f.v] = std::max(n_->functionDepth[f.v], depth);
  } else {
    n_->unknown = true;
  }
  c.next = std::min(endf + 1, c.end);
}

void Walker::defineInstruction(At& c) {
  pop();
  ++n_->instructions;
  c.next = std::min(definitionEnd(c.code, c.end, c.next) + 1, c.end);
}

// IF keeps the stack as it stands; ELSE starts again from there; at EIF the
// deeper side goes on.
void Walker::ifThen(At&) {
  pop();
  frames_.push_back({stack_, {}, taken_, 0, false});
}

void Walker::orElse(At&) {
  if (frames_.empty()) return;
  Frame& f = frames_.back();
  f.thenSide = stack_, f.thenTaken = taken_, f.sawElse = true;
  stack_ = f.atIf, taken_ = f.takenAtIf;
}

void Walker::endIf(At&) {
  if (frames_.empty()) return;
  Frame f = std::move(frames_.back());
  frames_.pop_back();
  const std::vector<Value>& other = f.sawElse ? f.thenSide : f.atIf;
  if (other.size() > stack_.size()) stack_ = other;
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
