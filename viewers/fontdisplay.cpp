#include "viewers/fontdisplay.h"

OTFDisplay::OTFDisplay(QWidget* parent, Qt::WindowFlags flags) : QVYRffDisplay(parent, flags) {}

void OTFDisplay::setOTF(QVYRffOTF*, uint) {}

OTFFontDisplay::OTFFontDisplay(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {}

void OTFFontDisplay::setOTF(QVYRffOTF*, uint) {}

void OTFFontDisplay::setFocus() { QWidget::setFocus(); }

void OTFFontDisplay::print() {}
