// The font viewer's stand-in form.
#include "viewers/fontdisplay.h"

#include <QFocusEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "document/otf.h"
#include "nodes/application.h"

// The reference's owner is the document's root; it drops it when the file
// is destroyed.
QVYRffOTF* OTFFontDisplay::document() const { return qobject_cast<QVYRffOTF*>(node.owner()); }

OTFFontDisplay::OTFFontDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  titleLabel = new QLabel(this);
  titleLabel->setObjectName(QStringLiteral("m_font_title"));
  titleLabel->setTextFormat(Qt::PlainText);  // font names are data
  gridNote = new QLabel(tr("The glyph grid is not available yet."), this);
  gridNote->setObjectName(QStringLiteral("m_grid_note"));
  gridNote->setTextFormat(Qt::PlainText);
  layout->addWidget(titleLabel);
  layout->addWidget(gridNote);
  layout->addStretch(1);
  setWindowTitle(tr("Font Viewer"));
  showTitle();
  readSettings();
}

void OTFFontDisplay::setOTF(QVYRffOTF* document, uint fontIndex) {
  node = document;
  index = fontIndex;
  showTitle();
}

void OTFFontDisplay::showTitle() {
  QVYRffOTF* doc = document();
  if (!doc) {
    titleLabel->setText(tr("No font"));
    return;
  }
  // One pass, so a name holding "%" stays as it is.
  titleLabel->setText(tr("%1 - %2 - %3 glyphs")
                          .arg(doc->fileName(), doc->fontTitle(fontIndex()),
                               QString::number(doc->numGlyphs(fontIndex()))));
}

void OTFFontDisplay::setFocus() { QWidget::setFocus(); }

void OTFFontDisplay::print() {
  QVYRApplication::message(tr("[NOTE] Printing the font viewer is not available yet."), true);
}

void OTFFontDisplay::focusInEvent(QFocusEvent* event) {
  OTFDisplay::focusInEvent(event);
  emit focusChanged(true);
}

void OTFFontDisplay::focusOutEvent(QFocusEvent* event) {
  OTFDisplay::focusOutEvent(event);
  emit focusChanged(false);
}
