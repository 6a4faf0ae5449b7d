// Choosing the lookup view on the layout viewer's "Image" page: a view of
// the wanted class is kept, any other is replaced. The five classes the
// layout viewer places are the only instances.
#include <QLayout>

#include "viewers/contextdisplay.h"
#include "viewers/gposadjustdisplay.h"
#include "viewers/gposattachdisplay.h"
#include "viewers/gsubdisplay.h"
#include "viewers/otfdisplay.h"

template <class T>
void OTFDisplay::showLookupView(QWidget*& view, QLayout* layout, QVYRffNode* lookup) {
  T* shown = qobject_cast<T*>(view);
  if (!shown) {
    // The old view's choices (its ppem) outlive it in the settings.
    if (auto* display = qobject_cast<QVYRffDisplay*>(view)) display->writeSettings();
    delete view;
    view = nullptr;
    shown = new T(nullptr, Qt::WindowFlags());
    if (layout) layout->addWidget(shown);
  }
  shown->setLookup(lookup);
  shown->show();
  view = shown;
}

template void OTFDisplay::showLookupView<OTFGPOSDisplay1>(QWidget*&, QLayout*, QVYRffNode*);
template void OTFDisplay::showLookupView<OTFGPOSDisplay3>(QWidget*&, QLayout*, QVYRffNode*);
template void OTFDisplay::showLookupView<OTFGPOSDisplay4>(QWidget*&, QLayout*, QVYRffNode*);
template void OTFDisplay::showLookupView<OTFGSUBDisplay4>(QWidget*&, QLayout*, QVYRffNode*);
template void OTFDisplay::showLookupView<OTFContextualDisplay>(QWidget*&, QLayout*, QVYRffNode*);
