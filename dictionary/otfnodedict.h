// The OpenType node dictionary: titles, help texts, value explanations and
// type names of the nodes of sfnt fonts and collections. Until its tables
// are filled it answers with the base dictionary's fallbacks.
#pragma once

#include "nodes/dictionary.h"

class QVYRffOTFNodeDict : public QVYRffNodeDictionary {
  Q_OBJECT

 public:
  explicit QVYRffOTFNodeDict(QObject* parent = nullptr);
  // Leaves no dangling program-wide dictionary pointer behind.
  ~QVYRffOTFNodeDict() override;
};
