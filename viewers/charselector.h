// The glyph selector: a controller over widgets its owner supplies (a combo
// of open font files, a font-index combo, an open button, a glyph cell, a
// scroll bar, a GID edit, a code edit and their labels) that keeps them in
// step with each other and with the open files, and announces a new pick.
// Every widget may be null.
#pragma once

#include <QObject>

#include <cstdint>

#include "nodes/qvyrff.h"

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QLabel;
class QLineEdit;
class QVYRValidator;
class QVYRffCharWidget;
struct CmapMapping;

class QVYRffCharSelector : public QObject, public QVYRff {
  Q_OBJECT

 public:
  QVYRffCharSelector(QObject* parent, QComboBox* fontCombo, QComboBox* fontIndexCombo, QAbstractButton* openButton,
                     QVYRffCharWidget* charWidget, QAbstractSlider* scrollBar, QLineEdit* gidEdit,
                     QLineEdit* codeEdit, QLabel* gidLabel, QLabel* codeLabel);
  ~QVYRffCharSelector() override;
  QVYRffCharSelector(const QVYRffCharSelector&) = delete;
  QVYRffCharSelector& operator=(const QVYRffCharSelector&) = delete;

  // The code list of the default encoding.
  void clearCodeGidList();
  int codeCount() const { return codeListCount; }
  const QVYRValidator* codeType() const { return codeValidator; }

 signals:
  void selChanged();

 public slots:
  void setGid(uint gid);
  void setCharIndex(int index);
  void setGidFromGidEdit();
  void setGidFromCodeEdit();
  void updateFontWidgets();
  void updateFontIndexCombo();
  void updateCharWidgets();
  void updateCodeGidList();

 private:
  QComboBox* fontCombo;
  QComboBox* fontIndexCombo;
  QAbstractButton* openButton;
  QVYRffCharWidget* charWidget;
  QAbstractSlider* scrollBar;
  QLineEdit* gidEdit;
  QLineEdit* codeEdit;
  QLabel* gidLabel;
  QLabel* codeLabel;
  QVYRValidator* gidValidator;
  QVYRValidator* codeValidator;
  CmapMapping* codeList = nullptr;
  int codeListCount = 0;
};
