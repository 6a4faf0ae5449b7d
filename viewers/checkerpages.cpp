// The checker pages build their forms on themselves; nothing more yet.
#include "viewers/checkerpages.h"

OTFCheckerHead::OTFCheckerHead(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) { setupUi(this); }

OTFCheckerName::OTFCheckerName(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) { setupUi(this); }

OTFCheckerVersion::OTFCheckerVersion(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
}

OTFCheckerStatistics::OTFCheckerStatistics(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
}
