// The 'cmap' code panel of the glyph viewer: for the glyph on show, one row
// per 'cmap' subtable listing the codes (and variation selectors) that map
// to it, where a code can be added to the glyph or removed from it. The rows
// read the font's code lists afresh in every slot and change them through
// the node tree's selection operations.
#pragma once

#include <QByteArray>
#include <QFrame>
#include <QWidget>

#include <cstdint>

#include "nodes/qvyrff.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVYRValidator;
class QVYRffCmapCodeList;
class QVYRffCmapSubList;
class QVYRffFile;
class QVYRffOTF;
struct CmapMapping;

class QVYRffSubCodeWidget : public QWidget, public QVYRff {
  Q_OBJECT

 public:
  // The list's current row is the subtable the row stands for.
  explicit QVYRffSubCodeWidget(QVYRffCmapSubList* list, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  void setGid(uint32_t gid);
  int subtableRow() const { return row; }
  const QByteArray& codeListPath() const { return listPath; }
  QLabel* labelWidget() const { return label; }
  QComboBox* codeComboBox() const { return codeCombo; }
  QComboBox* varselComboBox() const { return varselCombo; }
  QPushButton* deleteButton() const { return delButton; }
  bool hasVarSelectors() const { return varselValidator != nullptr; }

 public slots:
  void watchFormat(const char* path);
  void addCode();
  void removeCode();
  void setCurrentCodeVarselComboIndex(int index);

 private:
  void initCombos();
  void updateCodes();
  void updateLabel();
  QVYRffCmapCodeList* codeList() const;
  CmapMapping* mappings(int* count) const;
  void clearCombos();
  int comboRowCount() const;
  void setCombosEnabled(bool on);
  bool readEntry(uint32_t* code, uint32_t* selector) const;
  int findComboRow(uint32_t code, uint32_t selector) const;
  void addComboRow(const CmapMapping& record);
  bool writable() const;

  int32_t row = -1;
  uint32_t gid = noindex;
  QVYRffOTF* fontFile = nullptr;
  QByteArray listPath;
  QLabel* label = nullptr;
  QComboBox* codeCombo = nullptr;
  QComboBox* varselCombo = nullptr;
  QPushButton* delButton = nullptr;
  QVYRValidator* codeValidator = nullptr;
  QVYRValidator* varselValidator = nullptr;
  QVYRValidator* gidValidator = nullptr;
};

class QVYRffCodeWidget : public QFrame, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffCodeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  void setFontInfo(QVYRffFile* file, uint32_t fontIndex);
  void setFontIndex(uint32_t fontIndex);
  void setGid(uint32_t gid);
  QLabel* caption() const { return titleLabel; }

 public slots:
  void watchFormat(const char* path);

 private:
  void rebuildSubtables();
  void clearSubtables();

  uint32_t gid = 0;
  QVYRffFile* fontFile = nullptr;
  uint32_t fontIndex = 0;
  QLabel* titleLabel = nullptr;
};
