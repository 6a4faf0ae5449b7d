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
#include <string>
#include <vector>

#include "document/layoutlistnodes.h"
#include "document/layoutnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"
#include "nodes/value.h"
#include "tests/fontlib/layoutdump.h"
#include "tests/support/testsupport.h"

namespace layoutnodes {

struct OpenCopy {
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  std::string openLog;
  explicit OpenCopy(const std::string& font) : path(dir.file(font.substr(font.rfind('/') + 1))) {
    quilltest::writeFile(path, quilltest::readFile(font));
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
    openLog = testing::internal::GetCapturedStdout();
  }
  QVYRffOTFMainNode* font(uint32_t i = 0) { return doc->fontNode(i); }
  QVYRffNode* node(const char* p, uint32_t i = 0) { return font(i)->findNode(p); }
  QVYRffValue* value(const char* p, uint32_t i = 0) { return qobject_cast<QVYRffValue*>(node(p, i)); }
  // Saves to a new file in the folder; the log of the save in *log.
  bool saveAs(const char* name, std::string* out, std::string* log = nullptr) {
    *out = dir.file(name);
    testing::internal::CaptureStdout();
    const int status = doc->setFilePath(QString::fromStdString(*out));
    const std::string text = testing::internal::GetCapturedStdout();
    if (log) *log = text;
    return status == 1;
  }
};

// Runs f with standard output captured; returns what was written.
template <class F>
std::string capturing(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

inline int intAt(QVYRffNode* node, const char* name) {
  auto* v = node ? node->child<QVYRffValue>(name) : nullptr;
  return v ? v->intValue() : -1;
}

inline std::string tagAt(QVYRffNode* node, const char* name) {
  return layoutdump::tagText(uint32_t(intAt(node, name)));
}

// The entries of an index list ("Index", "GID" or "Class" column).
inline std::vector<int> indexRows(QVYRffNode* node) {
  std::vector<int> out;
  auto* list = qobject_cast<QVYRffLayoutIndexList*>(node);
  if (!list) return out;
  for (int r = 0; r < list->count(); ++r) {
    list->selectRow(r);
    out.push_back(intAt(list, list->columnName()));
  }
  return out;
}

inline std::string coverages(QVYRffNode* node) {
  std::string s;
  auto* list = qobject_cast<QVYRffLayoutIndexListList*>(node);
  if (!list) return "?";
  for (int r = 0; r < list->count(); ++r) {
    list->selectRow(r);
    s += (r ? "|" : "") + std::string("cov[") + layoutdump::join(indexRows(list->child("Coverage"))) + "]";
  }
  return s;
}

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
  if (header) header->ensureLoaded();
  std::snprintf(buf, sizeof buf, "version %08X\n", uint32_t(intAt(header, "Version")));
  out += buf;
  auto* scripts = qobject_cast<QVYRffList*>(table->findNode("ScriptList"));
  for (int i = 0; scripts && i < scripts->count(); ++i) {
    scripts->selectRow(i);
    out += "script " + tagAt(scripts, "ScriptTag") + "\n";
    auto* def = scripts->child<QVYRffList>("DefaultLangSys");
    if (def && def->count() == 1) {
      def->selectRow(0);
      out += " default " + langsysText(def) + "\n";
    } else {
      out += " default none\n";
    }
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
    auto* subs = lookups->child<QVYRffLayoutSubtableList>("SubTable");
    for (int j = 0; subs && j < subs->count(); ++j) {
      subs->selectRow(j);
      auto* chain = qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(subs->subtableNode());
      if (!chain) continue;
      std::string recs = "rec[";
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
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(at, end - at);
    at = end + 1;
    if (line.rfind(" sub ", 0) == 0 && line.find(" chain3 ") == std::string::npos) continue;
    if (line.rfind("feature ", 0) == 0) {
      const size_t cv = line.rfind(" cv(");
      if (cv != std::string::npos) line = line.substr(0, cv) + " -";
    }
    out += line + "\n";
  }
  return out;
}

// Selects every row of every list below node (and the node's own rows).
inline void walkRows(QVYRffNode* node, int depth = 0) {
  if (!node || depth > 40) return;
  auto* list = qobject_cast<QVYRffList*>(node);
  auto visitChildren = [&] {
    for (QVYRffNode* c : node->children(QVYRffNode::Always)) walkRows(c, depth + 1);
  };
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
  const auto tables = layoutdump::tablesIn(saved, SfntStringToTag(tag));
  for (const auto& t : tables) {
    if (t.index != index) continue;
    const std::string bytes = workDir + "/" + tag + ".bin";
    quilltest::writeFile(bytes, t.bytes);
    const std::string out = bytes + ".txt";
    if (!layoutdump::runCompare({{original, index, tag, "-", bytes, out}}, workDir + "/jobs.txt")) return "no python";
    std::string text = layoutdump::fileText(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  return "no table";
}

}  // namespace layoutnodes
