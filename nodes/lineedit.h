// A one-line text field for a value of one value type that is not bound to a
// node: keystrokes that make the text invalid are undone, edited text shows
// red until the owner takes it, and editing that ends on an unacceptable text
// falls back to the last value the owner showed or accepted.
#pragma once

#include <QLineEdit>
#include <QString>

class QVYRValidator;

class QVYRLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit QVYRLineEdit(QWidget* parent = nullptr);

  // The value type that checks and renders the text; not owned, not
  // installed as the line edit's own validator.
  void setValueType(QVYRValidator* v) { valueFormat = v; }
  QVYRValidator* valueType() const { return valueFormat; }
  // The value format the input is checked with (the same as valueType);
  // callers read and write numbers through it.
  QVYRValidator* validator() const { return valueFormat; }

  // Stores m; on a change the text turns red (true) or black (false).
  bool setModified(bool m);
  bool isModified() const { return modified; }
  void setTag(int t) { tagValue = t; }
  int tag() const { return tagValue; }
  const QString& acceptedText() const { return accepted; }
  const QString& resetValue() const { return reset; }

  void storeText() { accepted = text(); }
  void restoreText() { showText(accepted, true, false, false); }

 signals:
  void editingFinished(int tag);
  void textEdited(int tag, const QString& text);

 public slots:
  void resetText(const QString& text);
  void resetText();
  void checkInput(const QString& text);
  void finishInput();

 private:
  void showText(const QString& text, bool keepCursor, bool storeAccepted, bool storeReset);
  bool isAcceptable(QString text) const;

  QVYRValidator* valueFormat = nullptr;
  QString accepted;
  QString reset;
  bool modified = false;
  int tagValue = 0;
};
