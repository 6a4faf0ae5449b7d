// The node dictionary: the display title of a node, the help texts of a path
// and of a node, a line explaining a node's current value and the name of its
// value type. This base answers with the fallbacks; the program installs its
// own dictionary as QVYRff::nodeDictionary, and everyone asks through the
// static accessors of QVYRff, which answer even before one is installed.
#pragma once

#include <QObject>
#include <QString>

#include "nodes/qvyrff.h"

class QVYRffList;
class QVYRffNode;

class QVYRffNodeDictionary : public QObject, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffNodeDictionary(QObject* parent = nullptr);
  ~QVYRffNodeDictionary() override;

  virtual QString nodeTitle(QVYRffNode* node);
  virtual QString pathDescription(const QString& path);
  virtual QString nodeDescription(QVYRffNode* node);
  virtual QString nodeInformation(QVYRffNode* node);
  virtual QString valueTypeName(QVYRffNode* node);

  // Appends the values at valuePath (relative to the list) of the list's
  // rows, joined by ", ", and "... (n more)" once the text reaches limit.
  // The list is left on the row it had, or on none.
  void valueListText(QString& out, QVYRffList* list, const char* valuePath, int limit);
};
