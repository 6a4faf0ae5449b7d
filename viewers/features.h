// Feature-file export and import of a font's layout tables. Both take a
// reference to the font's main node and return an empty text on success
// (or when the user cancels), else the error text for the caller's message.
#pragma once

#include <QDialog>
#include <QString>

#include "nodes/xnode.h"
#include "viewers/forms/OTFFeatureExportDialog.h"
#include "viewers/forms/OTFFeatureImportDialog.h"

#include <vector>

struct BaseTableRaw;
struct SfntFont;
struct TDEntry;
class QVYRClipboard;
struct GdefTableRaw;
struct LayoutTable;

class FeaGlyphNames;
class QVYRffOTFMainNode;

// The glyph names of a font as its feature files use them (the export
// writes them, the import compiles against them).
FeaGlyphNames featureNamesOfFont(QVYRffOTFMainNode* font);
// Writes them as a name-to-GID file ("GID; name" lines); false on failure.
bool writeFeatureNames(QVYRffOTFMainNode* font, const QString& path);

QString exportFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path);
// A failed import names the file, the line and the compiler's reason.
QString hatchFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path);

// What the compiler said of a failed run, from its message lines
// ("HOT [ERROR] reason [file line]"): the first error with its file and
// line (line 0 where it names none) and the number of further errors;
// an empty reason when the lines hold no error but the final abort.
struct FeatureCompilerFailure {
  QString file;
  int line = 0;
  QString reason;
  int moreErrors = 0;
};
FeatureCompilerFailure featureCompilerFailure(const QStringList& messages);
// The import's message for a run that failed with that result code.
QString featureCompilerFailureText(const QString& featureFile, const QStringList& messages, int result);

// Shows the export dialog for the font's tables (through the prompt) and
// gives the structures of the checked ones; every out value is reset first.
// True when at least one was obtained. A GSUB or GPOS node that has not
// parsed yet is parsed here; one that fails gives *error its text.
bool chooseExportTables(const QVYRffXNode& mainNode, unsigned fontIndex, BaseTableRaw** base, GdefTableRaw** gdef,
                        LayoutTable** gpos, LayoutTable** gsub, QString* error = nullptr);

class OTFFeatureExportDialog : public QDialog, public Ui::OTFFeatureExportDialog {
  Q_OBJECT

 public:
  explicit OTFFeatureExportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  // OK is enabled exactly when a box is checked.
  void updateAcceptable();
};

// Shows the import dialog for the stub font's tables (through the prompt)
// and gives the chosen ones in the order BASE, GDEF, GPOS, GSUB, name;
// empty when the user cancels.
std::vector<TDEntry*> chooseImportTables(QVYRffOTFMainNode* font, SfntFont* stub);
// Merges the 'name' table on the clipboard into the font's. The one mode
// that merges: the font's records of the imported name IDs are replaced on
// every platform.
constexpr int kReplaceImportedNameIds = 1;
QString mergeImportedNameTable(const QVYRffXNode& mainNode, QVYRClipboard* clip, int mode);

class OTFFeatureImportDialog : public QDialog, public Ui::OTFFeatureImportDialog {
  Q_OBJECT

 public:
  explicit OTFFeatureImportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  // OK is enabled exactly when a layout table box is checked.
  void updateAcceptable();
};
