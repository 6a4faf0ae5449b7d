// Value nodes: accepted and rejected edits with their messages, change
// reports, values read out of range, format changes and 64-bit dates.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <ctime>
#include <string>

#include "nodes/value.h"

namespace value_test {

namespace {

using V = QVYRValidator;

// The root of a small tree that records every change report reaching it.
class Root : public QVYRffNode {
 public:
  Root() : QVYRffNode(nullptr, "") {}
  void notifyFormatChange(const char* path) override {
    QVYRffNode::notifyFormatChange(path);
    reports.append(QString::fromUtf8(path));
  }
  QStringList reports;
};

class ValueNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("TZ", "UTC");
    tzset();
    table = new QVYRffNode(&root, "head");
  }
  void TearDown() override {
    V::displayMode = V::BestFitting;
    V::displayModeChanged = false;
  }
  // Runs f and returns what it wrote through the message function.
  template <class F>
  std::string messages(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }

  Root root;
  QVYRffNode* table = nullptr;  // owned by root
};

qint64 ldt(qint64 unixTime) { return unixToLongDateTime(unixTime); }

TEST_F(ValueNodes, AcceptedEditIsStoredInEveryFormAndReported) {
  auto* v = new QVYRffValue(table, V::UShort, 7, false, "v");
  EXPECT_EQ(v->text(), "7");
  EXPECT_FALSE(v->isChanged());
  v->setText("0x1f");
  EXPECT_EQ(v->text(), "31");
  EXPECT_EQ(v->intValue(), 31);
  EXPECT_STREQ(v->bytes(), "31");
  EXPECT_EQ(root.reports, QStringList{"/head/v"});
  EXPECT_TRUE(v->isChanged());
  EXPECT_TRUE(table->isChanged());

  // The same value again shows no change and reports nothing.
  v->setChanged(false);
  v->setIntValue(31);
  EXPECT_EQ(root.reports.size(), 1);
  EXPECT_FALSE(v->isChanged());

  // Loading never reports, and clears the changed flag.
  v->setIntValue(40);
  v->assignInt(41);
  EXPECT_EQ(root.reports.size(), 2);
  EXPECT_FALSE(v->isChanged());
  EXPECT_EQ(v->text(), "41");
}

TEST_F(ValueNodes, RejectedEditsKeepTheValueAndSayWhy) {
  struct R {
    int type;
    bool hex;
    const char* text;  // typed; null to assign the integer
    int value;
    const char* message;
  };
  const R cases[] = {
      {V::Byte, false, nullptr, 300, "[ERROR] Node \"/head/v\" value 300 out of range (0 - 255).\n"},
      {V::Byte, true, nullptr, 300, "[ERROR] Node \"/head/v\" value 0x12c out of range (0x00 - 0xff).\n"},
      {V::UShort, false, nullptr, -1, "[ERROR] Node \"/head/v\" value 4294967295 out of range (0 - 65535).\n"},
      {V::Short, false, nullptr, 40000, "[ERROR] Node \"/head/v\" value 40000 out of range (-32768 - 32767).\n"},
      {V::Short, false, "70000", 0, "[ERROR] Node \"/head/v\" value 70000 out of range (-32768 - 32767).\n"},
      {V::UShort, false, "xyz", 0, "[ERROR] Node \"/head/v\" invalid integer number format \"xyz\".\n"},
      {V::UShort, false, "-1", 0, "[ERROR] Node \"/head/v\" invalid integer number format \"-1\".\n"},
      {V::LongDateTime, false, "yesterday", 0, "[ERROR] Node \"/head/v\" invalid date/time string \"yesterday\".\n"},
      {V::Double, false, "abc", 0, "[ERROR] Node \"/head/v\" invalid floating point number format \"abc\".\n"},
  };
  for (const R& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << (c.text ? c.text : "") << c.value);
    auto* v = c.type == V::Double ? new QVYRffValue(table, c.type, 2.0, "v")
                                  : new QVYRffValue(table, c.type, 5, c.hex, "v");
    const QString before = v->text();
    const int intBefore = v->intValue();
    const std::string said = messages([&] {
      if (c.text)
        v->setText(QString::fromLatin1(c.text));
      else
        v->setIntValue(c.value);
    });
    EXPECT_EQ(said, c.message);
    EXPECT_EQ(v->text(), before);
    EXPECT_EQ(v->intValue(), intBefore);
    EXPECT_TRUE(v->hasValidValue());
    EXPECT_FALSE(v->isChanged());
    delete v;
  }
  EXPECT_TRUE(root.reports.isEmpty());
}

TEST_F(ValueNodes, FloatingValuesAndTheirLimits) {
  auto* f = new QVYRffValue(table, V::Float, 1e30, "f");
  EXPECT_TRUE(f->hasValidValue());
  EXPECT_EQ(f->text(), "1e+30");
  EXPECT_EQ(f->doubleValue(), 1e30);  // kept unrounded
  EXPECT_EQ(messages([&] { f->setDoubleValue(1e40); }),
            "[ERROR] Node \"/head/f\" floating point value 1e+40 out of range.\n");
  EXPECT_EQ(f->doubleValue(), 1e30);
  f->setText("2.5");
  EXPECT_EQ(f->doubleValue(), 2.5);
  EXPECT_EQ(f->intValue(), 0);  // floating values have no integer reading
  EXPECT_EQ(root.reports, QStringList{"/head/f"});

  // An integer node takes no double at all.
  auto* i = new QVYRffValue(table, V::Long, 9, false, "i");
  EXPECT_EQ(messages([&] { i->assignDouble(1.0); }), "[ERROR] Node \"/head/i\" floating point value 1 out of range.\n");
  EXPECT_EQ(i->intValue(), 9);
}

// A value read from a font outside its type's range stays as read, so that
// saving writes it back unchanged; only an accepted edit replaces it.
TEST_F(ValueNodes, OutOfRangeValuesReadFromAFontAreKeptAsRead) {
  QVYRffValue* v = nullptr;
  EXPECT_EQ(messages([&] { v = new QVYRffValue(table, V::Short, 40000, false, "v"); }),
            "[ERROR] Node \"/head/v\" value 40000 out of range (-32768 - 32767).\n");
  EXPECT_FALSE(v->hasValidValue());
  EXPECT_EQ(v->intValue(), 40000);
  EXPECT_EQ(v->text(), "-25536");

  // Rendering again (here after a display mode choice) neither repeats the
  // message nor reads the shown text back into the value.
  V::chooseDisplayMode(V::AllHexadecimal);
  EXPECT_EQ(messages([&] { EXPECT_EQ(v->text(), "0x9c40"); }), "");
  EXPECT_EQ(v->intValue(), 40000);

  // A rejected edit leaves the value as read.
  EXPECT_EQ(messages([&] { v->setIntValue(-40000); }),
            "[ERROR] Node \"/head/v\" value 0xffff63c0 out of range (0x8000 - 0x7fff).\n");
  EXPECT_EQ(v->intValue(), 40000);
  EXPECT_FALSE(v->hasValidValue());
  EXPECT_TRUE(root.reports.isEmpty());

  v->setText("5");
  EXPECT_TRUE(v->hasValidValue());
  EXPECT_EQ(v->intValue(), 5);
  EXPECT_EQ(root.reports.size(), 1);

  // Infinity in a double field is kept as read too.
  QVYRffValue* d = nullptr;
  EXPECT_EQ(messages([&] { d = new QVYRffValue(table, V::Double, qInf(), "d"); }),
            "[ERROR] Node \"/head/d\" floating point value inf out of range.\n");
  EXPECT_TRUE(std::isinf(d->doubleValue()));
  EXPECT_FALSE(d->hasValidValue());
}

TEST_F(ValueNodes, TypeChangeThatExcludesTheValueReportsItOnce) {
  auto* v = new QVYRffValue(table, V::Double, 1e40, "v");
  EXPECT_TRUE(v->hasValidValue());
  v->setType(V::Float);
  EXPECT_EQ(messages([&] { v->text(); }), "[ERROR] Node \"/head/v\" floating point value 1e+40 out of range.\n");
  EXPECT_FALSE(v->hasValidValue());
  EXPECT_EQ(v->doubleValue(), 1e40);
  V::chooseDisplayMode(V::AllDecimal);  // renders again on every read from now on
  EXPECT_EQ(messages([&] { v->text(); }), "");
}

TEST_F(ValueNodes, FormatChangesShowOnTheNextRead) {
  auto* v = new QVYRffValue(table, V::UShort, 31, false, "v");
  v->setHex(true);
  EXPECT_TRUE(v->isHex());
  EXPECT_EQ(v->text(), "0x001f");
  v->setType(V::ULong);
  EXPECT_EQ(v->text(), "0x0000001f");
  EXPECT_TRUE(root.reports.isEmpty());

  auto* none = new QVYRffValue(table, V::UShort, 0, false, "none");
  none->format()->setMode(V::Decimal | V::ZeroIsNone);
  EXPECT_EQ(none->text(), "none");
  none->setHex(false);  // exactly decimal: the none display goes
  EXPECT_EQ(none->format()->mode(), V::Decimal);
  EXPECT_EQ(none->text(), "0");

  // Rendering again keeps the stored value even where the text loses digits.
  auto* fixed = new QVYRffValue(table, V::Fixed, 1, true, "fixed");
  EXPECT_EQ(fixed->text(), "0x00000001");
  fixed->setHex(false);
  EXPECT_EQ(fixed->text(), "0.000");
  EXPECT_EQ(fixed->intValue(), 1);
}

TEST_F(ValueNodes, StringsAndFreeText) {
  const char padded[4] = {'a', 'b', 0, 0};
  auto* s = new QVYRffValue(table, 4u, padded, "s");
  EXPECT_EQ(s->text(), "'ab  '");
  EXPECT_EQ(QByteArray(s->bytes(), 4), QByteArray(padded, 4));
  V::chooseDisplayMode(V::AllHexadecimal);
  s->text();
  EXPECT_EQ(QByteArray(s->bytes(), 4), QByteArray(padded, 4));  // the NUL padding survives

  EXPECT_EQ(messages([&] { s->setText("'ABCDE'"); }),
            "[ERROR] Node \"/head/s\" string \"'ABCDE'\" has more than 4 characters.\n");
  s->setText("'ABCD'");
  EXPECT_STREQ(s->bytes(), "ABCD");
  EXPECT_EQ(s->text(), "'ABCD'");
  EXPECT_EQ(root.reports, QStringList{"/head/s"});

  auto* t = new QVYRffValue(table, QString("  12 apples "), "t");
  EXPECT_EQ(t->text(), "  12 apples ");
  EXPECT_EQ(t->intValue(), 0);
  EXPECT_EQ(t->doubleValue(), 0.0);

  auto* tag = new QVYRffValue(table, V::Char4, int(0x6B65726E), false, "tag");
  EXPECT_EQ(tag->text(), "0x6b65726e");  // all hexadecimal still
  V::chooseDisplayMode(V::BestFitting);
  EXPECT_EQ(tag->text(), "'kern'");
  EXPECT_STREQ(tag->bytes(), "kern");
}

TEST_F(ValueNodes, DatesHoldAllSixtyFourBits) {
  auto* d = new QVYRffValue(table, QVYRffValue::LongDateTime{ldt(-1000000000)}, false, "modified");
  EXPECT_EQ(d->text(), "1938-Apr-24 22:13:20");
  EXPECT_EQ(d->longValue(), ldt(-1000000000));
  EXPECT_TRUE(d->hasValidValue());

  d->setText("2150-Jan-01 00:00:00");
  EXPECT_EQ(d->longValue(), ldt(5680281600));
  EXPECT_EQ(d->intValue(), int(uint(quint64(ldt(5680281600)))));
  EXPECT_EQ(root.reports, QStringList{"/head/modified"});

  // The 32-bit form of a date is unsigned: 0xFFFFFFFF is early 2040.
  d->assignInt(-1);
  EXPECT_EQ(d->longValue(), 0xFFFFFFFFLL);
  EXPECT_EQ(d->text(), "2040-Feb-06 06:28:15");

  // A value beyond the years 1 to 9999 (garbage in the high half) is kept.
  const qint64 garbage = qint64(0x7FFF000000000000LL);
  EXPECT_EQ(messages([&] { d->assignLong(garbage); }),
            "[ERROR] Node \"/head/modified\" value " + std::to_string(garbage) + " out of range (" +
                std::to_string(V::minDate) + " - " + std::to_string(V::maxDate) + ").\n");
  EXPECT_EQ(d->longValue(), garbage);
  EXPECT_EQ(d->text(), QString::number(garbage));
}

}  // namespace

}  // namespace value_test
