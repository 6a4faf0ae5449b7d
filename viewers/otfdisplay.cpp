// The viewers' base adds its type and nothing else.
#include "viewers/otfdisplay.h"

OTFDisplay::OTFDisplay(QWidget* parent, Qt::WindowFlags flags) : QVYRffDisplay(parent, flags) {}

OTFDisplay::~OTFDisplay() = default;
