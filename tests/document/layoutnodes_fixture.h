// Shared helpers of the GSUB and GPOS node tests: an opened copy of a font
// that saves with its log, the lines of the fontTools layout dump made from
// the nodes (header, scripts, language systems, features, lookups and the
// chained context format 3 subtables), a walk over every row of a subtree,
// and the comparison of a saved table with the original in fontTools.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/gposnodes.h"
#include "document/gsubnodes.h"
#include "document/layoutlistnodes.h"
#include "document/layoutnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"
#include "nodes/value.h"
#include "tests/document/fontdoc.h"
#include "tests/fontlib/layoutdump.h"
#include "tests/support/testsupport.h"

namespace layoutnodes {

// Runs f with standard output captured; returns what was written.
template <class F>
std::string capturing(F&& f) {
  // GoogleTest allows one stdout capture at a time, so f must not call capturing itself or start a
  // capture of its own.
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// The result is -1 for a null node, for a missing child and for a child that is not a QVYRffValue.
// A stored -1 looks the same, so callers that need to tell them apart must check the child first.
// anchor() uses the -1 to notice that a row has no AnchorFormat.
inline int intAt(QVYRffNode* node, const char* name) {
  auto* v = node ? node->child<QVYRffValue>(name) : nullptr;
  return v ? v->intValue() : -1;
}

// The tag travels through int and back to uint32_t, which keeps all 32 bits. A missing value
// arrives as 0xFFFFFFFF, so it shows up as a difference in the dump instead of stopping the walk.
inline std::string tagAt(QVYRffNode* node, const char* name) {
  return layoutdump::tagText(uint32_t(intAt(node, name)));
}

// The entries of an index list ("Index", "GID" or "Class" column).
inline std::vector<int> indexRows(QVYRffNode* node) {
  // A null node, a node of another class and a list without rows all give an empty vector.
  std::vector<int> out;
  auto* list = qobject_cast<QVYRffLayoutIndexList*>(node);
  if (!list) return out;
  for (int r = 0; r < list->count(); ++r) {
    // The list has one value child per column, and that child shows the selected row, so each row
    // must be selected before it is read. The column name comes from the list itself, which lets
    // one function serve all three kinds.
    list->selectRow(r);
    out.push_back(intAt(list, list->columnName()));
  }
  return out;
}

inline std::string coverages(QVYRffNode* node) {
  std::string s;
  auto* list = qobject_cast<QVYRffLayoutIndexListList*>(node);
  // The "?" tells a missing or wrong node from an empty list, which gives an empty string. Two
  // rows give "cov[...]|cov[...]".
  if (!list) return "?";
  for (int r = 0; r < list->count(); ++r) {
    list->selectRow(r);
    s += (r ? "|" : "") + std::string("cov[") + layoutdump::join(indexRows(list->child("Coverage"))) + "]";
  }
  return s;
}

// Reads the row that is selected now, so the caller must call selectRow() on the list first.
// DefaultLangSys and LangSysList share the same columns, and therefore this text.
inline std::string langsysText(QVYRffList* list) {
  return "req=" + std::to_string(intAt(list, "ReqFeatureIndex")) + " feats=[" +
         layoutdump::join(indexRows(list->child("FeatureIndex"))) + "]";
}

// The lines layout_dump.py writes for the same table, made from the nodes.
// Subtable lines only for chained context format 3, the only subtable node
// this part of the tree shows.
inline std::string nodeDump(QVYRffNode* table) {
  std::string out;
  char buf[64];
  QVYRffNode* header = table->findNode("Header");
  // The version is a child of the header, so the header has to be loaded before intAt() looks for
  // it. Without a header the line reads "version FFFFFFFF".
  if (header) header->ensureLoaded();
  std::snprintf(buf, sizeof buf, "version %08X\n", uint32_t(intAt(header, "Version")));
  out += buf;
  auto* scripts = qobject_cast<QVYRffList*>(table->findNode("ScriptList"));
  // A table without this list leaves the pointer null, and the loop then adds no lines. The
  // feature and lookup loops below handle a missing list the same way.
  for (int i = 0; scripts && i < scripts->count(); ++i) {
    scripts->selectRow(i);
    out += "script " + tagAt(scripts, "ScriptTag") + "\n";
    auto* def = scripts->child<QVYRffList>("DefaultLangSys");
    // The default language system is itself a list, with one row when it is present. Any other row
    // count, or a missing node, is written as "default none".
    if (def && def->count() == 1) {
      def->selectRow(0);
      out += " default " + langsysText(def) + "\n";
    } else {
      out += " default none\n";
    }
    // The nested lists belong to the script selected above, so they are fetched again for each
    // script after selectRow(i).
    auto* langs = scripts->child<QVYRffList>("LangSysList");
    for (int j = 0; langs && j < langs->count(); ++j) {
      langs->selectRow(j);
      out += " lang " + tagAt(langs, "LangSysTag") + " " + langsysText(langs) + "\n";
    }
  }
  auto* features = qobject_cast<QVYRffList*>(table->findNode("FeatureList"));
  for (int i = 0; features && i < features->count(); ++i) {
    features->selectRow(i);
    std::string params = "-";
    // The class of this child tells which kind of parameters the feature has. A feature with no
    // child, or with a class not tested below, keeps the "-" that shownPart() also puts in place
    // of 'cvNN' parameters.
    QVYRffNode* p = features->child("FeatureParams");
    if (p) p->ensureLoaded();
    if (qobject_cast<QVYRffLayoutFeatureParams_size*>(p))
      params = "size(" + std::to_string(intAt(p, "DesignSize")) + "," + std::to_string(intAt(p, "SubFamilyID")) + "," +
               std::to_string(intAt(p, "SubFamilyNameID")) + "," + std::to_string(intAt(p, "MinSize")) + "," +
               std::to_string(intAt(p, "MaxSize")) + ")";
    else if (qobject_cast<QVYRffLayoutFeatureParams_ssNN*>(p))
      params = "ss(" + std::to_string(intAt(p, "Version")) + "," + std::to_string(intAt(p, "UINameID")) + ")";
    out += "feature " + std::to_string(i) + " " + tagAt(features, "FeatureTag") + " lookups=[" +
           layoutdump::join(indexRows(features->child("LookupIndex"))) + "] " + params + "\n";
  }
  auto* lookups = qobject_cast<QVYRffList*>(table->findNode("LookupList"));
  for (int i = 0; lookups && i < lookups->count(); ++i) {
    lookups->selectRow(i);
    out += "lookup " + std::to_string(i) + " type=" + std::to_string(intAt(lookups, "LookupType")) +
           " flag=" + std::to_string(intAt(lookups, "LookupFlag")) + " mfs=" +
           std::to_string(intAt(lookups, "MarkFilteringSet")) + "\n";
    // The subtable list hangs below the selected lookup row, so it is fetched after selectRow(i),
    // and subtableNode() is likewise asked after selectRow(j).
    auto* subs = lookups->child<QVYRffLayoutSubtableList>("SubTable");
    for (int j = 0; subs && j < subs->count(); ++j) {
      subs->selectRow(j);
      auto* chain = qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(subs->subtableNode());
      // Skipped subtables still use up their number j, so the printed numbers can have gaps.
      // shownPart() drops whole lines without renumbering, which keeps the two texts aligned.
      if (!chain) continue;
      std::string recs = "rec[";
      // Records are written as sequence index, colon, lookup index: the pairs (0, 5) and (1, 7)
      // become "rec[0:5,1:7]". A missing node gives "rec[]".
      if (auto* l = qobject_cast<QVYRffList*>(chain->findNode("Lookup")))
        for (int k = 0; k < l->count(); ++k) {
          l->selectRow(k);
          recs += (k ? "," : "") + std::to_string(intAt(l, "SequenceIndex")) + ":" +
                  std::to_string(intAt(l, "LookupListIndex"));
        }
      out += " sub " + std::to_string(j) + " chain3 " + coverages(chain->findNode("Backtrack")) + " " +
             coverages(chain->findNode("Input")) + " " + coverages(chain->findNode("Lookahead")) + " " + recs + "]\n";
    }
  }
  return out;
}

// fontTools' dump with the subtable lines this tree does not show removed,
// and the FeatureParams it does not show ('cvNN') as "-".
inline std::string shownPart(const std::string& dump) {
  std::string out;
  size_t at = 0;
  while (at < dump.size()) {
    size_t end = dump.find('\n', at);
    // A last line without a newline is still taken: end becomes the size, at moves one past it and
    // the loop stops. Every kept line leaves with a newline, as nodeDump() writes them.
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(at, end - at);
    at = end + 1;
    // rfind with position 0 tests for a prefix, so just the lines that begin with " sub " are
    // candidates for removal.
    if (line.rfind(" sub ", 0) == 0 && line.find(" chain3 ") == std::string::npos) continue;
    if (line.rfind("feature ", 0) == 0) {
      // The search includes the opening bracket, so the tag itself does not match: "feature 3 cv01
      // lookups=[2] cv(...)" is cut after the lookups and becomes "feature 3 cv01 lookups=[2] -".
      const size_t cv = line.rfind(" cv(");
      if (cv != std::string::npos) line = line.substr(0, cv) + " -";
    }
    out += line + "\n";
  }
  return out;
}

// Selects every row of every list below node (and the node's own rows).
inline void walkRows(QVYRffNode* node, int depth = 0) {
  // The depth limit ends the recursion after 40 levels, whatever the tree holds. Deeper nodes are
  // left unvisited without any message.
  if (!node || depth > 40) return;
  auto* list = qobject_cast<QVYRffList*>(node);
  auto visitChildren = [&] {
    for (QVYRffNode* c : node->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) walkRows(c, depth + 1);
  };
  // A plain node has one set of children, visited once. A list shows the children of its selected
  // row, so they are visited again for each row, and an empty list has none visited.
  if (!list) {
    visitChildren();
    return;
  }
  for (int r = 0; r < list->count(); ++r) {
    list->selectRow(r);
    visitChildren();
  }
}

// fontTools' comparison of a table of a saved file with the original's:
// "equal" or the differing lines.
inline std::string compareSaved(const std::string& original, int index, const char* tag, const std::string& saved,
                                const std::string& workDir) {
  // A saved collection can hold the same tag for several fonts, so index picks the one to compare.
  // The strings "no table" and "no python" are results too, and a caller that expects "equal" or a
  // certain difference fails on them with a readable message.
  const auto tables = layoutdump::tablesIn(saved, SfntStringToTag(tag));
  for (const auto& t : tables) {
    if (t.index != index) continue;
    const std::string bytes = workDir + "/" + tag + ".bin";
    // The table's bytes go to a file of their own because the comparison job takes the original
    // font by path and the saved table as raw bytes.
    quilltest::writeFile(bytes, t.bytes);
    const std::string out = bytes + ".txt";
    if (!layoutdump::runCompare({{original, index, tag, "-", bytes, out}}, workDir + "/jobs.txt")) return "no python";
    std::string text = layoutdump::fileText(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The trailing newlines are gone by now, so a result with a single differing line contains no
    // newline at all. FeatureParamsEditIsTheOnlyChangeFontToolsSees counts on that.
    return text;
  }
  return "no table";
}

// ---- subtable rows in the text of tests/fontlib/layout_lists_dump.py -----------------

inline std::string runs(const std::vector<int>& gids) {
  // Writes neighbours that rise by exactly one as a range and keeps the given order: {3, 4, 5, 9}
  // becomes "3-5,9". Nothing is sorted or merged, so {5, 4} stays "5,4" and {7, 7} stays "7,7",
  // and a wrong order or a duplicate remains visible in the comparison.
  std::string out;
  for (size_t i = 0; i < gids.size();) {
    size_t j = i;
    while (j + 1 < gids.size() && gids[j + 1] == gids[j] + 1) ++j;
    out += (out.empty() ? "" : ",") + std::to_string(gids[i]) + (i == j ? "" : "-" + std::to_string(gids[j]));
    i = j + 1;
  }
  return out;
}

// Writes each value out, for sequences such as ligature components and rule classes: {1, 2, 3}
// gives "1,2,3", where runs() would give "1-3".
inline std::string joined(const std::vector<int>& xs) {
  std::string out;
  for (size_t i = 0; i < xs.size(); ++i) out += (i ? "," : "") + std::to_string(xs[i]);
  return out;
}

inline QVYRffList* listAt(QVYRffNode* node, const char* name) {
  return node ? qobject_cast<QVYRffList*>(node->child(name)) : nullptr;
}

// Loads a struct's children and gives the child of that name.
inline QVYRffNode* childOf(QVYRffNode* node, const char* name) {
  // Null passes through, so calls can be nested without checks; the list casts and indexRows()
  // then turn a missing node into no rows.
  if (!node) return nullptr;
  node->ensureLoaded();
  return node->child(name);
}

// Collects the rows of one subtable node into lines led by its place.
struct SubtableRows {
  // subtableDump() sets the prefix before each subtable, for example "L2 S0 ", while out keeps
  // growing over the whole table. The prefix ends in a space because onlyShown() looks up the
  // place with that space.
  std::string prefix;
  std::string out;

  void line(const std::string& text) { out += prefix + text + "\n"; }

  // The row number is written as the class number, so the list must hold its classes in order from
  // 0. A class without glyphs still gets its line, with nothing after the colon.
  void classes(QVYRffNode* list, const char* name) {
    auto* l = qobject_cast<QVYRffList*>(list);
    for (int c = 0; l && c < l->count(); ++c) {
      l->selectRow(c);
      line(std::string(name) + " " + std::to_string(c) + ": " + runs(indexRows(l->child("ClassGIDList"))));
    }
  }
  // The same pair text as the records in nodeDump(), without brackets. It returns the text instead
  // of adding a line because rules put it at the end of their own line.
  static std::string lookups(QVYRffNode* node) {
    std::string out;
    auto* l = qobject_cast<QVYRffList*>(node);
    for (int k = 0; l && k < l->count(); ++k) {
      l->selectRow(k);
      out += (k ? "," : "") + std::to_string(intAt(l, "SequenceIndex")) + ":" + std::to_string(intAt(l, "LookupListIndex"));
    }
    return out;
  }
  // Serves GSUB types 5 and 6 and GPOS types 7 and 8. Whether the subtable is chained is read from
  // the node, by the presence of BacktrackClassDef, so no type has to be passed in.
  void classContext(QVYRffNode* s) {
    line("cov " + runs(indexRows(childOf(s, "Coverage"))));
    auto* rules = qobject_cast<QVYRffList*>(childOf(s, "ClassRules"));
    if (childOf(s, "BacktrackClassDef")) {
      classes(childOf(s, "BacktrackClassDef"), "bcls");
      classes(childOf(s, "InputClassDef"), "icls");
      classes(childOf(s, "LookaheadClassDef"), "lcls");
      for (int r = 0; rules && r < rules->count(); ++r) {
        // The rule node belongs to the selected row and must be fetched after this call. The
        // numbers in its sequences are written with joined(), since order and repeats matter
        // there.
        rules->selectRow(r);
        QVYRffNode* rule = rules->child("ChainContextRule");
        line("rule bt=" + joined(indexRows(childOf(rule, "Backtrack"))) + " in=" + joined(indexRows(childOf(rule, "Input"))) +
             " la=" + joined(indexRows(childOf(rule, "Lookahead"))) + " lk=" + lookups(childOf(rule, "Lookup")));
      }
    } else {
      // A plain context has one class definition and is written as "cls", unlike the three names
      // of the chained form. Its rules have no backtrack or lookahead part.
      classes(childOf(s, "InputClassDef"), "cls");
      for (int r = 0; rules && r < rules->count(); ++r) {
        rules->selectRow(r);
        QVYRffNode* rule = rules->child("ContextRule");
        line("rule in=" + joined(indexRows(childOf(rule, "Input"))) + " lk=" + lookups(childOf(rule, "Lookup")));
      }
    }
  }
  void chain3(QVYRffNode* s) {
    for (const char* name : {"Backtrack", "Input", "Lookahead"}) {
      auto* l = qobject_cast<QVYRffList*>(childOf(s, name));
      // The first letter is enough to tell the three names apart. With the row number added, the
      // second input coverage is led by "in1".
      const std::string shortName = name[0] == 'B' ? "bt" : name[0] == 'I' ? "in" : "la";
      for (int i = 0; l && i < l->count(); ++i) {
        l->selectRow(i);
        line(shortName + std::to_string(i) + " " + runs(indexRows(l->child("Coverage"))));
      }
    }
    // This line is written even when there are no lookup records, so each format 3 subtable leaves
    // at least one line.
    line("lk " + lookups(childOf(s, "Lookup")));
  }
  // The four placements and advances of the current row of a value list.
  static std::string values(QVYRffNode* l, const char* suffix) {
    // The suffix picks the column set: "" reads XPlc and the rest for single positioning, while
    // "1" and "2" read XPlc1 or XPlc2 for the two halves of a pair.
    std::string out;
    for (const char* f : {"XPlc", "YPlc", "XAdv", "YAdv"}) {
      auto* v = l->child<QVYRffValue>((std::string(f) + suffix).c_str());
      // A missing column counts as 0, not as the -1 that intAt() would give, so a value the list
      // lacks is written like one that is zero.
      out += (out.empty() ? "" : ",") + std::to_string(v ? v->intValue() : 0);
    }
    return out;
  }
  static std::string deltas(QVYRffNode* node) {
    // Each row becomes size, colon, delta, so rows (11, 1) and (12, -1) give "11:1,12:-1". A null
    // node gives an empty string, which anchor() puts between its brackets.
    std::string out;
    auto* l = qobject_cast<QVYRffList*>(node);
    for (int i = 0; l && i < l->count(); ++i) {
      l->selectRow(i);
      out += (i ? "," : "") + std::to_string(intAt(l, "Size")) + ":" + std::to_string(intAt(l, "DeltaValue"));
    }
    return out;
  }
  // An anchor of a list row or an anchor struct: the lists show no format,
  // so format 3 is the one with device children, format 2 the one with an
  // anchor point, and an absent anchor the one whose coordinates are
  // read-only.
  static std::string anchor(QVYRffNode* a) {
    // A missing anchor node is written as format 0 with zero coordinates, 65535 for no anchor
    // point and two empty device lists.
    if (!a) return "0,0,0,65535,[],[]";
    a->ensureLoaded();
    auto* x = a->child<QVYRffValue>("XCoord");
    int format = intAt(a, "AnchorFormat");
    // A negative format means the node has no AnchorFormat value, so the format is worked out from
    // what it shows. The order of the tests matters: a device child decides first, then an anchor
    // point other than 65535, and the read-only test just separates an absent anchor from format
    // 1.
    if (format < 0) {
      const bool device = a->child("XDevTab") != nullptr;
      format = device ? 3 : intAt(a, "AnchPnt") != 65535 ? 2 : x && x->isReadOnly() ? 0 : 1;
    }
    return std::to_string(format) + "," + std::to_string(intAt(a, "XCoord")) + "," + std::to_string(intAt(a, "YCoord")) +
           "," + std::to_string(intAt(a, "AnchPnt")) + ",[" + deltas(a->child("XDevTab")) + "],[" +
           deltas(a->child("YDevTab")) + "]";
  }
  void marks(QVYRffNode* node) {
    auto* l = qobject_cast<QVYRffList*>(node);
    for (int i = 0; l && i < l->count(); ++i) {
      l->selectRow(i);
      // The anchor's coordinates are columns of this same list, so the list itself is passed as
      // the anchor and anchor() reads the selected row. A format 1 anchor at (100, 200) for glyph
      // 12 in class 0 gives "mark 12 0 1,100,200,65535,[],[]".
      line("mark " + std::to_string(intAt(l, "GID")) + " " + std::to_string(intAt(l, "Class")) + " " + anchor(l));
    }
  }
  // As in marks(), each row is both the class and its anchor. The result is a piece of text
  // because base and ligature lines join several of them.
  static std::string anchorList(QVYRffNode* node, const char* separator) {
    std::string out;
    auto* l = qobject_cast<QVYRffList*>(node);
    for (int c = 0; l && c < l->count(); ++c) {
      l->selectRow(c);
      out += (c ? separator : "") + std::to_string(intAt(l, "Class")) + ":" + anchor(l);
    }
    return out;
  }

  // False when the node tree shows no rows for the subtable.
  bool gsub(int type, int format, QVYRffNode* s) {
    // The first four lookup types are recognised by the class of the node, the contexts by type
    // and format. A null node fails the casts and the s tests, so it ends in the false branch.
    if (auto* l = qobject_cast<QVYRffGSUBLut1GIDSUBList*>(s)) {
      for (int i = 0; i < l->count(); ++i) {
        l->selectRow(i);
        line("sub " + std::to_string(intAt(l, "GID")) + " " + std::to_string(intAt(l, "SUB")));
      }
    } else if (qobject_cast<QVYRffGSUBLut2GIDMULList*>(s) || qobject_cast<QVYRffGSUBLut3GIDALTList*>(s)) {
      // Both node classes derive from QVYRffList and differ here just in the name of their inner
      // list and the word that leads the line, so they share the code below.
      auto* l = qobject_cast<QVYRffList*>(s);
      const char* inner = type == 2 ? "Sequence" : "Alternate";
      std::vector<int> gids;
      for (int i = 0; i < l->count(); ++i) {
        l->selectRow(i);
        gids.push_back(intAt(l, "GID"));
      }
      // The coverage line comes before the rows and needs all glyphs, hence a first pass over the
      // list to collect them and a second one to write the rows.
      line("cov " + runs(gids));
      for (int i = 0; i < l->count(); ++i) {
        l->selectRow(i);
        line(std::string(type == 2 ? "seq " : "alt ") + std::to_string(intAt(l, "GID")) + " " +
             joined(indexRows(l->child(inner))));
      }
    } else if (auto* l = qobject_cast<QVYRffGSUBLut4LigatureList*>(s)) {
      for (int i = 0; i < l->count(); ++i) {
        l->selectRow(i);
        line("lig " + std::to_string(intAt(l, "LigGlyph")) + " " + joined(indexRows(l->child("Component"))));
      }
    } else if ((type == 5 || type == 6) && format == 2 && s) {
      classContext(s);
    } else if (type == 6 && format == 3 && s) {
      chain3(s);
    } else {
      // No line has been added at this point. The caller leaves the place out of shown, and
      // onlyShown() then drops the other side's lines for it.
      return false;
    }
    return true;
  }

  bool gpos(int type, int format, QVYRffNode* s) {
    // Below this check the type, and for some types the format, picks the branch. If an inner list
    // is missing, the result is still true: the place counts as shown, and the lines the other
    // dump has for it appear as differences.
    if (!s) return false;
    if (type == 1) {
      auto* l = qobject_cast<QVYRffList*>(childOf(s, "GIDValues"));
      for (int i = 0; l && i < l->count(); ++i) {
        l->selectRow(i);
        line("val " + std::to_string(intAt(l, "GID")) + " " + values(l, ""));
      }
    } else if (type == 2) {
      // Format 2 lists pairs of classes and needs its coverage and class definitions written
      // first. Any other format is read as pairs of glyphs, so a row looks like "pair 5 0,0,-40,0
      // 9 0,0,0,0".
      const bool byClass = format == 2;
      if (byClass) {
        line("cov " + runs(indexRows(childOf(s, "Coverage"))));
        classes(childOf(s, "ClassDef1"), "cls1");
        classes(childOf(s, "ClassDef2"), "cls2");
      }
      auto* l = qobject_cast<QVYRffList*>(childOf(s, byClass ? "ClassPairValues" : "GIDPairValues"));
      for (int i = 0; l && i < l->count(); ++i) {
        l->selectRow(i);
        line("pair " + std::to_string(intAt(l, byClass ? "Class1" : "GID1")) + " " + values(l, "1") + " " +
             std::to_string(intAt(l, byClass ? "Class2" : "GID2")) + " " + values(l, "2"));
      }
    } else if (type == 3) {
      // Here the subtable node is the list itself, with no struct around it. Entry and exit
      // anchors are children of the selected row.
      auto* l = qobject_cast<QVYRffList*>(s);
      for (int i = 0; l && i < l->count(); ++i) {
        l->selectRow(i);
        line("cur " + std::to_string(intAt(l, "GID")) + " " + anchor(l->child("EntryAnchor")) + " " +
             anchor(l->child("ExitAnchor")));
      }
    } else if (type == 4 || type == 6) {
      // Mark-to-base and mark-to-mark differ just in the names of their nodes, so both write
      // "mark" and "base" lines.
      marks(childOf(s, type == 4 ? "MarkArray" : "Mark1Array"));
      const char* anchors = type == 4 ? "BaseAnchor" : "Mark2Anchor";
      auto* l = qobject_cast<QVYRffList*>(childOf(s, type == 4 ? "BaseArray" : "Mark2Array"));
      for (int i = 0; l && i < l->count(); ++i) {
        l->selectRow(i);
        line("base " + std::to_string(intAt(l, "GID")) + " " + anchorList(l->child(anchors), " "));
      }
    } else if (type == 5) {
      marks(childOf(s, "MarkArray"));
      auto* l = qobject_cast<QVYRffList*>(childOf(s, "LigatureArray"));
      for (int i = 0; l && i < l->count(); ++i) {
        l->selectRow(i);
        std::string text = "liga " + std::to_string(intAt(l, "GID")) + " ";
        auto* comps = qobject_cast<QVYRffList*>(l->child("Component"));
        for (int c = 0; comps && c < comps->count(); ++c) {
          comps->selectRow(c);
          // A bar separates the components and a space the anchors within one, so a component
          // without anchors still keeps its place in the line.
          text += (c ? " | " : "") + anchorList(comps->child("LigatureAnchor"), " ");
        }
        line(text);
      }
    } else if ((type == 7 || type == 8) && format == 2) {
      classContext(s);
    } else if (type == 8 && format == 3) {
      chain3(s);
    } else {
      return false;
    }
    return true;
  }
};

// Every subtable row of a GSUB or GPOS node in the text of the lists dump;
// shown holds the "L<i> S<j> " places the nodes show.
inline std::string subtableDump(QVYRffNode* table, bool gpos, std::set<std::string>* shown) {
  // One collector serves the whole table, so its text comes out in lookup and subtable order.
  SubtableRows rows;
  auto* lookups = qobject_cast<QVYRffList*>(table->findNode("LookupList"));
  for (int i = 0; lookups && i < lookups->count(); ++i) {
    lookups->selectRow(i);
    const int type = intAt(lookups, "LookupType");
    auto* subs = lookups->child<QVYRffLayoutSubtableList>("SubTable");
    for (int j = 0; subs && j < subs->count(); ++j) {
      subs->selectRow(j);
      rows.prefix = "L" + std::to_string(i) + " S" + std::to_string(j) + " ";
      // GSUB and GPOS name this column differently. The format is read from the subtable list's
      // row, so it is known even when subtableNode() gives null.
      const int format = intAt(subs, gpos ? "PosFormat" : "SubstFormat");
      QVYRffNode* s = subs->subtableNode();
      if (gpos ? rows.gpos(type, format, s) : rows.gsub(type, format, s)) shown->insert(rows.prefix);
    }
  }
  return rows.out;
}

// The lists dump of tests/fontlib with the multiple and alternate
// substitutions' glyph lists added ("seq", "alt"); extension lookups appear
// under their own type.
inline std::string listsDumpScript() {
  const std::vector<uint8_t> bytes = quilltest::readFile(quilltest::dataPath("../fontlib/layout_lists_dump.py"));
  std::string script(bytes.begin(), bytes.end());
  // The script's last call of main() is cut off so that the replaced method is in place before
  // main() runs; the added text calls it again at its end. Without that call in the script the
  // result is empty, which the test checks.
  const size_t call = script.rfind("\nmain()");
  if (call == std::string::npos) return {};
  script.resize(call + 1);
  // The added Python keeps the old method as _gsub and calls it first, so its lines stay as they
  // are and the "seq" and "alt" lines follow them.
  script += R"PY(
_gsub = Dumper.gsub
def _gsubWithLists(self, p, t, st):
    _gsub(self, p, t, st)
    if t == 2:
        for g, seq in st.mapping.items():
            self.emit(p, 'seq %d %s' % (self.gid(g), ','.join(str(self.gid(s)) for s in seq)))
    elif t == 3:
        for g, alts in st.alternates.items():
            self.emit(p, 'alt %d %s' % (self.gid(g), ','.join(str(self.gid(s)) for s in alts)))
Dumper.gsub = _gsubWithLists
main()
)PY";
  return script;
}

// The lines of text whose place the nodes show.
inline std::string onlyShown(const std::string& text, const std::set<std::string>& shown) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // Finds the space after the second word. In "L3 S0 cov 5-9" that is position 5, so the first
    // six characters, "L3 S0 ", are the key looked up in shown. A line with fewer than two spaces
    // has no place and is dropped.
    const size_t second = line.find(' ', line.find(' ') + 1);
    if (second != std::string::npos && shown.count(line.substr(0, second + 1))) out += line + "\n";
  }
  return out;
}

}  // namespace layoutnodes
