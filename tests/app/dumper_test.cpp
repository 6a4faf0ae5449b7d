// The dump window on dumps far larger than the fonts they come from: a full
// Unicode 'cmap' and the glyf table of 65,535 glyphs. The dump goes to its
// file as it is made, the window holds only its start, and closing the
// window gives its memory and its file back.
#include <gtest/gtest.h>

#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/dumper.h"
#include "document/otf.h"
#include "nodes/dump.h"
#include "nodes/logview.h"
#include "nodes/node.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace dumper_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

constexpr long kMiB = 1 << 20;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when absent.
long statusBytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1)) * 1024;
  return -1;
}

// Starts a new peak: the high-water mark of the resident set drops to the
// present resident set. False where the system does not allow it.
bool resetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.close();
  return bool(out) && statusBytes("VmHWM") - statusBytes("VmRSS") < 4 * kMiB;
}

// Bytes the allocator has handed out and not got back.
long heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return long(info.uordblks + info.hblkhd);
}

std::string fixture(const std::string& kind, const quilltest::TempDir& dir) {
  const std::string path = dir.file(kind + (kind == "cmap" ? ".otf" : ".ttf"));
  int code = -1;
  const std::string out = quilltest::runPythonFile(
      {quilltest::dataPath("app/huge_dump_fonts.py"), kind, path}, &code);
  EXPECT_EQ(code, 0) << out;
  return path;
}

struct Case {
  const char* kind;
  const char* node;   // the node dumped
  long fileAtLeast;   // bytes of its XML dump
};

class HugeDumps : public ::testing::TestWithParam<Case> {};

TEST_P(HugeDumps, AreWrittenToTheirFileAndTheWindowHoldsOnlyTheirStart) {
  const Case c = GetParam();
  quilltest::TempDir dir;
  const std::string font = fixture(c.kind, dir);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(font)));
  testing::internal::CaptureStdout();
  {
    QVYRffOTF doc(QString::fromStdString(font), 3);
    QVYRffNode* node = doc.findNode(c.node, 3);
    ASSERT_NE(node, nullptr);
    // The tables parsed once by a shortened dump, so that what stays loaded
    // in the document after the window is gone does not count against it.
    {
      QFile sink(QStringLiteral("/dev/null"));
      ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
      ASSERT_TRUE(QVYRffDump::writeXmlDocument(node, &sink, 8));
    }
    const long heapBefore = heapInUse();
    const long rssBefore = statusBytes("VmRSS");
    const bool peakReset = resetPeak();

    QPointer<QVYRffDumper> window = new QVYRffDumper(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->m_xml_checkbox->setChecked(true);
    window->setNode(node);
    window->show();
    QApplication::processEvents();

    if (peakReset) {
      const long grown = statusBytes("VmHWM") - rssBefore;
      EXPECT_LT(grown, 200 * kMiB) << "the dump grew the program by " << grown / kMiB << " MiB";
    }
    const QString file = window->m_logview->saveSourceFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_GE(QFileInfo(file).size(), c.fileAtLeast);
    // The window holds the start of the dump and says where the rest is.
    const QStringList& lines = window->m_logview->lines();
    ASSERT_GT(lines.size(), 1000);
    EXPECT_LT(lines.size(), 400000);
    EXPECT_TRUE(lines.first().startsWith("<?xml version=\"1.0\"?>")) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().contains("The dump goes on in its file")) << lines.last().toStdString();
    // The whole dump is one well-formed document (read as a stream, so
    // that the check needs no more memory than the program did).
    int code = -1;
    const std::string lint = quilltest::runPython(
        "import subprocess, sys\n"
        "r = subprocess.run(['xmllint', '--stream', '--noout', sys.argv[1]], capture_output=True, text=True)\n"
        "print(r.stderr[:2000]); sys.exit(r.returncode)\n",
        {file.toStdString()}, &code);
    EXPECT_EQ(code, 0) << lint;

    // "Save As Text File ..." writes the whole dump, not the part shown.
    const QString saved = QString::fromStdString(dir.file("saved.xml"));
    {
      quilltest::ScriptedPrompt prompt;
      prompt.fileNames = {saved};
      window->m_button_save->click();
    }
    EXPECT_EQ(QFileInfo(saved).size(), QFileInfo(file).size());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(QFileInfo::exists(file));
    const long kept = heapInUse() - heapBefore;
    EXPECT_LT(kept, 16 * kMiB) << "the closed window keeps " << kept / kMiB << " MiB";
  }
  // Failures inside went to the captured stream.
  const std::string messages = testing::internal::GetCapturedStdout();
  if (HasFailure()) std::fputs(messages.c_str(), stderr);
}

INSTANTIATE_TEST_SUITE_P(Fonts, HugeDumps,
                         ::testing::Values(Case{"cmap", "/", 100 * kMiB}, Case{"glyphs", "/OTF/glyf", 40 * kMiB}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.kind); });

// A text dump that fits is shown whole and saved as it was written.
TEST(DumpWindow, AShortDumpIsShownWholeAndItsFileGoesWithTheWindow) {
  testing::internal::CaptureStdout();
  QVYRffOTF doc(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), 3);
  QString file;
  {
    QVYRffDumper window;
    window.m_xml_checkbox->setChecked(false);
    window.setNode(doc.findNode("/OTF/maxp", 3));
    file = window.m_logview->saveSourceFile();
    ASSERT_FALSE(file.isEmpty());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(window.m_logview->lines().join("\n"), QString::fromLatin1(in.readAll()));
    EXPECT_FALSE(window.m_logview->lines().join("\n").contains("The dump goes on"));
    // Another dump replaces the file.
    window.m_xml_checkbox->setChecked(true);
    EXPECT_FALSE(QFileInfo::exists(file));
    file = window.m_logview->saveSourceFile();
    EXPECT_TRUE(QFileInfo::exists(file));
  }
  EXPECT_FALSE(QFileInfo::exists(file));
  // Failures inside went to the captured stream.
  const std::string messages = testing::internal::GetCapturedStdout();
  if (HasFailure()) std::fputs(messages.c_str(), stderr);
}

}  // namespace

}  // namespace dumper_test
