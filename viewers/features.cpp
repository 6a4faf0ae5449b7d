// Feature files. The feature writers and the feature compiler are not part
// of the program yet: both roads check their font and then say so.
#include "viewers/features.h"

#include <QCoreApplication>

#include "document/mainnode.h"

namespace {

bool resolvesToMainNode(const QVYRffXNode& mainNode) {
  QVYRffXNode ref(mainNode);
  return qobject_cast<QVYRffOTFMainNode*>(ref.node()) != nullptr;
}

QString text(const char* source) { return QCoreApplication::translate("QVYRffFeatures", source); }

}  // namespace

QString exportFeatures(const QVYRffXNode& mainNode, unsigned, const QString&) {
  if (!resolvesToMainNode(mainNode)) return text("missing OTF main node");
  return text("feature file export is not available yet");
}

QString hatchFeatures(const QVYRffXNode& mainNode, unsigned, const QString&) {
  if (!resolvesToMainNode(mainNode)) return text("missing OTF main node");
  return text("feature file import is not available yet");
}
