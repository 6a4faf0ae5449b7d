// Feature files: the export writes the chosen layout tables of a font as a
// feature file; the import compiles a feature file against the font's glyph
// names and adds, replaces or merges the tables the user chooses.
#include "viewers/features.h"

#include <cstring>
#include <new>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include "document/basenode.h"
#include "document/gdefnode.h"
#include "document/layoutnodes.h"
#include "document/mainnode.h"
#include "document/namenode.h"
#include "document/postnode.h"
#include "featurefile/feacompiler.h"
#include "fontlib/sfnt.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "featurefile/featureexport.h"
#include "featurefile/layoutsummary.h"
#include "fontlib/layout.h"
#include "fontlib/basics.h"
#include "fontlib/glyphnames.h"
#include "fontlib/name.h"
#include "fontlib/post.h"
#include "nodes/application.h"
#include "nodes/prompt.h"

namespace {

// Moves layout tables between a font and a feature file, in both directions. The export lets the
// user pick tables, collects pointers to their parsed forms, writes the text in memory and then
// saves it in one go. The import writes the font's glyph names to a temporary folder, runs the
// compiler there, reads the resulting small font and pastes the chosen tables into the real one,
// asking first when something would be lost. Both report by a returned string, which is empty on
// success and also when the user cancels. A file-level pointer collects compiler messages during a
// run, so runs must not overlap.
QVYRffOTFMainNode* mainNodeOf(const QVYRffXNode& mainNode) {
  QVYRffXNode ref(mainNode);
  return qobject_cast<QVYRffOTFMainNode*>(ref.node());
}

// The layout table of a GSUB or GPOS node, parsed first when it has not
// been; null with the error text when it does not parse.
LayoutTable* layoutTableOf(QVYRffLayoutTableNode* node, const char* tag, QString* error) {
  if (!node) return nullptr;
  // A node parses its table on demand. The returned table stays with the node, so callers must not
  // free it.
  if (!node->table()) node->loadIntern();
  if (node->table()) return node->table();
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // Reached only when the node has no parsed table. The raw bytes are parsed once more just to
  // learn the status for the message; a table that comes out of this is freed at once and not
  // returned.
  SfntStatus status = node->externTableData(&data, &size);
  if (status == 0) {
    LayoutTable* table = nullptr;
    const bool gsub = std::string(tag) == "GSUB";
    status = gsub ? SfntExtIntGsub(data, &table, size) : SfntExtIntGpos(data, &table, size);
    if (table) gsub ? SfntFreeGsub(&table) : SfntFreeGpos(&table);
  }
  // The export passes one string for GPOS and GSUB in turn, so only the first failure is kept.
  if (error && error->isEmpty())
    *error = QCoreApplication::translate("QVYRffFeatures", "table '%1' could not be read (status %2)").arg(QLatin1String(tag)).arg(status);
  return nullptr;
}

}  // namespace

// Returns one name per glyph, in glyph order, so that a name's place in the list is its glyph id.
FeaGlyphNames featureNamesOfFont(QVYRffOTFMainNode* font) {
  std::vector<std::string> fontNames;
  const int count = font ? font->numGlyphs() : 0;
  fontNames.reserve(size_t(count > 0 ? count : 0));
  // The font shows three standard 'post' names in a form of its own
  // ("uni0000" for ".null"); the file names them as the font stores them.
  if (count > 0) font->glyphName(0);  // loads the names
  // Null when the font has no such node; the names are then used as the font shows them.
  auto* post = font ? qobject_cast<QVYRffPostNameList*>(font->findNode("post/List")) : nullptr;
  const SfntPostNames* stored = post ? post->names() : nullptr;
  for (int gid = 0; gid < count; ++gid) {
    const char* name = font->glyphName(uint32_t(gid));
    // The 'post' index is consulted only for glyphs it covers. An index from
    // SFNT_STANDARD_GLYPH_NAMES on belongs to a name of the font's own and is left alone; below
    // that, the name is swapped only if it is still the displayed standard one.
    if (name && stored && stored->glyphNameIndex && gid < stored->numberOfGlyphs) {
      const int index = stored->glyphNameIndex[gid];
      if (index < SFNT_STANDARD_GLYPH_NAMES && std::strcmp(name, SfntStandardGlyphName(index)) == 0)
        name = SfntMacGlyphName(index);
    }
    // A glyph without a name gets an empty entry rather than none, since leaving it out would
    // shift the ids of all later glyphs.
    fontNames.push_back(name ? name : "");
  }
  return featureGlyphNames(fontNames);
}

// Writes the list that the compiler reads during an import, one line per glyph: glyph 3 named
// "space" gives "3; space".
bool writeFeatureNames(QVYRffOTFMainNode* font, const QString& path) {
  const FeaGlyphNames names = featureNamesOfFont(font);
  QByteArray text;
  for (int gid = 0; gid < names.count(); ++gid)
    text += QByteArray::number(gid) + "; " + QByteArray::fromStdString(names.name(gid)) + '\n';
  QSaveFile file(path);
  // QSaveFile puts the file in place only on commit; if opening or writing fails, the chain stops
  // before it and no partial list appears under the path.
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

OTFFeatureExportDialog::OTFFeatureExportDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setupUi(this);
  for (QCheckBox* box : {m_checkbox_BASE, m_checkbox_GDEF, m_checkbox_GPOS, m_checkbox_GSUB})
    connect(box, &QCheckBox::toggled, this, &OTFFeatureExportDialog::updateAcceptable);
  // The toggled signal does not fire for the state the form starts with, so the OK button is set
  // once by hand.
  updateAcceptable();
}

void OTFFeatureExportDialog::updateAcceptable() {
  const bool any = m_checkbox_BASE->isChecked() || m_checkbox_GDEF->isChecked() || m_checkbox_GPOS->isChecked() ||
                   m_checkbox_GSUB->isChecked();
  // With no table ticked there is nothing to export, so OK is disabled.
  if (QPushButton* ok = m_button_box->button(QDialogButtonBox::Ok)) ok->setEnabled(any);
}

// Fills the four pointers with tables that remain the property of their nodes. They are null from
// the start, so after a cancel or for an unticked box the caller finds null. False means there is
// nothing to export; error tells whether a table that could not be read is the cause.
bool chooseExportTables(const QVYRffXNode& mainNode, unsigned, BaseTableRaw** base, GdefTableRaw** gdef,
                        LayoutTable** gpos, LayoutTable** gsub, QString* error) {
  *base = nullptr;
  *gdef = nullptr;
  *gpos = nullptr;
  *gsub = nullptr;
  OTFFeatureExportDialog dialog;
  // refs and boxes run in the same order, BASE, GDEF, GPOS, GSUB, and are matched by index only.
  QVYRffXNode refs[4] = {mainNode.child("BASE"), mainNode.child("GDEF"), mainNode.child("GPOS"),
                         mainNode.child("GSUB")};
  QCheckBox* boxes[4] = {dialog.m_checkbox_BASE, dialog.m_checkbox_GDEF, dialog.m_checkbox_GPOS,
                         dialog.m_checkbox_GSUB};
  for (int i = 0; i < 4; ++i) {
    const bool present = refs[i].isValid();
    // Tables the font has are ticked beforehand; the others are shown but cannot be ticked.
    boxes[i]->setChecked(present);
    boxes[i]->setEnabled(present);
  }
  dialog.updateAcceptable();
  if (QVYRPrompt::instance().execDialog(&dialog) != QDialog::Accepted) {
    QVYRApplication::message(QCoreApplication::translate("QVYRffFeatures", "[NOTE] Export feature file canceled by user."));
    return false;
  }
  if (boxes[0]->isChecked())
    if (auto* node = qobject_cast<QVYRffBASENode*>(refs[0].node())) *base = node->exportTable();
  if (boxes[1]->isChecked())
    if (auto* node = qobject_cast<QVYRffGDEFNode*>(refs[1].node())) *gdef = node->exportTable();
  if (boxes[2]->isChecked()) *gpos = layoutTableOf(qobject_cast<QVYRffLayoutTableNode*>(refs[2].node()), "GPOS", error);
  if (boxes[3]->isChecked()) *gsub = layoutTableOf(qobject_cast<QVYRffLayoutTableNode*>(refs[3].node()), "GSUB", error);
  return *base || *gdef || *gpos || *gsub;
}

// A returned text does not always mean that no file was written: when some lookups had to be left
// out, the file is saved and the text reports the omissions.
QString exportFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path) {
  // A node outside any font has no tables to offer: said before any dialog.
  QVYRffOTFMainNode* font = mainNodeOf(mainNode);
  if (!font) return QCoreApplication::translate("QVYRffFeatures", "missing OTF main node");
  FeaExportTables tables;
  BaseTableRaw* base = nullptr;
  GdefTableRaw* gdef = nullptr;
  LayoutTable *gpos = nullptr, *gsub = nullptr;
  QString error;
  // After a cancel error is empty, so the caller sees the same result as after a successful
  // export.
  if (!chooseExportTables(mainNode, fontIndex, &base, &gdef, &gpos, &gsub, &error)) return error;
  // One chosen table that cannot be read stops the export, even if others were read.
  if (!error.isEmpty()) return error;
  tables.base = base;
  tables.gdef = gdef;
  tables.gpos = gpos;
  tables.gsub = gsub;
  // The feature file cannot state FeatureVariations: the export lists them.
  for (const char* tag : {"GPOS", "GSUB"}) {
    // Counted from the raw table bytes, for both tables and whether or not they were chosen. The
    // third letter of the tag tells them apart: 'O' in GPOS, 'U' in GSUB.
    auto* node = qobject_cast<QVYRffLayoutTableNode*>(QVYRffXNode(mainNode).child(tag).node());
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!node || node->externTableData(&data, &size) != SFNT_OK || !data) continue;
    (tag[2] == 'O' ? tables.gposFeatureVariations : tables.gsubFeatureVariations) = feaFeatureVariationCount(data, size);
  }
  // Lookup flags name the font's mark classes even when GDEF is not exported.
  if (auto* gdefNode = qobject_cast<QVYRffGDEFNode*>(QVYRffXNode(mainNode).child("GDEF").node()))
    tables.fontGdef = gdef ? gdef : gdefNode->exportTable();
  // The names of stylistic sets and character variants live in 'name'.
  NameTable* nameTable = nullptr;
  TDEntry* nameEntry = nullptr;
  // A missing 'name' table is no error and leaves nameTable null. A parse that fails halfway may
  // still hand back a table, which is freed here.
  if (font->findTable(SfntStringToTag("name"), &nameEntry) == SFNT_OK && nameEntry && nameEntry->data &&
      SfntExtIntName(nameEntry->data, &nameTable, nameEntry->length) != SFNT_OK && nameTable)
    SfntFreeName(&nameTable);
  // Frees the parsed 'name' table on every way out of the function, including the early returns
  // and an exception. It must live until the export is done, as tables.name points to the same
  // table.
  struct NameOwner {
    NameTable*& table;
    ~NameOwner() {
      if (table) SfntFreeName(&table);
    }
  } nameOwner{nameTable};
  tables.name = nameTable;
  try {
    // The same names are used by the import, so an exported file finds its glyphs again in the
    // same font.
    const FeaGlyphNames names = featureNamesOfFont(font);
    FeaOutput out(FeaOutput::Console::Collect);
    exportFeatureFile2fea(tables, names, out);
    // Written beside the target and renamed over it once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QCoreApplication::translate("QVYRffFeatures", "failed to open file \"%1\" for writing").arg(path);
    const std::string& written = out.text();
    if (file.write(written.data(), qint64(written.size())) != qint64(written.size()) || !file.commit())
      return QCoreApplication::translate("QVYRffFeatures", "failed to write file \"%1\": %2").arg(path, file.errorString());
    const std::vector<FeaOmission>& omissions = out.omissions();
    if (!omissions.empty()) {
      // Only the first omission is spelled out, the others are counted. A negative lookup or
      // subtable number means the omission is not tied to one, and that part of the place is left
      // out.
      const FeaOmission& first = omissions.front();
      QString where = QString::fromStdString(first.table);
      if (first.lookup >= 0) where += QCoreApplication::translate("QVYRffFeatures", " lookup %1").arg(first.lookup);
      if (first.subtable >= 0) where += QCoreApplication::translate("QVYRffFeatures", " subtable %1").arg(first.subtable);
      return QCoreApplication::translate("QVYRffFeatures", "%1 lookups or subtables could not be written (the first: %2, %3); see the comments in the file")
          .arg(omissions.size())
          .arg(where, QString::fromStdString(first.reason));
    }
  } catch (const std::bad_alloc&) {
    return QCoreApplication::translate("QVYRffFeatures", "not enough memory for c-string glyph name list");
  }
  return QString();
}

// ---- import ------------------------------------------------------------------------------

namespace {

// The order is shared with the boxes and entries of chooseImportTables, which treats index 4,
// 'name', apart from the rest.
const char* const kImportTags[5] = {"BASE", "GDEF", "GPOS", "GSUB", "name"};

// Packs the four letters with the first in the highest byte: "GDEF" gives 0x47444546. Each char
// goes through uint8_t first, so that a negative one cannot spread its sign bits over the others.
uint32_t tagOf(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
         uint8_t(t[3]);
}

}  // namespace

OTFFeatureImportDialog::OTFFeatureImportDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setupUi(this);
  for (QCheckBox* box : {m_checkbox_BASE, m_checkbox_GDEF, m_checkbox_GPOS, m_checkbox_GSUB})
    connect(box, &QCheckBox::toggled, this, &OTFFeatureImportDialog::updateAcceptable);
  updateAcceptable();
}

void OTFFeatureImportDialog::updateAcceptable() {
  const bool any = m_checkbox_BASE->isChecked() || m_checkbox_GDEF->isChecked() || m_checkbox_GPOS->isChecked() ||
                   m_checkbox_GSUB->isChecked();
  if (QPushButton* ok = m_button_box->button(QDialogButtonBox::Ok)) ok->setEnabled(any);
}

// Returns entries that point into stub, in the order of kImportTags. They are valid only while
// stub exists; the caller frees it after the last use. An empty list means cancelled or nothing
// ticked.
std::vector<TDEntry*> chooseImportTables(QVYRffOTFMainNode* font, SfntFont* stub) {
  std::vector<TDEntry*> chosen;
  OTFFeatureImportDialog dialog;
  QCheckBox* boxes[5] = {dialog.m_checkbox_BASE, dialog.m_checkbox_GDEF, dialog.m_checkbox_GPOS,
                         dialog.m_checkbox_GSUB, dialog.m_checkbox_name};
  TDEntry* entries[5] = {};
  for (int i = 0; i < 5; ++i) {
    const char* tag = kImportTags[i];
    TDEntry* entry = nullptr;
    bool offered = SfntFindTable(stub, tagOf(tag), &entry) == 1;
    // Bytes 2 and 3 of a 'name' table are its record count, high byte first. Bytes 00 00 mean no
    // names, and the table is not offered; the length test keeps the read inside the table.
    if (offered && i == 4) offered = entry->length >= 4 && (entry->data[2] << 8 | entry->data[3]) != 0;
    entries[i] = offered ? entry : nullptr;
    const bool present = font->findNode((font->path() + "/" + tag).constData()) != nullptr;
    // The wording tells the user what will happen to a table the font already has: 'name' is
    // merged, the others are replaced. Otherwise the form's own text stays.
    if (present)
      boxes[i]->setText(i == 4 ? QCoreApplication::translate("QVYRffFeatures", "Merge imported '%1' table into existing one.").arg(QLatin1String(tag))
                               : QCoreApplication::translate("QVYRffFeatures", "Replace '%1' table with imported version.").arg(QLatin1String(tag)));
    // Only tables the compiler produced can be ticked, and they start ticked.
    boxes[i]->setChecked(offered);
    boxes[i]->setEnabled(offered);
  }
  dialog.updateAcceptable();
  if (QVYRPrompt::instance().execDialog(&dialog) != QDialog::Accepted) {
    QVYRApplication::message(QCoreApplication::translate("QVYRffFeatures", "[NOTE] Import feature file canceled by user."));
    return chosen;
  }
  // The second test skips a box without an entry, so the result holds no null pointers.
  for (int i = 0; i < 5; ++i)
    if (boxes[i]->isChecked() && entries[i]) chosen.push_back(entries[i]);
  return chosen;
}

// Merges the table held in the clipboard into the font's own. The returned text has no tag or
// prefix, as the caller puts it into a message of its own.
QString mergeImportedNameTable(const QVYRffXNode& mainNode, QVYRClipboard* clip, int mode) {
  auto* naming = qobject_cast<QVYRffNamingNode*>(QVYRffXNode(mainNode).child("name").node());
  if (!naming) return QCoreApplication::translate("QVYRffFeatures", "missing 'name' table");
  // The merge reports its own failure; it is seen here in the table.
  uint8_t* bytes = nullptr;
  int size = 0;
  clip->lastData(&bytes, &size);
  NameTable* scratch = nullptr;
  // A trial parse, since mergeExtern gives no result to test here. Unreadable bytes are thus
  // turned away before the font's table is touched; the parsed copy is freed either way.
  if (!bytes || size <= 0 || SfntExtIntName(bytes, &scratch, uint32_t(size)) != SFNT_OK) {
    if (scratch) SfntFreeName(&scratch);
    return QCoreApplication::translate("QVYRffFeatures", "the imported 'name' table cannot be read");
  }
  SfntFreeName(&scratch);
  naming->mergeExtern(clip, mode == kReplaceImportedNameIds);
  // The merged table goes into the font's bytes now, as the pasted ones do.
  naming->setChanged(true);
  if (!naming->internToExtern()) return QCoreApplication::translate("QVYRffFeatures", "the merged 'name' table cannot be written");
  return QString();
}

namespace {

// The messages of the compiler run under way, for the import's own message
// when it fails (the callback is a plain function).
QStringList* runMessages = nullptr;

// Builds whole messages from the pieces the compiler sends. A new message is closed with a line
// break. A continued piece joins the last entry only if that one is still open: "a" as a new
// message, then "b" and "c\n" as continued ones, give the entries "a\n" and "bc\n".
void collectAndShow(int continued, const char* text) {
  if (runMessages && text) {
    const QString piece = QString::fromUtf8(text);
    if (continued && !runMessages->isEmpty() && !runMessages->last().endsWith(QLatin1Char('\n')))
      runMessages->last() += piece;
    else
      runMessages->append(continued ? piece : piece + QLatin1Char('\n'));
  }
  // Each piece also goes to the Messages window as it comes, with or without a list to collect
  // into.
  QVYRApplication::messageCallback(continued, text);
}

// The kinds of rules of LayoutRuleKind, by table.
const char* const kGsubRuleKinds[LAYOUT_RULE_KINDS] = {
    QT_TRANSLATE_NOOP("QVYRffFeatures", "single substitutions"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "multiple substitutions"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "alternate substitutions"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "ligature substitutions"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "mark-to-ligature glyphs"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "mark-to-mark glyphs"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "contextual rules"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "reverse chaining substitutions"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "subtables of formats that cannot be read"),
};
// Indexed by the same kind as the GSUB list, so entry 0 is single adjustments here and single
// substitutions there. Both lists need an entry for each kind, in the same order. The texts are
// only marked for translation; ruleKindText translates them.
const char* const kGposRuleKinds[LAYOUT_RULE_KINDS] = {
    QT_TRANSLATE_NOOP("QVYRffFeatures", "single adjustments"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "pair adjustments"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "cursive attachments"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "mark-to-base glyphs"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "mark-to-ligature glyphs"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "mark-to-mark glyphs"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "contextual rules"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "reverse chaining substitutions"),
    QT_TRANSLATE_NOOP("QVYRffFeatures", "subtables of formats that cannot be read"),
};

QString ruleKindText(bool gpos, int kind) {
  // A kind out of range is shown as unreadable, which also keeps the index within both arrays.
  if (kind < 0 || kind >= LAYOUT_RULE_KINDS) kind = LAYOUT_RULES_UNREAD;
  return QCoreApplication::translate("QVYRffFeatures", (gpos ? kGposRuleKinds : kGsubRuleKinds)[kind]);
}

// One line per loss: what the font has and what the imported table has.
QStringList lossLines(const QString& tag, bool gpos, const std::vector<LayoutLoss>& losses) {
  QStringList lines;
  for (const LayoutLoss& loss : losses) {
    QString what;
    switch (loss.what) {
      case LayoutLoss::Lookups: what = QCoreApplication::translate("QVYRffFeatures", "lookups"); break;
      case LayoutLoss::Rules: what = ruleKindText(gpos, loss.kind); break;
      case LayoutLoss::FeatureVariations:
        what = QCoreApplication::translate("QVYRffFeatures", "feature variations (FeatureVariations records)");
        break;
      case LayoutLoss::VariationDevices:
        what = QCoreApplication::translate("QVYRffFeatures", "variation device tables");
        break;
      case LayoutLoss::Features:
      case LayoutLoss::LanguageSystems: {
        QStringList names;
        // Tags are padded with spaces to four letters, so "DEU " is listed as "DEU".
        for (const std::string& name : loss.missing) names << QString::fromLatin1(name.c_str()).trimmed();
        const QString list = names.join(QLatin1String(", "));
        lines << (loss.what == LayoutLoss::Features
                      ? QCoreApplication::translate("QVYRffFeatures", "%1: features missing: %2").arg(tag, list)
                      : QCoreApplication::translate("QVYRffFeatures", "%1: language systems missing: %2").arg(tag, list));
        // Features and language systems are listed by name and have no counts; this goes on to the
        // next loss and skips the line with the two numbers below.
        continue;
      }
    }
    // Twelve lookups in the font against nine in the import read "GSUB: lookups 12, imported 9".
    lines << QCoreApplication::translate("QVYRffFeatures", "%1: %2 %3, imported %4")
                 .arg(tag, what)
                 .arg(loss.font)
                 .arg(loss.file);
  }
  return lines;
}

// What the font's GSUB or GPOS holds that the imported one lacks.
QStringList importLosses(QVYRffOTFMainNode* font, const QVYRffXNode& mainNode, const char* tag, const TDEntry* entry) {
  const bool gpos = tag[2] == 'O';
  auto* node = qobject_cast<QVYRffLayoutTableNode*>(QVYRffXNode(mainNode).child(tag).node());
  // A font without this table cannot lose anything by the import.
  if (!node || !font->findNode((font->path() + "/" + tag).constData())) return {};
  QString error;
  // Belongs to the node and is not freed here, unlike the imported table below.
  const LayoutTable* current = layoutTableOf(node, tag, &error);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  const uint32_t variations = node->externTableData(&data, &size) == SFNT_OK && data ? feaFeatureVariationCount(data, size) : 0;
  // Counts as a loss, so that the user is still asked before a table nobody could compare is
  // replaced.
  if (!current) {
    // A table the library cannot read: nothing to count it by.
    return {QCoreApplication::translate("QVYRffFeatures", "%1: the font's table cannot be read (%2)").arg(QLatin1String(tag), error)};
  }
  const LayoutSummary before = summarizeLayout2fea(current, gpos, variations);
  LayoutTable* imported = nullptr;
  const SfntStatus status = gpos ? SfntExtIntGpos(entry->data, &imported, entry->length)
                                 : SfntExtIntGsub(entry->data, &imported, entry->length);
  if (status != SFNT_OK || !imported) {
    if (imported) gpos ? SfntFreeGpos(&imported) : SfntFreeGsub(&imported);
    return {QCoreApplication::translate("QVYRffFeatures", "%1: the imported table cannot be read (status %2)").arg(QLatin1String(tag)).arg(status)};
  }
  // An extension lookup is only a wrapper around a lookup of another type. It is resolved before
  // the summary, so that its rules are counted under their real kind and not taken for missing.
  SfntResolveExtensionLookups(&imported->LookupList, gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE);
  const LayoutSummary after = summarizeLayout2fea(imported, gpos, feaFeatureVariationCount(entry->data, entry->length));
  // The comparison works on the two summaries, so the imported table can go first.
  gpos ? SfntFreeGpos(&imported) : SfntFreeGsub(&imported);
  return lossLines(QLatin1String(tag), gpos, layoutLosses2fea(before, after));
}

// Before GSUB or GPOS is replaced: where the imported table holds less
// than the font's, the user sees what would be lost and may keep the font
// as it is. True to go on.
bool acceptImportLosses(QVYRffOTFMainNode* font, const QVYRffXNode& mainNode, const std::vector<TDEntry*>& chosen) {
  QStringList lines;
  // Only GPOS and GSUB are compared rule by rule; 'BASE' and 'name' entries add no lines.
  for (TDEntry* entry : chosen)
    for (const char* tag : {"GPOS", "GSUB"})
      if (entry->tag == SfntStringToTag(tag)) lines << importLosses(font, mainNode, tag, entry);
  // The variation store of GDEF, which no feature file states.
  TDEntry* gdef = nullptr;
  // A line is added only when the font's GDEF has a variation store and the imported one has none.
  for (TDEntry* entry : chosen)
    if (entry->tag == SfntStringToTag("GDEF") && font->findTable(entry->tag, &gdef) == SFNT_OK && gdef &&
        gdefHasVariationStore2fea(gdef->data, gdef->length) && !gdefHasVariationStore2fea(entry->data, entry->length))
      lines << QCoreApplication::translate("QVYRffFeatures", "GDEF: the variation store (ItemVariationStore)");
  // Without losses the user is not asked and the import goes on.
  if (lines.isEmpty()) return true;
  const QString text = QCoreApplication::translate("QVYRffFeatures",
                                                   "The imported tables hold less than the font's:\n\n%1\n\n"
                                                   "Replace the font's tables all the same?")
                           .arg(lines.join(QLatin1Char('\n')));
  // Cancel is the default button, so pressing Enter keeps the font as it is.
  const QMessageBox::StandardButton answer = QVYRPrompt::instance().question(
      nullptr, QCoreApplication::translate("QVYRffFeatures", "Import feature file"), text,
      QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
  return answer == QMessageBox::Yes;
}

}  // namespace

FeatureCompilerFailure featureCompilerFailure(const QStringList& messages) {
  static const QRegularExpression typed(QStringLiteral("^\\S+ \\[(ERROR|FATAL)\\] (.*?)(?: \\[(.+) (\\d+)\\])?$"));
  FeatureCompilerFailure failure;
  int errors = 0;
  for (const QString& message : messages) {
    // One collected message can hold several lines, and the pattern is anchored to a single one.
    for (const QString& line : message.split(QLatin1Char('\n'))) {
      const QRegularExpressionMatch m = typed.match(line.trimmed());
      if (!m.hasMatch()) continue;
      // The abort after the errors repeats none of them.
      if (m.captured(1) == QLatin1String("FATAL") && m.captured(2) == QLatin1String("aborting because of errors"))
        continue;
      // The first error supplies reason, file and line; later ones are only counted, as they often
      // follow from the first.
      if (errors++ == 0) {
        failure.reason = m.captured(2);
        // The import's message ends the sentence itself.
        if (failure.reason.endsWith(QLatin1Char('.'))) failure.reason.chop(1);
        failure.file = m.captured(3);
        // Without a place in the message the captured text is empty, which converts to 0; the
        // message text takes 0 as no line known.
        failure.line = m.captured(4).toInt();
      }
    }
  }
  // The first error is shown in full and not counted again: three errors give 2, one or none gives
  // 0.
  failure.moreErrors = errors > 1 ? errors - 1 : 0;
  return failure;
}

QString featureCompilerFailureText(const QString& featureFile, const QStringList& messages, int result) {
  const FeatureCompilerFailure failure = featureCompilerFailure(messages);
  // No line matched the pattern, so the compiler's result code is all there is to report.
  if (failure.reason.isEmpty())
    return QCoreApplication::translate("QVYRffFeatures", "feature file \"%1\" failed with error code %2")
        .arg(featureFile)
        .arg(result);
  // The file named by the error wins over the one the user chose, since a feature file can include
  // others.
  const QString file = failure.file.isEmpty() ? featureFile : failure.file;
  QString text = failure.line > 0
                     ? QCoreApplication::translate("QVYRffFeatures", "feature file \"%1\", line %2: %3")
                           .arg(file)
                           .arg(failure.line)
                           .arg(failure.reason)
                     : QCoreApplication::translate("QVYRffFeatures", "feature file \"%1\": %2").arg(file, failure.reason);
  if (failure.moreErrors > 0)
    text += QCoreApplication::translate("QVYRffFeatures", " (%n more error(s) in the Messages window)", nullptr,
                                        failure.moreErrors);
  return text;
}

// Compiles the feature file and takes its tables into the font. The font is not changed until the
// compiler has succeeded, its output has been read and the user has agreed to the tables and to
// any losses.
QString hatchFeatures(const QVYRffXNode& mainNode, unsigned, const QString& path) {
  QVYRffOTFMainNode* font = mainNodeOf(mainNode);
  if (!font) return QCoreApplication::translate("QVYRffFeatures", "missing OTF main node");
  if (font->isReadOnly()) return QCoreApplication::translate("QVYRffFeatures", "the font is read-only");
  // The name list and the stub live in a folder of this import only.
  QTemporaryDir work(QDir::tempPath() + "/quill-import-XXXXXX");
  if (!work.isValid()) return QCoreApplication::translate("QVYRffFeatures", "failed to create intermediate name to glyph index lookup file %1").arg(work.path());
  const QString names = work.filePath("name2gid.txt");
  if (!writeFeatureNames(font, names))
    return QCoreApplication::translate("QVYRffFeatures", "failed to create intermediate name to glyph index lookup file %1").arg(names);
  const QByteArray directory = QFile::encodeName(work.path() + "/");
  int result;
  QStringList messages;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Set for this run only. The list is a local variable, so the pointer is reset right after the
    // run; otherwise a later callback would write to a list that is gone.
    runMessages = &messages;
    result = runFeatureCompiler(nullptr, directory.constData(), QFile::encodeName(path).constData(), nullptr,
                                QFile::encodeName(names).constData(), collectAndShow);
    runMessages = nullptr;
    QApplication::restoreOverrideCursor();
  }
  if (result != 0) return featureCompilerFailureText(path, messages, result);
  const QVYRffSelection selection(font->path().constData());
  SfntFont* stub = nullptr;
  const SfntStatus status = SfntRead(&stub, QFile::encodeName(work.filePath("features.otf")).constData());
  // The compiled font holds just the tables made from the feature file. A missing 'head', 'hhea'
  // or 'maxp' is therefore expected; other failures end the import.
  if (!stub || (status != SFNT_OK && status != SFNT_ERR_NO_HEAD && status != SFNT_ERR_NO_HHEA && status != SFNT_ERR_NO_MAXP)) {
    if (stub) SfntFree(&stub);
    return QCoreApplication::translate("QVYRffFeatures", "the compiled tables cannot be read (status %1)").arg(status);
  }
  std::vector<TDEntry*> chosen = chooseImportTables(font, stub);
  if (!chosen.empty() && !acceptImportLosses(font, mainNode, chosen)) {
    QVYRApplication::message(QCoreApplication::translate("QVYRffFeatures", "[NOTE] Import feature file canceled by user."));
    // Emptying the list rather than returning lets the code below run through without work and
    // still free stub.
    chosen.clear();
  }
  QStringList failed;
  for (TDEntry* entry : chosen) {
    // Unpacks the tag from the highest byte down: 0x47535542 becomes "GSUB". The fifth char ends
    // the string.
    char tagText[5] = {char(entry->tag >> 24), char(entry->tag >> 16), char(entry->tag >> 8), char(entry->tag), 0};
    const QString tag = QString::fromLatin1(tagText);
    // Asked before the paste, because afterwards the node exists in either case.
    const bool present = font->findNode((font->path() + "/" + tagText).constData()) != nullptr;
    QVYRClipboard clip;
    const QByteArray entryName = font->path() + "/" + tagText;
    // Given no data, the call sets up an entry of this length under the table's path; lastData
    // then returns its block, which is filled below once pointer and size have been checked.
    clip.setEntry(nullptr, int(entry->length), entryName.constData());
    uint8_t* block = nullptr;
    int size = 0;
    clip.lastData(&block, &size);
    if (!block || size != int(entry->length) || !entry->data) {
      QVYRApplication::message(
          QCoreApplication::translate("QVYRffFeatures", "[ERROR] Failed to add, replace, or merge imported version of '%1' table.").arg(tag));
      failed << tag;
      // A table that fails does not stop the others; its tag is collected for the message at the
      // end.
      continue;
    }
    if (!present)
      QVYRApplication::message(QCoreApplication::translate("QVYRffFeatures", "[NOTE] Adding imported version of '%1' table.").arg(tag));
    else if (tag == QLatin1String("name"))
      QVYRApplication::message(QCoreApplication::translate("QVYRffFeatures", "[NOTE] Merging imported and original versions of 'name' table."));
    else
      QVYRApplication::message(QCoreApplication::translate("QVYRffFeatures", "[NOTE] Replacing '%1' table with imported version.").arg(tag));
    std::memcpy(block, entry->data, entry->length);
    if (tag == QLatin1String("name") && present) {
      const QString merged = mergeImportedNameTable(mainNode, &clip, kReplaceImportedNameIds);
      if (!merged.isEmpty()) {
        QVYRApplication::message(QCoreApplication::translate("QVYRffFeatures", "[ERROR] Merge 'name' table, %1.").arg(merged));
        failed << tag;
      }
      // The merge has already written the 'name' table. Going on to the paste would replace the
      // merged table with the imported one.
      continue;
    }
    font->pasteSelection(&clip, selection, QVYRffNode::FixupNothing, false);
    // The paste reports its own failures; the table is checked here.
    TDEntry* now = nullptr;
    // The lengths are compared before the bytes, so memcmp stays within both tables.
    if (font->findTable(entry->tag, &now) != SFNT_OK || !now || now->length != entry->length ||
        std::memcmp(now->data, entry->data, entry->length) != 0) {
      QVYRApplication::message(
          QCoreApplication::translate("QVYRffFeatures", "[ERROR] Failed to add, replace, or merge imported version of '%1' table.").arg(tag));
      failed << tag;
    }
  }
  // The tables are pasted with FixupNothing and the counts put right once, after the last one.
  // This also runs when some of them failed.
  if (!chosen.empty()) font->fixupSelection(selection, QVYRffNode::FixupCounts, true);
  // The entries in chosen point into stub, so it is freed only after the loop; failed holds its
  // own copies of the tags.
  SfntFree(&stub);
  if (!failed.isEmpty()) return QCoreApplication::translate("QVYRffFeatures", "tables not imported: %1").arg(failed.join(QLatin1String(", ")));
  return QString();
}
