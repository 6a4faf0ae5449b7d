// The checker's Version page: collects the name ID 5 records into rows that
// only grow, and binds the rows and the 'head' and CFF version editors.
#include "viewers/checkerversion.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "document/namenode.h"
#include "document/otf.h"
#include "fontlib/name.h"
#include "nodes/selection.h"
#include "viewers/selectionhelpers.h"
#include "viewers/viewerhelpers.h"

namespace {
constexpr int kVersionNameId = 5;
}  // namespace

OTFCheckerVersion::OTFCheckerVersion(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  m_nameversion_label->setTextFormat(Qt::PlainText);  // record labels quote font text
  // Row 0 is the form's own label and editor, so rows is never empty, and showRows has a place for
  // its message when there are no records.
  rows.push_back({m_nameversion_label, m_nameversion_edit, -1});
  connect(&node, qOverload<>(&QVYRffXNode::formatChanged), this, &OTFCheckerVersion::watchFormat);
}

void OTFCheckerVersion::setOTF(QVYRffOTF* document, uint fontIndex) {
  pointAtFont(node, document, fontIndex);
  // Each step needs the one before: names is looked up below the new node, collectRecords reads
  // names, and showRows and bindEditors go by the records and the count it found.
  names = node.child("name/List");
  collectRecords();
  showRows();
  bindEditors(true);
}

void OTFCheckerVersion::setFontIndex(int fontIndex) {
  setOTF(qobject_cast<QVYRffOTF*>(names.owner()), uint(fontIndex));
}

// With ID 5 at records 3 and 7, rows 0 and 1 get 3 and 7 and inUse is 2. If record 3 is then
// deleted, the other becomes record 6: row 0 gets 6, row 1 gets -1, and the result is true.
bool OTFCheckerVersion::collectRecords() {
  auto* list = qobject_cast<QVYRffNameRecordList*>(names.node());
  const NameTable* table = list ? list->table() : nullptr;
  bool changed = false;
  int32_t found = 0;
  for (int i = NameTableFindRecord(table, 0, -1, -1, -1, kVersionNameId); i >= 0;
       i = NameTableFindRecord(table, i + 1, -1, -1, -1, kVersionNameId), ++found) {
    if (size_t(found) >= rows.size()) {
      VersionRow row{new QLabel, new QLineEdit, -1};
      row.label->setTextFormat(Qt::PlainText);
      // Adding them to the group's layout also gives the new widgets their parent, which deletes
      // them.
      m_nameversion_group->layout()->addWidget(row.label);
      m_nameversion_group->layout()->addWidget(row.edit);
      rows.push_back(row);
    }
    if (rows[size_t(found)].record != i) {
      rows[size_t(found)].record = i;
      changed = true;
    }
  }
  // The loop sees only rows that have a record; when the last records vanish and the others keep
  // their numbers, the count alone tells.
  if (inUse != found) {
    inUse = found;
    changed = true;
  }
  for (size_t k = size_t(inUse); k < rows.size(); ++k) rows[k].record = -1;
  return changed;
}

void OTFCheckerVersion::showRows() {
  for (size_t k = 0; k < rows.size(); ++k) {
    VersionRow& row = rows[k];
    if (int32_t(k) < inUse) {
      row.label->setText(nameRecordLabel(names, row.record));
      row.label->show();
      row.edit->show();
      continue;
    }
    // Row 0 is never hidden: it carries the message, while the spare rows behind it disappear.
    if (k == 0) {
      if (inUse == 0) {
        row.label->setText(names.isValid() ? tr("no version strings in 'name' table") : tr("'name' table is missing"));
        row.edit->setText(tr("none"));
      }
    } else {
      row.label->hide();
      row.edit->hide();
    }
    row.edit->setEnabled(false);
  }
}

void OTFCheckerVersion::bindEditors(bool bind) {
  // The old bindings go first, since a row may stand for another record by now.
  removeValueEditors(this);
  if (!bind) return;
  if (!node.isValid()) {
    // Without a font the version editors show "none", disabled, rather than
    // the values of the font shown before.
    for (QLineEdit* edit :
         {m_headfontrevision_edit, m_cffversion_edit, m_cffcidfontversion_edit, m_cffcidfontrevision_edit})
      connectValueNode(QVYRffXNode(), edit);
    return;
  }
  connectValuePath("head/Struct/fontRevision", m_headfontrevision_edit);
  connectValuePath("CFF /FontInfo/version", m_cffversion_edit);
  connectValuePath("CFF /FontInfo/CIDFontVersion", m_cffcidfontversion_edit);
  connectValuePath("CFF /FontInfo/CIDFontRevision", m_cffcidfontrevision_edit);
  for (int32_t k = 0; k < inUse; ++k)
    connectValueNode(names.child(rows[size_t(k)].record, "nameString"), rows[size_t(k)].edit);
}

void OTFCheckerVersion::watchFormat() {
  QVYRffSelection* change = node.lastChange();
  if (!change || !change->hasNode()) return;
  if (!isPathRelated(change->nodepath(), names.path().c_str())) return;
  // The labels are refreshed even when no row moved, because they quote text of the records.
  // Rebinding waits for a real move, so a mere text edit leaves the editor being typed in bound as
  // it was.
  const bool changed = collectRecords();
  showRows();
  if (changed) bindEditors(true);
}
