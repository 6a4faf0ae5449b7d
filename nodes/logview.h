// A read-only, line-oriented text view for long message logs and text
// dumps: keeps the text as a list of lines, paints only the visible ones,
// searches with a regular expression and saves the text to a file.
#pragma once

#include <QAbstractScrollArea>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSaveFile;

class QVYRLogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Appended text beyond this many lines drops the oldest lines, so a
  // long run or a flood of messages keeps a bounded log.
  static constexpr int kDefaultMaximumLines = 200000;

  explicit QVYRLogView(QWidget* parent = nullptr);
  ~QVYRLogView() override;

  // Hands over the controls of the surrounding form (any may be null) and
  // the caption of the save dialog.
  void setControls(QAbstractButton* clearButton, QAbstractButton* saveButton,
                   QAbstractButton* findButton, QLineEdit* searchField, QLabel* statusLabel,
                   const QString& saveCaption);

  const QStringList& lines() const { return textLines; }
  int lineCount() const { return int(textLines.size()); }
  int firstVisibleLine() const;
  int lastVisibleLine() const;
  int visibleLineCount() const;
  int lineHeight() const;

  // The search state: line of the last match or click, and the match.
  int currentLine() const { return current; }
  int matchPosition() const { return matchPos; }
  int matchLength() const { return matchLen; }

  // Limit for appended text; 0 or less keeps every line.
  void setMaximumLineCount(int count) { maximumLines = count; }
  int maximumLineCount() const { return maximumLines; }

  // A file that holds the whole text of which the view shows a part (a
  // dump too long to hold): "save" then writes a copy of that file's bytes
  // instead of the shown lines. An empty name saves the lines again.
  void setSaveSource(const QString& fileName) { saveSource = fileName; }
  const QString& saveSourceFile() const { return saveSource; }

  // Searches for the expression from the current position.
  void find(const QString& expression);

 signals:
  void lineRangeChanged();
  void lineClicked(int line);
  void lineFound(int line);

 public slots:
  void setText(const QString& text);
  void addLine(const QString& text);
  void addString(const QString& text);
  void clearText();
  void saveText();
  void findExpression();
  void updateFindButton();
  void showLineRange();
  void showLineFound(int line);
  void showLineClicked(int line);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void append(const QString& text, bool add, bool newLine, bool refresh);
  bool writeLines(QSaveFile& file);
  bool copySource(QSaveFile& file, QString* reason);
  void dropOldestLines();
  void refreshAll();
  void resetSearch();
  void scrollToLine(int line);
  void updateVerticalRange();
  void updateHorizontalRange();
  QSize usableSize() const;
  int lineWidth(int line) const;

  QAbstractButton* clearButton = nullptr;
  QAbstractButton* saveButton = nullptr;
  QAbstractButton* findButton = nullptr;
  QLineEdit* searchField = nullptr;
  QLabel* statusLabel = nullptr;
  QString saveCaption;
  QString saveSource;
  QStringList textLines;
  // Width of each line in the view's font, -1 until measured; measuring is
  // text shaping, the costly part of a refresh.
  mutable QList<int> widths;
  QRegularExpression expression;
  QTimer statusTimer;
  int current = 0;
  int matchPos = 0;
  int matchLen = 0;
  // An empty match would be found again at the same place; the next search
  // then starts one character further.
  bool lastMatchEmpty = false;
  int maximumLines = kDefaultMaximumLines;
  // The usable area for the widget size it was measured at; asking the
  // scroll bars for their size is costly and the answer rarely changes.
  mutable QSize usableFor{-1, -1};
  mutable QSize usable;
};
