// The OpenType node dictionary: titles, help texts, value explanations and
// type names of the nodes of sfnt fonts and collections, answered from nine
// tables that are filled once, with the installed translation, at start-up.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

#include "nodes/dictionary.h"

class QVYRffOTFNodeDict : public QVYRffNodeDictionary {
  Q_OBJECT

 public:
  explicit QVYRffOTFNodeDict(QObject* parent = nullptr);
  // Leaves no dangling program-wide dictionary pointer behind.
  ~QVYRffOTFNodeDict() override;

  // The display title: "Root", "'tag' table", counts and fixed names for a
  // few kinds of nodes, the node's description for all others; "???" when
  // that is empty.
  QString nodeTitle(QVYRffNode* node) override;
  // The help text of the node's path, with the number of positions of a
  // sequence list, the coverage texts of contextual and pair lookups and the
  // charset and encoding remarks of name-keyed CFF fonts.
  QString nodeDescription(QVYRffNode* node) override;
  // One line explaining the node's current value: glyph names of glyph rows,
  // platforms and encodings, classes, ranges and the like; the base's
  // fallback when no rule has anything to say.
  QString nodeInformation(QVYRffNode* node) override;
  // The help text of the path's key; a key without one is reported once on
  // Qt's warning channel and from then on answers itself.
  QString pathDescription(const QString& path) override;
  // The OpenType data type of a value node, "list", "struct", or "void".
  QString valueTypeName(QVYRffNode* node) override;

  // Builders of explanation lines: each appends to text.
  // The glyph's name as the node's font names it (with where the name comes
  // from when withOrigin is set), or "GID<n>" outside a font.
  void glyphText(QString& text, QVYRffNode* node, uint32_t gid, bool withOrigin);
  // The same for the integer at fieldPath below node; a field that cannot
  // be read is the no-index glyph.
  void glyphText(QString& text, QVYRffNode* node, const char* fieldPath, bool withOrigin);
  // The glyphs at fieldPath of the list's rows joined by ", ", cut with
  // "... (n more)" before the text would pass maxLength (the last row is
  // always appended). The list is left on the row it had.
  void listText(QString& text, QVYRffList* list, const char* fieldPath, uint maxLength);
  // Macintosh (platform 1) or Windows (platform 3) language name, else
  // "unknown language".
  void languageName(QString& text, int platformId, int languageId) const;
  // The meaning of a 'name' record's name ID.
  void nameIdText(QString& text, int nameId) const;

  // A node path without the font's own prefix and without row selectors;
  // every font of a collection has the key "/TTC/OTF".
  static QString pathKey(const QString& path);

  // Table lookups: a copy of the entry's text, or nothing for an absent key.
  // A lookup never inserts.
  std::optional<QString> baselineTagName(const QString& tag) const { return find(baselineTagNames, tag); }
  std::optional<QString> pathDescriptionEntry(const QString& key) const { return find(pathDescriptions, key); }
  std::optional<QString> featureTagName(const QString& tag) const { return find(featureTagNames, tag); }
  std::optional<QString> languageSystemTagName(const QString& tag) const {
    return find(languageSystemTagNames, tag);
  }
  std::optional<QString> scriptTagName(const QString& tag) const { return find(scriptTagNames, tag); }
  std::optional<QString> lookupTypeName(const QString& key) const { return find(lookupTypeNames, key); }
  std::optional<QString> macLanguageName(int code) const { return find(macLanguageNames, code); }
  std::optional<QString> windowsLanguageName(int id) const { return find(windowsLanguageNames, id); }
  std::optional<QString> nameIdName(int id) const { return find(nameIdNames, id); }

  // Entry counts, in table order: baselines, path descriptions, features,
  // language systems, scripts, lookup types, Macintosh languages, Windows
  // languages, name IDs.
  QList<qsizetype> tableSizes() const;

 private:
  template <class K>
  static std::optional<QString> find(const QHash<K, QString>& table, const K& key) {
    const auto it = table.constFind(key);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
  }

  // Whether the format 14 mapping row's code and glyph are among the
  // mappings of the default Unicode subtable.
  bool isDefaultMapping(QVYRffNode* node);
  void gdefInformation(QString& text, QVYRffNode* node, const QString& scope);
  // Rows of the BASE table: script records, base values and min/max records.
  void baseInformation(QString& text, QVYRffNode* node, const QString& path);
  // What GSUB and GPOS share (lists, indices, coverages, classes, rules),
  // then the entries below one subtable node.
  void layoutInformation(QString& text, QVYRffNode* node, const QString& path);
  void positioningInformation(QString& text, QVYRffNode* node, const QString& row, const QString& below);
  void substitutionInformation(QString& text, QVYRffNode* node, const QString& row, const QString& below);
  // The explanation of the list row that indexPath (relative to node) leads
  // to, after "prefix" filled with the value found there; invalid when it
  // leads to no value. The list is left on the row it had.
  void indexedRowInformation(QString& text, QVYRffNode* node, const QString& indexPath, QVYRffNode* listHolder,
                             const char* listName, bool asTag, const QString& invalid);

  void initBaselineTagNames();
  void initPathDescriptions();
  void initFeatureTagNames();
  void initLanguageSystemTagNames();
  void initScriptTagNames();
  void initLookupTypeNames();
  void initMacLanguageNames();
  void initWindowsLanguageNames();
  void initNameIdNames();

  // Texts are held by value: a copy handed out stays valid whatever the
  // tables do later.
  QHash<QString, QString> baselineTagNames;
  QHash<QString, QString> pathDescriptions;
  QHash<QString, QString> featureTagNames;
  QHash<QString, QString> languageSystemTagNames;
  QHash<QString, QString> scriptTagNames;
  QHash<QString, QString> lookupTypeNames;
  QHash<int, QString> macLanguageNames;
  QHash<int, QString> windowsLanguageNames;
  QHash<int, QString> nameIdNames;

  // Code and glyph of every mapping of the default subtable last asked for,
  // sorted, so that format 14 rows are explained without a linear search.
  // Made on first use; used only while the subtable's mapping array is the
  // one it was made from and its 'cmap' table is unedited.
  struct DefaultMappings {
    const void* items = nullptr;
    int32_t count = -1;
    std::vector<uint64_t> codeGid;
  } defaultMappings;
};
