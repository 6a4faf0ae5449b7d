#include "viewers/features.h"

QString exportFeatures(const QVYRffXNode&, unsigned, const QString&) { return QString(); }
QString hatchFeatures(const QVYRffXNode&, unsigned, const QString&) { return QString(); }
