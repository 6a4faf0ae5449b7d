// The OpenType node dictionary: titles, help texts, value explanations and
// type names of the nodes of sfnt fonts and collections, answered from nine
// tables that are filled once, with the installed translation, at start-up.
#pragma once

#include <QHash>
#include <QString>

#include <optional>

#include "nodes/dictionary.h"

class QVYRffOTFNodeDict : public QVYRffNodeDictionary {
  Q_OBJECT

 public:
  explicit QVYRffOTFNodeDict(QObject* parent = nullptr);
  // Leaves no dangling program-wide dictionary pointer behind.
  ~QVYRffOTFNodeDict() override;

  // The help text of the path's key; a key without one is reported once on
  // Qt's warning channel and from then on answers itself.
  QString pathDescription(const QString& path) override;
  // The OpenType data type of a value node, "list", "struct", or "void".
  QString valueTypeName(QVYRffNode* node) override;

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
};
