// The BASE and GDEF blocks of the feature file.
#include "featurefile/feagdefbase.h"

#include <algorithm>

#include "featurefile/feagpos.h"
#include "featurefile/feautils.h"

namespace {

// Indexed by the GDEF glyph class, 1 to 4; class 0 has no name, so slot 0 is null. The class
// definitions and the GlyphClassDef statement both take their names from here, which keeps the two
// in step.
const char* const kGdefClassNames[5] = {nullptr, "SIMPLE", "LIGATURES", "MARKS", "COMPONENT"};

std::string tagString(uint32_t tag) {
  char text[5];
  tagText2fea(tag, text);
  return text;
}

// Coverage glyph i belongs to AttachPoint[i], so the two lists are walked in parallel. Where their
// lengths differ, the difference is an omission and the shorter length counts; a null AttachPoint
// array gives no statements.
void attachList(const GdefTableRaw* gdef, FeaExport& ctx) {
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(gdef->AttachCoverage, &ctx.out);
  if (glyphs.size() != gdef->AttachGlyphCount) ctx.out.omit("AttachList: coverage and GlyphCount differ");
  const size_t n = std::min(glyphs.size(), size_t(gdef->AttachPoint ? gdef->AttachGlyphCount : 0));
  for (size_t i = 0; i < n; ++i) {
    const AttachPointTable& points = gdef->AttachPoint[i];
    if (!points.PointIndex || points.PointCount == 0) continue;
    std::string rule = "    Attach ";
    if (!appendGlyph(rule, ctx.out, ctx.names, glyphs[i])) continue;
    rule += ' ';
    for (int k = 0; k < points.PointCount; ++k) rule += std::to_string(points.PointIndex[k]) + " ";
    ctx.out.rule(rule + ";\n");
  }
  ctx.out.write("\n");
}

// The format of a glyph's first caret picks the statement for the whole glyph, and carets of the
// other kind become omissions. Formats 1, 3, 2 give a LigatureCaretByPos with two coordinates and
// one omission. The statement holds at least one value, because caret 0 matches the format it
// chose.
void caretList(const LigCaretListTable* list, FeaExport& ctx) {
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(list->Coverage, &ctx.out);
  if (glyphs.size() != list->LigGlyphCount) ctx.out.omit("LigCaretList: coverage and LigGlyphCount differ");
  const size_t n = std::min(glyphs.size(), size_t(list->LigGlyph ? list->LigGlyphCount : 0));
  for (size_t j = 0; j < n; ++j) {
    const LigGlyphTable& lig = list->LigGlyph[j];
    if (!lig.CaretValue || lig.CaretCount == 0) continue;
    std::string name;
    if (!appendGlyph(name, ctx.out, ctx.names, glyphs[j])) continue;
    const int format = lig.CaretValue[0].CaretValueFormat;
    std::string rule, comments;
    if (format == 1 || format == 3) {
      // By position, the stored carets from the last to the first; a format
      // 3 caret is written with its coordinate and its device in a comment.
      rule = "    LigatureCaretByPos " + name + " ";
      // Coordinates stored as 200, 400 come out as "400 200 ".
      for (int k = lig.CaretCount - 1; k >= 0; --k) {
        const CaretValueTable& c = lig.CaretValue[k];
        if (c.CaretValueFormat != 1 && c.CaretValueFormat != 3) {
          ctx.out.omit("caret " + std::to_string(k) + " of " + name + " is not a position");
          continue;
        }
        rule += std::to_string(c.Coordinate) + " ";
        // A format 3 caret whose device holds no delta loses nothing as a plain coordinate, so it
        // brings neither a comment nor an omission.
        if (c.CaretValueFormat == 3 && deviceTableHasDeltas2fea(&c.DeviceTable)) {
          comments += "    # " + name + " caret " + std::to_string(c.Coordinate) + deviceTableText2fea(&c.DeviceTable) + "\n";
          ctx.out.omit("the device table of caret " + std::to_string(k) + " of " + name + " is not written");
        }
      }
    } else if (format == 2) {
      rule = "    LigatureCaretByIndex " + name + " ";
      // Contour points keep their stored order, unlike the positions above.
      for (int k = 0; k < lig.CaretCount; ++k) {
        const CaretValueTable& c = lig.CaretValue[k];
        if (c.CaretValueFormat != 2) {
          ctx.out.omit("caret " + std::to_string(k) + " of " + name + " is not a contour point");
          continue;
        }
        rule += std::to_string(c.CaretValuePoint) + " ";
      }
    } else {
      ctx.out.omit("carets of " + name + " have the unknown format " + std::to_string(format));
      continue;
    }
    // The device comments were gathered apart because a comment inside the statement would swallow
    // the rest of its line; they follow once the statement is closed.
    ctx.out.rule(rule + ";\n");
    ctx.out.put(comments);
  }
  ctx.out.write("\n");
}

}  // namespace

// The glyph classes are defined ahead of the table block, since the GlyphClassDef statement inside
// it refers to them by name. A null table writes nothing at all.
void dumpGDEF2fea(const GdefTableRaw* gdef, FeaExport& ctx) {
  if (!gdef) return;
  ctx.out.at("GDEF");
  ctx.out.write("#\n# Export of the GDEF table\n#\n\n");
  // Marks the classes whose definition was really written, so that GlyphClassDef names no
  // undefined class.
  bool occurs[5] = {false, false, false, false, false};
  if (gdef->GlyphClassDefOffset && gdef->GlyphClassDef) {
    ExpandedClassDef expanded;
    if (ExpandClassDefinitionTable(gdef->GlyphClassFormat, gdef->GlyphClassDef, ctx.names.count(), &expanded,
                                   &ctx.out)) {
      for (int cls = 1; cls <= 4; ++cls) {
        std::string text;
        int counter = 1;
        for (size_t i = 0; i < expanded.gids.size(); ++i) {
          if (expanded.classes[i] != cls) continue;
          if (!appendGlyph(text, ctx.out, ctx.names, expanded.gids[i])) continue;
          text += ' ';
          // The counter starts at 1, so the first line breaks after four glyphs (counter 5) and
          // the later ones after five more (counter 10, 15).
          if (++counter % 5 == 0) text += "\n        ";
        }
        // A class without a writable glyph gets no definition, and its place in GlyphClassDef
        // stays blank.
        if (text.empty()) continue;
        occurs[cls] = true;
        ctx.out.write("@%s = [%s];\n", kGdefClassNames[cls], text.c_str());
      }
      ctx.out.write("\n\n");
    } else {
      ctx.out.omit("GlyphClassDef cannot be read");
    }
  }
  ctx.out.write("table GDEF {\n\n");
  if (occurs[1] || occurs[2] || occurs[3] || occurs[4]) {
    std::string statement = "    GlyphClassDef ";
    // The four places are positional, so an absent class still gets its comma. With classes 1 and
    // 3 present the statement reads "GlyphClassDef @SIMPLE, , @MARKS, ;".
    for (int cls = 1; cls <= 4; ++cls) {
      if (occurs[cls]) statement += std::string("@") + kGdefClassNames[cls];
      statement += cls < 4 ? ", " : ";\n\n";
    }
    ctx.out.rule(statement);
  }
  if (gdef->AttachListOffset) attachList(gdef, ctx);
  if (gdef->LigCaretListOffset && gdef->LigCaretList) caretList(gdef->LigCaretList, ctx);
  ctx.out.write("} GDEF;\n\n");
}

void dumpBASE2fea(const BaseTableRaw* base, FeaExport& ctx) {
  if (!base) return;
  ctx.out.at("BASE");
  ctx.out.write("#\n# Export of the BASE table\n#\n\ntable BASE { \n\n");
  if (base->HorizAxisOffset)
    dumpBaseAxis2fea("HorizAxis", &base->HorizAxis, ctx);
  else
    ctx.out.write("#   No Horizontal Axis Table found\n");
  if (base->VertAxisOffset)
    dumpBaseAxis2fea("VertAxis", &base->VertAxis, ctx);
  else
    ctx.out.write("#   No Vertical Axis Table found\n");
  ctx.out.write("} BASE;\n\n");
}

// Writes the tag list first, then the script list, whose records depend on it: each names its
// default baseline by an index into the tags and gives its coordinates in tag order.
void dumpBaseAxis2fea(const char* axisName, const BaseAxisTable* axis, FeaExport& ctx) {
  const int tagCount = axis->BaseTagListOffset && axis->BaselineTags ? axis->BaseTagCount : 0;
  // One unusable tag drops the whole axis, because leaving out just that tag would shift the
  // coordinates of each script against the tag list.
  for (int i = 0; i < tagCount; ++i)
    if (!feaTagHoldsSyntax(tagString(axis->BaselineTags[i]).c_str())) {
      ctx.out.omit(std::string(axisName) + ": baseline tag '" + tagString(axis->BaselineTags[i]) +
                   "' has no feature-file form; the axis is not written");
      return;
    }
  if (tagCount > 0) {
    std::string statement = std::string("    ") + axisName + ".BaseTagList ";
    for (int i = 0; i < tagCount; ++i) statement += tagString(axis->BaselineTags[i]) + " ";
    ctx.out.rule(statement + ";\n");
  }
  if (!axis->BaseScriptListOffset || !axis->BaseScripts) return;
  // Without tags there is no baseline for a script's default index to name, so the scripts are
  // dropped too.
  if (tagCount == 0) {
    if (axis->BaseScriptCount) ctx.out.omit(std::string(axisName) + ": base scripts without a BaseTagList");
    return;
  }
  // Each record: its comment lines, then the script line.
  std::vector<std::pair<std::string, std::string>> records;
  // Skipped scripts never enter the records, so the separators below are placed by what is really
  // written.
  for (int i = 0; i < axis->BaseScriptCount; ++i) {
    const BaseScriptRecord& record = axis->BaseScripts[i];
    const std::string script = tagString(record.BaseScriptTag);
    const BaseScriptTable& bs = record.BaseScript;
    if (!feaTagHoldsSyntax(script.c_str())) {
      ctx.out.omit(std::string(axisName) + ": script tag '" + script + "' has no feature-file form");
      continue;
    }
    if (bs.DefaultMinMaxOffset || bs.BaseLangSysCount)
      ctx.out.omit(std::string(axisName) + " " + script + ": the extents (MinMax) are not exported");
    if (!bs.BaseValuesOffset) {
      ctx.out.omit(std::string(axisName) + " " + script + ": no BaseValues (extents are not exported)");
      continue;
    }
    // This check guards the BaselineTags access below; an index equal to tagCount is already
    // outside.
    if (bs.DefaultIndex >= tagCount) {
      ctx.out.omit(std::string(axisName) + " " + script + ": DefaultBaselineIndex " + std::to_string(bs.DefaultIndex) +
                   " is outside the BaseTagList");
      continue;
    }
    // With tags ideo and romn, DefaultIndex 1 and coordinates -120 and 0, the script latn gives
    // "latn romn -120 0 " after the indent.
    std::string line = "       " + script + " " + tagString(axis->BaselineTags[bs.DefaultIndex]) + " ", comments;
    dumpBaseValues2fea(&bs, tagCount, script.c_str(), line, comments, ctx);
    records.push_back({comments, line});
  }
  if (records.empty()) return;
  std::string statement = std::string("    ") + axisName + ".BaseScriptList\n";
  // A record's comments stand before its script line, so that the comma or semicolon comes
  // straight after the coordinates and not inside a comment.
  for (size_t i = 0; i < records.size(); ++i)
    statement += records[i].first + records[i].second + (i + 1 < records.size() ? ",\n" : ";\n");
  ctx.out.rule(statement);
}

// Appends exactly tagCount numbers whatever the font holds: missing coordinates become 0 and
// surplus ones are dropped, either way with an omission. Three tags with two coordinates end in an
// added "0 ".
void dumpBaseValues2fea(const BaseScriptTable* script, int tagCount, const char* scriptTag, std::string& line,
                        std::string& comments, FeaExport& ctx) {
  const int count = script->BaseCoords ? script->BaseCoordCount : 0;
  if (count != tagCount)
    ctx.out.omit(std::string(scriptTag) + ": " + std::to_string(count) + " coordinates for " +
                 std::to_string(tagCount) + " baseline tags");
  for (int k = 0; k < tagCount; ++k) {
    const std::string where = std::string(scriptTag) + " coordinate " + std::to_string(k);
    if (k < count) {
      dumpBaseCoordFormatx(&script->BaseCoords[k], where.c_str(), line, comments, ctx);
    } else {
      line += "0 ";
    }
  }
}

// Every path appends one number to the line, which keeps the coordinates aligned with the baseline
// tags; reference glyphs and device tables go into comments.
void dumpBaseCoordFormatx(const BaseCoordTable* coord, const char* where, std::string& line, std::string& comments,
                          FeaExport& ctx) {
  const BaseCoordValue* v = coord->Value;
  // A null Value is sent to the default branch, so the cases can read v without a check.
  switch (v ? coord->BaseCoordFormat : 0) {
    case 1:
      line += std::to_string(v->Coordinate) + " ";
      return;
    case 2: {
      line += std::to_string(v->Coordinate) + " ";
      // A glyph ID outside the font has no name to look up and is shown by its number.
      std::string glyph = ctx.names.valid(v->ReferenceGlyph) ? "\\" + ctx.names.name(v->ReferenceGlyph)
                                                             : "GID " + std::to_string(v->ReferenceGlyph);
      comments += std::string("       # ") + where + ": reference glyph " + glyph + ", contour point " +
                  std::to_string(v->BaseCoordPoint) + "\n";
      ctx.out.omit(std::string(where) + ": the reference glyph and point are not written");
      return;
    }
    case 3:
      line += std::to_string(v->Coordinate) + " ";
      if (deviceTableHasDeltas2fea(coord->Device)) {
        comments += std::string("       # ") + where + ":" + deviceTableText2fea(coord->Device) + "\n";
        ctx.out.omit(std::string(where) + ": the device table is not written");
      }
      return;
    default:
      if (coord->BaseCoordFormat != 0)
        ctx.out.out("dumpBaseCoordFormatx: UNKNOWN FORMAT for BaseCoordFormat %d\n", coord->BaseCoordFormat);
      line += "0 ";
      ctx.out.omit(std::string(where) + (coord->BaseCoordFormat ? ": unknown BaseCoord format" : ": no BaseCoord") +
                   ", written as 0");
      return;
  }
}
