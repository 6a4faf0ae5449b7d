// Feature-file export and import of a font's layout tables. Both take a
// reference to the font's main node and return an empty text on success,
// else the error text for the caller's message.
#pragma once

#include <QString>

#include "nodes/xnode.h"

QString exportFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path);
QString hatchFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path);
