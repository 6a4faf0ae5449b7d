// The base of every table viewer, checker page and lookup view: a node
// display with a type of its own, so that a viewer can be told from other
// tool windows. Each viewer keeps its own node references and follows the
// pattern of viewerhelpers.h (setOTF, setFontIndex, syncSettings).
#pragma once

#include "nodes/ffdisplay.h"

class OTFDisplay : public QVYRffDisplay {
  Q_OBJECT

 public:
  explicit OTFDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFDisplay() override;
};
