// The BASE and GDEF blocks of a feature file: baseline tags and script
// coordinates per axis; glyph classes, attachment points and ligature
// carets.
#pragma once

#include "fontlib/base.h"
#include "fontlib/gdef.h"
#include "featurefile/feaframe.h"

void dumpGDEF2fea(const GdefTableRaw* gdef, FeaExport& ctx);
void dumpBASE2fea(const BaseTableRaw* base, FeaExport& ctx);
// One axis ("HorizAxis" or "VertAxis").
void dumpBaseAxis2fea(const char* axisName, const BaseAxisTable* axis, FeaExport& ctx);
// The coordinates of one base script, one per baseline tag of the axis
// (tagCount), appended to a script line.
void dumpBaseValues2fea(const BaseScriptTable* script, int tagCount, const char* scriptTag, std::string& line,
                        std::string& comments, FeaExport& ctx);
// One coordinate: its value; what the syntax cannot hold goes into comments.
void dumpBaseCoordFormatx(const BaseCoordTable* coord, const char* where, std::string& line, std::string& comments,
                          FeaExport& ctx);
