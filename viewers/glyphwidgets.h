// The 'cmap' code panel the glyph viewer's form places. It starts empty and
// shows nothing until a window hands it a font.
#pragma once

#include <QFrame>

class QVBoxLayout;

// The 'cmap' code panel: one sub-panel per subtable once a font is given.
class QVYRffCodeWidget : public QFrame {
  Q_OBJECT

 public:
  explicit QVYRffCodeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  QVBoxLayout* panelLayout() const { return panels; }

 private:
  QVBoxLayout* panels = nullptr;
};
