// The base of every table viewer, checker page and lookup view: a node
// display with a type of its own, so that a viewer can be told from other
// tool windows. Each viewer keeps its own node references and follows the
// pattern of viewerhelpers.h (setOTF, setFontIndex, syncSettings).
// A viewer window whose form fixes a least width still grows to the width
// its layout needs, so texts of a language or a font never lose their ends.
#pragma once

#include "nodes/ffdisplay.h"

class QLayout;
class QVYRffNode;

class OTFDisplay : public QVYRffDisplay {
  Q_OBJECT

 public:
  explicit OTFDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFDisplay() override;

  // Puts a lookup view of class T on the layout viewer's "Image" page and
  // hands it the lookup (a "LookupList" list on the lookup's row). A view
  // already of class T stays; any other is told to write its settings (when
  // it is a display), deleted and replaced by a new T added to layout. view
  // is the widget on the page (or null) and receives the view in use.
  // Defined for the five view classes the layout viewer places
  // (viewers/lookupviews.cpp).
  template <class T>
  static void showLookupView(QWidget*& view, QLayout* layout, QVYRffNode* lookup);

 protected:
  bool event(QEvent* event) override;
};
