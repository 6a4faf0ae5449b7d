// The node dictionary's fallback answers and the accessors through which
// the whole interface asks for titles, help texts and type names.
#include "nodes/dictionary.h"

#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

// Answers questions about nodes in two layers. The static QVYRff accessors ask the installed
// dictionary and use plain answers of their own while this pointer is null; the dictionary class
// gives default answers that a subclass can override. valueListText stands apart: it walks a
// list's current row to collect values and then puts the row back.
QVYRffNodeDictionary* QVYRff::nodeDictionary = nullptr;

QVYRffNodeDictionary::QVYRffNodeDictionary(QObject* parent) : QObject(parent) {}

QVYRffNodeDictionary::~QVYRffNodeDictionary() = default;

QString QVYRffNodeDictionary::nodeTitle(QVYRffNode* node) {
  return node ? QString::fromUtf8(node->name()) : tr("void");
}

QString QVYRffNodeDictionary::pathDescription(const QString& path) { return path; }

QString QVYRffNodeDictionary::nodeDescription(QVYRffNode* node) {
  // Going through the virtual pathDescription means that overriding it alone also changes the help
  // text of nodes.
  return node ? pathDescription(QString::fromUtf8(node->path())) : tr("node is empty");
}

QString QVYRffNodeDictionary::nodeInformation(QVYRffNode* node) {
  return node ? tr("no further information") : tr("node is empty");
}

QString QVYRffNodeDictionary::valueTypeName(QVYRffNode* node) {
  return node ? QString::fromLatin1(node->metaObject()->className()) : QStringLiteral("void");
}

void QVYRffNodeDictionary::valueListText(QString& out, QVYRffList* list, const char* valuePath, int limit) {
  if (!list) return;
  const QString remainder = tr("... (%1 more)");
  // Keeps room for the remainder text, 13 characters when untranslated: with limit 100, another
  // row starts only while out is shorter than 87. Text already in out counts, and a started row is
  // written whole, so the result can still pass the limit.
  const qsizetype reserve = remainder.size();
  const int rowBefore = list->currentRow();
  list->selectFirstRow();
  while (list->isRowLoaded() && out.size() < limit - reserve) {
    QVYRffNode* found = list->findNode(valuePath, 3);
    if (auto* value = qobject_cast<QVYRffValue*>(found))
      out += value->text();
    else
      out += found ? QStringLiteral("noval") : QStringLiteral("none");
    // Asked before moving on, while the current row is still the one just written.
    if (!list->isLastRow()) out += QStringLiteral(", ");
    list->selectNextRow();
  }
  // A row still loaded here means the length ended the loop. That row is not yet written and is
  // counted too: row 4 of 10, counted from 0, gives 6 more.
  if (list->isRowLoaded()) out += remainder.arg(list->count() - list->currentRow());
  // A view showing the list keeps its row.
  if (rowBefore >= 0)
    list->selectRow(rowBefore);
  else
    list->deselectRow();
}

// ---- accessors of the mix-in

QString QVYRff::nodeTitle(QVYRffNode* node) {
  // The title without a dictionary is the node's path, while the base dictionary answers with its
  // name.
  if (nodeDictionary) return nodeDictionary->nodeTitle(node);
  return node ? QString::fromUtf8(node->path()) : QStringLiteral("void");
}

QString QVYRff::pathDescription(const QString& path) {
  if (nodeDictionary) return nodeDictionary->pathDescription(path);
  return QObject::tr("node dictionary is empty");
}

QString QVYRff::nodeDescription(QVYRffNode* node) {
  if (nodeDictionary) return nodeDictionary->nodeDescription(node);
  return QObject::tr("node dictionary is empty");
}

QString QVYRff::nodeInformation(QVYRffNode* node) {
  if (nodeDictionary) return nodeDictionary->nodeInformation(node);
  return QObject::tr("node dictionary is empty");
}

QString QVYRff::valueTypeName(QVYRffNode* node) {
  if (nodeDictionary) return nodeDictionary->valueTypeName(node);
  return node ? QString::fromLatin1(node->metaObject()->className()) : QStringLiteral("void");
}
