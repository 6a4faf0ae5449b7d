// The glyph widgets the viewer forms place: the font overview grid, the
// 'cmap' code panel and a single glyph cell. They start empty and show
// nothing until a window hands them a font; drawing comes with the viewers.
#pragma once

#include <QFrame>

class QScrollBar;
class QVBoxLayout;

// The glyph overview grid: a cell area that takes the room, and a vertical
// scroll bar that steps by rows and takes the keyboard focus for the grid.
class QVYRffFontWidget : public QFrame {
  Q_OBJECT

 public:
  explicit QVYRffFontWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  QWidget* cellArea() const { return cells; }
  QScrollBar* scrollBar() const { return scroll; }

 private:
  QWidget* cells = nullptr;
  QScrollBar* scroll = nullptr;
};

// The 'cmap' code panel: one sub-panel per subtable once a font is given.
class QVYRffCodeWidget : public QFrame {
  Q_OBJECT

 public:
  explicit QVYRffCodeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  QVBoxLayout* panelLayout() const { return panels; }

 private:
  QVBoxLayout* panels = nullptr;
};

// One glyph cell on a white background.
class QVYRffCharWidget : public QFrame {
  Q_OBJECT

 public:
  explicit QVYRffCharWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};
