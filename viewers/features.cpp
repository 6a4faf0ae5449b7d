// Feature files: the export writes the chosen layout tables of a font as a
// feature file. The feature import is not part of the program yet: it
// checks its font and then says so.
#include "viewers/features.h"

#include <new>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>

#include "document/basenode.h"
#include "document/gdefnode.h"
#include "document/layoutnodes.h"
#include "document/mainnode.h"
#include "featurefile/featureexport.h"
#include "fontlib/layout.h"
#include "nodes/application.h"
#include "nodes/prompt.h"

namespace {

QVYRffOTFMainNode* mainNodeOf(const QVYRffXNode& mainNode) {
  QVYRffXNode ref(mainNode);
  return qobject_cast<QVYRffOTFMainNode*>(ref.node());
}

QString text(const char* source) { return QCoreApplication::translate("QVYRffFeatures", source); }

// The layout table of a GSUB or GPOS node, parsed first when it has not
// been; null with the error text when it does not parse.
LayoutTable* layoutTableOf(QVYRffLayoutTableNode* node, const char* tag, QString* error) {
  if (!node) return nullptr;
  if (!node->table()) node->loadIntern();
  if (node->table()) return node->table();
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  SfntStatus status = node->externTableData(&data, &size);
  if (status == 0) {
    LayoutTable* table = nullptr;
    const bool gsub = std::string(tag) == "GSUB";
    status = gsub ? SfntExtIntGsub(data, &table, size) : SfntExtIntGpos(data, &table, size);
    if (table) gsub ? SfntFreeGsub(&table) : SfntFreeGpos(&table);
  }
  if (error && error->isEmpty())
    *error = text("table '%1' could not be read (status %2)").arg(QLatin1String(tag)).arg(status);
  return nullptr;
}

}  // namespace

FeaGlyphNames featureNamesOfFont(QVYRffOTFMainNode* font) {
  std::vector<std::string> fontNames;
  const int count = font ? font->numGlyphs() : 0;
  fontNames.reserve(size_t(count > 0 ? count : 0));
  for (int gid = 0; gid < count; ++gid) {
    const char* name = font->glyphName(uint32_t(gid));
    fontNames.push_back(name ? name : "");
  }
  return featureGlyphNames(fontNames);
}

bool writeFeatureNames(QVYRffOTFMainNode* font, const QString& path) {
  const FeaGlyphNames names = featureNamesOfFont(font);
  QByteArray text;
  for (int gid = 0; gid < names.count(); ++gid)
    text += QByteArray::number(gid) + "; " + QByteArray::fromStdString(names.name(gid)) + '\n';
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

OTFFeatureExportDialog::OTFFeatureExportDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setupUi(this);
  for (QCheckBox* box : {m_checkbox_BASE, m_checkbox_GDEF, m_checkbox_GPOS, m_checkbox_GSUB})
    connect(box, &QCheckBox::toggled, this, &OTFFeatureExportDialog::updateAcceptable);
  updateAcceptable();
}

void OTFFeatureExportDialog::updateAcceptable() {
  const bool any = m_checkbox_BASE->isChecked() || m_checkbox_GDEF->isChecked() || m_checkbox_GPOS->isChecked() ||
                   m_checkbox_GSUB->isChecked();
  if (QPushButton* ok = m_button_box->button(QDialogButtonBox::Ok)) ok->setEnabled(any);
}

bool chooseExportTables(const QVYRffXNode& mainNode, unsigned, BaseTableRaw** base, GdefTableRaw** gdef,
                        LayoutTable** gpos, LayoutTable** gsub, QString* error) {
  *base = nullptr;
  *gdef = nullptr;
  *gpos = nullptr;
  *gsub = nullptr;
  OTFFeatureExportDialog dialog;
  QVYRffXNode refs[4] = {mainNode.child("BASE"), mainNode.child("GDEF"), mainNode.child("GPOS"),
                         mainNode.child("GSUB")};
  QCheckBox* boxes[4] = {dialog.m_checkbox_BASE, dialog.m_checkbox_GDEF, dialog.m_checkbox_GPOS,
                         dialog.m_checkbox_GSUB};
  for (int i = 0; i < 4; ++i) {
    const bool present = refs[i].isValid();
    boxes[i]->setChecked(present);
    boxes[i]->setEnabled(present);
  }
  dialog.updateAcceptable();
  if (QVYRPrompt::instance().execDialog(&dialog) != QDialog::Accepted) {
    QVYRApplication::message(text("[NOTE] Export feature file canceled by user."));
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

QString exportFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path) {
  // A node outside any font has no tables to offer: said before any dialog.
  QVYRffOTFMainNode* font = mainNodeOf(mainNode);
  if (!font) return text("missing OTF main node");
  FeaExportTables tables;
  BaseTableRaw* base = nullptr;
  GdefTableRaw* gdef = nullptr;
  LayoutTable *gpos = nullptr, *gsub = nullptr;
  QString error;
  if (!chooseExportTables(mainNode, fontIndex, &base, &gdef, &gpos, &gsub, &error)) return error;
  if (!error.isEmpty()) return error;
  tables.base = base;
  tables.gdef = gdef;
  tables.gpos = gpos;
  tables.gsub = gsub;
  // Lookup flags name the font's mark classes even when GDEF is not exported.
  if (auto* gdefNode = qobject_cast<QVYRffGDEFNode*>(QVYRffXNode(mainNode).child("GDEF").node()))
    tables.fontGdef = gdef ? gdef : gdefNode->exportTable();
  try {
    const FeaGlyphNames names = featureNamesOfFont(font);
    FeaOutput out(FeaOutput::Console::Collect);
    exportFeatureFile2fea(tables, names, out);
    // Written beside the target and renamed over it once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return text("failed to open file \"%1\" for writing").arg(path);
    const std::string& written = out.text();
    if (file.write(written.data(), qint64(written.size())) != qint64(written.size()) || !file.commit())
      return text("failed to write file \"%1\": %2").arg(path, file.errorString());
    const std::vector<FeaOmission>& omissions = out.omissions();
    if (!omissions.empty()) {
      const FeaOmission& first = omissions.front();
      QString where = QString::fromStdString(first.table);
      if (first.lookup >= 0) where += text(" lookup %1").arg(first.lookup);
      if (first.subtable >= 0) where += text(" subtable %1").arg(first.subtable);
      return text("%1 lookups or subtables could not be written (the first: %2, %3); see the comments in the file")
          .arg(omissions.size())
          .arg(where, QString::fromStdString(first.reason));
    }
  } catch (const std::bad_alloc&) {
    return text("not enough memory for c-string glyph name list");
  }
  return QString();
}

QString hatchFeatures(const QVYRffXNode& mainNode, unsigned, const QString&) {
  if (!mainNodeOf(mainNode)) return text("missing OTF main node");
  return text("feature file import is not available yet");
}
