// The OpenType node dictionary.
#pragma once

#include "nodes/dictionary.h"

class QVYRffOTFNodeDict : public QVYRffNodeDictionary {
  Q_OBJECT

 public:
  explicit QVYRffOTFNodeDict(QObject* parent = nullptr);
};
