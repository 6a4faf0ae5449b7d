// The Report page of the layout viewer: the selected table, script, language
// system, feature and lookup of a GSUB or GPOS table as one HTML page, with
// the features that refer to the lookup and the lookup's subtable data as
// tables. Everything is read through node references of the layout table
// nodes; every list the report walks is left on the row it had. Text taken
// from the font is escaped, so the page is well-formed.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QVYRffXNode;

// Selection indices: 0xFFFFFFFF for nothing selected; the language index 0
// is the default language system, k the LangSysList row k - 1.
QString layoutTableReport(const char* tag, QVYRffXNode& fontMainNode, QVYRffXNode& scriptList,
                          QVYRffXNode& featureList, QVYRffXNode& lookupList, QVYRffXNode& langSysList,
                          uint32_t script, uint32_t feature, uint32_t lookup, uint32_t language);

// ---- the items of the page ----
void reportScript(QString& page, QVYRffXNode& scriptList, uint32_t script);
void reportLanguageSystem(QString& page, QVYRffXNode& langSysList, uint32_t language);
void reportFeature(QString& page, QVYRffXNode& featureList, uint32_t feature);
void reportLookup(QString& page, QVYRffXNode& featureList, QVYRffXNode& lookupList, uint32_t lookup);
void reportFeatureReferences(QString& page, QVYRffXNode& featureList, uint32_t lookup);
void reportLookupSubTables(QString& page, const char* tag, QVYRffXNode& fontMainNode, QVYRffXNode& lookupList,
                           uint32_t lookup);

// ---- lookup sections (subTables: the lookup's "SubTable" list) ----
void reportSinglePositioning(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void reportPairPositioning(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void reportMarkAttachment(QString& page, int lookupType, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void reportMarkToLigature(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void reportSingleSubstitution(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void reportAlternateSubstitution(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void reportLigatureSubstitution(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
// lookup: the lookup's own index, where the expansion of applied chaining
// lookups starts (0xFFFFFFFF when unknown).
void reportChainingContext(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& lookupList,
                           QVYRffXNode& subTables, uint32_t lookup = 0xFFFFFFFFu);

// ---- tables ----
void singleAdjustmentTable(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void pairAdjustmentTable(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void markAttachmentArrays(QString& page, int lookupType, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void markToLigatureArrays(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void markArrayTable(QString& page, const QString& label, QVYRffXNode& fontMainNode, QVYRffXNode& list);
void baseAnchorTable(QString& page, int lookupType, QVYRffXNode& fontMainNode, QVYRffXNode& list);
void ligatureAnchorTable(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& list);
void singleSubstitutionTable(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void alternateSubstitutionTable(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);
void ligatureSubstitutionTable(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& subTables);

// The chaining rules of format 3 and the lookups they apply. expanding holds
// the chaining lookups being expanded, outermost first: an applied chaining
// lookup already among them, or one nested deeper than
// kReportExpansionDepth, gets one item saying the expansion stops there.
constexpr size_t kReportExpansionDepth = 8;
void chainingContextRules(QString& page, QVYRffXNode& fontMainNode, QVYRffXNode& lookupList, QVYRffXNode& subTables,
                          std::vector<uint32_t>& expanding);
void chainingContextSequences(QString& rules, QVYRffXNode& fontMainNode, QVYRffXNode& lookupList,
                              QVYRffXNode& substitution, std::vector<uint32_t>& expanding);
bool backtrackSequenceTable(QString& text, QVYRffXNode& fontMainNode, QVYRffXNode& node, const char* listName);
bool sequenceTable(QString& text, QVYRffXNode& fontMainNode, QVYRffXNode& node, const char* listName);
void appliedLookupsList(QString& rules, QVYRffXNode& fontMainNode, QVYRffXNode& lookupList, QVYRffXNode& node,
                        std::vector<uint32_t>& expanding);

// ---- cells ----
// The glyph's name from the font's main node, else "GID<gid>" (not escaped).
QString glyphText(QVYRffXNode& fontMainNode, int gid);
// separator, "(<gid>) " and the glyph's name (escaped) of the value name on
// the list's row; false and nothing written when it cannot be read.
bool appendGlyph(QString& target, const QString& separator, QVYRffXNode& fontMainNode, QVYRffXNode& list,
                 uint32_t row, const char* name);
// separator + name + "=" + value for a value that is not 0.
bool appendNonZeroValue(QString& target, QString& separator, QVYRffXNode& list, uint32_t row, const char* name);
// The same for an anchor point that was read and is not 65535.
bool appendAnchorPoint(QString& target, QString& separator, QVYRffXNode& list, uint32_t row, const char* name);
// The four values through appendNonZeroValue; after each one written the
// separator becomes next.
void appendValueRecord(QString& target, QString& separator, const QString& next, QVYRffXNode& list, uint32_t row,
                       const char* a, const char* b, const char* c, const char* d);
// "XCoord" and "YCoord", then the anchor point "AnchPnt".
void appendAnchor(QString& target, QString& separator, const QString& next, QVYRffXNode& list, uint32_t row);
