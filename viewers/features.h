// Feature-file export and import of a font's layout tables.
#pragma once

#include <QString>

#include "nodes/xnode.h"

QString exportFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path);
QString hatchFeatures(const QVYRffXNode& mainNode, unsigned fontIndex, const QString& path);
