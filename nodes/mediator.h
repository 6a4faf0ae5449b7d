// Mediators bind an editor widget to a node of an opened file through a node
// reference: the widget shows the node's current value, and an edit in the
// widget becomes an edit of the node. Every change the file reports reaches
// every mediator bound into it, so a change made anywhere refreshes them.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include "nodes/qvyrff.h"
#include "nodes/validator.h"
#include "nodes/xnode.h"

class QVYRffNode;

class QVYRffMediator : public QObject, public QVYRff {
  Q_OBJECT

 public:
  // State bits: typed text not yet written; a proposed value not yet written.
  enum : unsigned { Edited = 1, Staged = 2 };

  explicit QVYRffMediator(QObject* parent = nullptr);
  ~QVYRffMediator() override;

  virtual void setNode(const QVYRffXNode& reference);
  virtual void setWidget(QObject* widget) = 0;
  virtual void updateWidget() = 0;
  // Each returns whether the bit changed.
  virtual bool setEdited(bool on);
  virtual bool setStaged(bool on);

  void attachWidget(QObject* widget);
  void attachNode(const QVYRffXNode& reference);
  void attach(QObject* owner, const char* path, QObject* widget = nullptr);
  void attach(QVYRffNode* node, QObject* widget = nullptr);

  QVYRffXNode& reference() { return ref; }
  unsigned state() const { return stateBits; }
  bool isEdited() const { return stateBits & Edited; }
  bool isStaged() const { return stateBits & Staged; }

 public slots:
  virtual void watchFormat(const char* path) = 0;
  virtual void changeFormat() = 0;

 protected:
  QVYRffXNode ref;
  unsigned stateBits = 0;
};

// Binds a line edit to a value node: keystrokes are checked against the
// value's type, the text is written when editing finishes, and a proposed
// value can be shown (red, read-only) until the caller commits or drops it.
class QVYRffValueMediator : public QVYRffMediator {
  Q_OBJECT

 public:
  explicit QVYRffValueMediator(QObject* parent = nullptr);
  ~QVYRffValueMediator() override;

  // Only a line edit is taken; anything else leaves the mediator without one.
  void setWidget(QObject* widget) override;
  void updateWidget() override;
  bool setEdited(bool on) override;
  bool setStaged(bool on) override;

  // Shows text as a proposed value when it differs from the node's value;
  // otherwise drops a proposal. True when text was staged.
  bool stageText(const QString& text);
  bool stageInt(int v);
  // Writes (apply) or drops a proposed value.
  void commitStaged(bool apply);

  QLineEdit* widget() const { return lineEdit; }
  const QVYRValidator& validator() const { return valueType; }
  const QString& savedText() const { return lastGoodText; }

 public slots:
  void watchFormat(const char* path) override;
  void changeFormat() override;
  void checkInput(const QString& text);

 private:
  void showText(const QString& text, bool keepCursor, bool store);
  void setTextColor(const QColor& color);

  // Watched: a widget destroyed before the mediator is simply no longer used.
  QPointer<QLineEdit> lineEdit;
  QVYRValidator valueType{nullptr, QVYRValidator::FreeText, QVYRValidator::Decimal, 4};
  QString lastGoodText;
};
