// Index-range selections: merging up to 2^32 - 1, complements and
// intersections, the text form both ways, the 32-bit little-endian byte
// form with and without the outline mode, and the passage of an outline
// selection through a queued signal under its registered name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaType>
#include <QObject>

#include <cstdint>
#include <utility>
#include <vector>

#include "outlinemodel/indexranges.h"
#include "tests/nodes/apptesting.h"

namespace outlinemodel_selection_test {

namespace {

using Sel = vyrselection<unsigned long>;
using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
// Highest index a range can hold. Range ends are inclusive, so a range may end here, but adding 1
// to it in 32 bits gives 0.
constexpr uint32_t kMax = 0xFFFFFFFFu;

// Reads the ranges out in stored order, so a comparison checks sorting and merging as well as
// which indices are covered.
Ranges rangesOf(const Sel& s) {
  Ranges out;
  for (uint32_t i = 0; i < s.rangeCount(); ++i) out.emplace_back(s.first(i), s.last(i));
  return out;
}

// Adds the pairs one by one in the given order, so a table can pass reversed, unsorted or
// overlapping ranges and leave the tidying to addRange.
Sel make(const Ranges& rs) {
  Sel s;
  for (const auto& [a, b] : rs) s.addRange(a, b);
  return s;
}

TEST(IndexSelection, AddingSortsAndMergesTouchingRanges) {
  struct Case {
    const char* what;
    Ranges added;  // added one by one
    Ranges expected;
  };
  // Ranges join when they overlap or when one ends just before the next begins: 3-7 and 8-8 become
  // 3-8, while 10-10 stays apart because 9 is missing. The rows with kMax guard the wrap: if "last
  // + 1" were taken in 32 bits, a range ending at kMax would seem to touch 0, and the last row
  // would come out joined.
  const std::vector<Case> cases = {
      {"reversed ends are ordered", {{7, 3}}, {{3, 7}}},
      {"a touching value merges", {{7, 3}, {8, 8}}, {{3, 8}}},
      {"a gap of one keeps ranges apart", {{7, 3}, {8, 8}, {10, 10}}, {{3, 8}, {10, 10}}},
      {"filling the gap joins them", {{3, 8}, {10, 10}, {9, 9}}, {{3, 10}}},
      {"unsorted input is sorted", {{20, 30}, {1, 2}, {5, 5}}, {{1, 2}, {5, 5}, {20, 30}}},
      {"a range inside another vanishes", {{0, 100}, {20, 30}}, {{0, 100}}},
      {"a range reaching the top swallows later ones", {{10, kMax}, {20, 30}}, {{10, kMax}}},
      {"the top range stays apart from a low one", {{10, kMax}, {20, 30}, {0, 5}}, {{0, 5}, {10, kMax}}},
      {"two ranges ending at the top", {{kMax - 1, kMax}, {kMax, kMax}}, {{kMax - 1, kMax}}},
      {"the top value touches its neighbour", {{kMax, kMax}, {kMax - 1, kMax - 1}}, {{kMax - 1, kMax}}},
      {"zero and the top value", {{kMax, kMax}, {0, 0}}, {{0, 0}, {kMax, kMax}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rangesOf(make(c.added)), c.expected) << c.what;
  }
  // The three forms of add: a single value, a range with its ends reversed, and a whole selection.
  // 4 touches 5-6 and gives 4-6, 9 stays alone, so the size is 3 + 1 = 4.
  Sel s;
  s.add(4);
  s.add(Sel::range(6, 5));
  s.add(make({{9, 9}}));
  EXPECT_EQ(rangesOf(s), (Ranges{{4, 6}, {9, 9}}));
  EXPECT_TRUE(s.contains(5));
  EXPECT_FALSE(s.contains(7));
  EXPECT_EQ(s.size(), 4);
  s.clear();
  EXPECT_EQ(s.rangeCount(), 0u);
}

TEST(IndexSelection, SetOperationsWithinTheBounds) {
  struct Case {
    const char* what;
    Ranges a, b;
    Ranges complementOfA, intersection, unionOf;
  };
  // A complement is made of the gaps before, between and after the ranges. For 1-2 and 4-4 these
  // are 0-0, 3-3 and 5-kMax. A range that starts at 0 or ends at kMax leaves no gap on that side,
  // so the complement of everything has no ranges at all.
  const std::vector<Case> cases = {
      {"empty", {}, {}, {{0, kMax}}, {}, {}},
      {"everything", {{0, kMax}}, {{7, 9}}, {}, {{7, 9}}, {{0, kMax}}},
      {"a middle range", {{5, 9}}, {{0, 3}}, {{0, 4}, {10, kMax}}, {}, {{0, 3}, {5, 9}}},
      {"overlapping", {{0, 10}}, {{5, 20}}, {{11, kMax}}, {{5, 10}}, {{0, 20}}},
      {"disjoint", {{0, 3}}, {{5, 9}}, {{4, kMax}}, {}, {{0, 3}, {5, 9}}},
      {"the top value", {{kMax, kMax}}, {{0, kMax}}, {{0, kMax - 1}}, {{kMax, kMax}}, {{0, kMax}}},
      {"two gaps", {{1, 2}, {4, 4}}, {{2, 4}}, {{0, 0}, {3, 3}, {5, kMax}}, {{2, 2}, {4, 4}}, {{1, 4}}},
  };
  for (const Case& c : cases) {
    const Sel a = make(c.a), b = make(c.b);
    EXPECT_EQ(rangesOf(~a), c.complementOfA) << c.what;
    // Comparing with the raw table entry works because column a is already written sorted and
    // merged; a new row must keep to that.
    EXPECT_EQ(rangesOf(~~a), c.a) << c.what;
    EXPECT_EQ(rangesOf(a & b), c.intersection) << c.what;
    EXPECT_EQ(rangesOf(b & a), c.intersection) << c.what;
    EXPECT_EQ(rangesOf(Sel::united(a, b)), c.unionOf) << c.what;
    // invert() changes its object, so it runs on a copy and a stays usable as the reference.
    Sel inverted = a;
    inverted.invert();
    EXPECT_TRUE(inverted == Sel::complemented(a)) << c.what;
  }
  // The size is summed in 32 bits.
  EXPECT_EQ(make({{0, 9}, {kMax - 1, kMax}}).size(), 12);
}

TEST(IndexSelection, TextFormInEveryWidth) {
  Sel s = make({{3, 7}, {12, 12}});
  struct Case {
    int byteWidth;
    const char* text;
  };
  // A negative width gives decimal. Widths 1 to 4 give hexadecimal padded to two digits per byte,
  // so 12 at width 3 is 0x00000c. Width 0 and widths above 4 fall back to eight digits.
  const std::vector<Case> cases = {
      {-1, "3 - 7, 12"},
      {-7, "3 - 7, 12"},
      {0, "0x00000003 - 0x00000007, 0x0000000c"},
      {1, "0x03 - 0x07, 0x0c"},
      {2, "0x0003 - 0x0007, 0x000c"},
      {3, "0x000003 - 0x000007, 0x00000c"},
      {4, "0x00000003 - 0x00000007, 0x0000000c"},
      {9, "0x00000003 - 0x00000007, 0x0000000c"},
  };
  for (const Case& c : cases) EXPECT_STREQ(s.toString(c.byteWidth), c.text) << c.byteWidth;
  // The selection keeps the text, so the pointer from this temporary is good only until the end of
  // the statement; storing it for later would leave it dangling.
  EXPECT_STREQ(make({{0, kMax}}).toString(-1), "0 - 4294967295");
  EXPECT_STREQ(Sel().toString(-1), "");
  // The text is kept by the selection and copied by assignment only.
  Sel copy(s);
  Sel assigned;
  assigned = s;
  EXPECT_STREQ(assigned.toString(-1), "3 - 7, 12");
  EXPECT_TRUE(copy == s);
}

TEST(IndexSelection, ParserReadsItemsAndSkipsVoidOnes) {
  struct Case {
    const char* text;
    Ranges expected;
  };
  // Items are split at commas and a bad one is dropped without stopping the rest. The prefix picks
  // the base, so 017 is 15 and 0x10 is 16. Numbers end at 2147483647: in "1 - 4294967295, 8" the
  // upper end is lost and 1 stands alone. A bad upper end such as "5-abc" keeps the 5 if another
  // item follows, but yields nothing as the last item.
  const std::vector<Case> cases = {
      {"Glyphs: 3 - 7, 12", {{3, 7}, {12, 12}}},
      {"a: b: 1", {{1, 1}}},  // after the last colon
      {"5-2", {{2, 5}}},
      {"1-2-3, 9", {{9, 9}}},
      {"a-b, 4", {{4, 4}}},
      {"", {}},
      {"   ", {}},
      {"0x10-0x1f", {{16, 31}}},
      {"017, 0X0A", {{10, 10}, {15, 15}}},  // octal and hexadecimal
      {"12 13", {}},
      {"12 13, 2", {{2, 2}}},
      {"5-abc, 7", {{5, 5}, {7, 7}}},
      {"5-abc", {}},
      {"5-", {{5, 5}}},
      {"-5, 6", {{6, 6}}},
      {"1,,2", {{1, 2}}},
      {"3 x, 4", {{4, 4}}},
      {"2147483647", {{2147483647u, 2147483647u}}},
      {"2147483648, 1", {{1, 1}}},  // out of reach of the parser
      {"1 - 4294967295, 8", {{1, 1}, {8, 8}}},
      {"99999999999999999999999, 3", {{3, 3}}},
  };
  for (const Case& c : cases) {
    // A fresh selection for each row, since fromString adds to what is already there.
    Sel s;
    s.fromString(c.text);
    EXPECT_EQ(rangesOf(s), c.expected) << c.text;
  }
  // Parsing adds to what is there; a null text changes nothing at all.
  Sel s = make({{1, 1}});
  s.fromString("3");
  EXPECT_EQ(rangesOf(s), (Ranges{{1, 1}, {3, 3}}));
  s.fromString(nullptr);
  EXPECT_EQ(rangesOf(s), (Ranges{{1, 1}, {3, 3}}));
  // The text form reads back.
  Sel wide = make({{0, 0}, {16, 31}, {70000, 70000}});
  // The width is a minimum number of digits, not a limit: 70000 is 0x11170, five digits, and must
  // survive widths 1 and 2 uncut.
  for (int width : {-1, 0, 1, 2, 3, 4}) {
    Sel back;
    back.fromString(wide.toString(width));
    EXPECT_TRUE(back == wide) << width;
  }
}

TEST(IndexSelection, ByteForms) {
  // Each range takes two 32-bit words, first and last, low byte first. The single value 5 is
  // written as the pair 5, 5, so two ranges make 16 bytes.
  const std::vector<uint8_t> pairs = {1, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0};
  Sel s = make({{1, 2}, {5, 5}});
  struct Case {
    const char* what;
    int mode;        // 0: the plain selection
    unsigned room;   // buffer size offered
    unsigned length; // length reported
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> withMode = pairs;
  // The outline form puts its mode in one more word behind the ranges, 20 bytes here.
  withMode.insert(withMode.end(), {2, 0, 0, 0});
  const std::vector<Case> cases = {
      {"plain, exact room", 0, 16, 16, pairs},
      {"plain, more room", 0, 40, 16, pairs},
      {"plain, one byte short", 0, 15, 0, {}},
      {"outline, exact room", 2, 20, 20, withMode},
      {"outline, room for the ranges only", 2, 16, 0, {}},
      {"outline, too little for the ranges", 2, 12, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer(c.room, 0xEE);
    unsigned length = c.room;
    if (c.mode == 0) {
      s.serialize(buffer.data(), &length);
    } else {
      QVYROutlineSelection o(c.mode);
      o.add(s);
      o.serialize(buffer.data(), &length);
    }
    EXPECT_EQ(length, c.length) << c.what;
    // Cuts the buffer to the bytes that count. For a refused write this leaves nothing, so the
    // 0xEE filling itself is not compared.
    buffer.resize(c.length);
    EXPECT_EQ(buffer, c.bytes) << c.what;
  }
  // With a null buffer the call reports the size needed, and the incoming 99 is overwritten. An
  // outline selection without ranges still needs 4 bytes for its mode.
  unsigned length = 99;
  s.serialize(nullptr, &length);
  EXPECT_EQ(length, 16u);
  QVYROutlineSelection empty(3);
  empty.serialize(nullptr, &length);
  EXPECT_EQ(length, 4u);
  uint8_t modeOnly[4] = {};
  length = 4;
  empty.serialize(modeOnly, &length);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(modeOnly[0], 3);
}

TEST(IndexSelection, ReadingBytes) {
  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    unsigned length;  // bytes offered
    Ranges expected;
  };
  // Only whole pairs of 8 bytes are read: 12 or 11 bytes both hold one pair. The words 9, 5, 1, 4
  // give 5-9 and 1-4, which touch and become 1-9. The length comes back as offered even when
  // trailing bytes were ignored.
  const std::vector<Case> cases = {
      {"an odd trailing word is ignored", {1, 2, 9}, 12, {{1, 2}}},
      {"a partial word is ignored", {1, 2, 9}, 11, {{1, 2}}},
      {"pairs are ordered and merged", {9, 5, 1, 4}, 16, {{1, 9}}},
      {"the top value", {kMax, 0}, 8, {{0, kMax}}},
      {"nothing", {}, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    // Shifting writes the low byte first whatever the byte order of the machine running the test.
    for (uint32_t w : c.words)
      for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(w >> (8 * k)));
    Sel s = make({{100, 200}});  // replaced
    unsigned length = c.length;
    s.deserialize(bytes.data(), &length);
    EXPECT_EQ(rangesOf(s), c.expected) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
  }
  // A null buffer empties the selection, whereas a null text given to fromString leaves it alone.
  Sel s = make({{1, 1}});
  unsigned length = 8;
  s.deserialize(nullptr, &length);
  EXPECT_EQ(s.rangeCount(), 0u);

  // The outline form reads its mode from the last four bytes.
  const uint8_t outline[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  QVYROutlineSelection o(1);
  length = sizeof outline;
  o.deserialize(outline, &length);
  EXPECT_EQ(rangesOf(o), (Ranges{{1, 2}}));
  EXPECT_EQ(o.mode(), 3);
  EXPECT_EQ(length, 12u);
  // Three bytes cannot hold the mode word, so the read is refused: length 0, with ranges and mode
  // as before.
  QVYROutlineSelection kept(1, 2, 4);
  length = 3;
  kept.deserialize(outline, &length);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(kept.mode(), 4);
  EXPECT_EQ(rangesOf(kept), (Ranges{{1, 2}}));

  // Written and read back unchanged.
  QVYROutlineSelection round(2);
  round.addRange(kMax, kMax - 5);
  round.addRange(0, 0);
  std::vector<uint8_t> buffer(64);
  length = unsigned(buffer.size());
  round.serialize(buffer.data(), &length);
  // The length now holds the 20 bytes written (two ranges and the mode), not the 64 of room.
  // Reading depends on that, because the mode is taken from the last four bytes of the given
  // length.
  QVYROutlineSelection back;
  back.deserialize(buffer.data(), &length);
  EXPECT_TRUE(back == round);  // the ranges
  EXPECT_EQ(back.mode(), 2);
}

TEST(OutlineSelection, OperatorsKeepTheLeftMode) {
  const QVYROutlineSelection contours(0, 10, 3), points(5, 20, 1);
  const QVYROutlineSelection both = contours & points;
  EXPECT_EQ(both.mode(), 3);
  EXPECT_EQ(rangesOf(both), (Ranges{{5, 10}}));
  EXPECT_EQ((points & contours).mode(), 1);
  const QVYROutlineSelection any = contours | points;
  EXPECT_EQ(any.mode(), 3);
  EXPECT_EQ(rangesOf(any), (Ranges{{0, 20}}));
  const QVYROutlineSelection rest = ~contours;
  EXPECT_EQ(rest.mode(), 3);
  EXPECT_EQ(rangesOf(rest), (Ranges{{11, kMax}}));
  // The static forms give mode 1.
  EXPECT_EQ(QVYROutlineSelection::united(contours, points).mode(), 1);
  EXPECT_EQ(QVYROutlineSelection::complemented(contours).mode(), 1);
  EXPECT_EQ(QVYROutlineSelection::intersection(contours, points).mode(), 1);
  QVYROutlineSelection copy(contours), assigned;
  assigned = contours;
  EXPECT_EQ(copy.mode(), 3);
  EXPECT_TRUE(assigned == contours);
  EXPECT_EQ(assigned.mode(), 3);
}

// Sends to itself. The string form of connect matches signatures as text, so signal and slot must
// spell the argument type the same way.
class Relay : public QObject {
  Q_OBJECT
 signals:
  void sent(const VYRIndexSelection& selection);
 public slots:
  void receive(const VYRIndexSelection& selection) { received.push_back(selection); }

 public:
  std::vector<QVYROutlineSelection> received;
};

TEST(OutlineSelection, PassesThroughAQueuedSignal) {
  // A queued call copies its arguments, for which Qt needs the type behind the name; the name has
  // to lead to the same type that the received vector stores.
  EXPECT_EQ(QMetaType::fromName("VYRIndexSelection"), QMetaType::fromType<QVYROutlineSelection>());
  Relay relay;
  // The string form looks the type up by the name in the signature.
  ASSERT_TRUE(QObject::connect(&relay, SIGNAL(sent(VYRIndexSelection)), &relay, SLOT(receive(VYRIndexSelection)),
                               Qt::QueuedConnection));
  QVYROutlineSelection sent(4);
  sent.addRange(3, 7);
  sent.addRange(kMax, kMax);
  emit relay.sent(sent);
  EXPECT_TRUE(relay.received.empty());  // not before the event loop runs
  QCoreApplication::processEvents();
  // Stops the test here if nothing arrived, since the lines below index element 0.
  ASSERT_EQ(relay.received.size(), 1u);
  EXPECT_TRUE(relay.received[0] == sent);
  EXPECT_EQ(relay.received[0].mode(), 4);
}

// Runs at static initialisation, before the tests start. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

}  // namespace outlinemodel_selection_test

#include "indexranges_test.moc"
