// The glyph viewer's one-glyph scroll area starts empty: no font, no glyph.
#include "viewers/charscrollarea.h"

QVYRffCharScrollArea::QVYRffCharScrollArea(QWidget* parent) : QVYRffTextScrollArea(parent) {}
