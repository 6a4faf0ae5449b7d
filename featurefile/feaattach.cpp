// GPOS attachment lookups in the feature file: cursive attachment, mark
// classes with "pos base", "pos mark" and "pos ligature" statements.
#include <algorithm>

#include "featurefile/feagpos.h"

namespace {

// The anchor form of a statement: "<anchor x y>", with the contour point
// of a format 2 anchor; the device tables of a format 3 anchor go into a
// comment (the compilers refuse devices in anchors) and an omission.
std::string anchorText(const AnchorTable& anchor, const std::string& what, std::string& comments, FeaExport& ctx) {
  // The statement text is returned, while remarks are appended to comments, so that the caller can
  // write them after the finished statement and not in the middle of it.
  std::string text = "<anchor " + std::to_string(anchor.XCoordinate) + " " + std::to_string(anchor.YCoordinate);
  if (anchor.AnchorFormat == 2) text += " contourpoint " + std::to_string(anchor.AnchorPoint);
  // A format 3 anchor whose device tables hold no deltas loses nothing, so it is written as a
  // plain anchor with no remark.
  if (anchor.AnchorFormat == 3 &&
      (deviceTableHasDeltas2fea(anchor.XDeviceTable) || deviceTableHasDeltas2fea(anchor.YDeviceTable))) {
    comments += "    # " + what + " anchor devices x" + deviceTableText2fea(anchor.XDeviceTable) + " y" +
                deviceTableText2fea(anchor.YDeviceTable) + "\n";
    ctx.out.omit("the device tables of the anchor of " + what + " are not written");
  }
  return text + ">";
}

// Lookup and subtable are part of the name because each subtable numbers its classes from zero.
// Class 0 of lookup 2, subtable 1 becomes @MARKS_CLASS_0_LUT2_SUB1.
std::string markClassName(int cls, int lookupIndex, int subtableIndex) {
  return "@MARKS_CLASS_" + std::to_string(cls) + "_LUT" + std::to_string(lookupIndex) + "_SUB" +
         std::to_string(subtableIndex);
}

// The mark classes of a subtable: one markClass statement per mark, by
// class and then in mark coverage order. Returns per class whether it has
// a mark (a statement may name only classes that hold marks).
std::vector<bool> markClasses(const CoverageTable* coverage, const MarkArray& marks, int classCount, int lookupIndex,
                              int subtableIndex, FeaExport& ctx, GposCovered* covered) {
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(coverage, &ctx.out);
  if (glyphs.size() != marks.MarkCount) {
    ctx.out.comment("MarkCoverage holds " + std::to_string(glyphs.size()) + " glyphs, MarkCount is " +
                    std::to_string(marks.MarkCount));
    ctx.out.omit("attachment: MarkCoverage and MarkCount differ");
  }
  // Coverage glyphs and mark records are paired by index, so only the length they share is used,
  // and none when the record array is null.
  const size_t n = std::min(glyphs.size(), size_t(marks.MarkRecord ? marks.MarkCount : 0));
  std::vector<std::vector<size_t>> byClass(size_t(std::max(classCount, 0)));
  for (size_t k = 0; k < n; ++k) {
    const MarkRecord& r = marks.MarkRecord[k];
    if (r.Class >= classCount) {
      ctx.out.omit("mark " + std::to_string(k) + " has the class " + std::to_string(r.Class) + " beyond ClassCount");
      continue;
    }
    if (!r.MarkAnchorOffset) {
      ctx.out.omit("mark " + std::to_string(k) + " has no anchor");
      continue;
    }
    // Comes before the glyph number is used as an index into covered->marks and to get a name.
    if (!ctx.names.valid(glyphs[k])) {
      ctx.out.omit("GID " + std::to_string(glyphs[k]) + " is not a glyph of the font");
      continue;
    }
    // The compilers give a mark one class in a lookup and merge its
    // subtables: a mark that an earlier subtable classes already stays out.
    if (covered && covered->marks[glyphs[k]]) {
      ctx.out.write("    # \\%s is in a mark class of an earlier subtable\n", ctx.names.name(glyphs[k]).c_str());
      ctx.out.omit("mark \\" + ctx.names.name(glyphs[k]) + " of an earlier subtable is left out");
      continue;
    }
    // Keeps the coverage index, not the glyph, because it leads to both the glyph and its anchor
    // record.
    byClass[r.Class].push_back(k);
  }
  std::vector<bool> used(byClass.size(), false);
  for (size_t c = 0; c < byClass.size(); ++c)
    for (size_t k : byClass[c]) {
      std::string comments;
      const std::string name = "\\" + ctx.names.name(glyphs[k]);
      ctx.out.write("    markClass [%s ] %s %s;\n", name.c_str(),
                    anchorText(marks.MarkRecord[k].MarkAnchor, name, comments, ctx).c_str(),
                    markClassName(int(c), lookupIndex, subtableIndex).c_str());
      // The device remarks follow the complete markClass statement on lines of their own.
      ctx.out.put(comments);
      used[c] = true;
    }
  // The marks are flagged only after the whole subtable has been gathered, so the test above sees
  // those of earlier subtables and not of this one.
  if (covered)
    for (const auto& list : byClass)
      for (size_t k : list) covered->marks[glyphs[k]] = true;
  // Classes left false here have no markClass statement, and the callers leave their anchors out,
  // since a statement must not name an undefined class.
  return used;
}

}  // namespace

// Writes a descriptive listing with format and offset details, unlike anchorText, which gives the
// anchor form of a statement. The indent applies to format 2 only.
void dumpAnchorTable2fea(const AnchorTable* anchor, FeaOutput& out, int indent) {
  out.write("<anchor %d %d> ", anchor->XCoordinate, anchor->YCoordinate);
  if (anchor->AnchorFormat == 2)
    out.write("%*s AnchorTableFmt2: Index to glyph contour point %d \n", indent, "", anchor->AnchorPoint);
  if (anchor->AnchorFormat == 3) {
    out.write(" AnchorTableFmt3: Offset to XDeviceTable %d \n", anchor->XDeviceTableOffset);
    dumpDeviceTable2fea(anchor->XDeviceTable, out);
    out.write(" AnchorTableFmt3: Offset to YDeviceTable %d \n", anchor->YDeviceTableOffset);
    dumpDeviceTable2fea(anchor->YDeviceTable, out);
  }
}

void dumpSubTableCursivePos2fea(const SubTableStruct* slot, FeaExport& ctx, GposCovered* covered) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.comment("CursivePosFormat1 Subtable: unknown format");
    ctx.out.omit("cursive attachment format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* s = static_cast<const CursivePosFormat1Subtable*>(slot->Subtable);
  const std::vector<uint16_t> glyphs = coverageGlyphList2fea(&s->Coverage, &ctx.out);
  if (glyphs.size() != s->EntryExitCount) {
    char text[128];
    std::snprintf(text, sizeof text, "Error: NumVals (%d) == pCPF1ST->EntryExitCount (%d) expected.",
                  int(glyphs.size()), int(s->EntryExitCount));
    ctx.out.comment(text);
    ctx.out.omit("cursive attachment: coverage and EntryExitCount differ");
  }
  // On a count mismatch, reported above, the pairs that both sides have are still written.
  const size_t n = std::min(glyphs.size(), size_t(s->EntryExitRecord ? s->EntryExitCount : 0));
  for (size_t i = 0; i < n; ++i) {
    const EntryExitRecord& r = s->EntryExitRecord[i];
    std::string name;
    if (!appendGlyph(name, ctx.out, ctx.names, glyphs[i])) continue;
    // Within a lookup the first subtable that covers a glyph decides, so a later one adds only a
    // comment for it. Without covered no such filter applies and each glyph is written.
    if (covered) {
      if (covered->single[glyphs[i]]) {
        ctx.out.write("    # %s is matched by an earlier subtable\n", name.c_str());
        continue;
      }
      covered->single[glyphs[i]] = true;
    }
    std::string comments;
    // A zero offset means that the glyph has no anchor on that side. It is written as <anchor
    // NULL>, because the cursive statement needs both an entry and an exit.
    const std::string entry = r.EntryAnchorOffset ? anchorText(r.EntryAnchor, name + " entry", comments, ctx) : "<anchor NULL>";
    const std::string exit = r.ExitAnchorOffset ? anchorText(r.ExitAnchor, name + " exit", comments, ctx) : "<anchor NULL>";
    ctx.out.rule("    pos cursive " + name + " " + entry + " " + exit + " ;\n");
    ctx.out.put(comments);
  }
}

// Serves mark-to-base and mark-to-mark, reading both through the same structure; lookupType only
// chooses the keyword of the statement. With covered the statements are gathered and come out in
// flushBaseStatements2fea, otherwise they are written at once.
void dumpSubTableMarkToBase2fea(int lookupIndex, int subtableIndex, int lookupType, const SubTableStruct* slot,
                                FeaExport& ctx, GposCovered* covered) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.comment("Error: GPOS pSubTableStruct->SubstFormat == 1 expected !");
    ctx.out.omit("mark attachment format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* s = static_cast<const MarkBasePosFormat1Subtable*>(slot->Subtable);
  ctx.out.write("        # Offset to MarkCoverage table %d\n", s->MarkCoverageOffset);
  ctx.out.write("        # Offset to BaseCoverage table %d\n", s->BaseCoverageOffset);
  ctx.out.write("        # ClassCount %d\n", s->ClassCount);
  ctx.out.write("        # ---------------\n        # MarkArray table\n        # ---------------\n");
  // The markClass statements have to come before the pos statements that name the classes.
  const std::vector<bool> used = markClasses(s->MarkCoverage, s->MAT, s->ClassCount, lookupIndex, subtableIndex, ctx, covered);
  ctx.out.write("        # ---------------\n        # BaseArray table\n        # ---------------\n");
  const std::vector<uint16_t> bases = coverageGlyphList2fea(s->BaseCoverage, &ctx.out);
  if (bases.size() != s->BAT.BaseCount) {
    ctx.out.comment("BaseCoverage holds " + std::to_string(bases.size()) + " glyphs, BaseCount is " +
                    std::to_string(s->BAT.BaseCount));
    ctx.out.omit("attachment: BaseCoverage and BaseCount differ");
  }
  // Mark-to-mark is written "pos mark", so that it compiles back to type 6.
  const char* kind = lookupType == GPOS_MARK_TO_MARK_TYPE ? "mark" : "base";
  // Bounded by the shorter of coverage and base array, as for the marks, so neither is read past
  // its end.
  const size_t n = std::min(bases.size(), size_t(s->BAT.BaseRecord ? s->BAT.BaseCount : 0));
  for (size_t k = 0; k < n; ++k) {
    std::string name;
    if (!appendGlyph(name, ctx.out, ctx.names, bases[k]) || !s->BAT.BaseRecord[k]) continue;
    std::string text = "    pos " + std::string(kind) + " " + name + " ", comments;
    int entries = 0;
    for (int c = 0; c < s->ClassCount; ++c) {
      const BaseAnchorRecord& r = s->BAT.BaseRecord[k][c];
      // An absent anchor stays out of the statement: no mark of the class
      // attaches to this glyph.
      if (!r.BaseAnchorOffset || size_t(c) >= used.size() || !used[size_t(c)]) continue;
      ++entries;
      text += "\n        " + anchorText(r.BaseAnchor, name, comments, ctx) +
              " mark " + markClassName(c, lookupIndex, subtableIndex) + " ";
    }
    // A base with no usable anchor gets no statement at all.
    if (!entries) continue;
    if (!covered) {
      ctx.out.rule(text + ";\n");
      ctx.out.put(comments);
      continue;
    }
    // Gathered for the end of the lookup: a base in several subtables gets
    // one statement with the mark classes of each (the marks of the classes
    // are disjoint, so each pair attaches as in the subtable that held it).
    const std::string anchors = text.substr(text.find(name) + name.size());
    // baseIndex maps a glyph to its place in baseStatements, and the current size is the place a
    // new statement will take. If glyph 40 is the first base, it gets index 0; when a later
    // subtable holds it again, emplace adds nothing and the anchors are appended to statement 0.
    // The statements thus keep the order in which their glyphs first appeared.
    auto [at, added] = covered->baseIndex.emplace(bases[k], covered->baseStatements.size());
    if (added)
      covered->baseStatements.emplace_back(bases[k], name + anchors);
    else
      covered->baseStatements[at->second].second += anchors.substr(1);  // the space after the name
    covered->baseComments += comments;
  }
}

// To be called once the subtables of a lookup have been dumped, with the same lookupType. The
// stored texts begin at the glyph name and have no semicolon, so the keyword and the end are added
// here.
void flushBaseStatements2fea(int lookupType, FeaExport& ctx, GposCovered& covered) {
  const char* kind = lookupType == GPOS_MARK_TO_MARK_TYPE ? "mark" : "base";
  for (const auto& [gid, text] : covered.baseStatements)
    ctx.out.rule("    pos " + std::string(kind) + " " + text + ";\n");
  ctx.out.put(covered.baseComments);
  // The index holds positions in baseStatements, so the two must be emptied together. The mark and
  // single flags in covered are left alone.
  covered.baseStatements.clear();
  covered.baseIndex.clear();
  covered.baseComments.clear();
}

// Here covered only keeps marks of earlier subtables out of the classes. Ligatures are not merged
// across subtables: each subtable writes its own statement for a ligature.
void dumpSubTableMarkToLigature2fea(int lookupIndex, int subtableIndex, const SubTableStruct* slot, FeaExport& ctx,
                                    GposCovered* covered) {
  ctx.out.write("\n");
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    ctx.out.comment("Error: <fillMarkToLigatureSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !");
    ctx.out.omit("mark-to-ligature format " + std::to_string(slot->SubstFormat) + " is not known");
    return;
  }
  const auto* s = static_cast<const MarkLigPosFormat1Subtable*>(slot->Subtable);
  const std::vector<bool> used = markClasses(s->MarkCoverage, s->MAT, s->ClassCount, lookupIndex, subtableIndex, ctx, covered);
  const std::vector<uint16_t> ligatures = coverageGlyphList2fea(s->LigatureCoverage, &ctx.out);
  if (ligatures.size() != s->LArrT.LigCount) {
    char text[128];
    std::snprintf(text, sizeof text, "ERROR: Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage %d %d",
                  int(s->LArrT.LigCount), int(ligatures.size()));
    ctx.out.comment(text);
    ctx.out.omit("mark-to-ligature: LigatureCoverage and LigCount differ");
  }
  const size_t n = std::min(ligatures.size(), size_t(s->LArrT.LigatureAttach ? s->LArrT.LigCount : 0));
  for (size_t k = 0; k < n; ++k) {
    std::string name;
    if (!appendGlyph(name, ctx.out, ctx.names, ligatures[k])) continue;
    const LigatureAttachTable& attach = s->LArrT.LigatureAttach[k];
    // A ligature without component records has nothing to attach to and is passed over.
    if (!attach.ComponentRecord || attach.ComponentCount == 0) continue;
    // One statement per ligature, its components parted by ligComponent.
    std::string text = "    pos ligature " + name, comments;
    int anchors = 0;
    for (int j = 0; j < attach.ComponentCount; ++j) {
      const ComponentRecord& component = attach.ComponentRecord[j];
      // The separator stands between components, so the first one has none before it.
      if (j) text += "\n        ligComponent";
      int here = 0;
      // A component with null anchor arrays never enters the loop and is handled below like one
      // without anchors.
      for (int c = 0; component.LigatureAnchor && component.LigatureAnchorOffsets && c < s->ClassCount; ++c) {
        if (!component.LigatureAnchorOffsets[c] || size_t(c) >= used.size() || !used[size_t(c)]) continue;
        text += " " + anchorText(component.LigatureAnchor[c], name, comments, ctx) + " mark " +
                markClassName(c, lookupIndex, subtableIndex);
        ++here;
      }
      // Components are matched by position, so an empty one must still be written. If only the
      // second of two has an anchor, the text reads <anchor NULL>, then ligComponent, then that
      // anchor with its mark class; without the placeholder the first component would be left
      // blank.
      if (!here) text += " <anchor NULL>";
      anchors += here;
    }
    // With every component empty the statement would attach nothing, so it is dropped together
    // with its placeholders.
    if (!anchors) continue;
    ctx.out.rule(text + " ;\n");
    ctx.out.put(comments);
  }
}
