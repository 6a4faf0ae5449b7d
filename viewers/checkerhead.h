// The "Header" page of the consistency checker: the 'OS/2', 'head', 'hhea',
// 'post' and 'vhea' fields that must agree, bound to the font's nodes, with
// three repairs (weight and style, vertical metrics, caret slope).
#pragma once

#include <QList>

#include <initializer_list>
#include <utility>

#include "viewers/forms/OTFCheckerHead.h"
#include "viewers/otfdisplay.h"

class QVYRffOTF;

class OTFCheckerHead : public OTFDisplay, public Ui::OTFCheckerHead {
  Q_OBJECT

 public:
  explicit OTFCheckerHead(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int fontIndex);
  // usWeightClass and macStyle from fsSelection.
  void checkWS();
  // The OS/2 ascender and descender fields from 'hhea'.
  void checkFM();
  // The 'hhea' caret slope from the 'post' italic angle.
  void checkIT();

 private:
  // Binds the fourteen editors; showMissing: a font that does not resolve
  // shows "none" in each (the form's empty editors stay before any font).
  void bindEditors(bool showMissing);
  // Repairs write nothing into a font that cannot be written.
  bool canRepair();
  // Every value a repair changed is listed below the groups (field, old
  // value, new value); a repair that changed nothing says so.
  struct Watched;
  QList<Watched> watch(std::initializer_list<std::pair<QLabel*, QLineEdit*>> fields);
  void reportChanges(const QString& group, const QList<Watched>& watched);
};
