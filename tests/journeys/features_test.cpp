// Journey "features": the layout features of a Latin font exported to a
// feature file from File > Export, a ligature rule added to the file as a
// user adds it in a text editor, the file imported from File > Import and the
// font saved: hb-shape shows the ligature, and every other lookup shapes the
// sample as the original font does.
#include <QCheckBox>
#include <QDialog>
#include <QFile>

#include <cstring>

#include <unistd.h>

#include "app/quillmainwindow.h"
#include "nodes/file.h"
#include "tests/journeys/journey.h"

namespace journey_features_test {

namespace {

const QString kFea = "Adobe FDK feature file (*.fea)";

class Journey_features : public journey::Journey {
 protected:
  Journey_features() : Journey("features") {}
};

// hb-shape's glyph names of a text.
const char* const kNames = R"(
import subprocess, sys
r = subprocess.run(["hb-shape", "--no-clusters", "--no-positions", sys.argv[1], sys.argv[2]], capture_output=True, text=True)
print(r.stdout.strip() + r.stderr.strip())
)";

// The same with a feature turned on.
const char* const kFeatureNames = R"(
import subprocess, sys
r = subprocess.run(["hb-shape", "--no-clusters", "--no-positions", "--features=" + sys.argv[2], sys.argv[1],
                    sys.argv[3]], capture_output=True, text=True)
print(r.stdout.strip() + r.stderr.strip())
)";

}  // namespace

TEST_F(Journey_features, ExportAddALigatureImportAndSave) {
  if (access("/usr/libexec/afdko/makeotfexe", X_OK) != 0) GTEST_SKIP() << "afdko-bin is not installed";
  const std::string original = quilltest::requireFont("LiberationSans-Regular.ttf");

  step("open the font and choose it in the browser");
  QVYRffFile* file = openThroughMenu(copyFont("LiberationSans-Regular.ttf"));
  ASSERT_NE(file, nullptr);
  clickInBrowser(file, "/OTF");

  step("File > Export, as a feature file, with the table dialog accepted");
  const QString fea = QString::fromStdString(dir.file("features.fea"));
  QStringList exported;
  prompt.fileNames = {fea};
  prompt.filterChoices = {kFea};
  prompt.dialogResult = QDialog::Accepted;
  prompt.onDialog = [&](QDialog* dialog) {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->isChecked()) exported << box->objectName();
    dialog->adjustSize();
    milestone(dialog, "export_dialog");
  };
  trigger(window, {"&File", "E&xport..."});
  EXPECT_TRUE(exported.contains("m_checkbox_GSUB")) << exported.join(" ").toStdString();
  EXPECT_TRUE(exported.contains("m_checkbox_GPOS")) << exported.join(" ").toStdString();
  // Liberation's GPOS lists three language systems without features, which
  // a feature file cannot state: the export names what it leaves out.
  const QStringList exportErrors = errors();
  ASSERT_EQ(exportErrors.size(), 1);
  EXPECT_TRUE(exportErrors.front().contains("3 lookups or subtables could not be written (the first: GPOS, language "
                                            "system DFLT/dflt lists no feature and is not written)"))
      << exportErrors.front().toStdString();
  QFile text(fea);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  QByteArray features = text.readAll();
  text.close();
  EXPECT_TRUE(features.contains("feature kern {")) << features.left(400).toStdString();
  EXPECT_FALSE(features.contains("feature liga {"));

  step("add a ligature rule for Latin to the file");
  // The file declares its scripts in each feature (one language system,
  // DFLT), so the new feature names its script as well.
  features += "\nfeature liga {\n  script latn;\n  sub f i by uniFB01;\n} liga;\n";
  ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
  text.write(features);
  text.close();

  step("File > Import of the edited file, the table dialog accepted");
  QStringList imported;
  prompt.fileNames = {fea};
  prompt.filterChoices = {kFea};
  prompt.onDialog = [&](QDialog* dialog) {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->isChecked()) imported << box->objectName();
    dialog->adjustSize();
    milestone(dialog, "import_dialog");
  };
  trigger(window, {"&File", "&Import..."});
  prompt.onDialog = nullptr;
  EXPECT_TRUE(imported.contains("m_checkbox_GSUB")) << imported.join(" ").toStdString();
  EXPECT_EQ(errors(), QStringList());
  milestone(window, "imported");

  step("File > Save As, and hb-shape shows the ligature");
  const std::string saved = saveAs(file, "liga.ttf");
  EXPECT_EQ(errors(), QStringList());
  EXPECT_EQ(python(kNames, {original, "fi"}), "[f|i]\n");
  EXPECT_EQ(python(kNames, {saved, "fi"}), "[uniFB01]\n");

  step("every other lookup shapes the sample as before");
  const char* sample =
      "AVATAR Wolf To Ty affluent\n"
      "Te\xcc\x81le\xcc\x81phone a\xcc\x80 q\xcc\xa3 n\xcc\x83 A\xcc\x8a \xd0\x99\xd1\x91\n"
      "--features=-liga|fifty fine fit\n"
      "--features=+dlig|fluffy Th\n"
      "--features=+sups|x2 H2O 1st\n"
      "--features=+subs|H2O CO2\n";
  const std::string lines = dir.file("sample.txt");
  quilltest::writeFile(lines, std::vector<uint8_t>(sample, sample + strlen(sample)));
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "compare", original, saved, lines}),
            "equal\n");
}

// An Arabic font: its features exported, a rule added for digits, imported
// and saved: Arabic words keep their joining forms, and the import finds
// nothing of the font's layout missing. Its final forms come from a
// multiple substitution whose sequences are of one glyph but one (some
// Arabic faces are built so), which the file must keep.
TEST_F(Journey_features, ArabicExportAddARuleImportAndSave) {
  if (access("/usr/libexec/afdko/makeotfexe", X_OK) != 0) GTEST_SKIP() << "afdko-bin is not installed";
  const std::string original = dir.file("NotoSansArabic-mixed.ttf");
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_import.py"), "mixfina",
                                      quilltest::requireFont("NotoSansArabic-Regular.ttf"), original}),
            "1\n");

  step("open the font and choose it in the browser");
  QVYRffFile* file = openThroughMenu(QString::fromStdString(original));
  ASSERT_NE(file, nullptr);
  clickInBrowser(file, "/OTF");

  step("File > Export, as a feature file, with the table dialog accepted");
  const QString fea = QString::fromStdString(dir.file("arabic.fea"));
  prompt.fileNames = {fea};
  prompt.filterChoices = {kFea};
  prompt.dialogResult = QDialog::Accepted;
  trigger(window, {"&File", "E&xport..."});
  EXPECT_EQ(errors(), QStringList());
  QFile text(fea);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  QByteArray features = text.readAll();
  text.close();
  EXPECT_TRUE(features.contains("feature fina {")) << features.left(400).toStdString();
  EXPECT_TRUE(features.contains("_single;\n")) << "the one-glyph sequences are not in a lookup of their own";

  step("add a rule to the file: stylistic set 1 writes 1 as 0");
  features += "\nfeature ss01 {\n  script DFLT;\n  sub one by zero;\n} ss01;\n";
  ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
  text.write(features);
  text.close();

  step("File > Import of the edited file, the table dialog accepted");
  prompt.asked.clear();
  prompt.fileNames = {fea};
  prompt.filterChoices = {kFea};
  trigger(window, {"&File", "&Import..."});
  EXPECT_EQ(errors(), QStringList());
  EXPECT_EQ(prompt.asked.filter("hold less"), QStringList());

  step("File > Save As, and hb-shape shows the new rule");
  const std::string saved = saveAs(file, "arabic.ttf");
  EXPECT_EQ(errors(), QStringList());
  EXPECT_EQ(python(kFeatureNames, {original, "ss01", "1"}), "[one]\n");
  EXPECT_EQ(python(kFeatureNames, {saved, "ss01", "1"}), "[zero]\n");

  step("Arabic words keep their joining forms");
  // Initial, medial and final forms, lam-alef and marks.
  EXPECT_EQ(python(kNames, {original, "\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8"}),
            python(kNames, {saved, "\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8"}));
  const char* sample =
      "\xd8\xa8\xd8\xb3\xd9\x85 \xd8\xa7\xd9\x84\xd9\x84\xd9\x87 \xd8\xa7\xd9\x84\xd8\xb1\xd8\xad"
      "\xd9\x85\xd9\x86 \xd8\xa7\xd9\x84\xd8\xb1\xd8\xad\xd9\x8a\xd9\x85\n"
      "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84"
      "\xd9\x85\n"
      "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd9\x91\xd8\xa9 \xd9\x84\xd8\xa7 "
      "\xd8\xa2\xd9\x85\xd9\x86\xd8\xa9\n"
      "\xd9\x83\xd9\x8e\xd8\xaa\xd9\x8e\xd8\xa8\xd9\x8e \xd9\x81\xd9\x8a \xd8\xa7\xd9\x84\xd9\x85"
      "\xd9\x83\xd8\xaa\xd8\xa8\xd8\xa9 \xd9\xa1\xd9\xa2\xd9\xa3\n"
      "\xd9\x81\xd8\xa7\xd8\xb1\xd8\xb3\xdb\x8c \xda\xaf\xd9\x81\xd8\xaa\xda\xaf\xd9\x88\n";
  const std::string lines = dir.file("arabic.txt");
  quilltest::writeFile(lines, std::vector<uint8_t>(sample, sample + strlen(sample)));
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "compare", original, saved, lines}),
            "equal\n");
}

}  // namespace journey_features_test
