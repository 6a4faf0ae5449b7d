// The glyph viewer's scroll areas start empty: no font, no glyph.
#include "viewers/charscrollarea.h"

QVYRffTextScrollArea::QVYRffTextScrollArea(QWidget* parent) : QScrollArea(parent) {}

QVYRffCharScrollArea::QVYRffCharScrollArea(QWidget* parent) : QVYRffTextScrollArea(parent) {}
