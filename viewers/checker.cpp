// The checker window hands its font to its four pages, always in the order
// Header, Name, Version, Statistics.
#include "viewers/checker.h"

#include <QComboBox>

#include "document/otf.h"
#include "nodes/settings.h"
#include "viewers/viewerhelpers.h"

OTFChecker::OTFChecker(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
  readSettings();
  // QComboBox sends activated for a choice by the user, not for an index set from code, so filling
  // the selector in setOTF does not come back through setFontIndex.
  connect(m_ttc_combo, qOverload<int>(&QComboBox::activated), this, &OTFChecker::setFontIndex);
}

// The document goes to the pages here; later font changes pass only the index on, so this has to
// run first.
void OTFChecker::setOTF(QVYRffOTF* document, uint fontIndex) {
  setDisplayWindowTitle(this, tr("Consistency Checker"), document);
  fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, document, fontIndex);
  m_checkhead->setOTF(document, fontIndex);
  m_checkname->setOTF(document, fontIndex);
  m_checkversion->setOTF(document, fontIndex);
  m_checkstatistics->setOTF(document, fontIndex);
}

void OTFChecker::setFontIndex(int fontIndex) {
  m_checkhead->setFontIndex(fontIndex);
  m_checkname->setFontIndex(fontIndex);
  m_checkversion->setFontIndex(fontIndex);
  m_checkstatistics->setFontIndex(fontIndex);
}

// One flag goes to both calls, so the tab and the geometry are handled in the same direction.
void OTFChecker::syncSettings(bool save) {
  QVYRSettings& settings = vyrSettings();
  syncTabWidgetSetting(settings, QStringLiteral("/display/checker/tabindex"), m_checker_tab, save);
  settings.syncGeometry(QStringLiteral("/display/checker/geometry"), this, save);
}
