#include "dictionary/otfnodedict.h"

QVYRffOTFNodeDict::QVYRffOTFNodeDict(QObject* parent) : QVYRffNodeDictionary(parent) {}
