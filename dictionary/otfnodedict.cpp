// The OpenType node dictionary.
#include "dictionary/otfnodedict.h"

QVYRffOTFNodeDict::QVYRffOTFNodeDict(QObject* parent) : QVYRffNodeDictionary(parent) {}

QVYRffOTFNodeDict::~QVYRffOTFNodeDict() {
  if (nodeDictionary == this) nodeDictionary = nullptr;
}
