// The Statistics page builds its form on itself; nothing more yet.
#include "viewers/checkerpages.h"

OTFCheckerStatistics::OTFCheckerStatistics(QWidget* parent, Qt::WindowFlags flags) : OTFDisplay(parent, flags) {
  setupUi(this);
}
