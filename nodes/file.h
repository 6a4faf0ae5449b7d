// The root node of one opened file: where the file lies, how it may be
// accessed, its kind, its processing options and whether it changed since
// it was loaded. Every notified edit below it ends here: it is logged,
// remembered as the last change and announced to the views by signals.
#pragma once

#include <QByteArray>
#include <QString>

#include "nodes/node.h"
#include "nodes/selection.h"

class QVYRffFile : public QVYRffNode {
  Q_OBJECT

 public:
  // Does not open or read the file; the subclass does.
  explicit QVYRffFile(const QString& path, int access = 0);
  ~QVYRffFile() override;

  int fileType() override { return fileKind; }
  // The own access word when not 0; else what the file system allows.
  unsigned access() override;
  void notifyFormatChange(const char* path) override;
  QVYRffSelection* lastChange() override { return lastChangeRecord; }
  QVYRffSelection* changeRecord2() override { return changeRecord2Ptr; }
  QVYRffSelection* changeRecord3() override { return changeRecord3Ptr; }

  // Points the node at another path; no check, no signal.
  virtual void setFileName(const QString& path);
  // Save as: the file is written to path through commit. Returns the
  // node's status: Failed when access is denied or the save failed (then
  // the node keeps its old path).
  Status setFilePath(const QString& path);
  // Deletes the whole tree below the node.
  bool clear();

  const QString& filePath() const { return absolutePath; }
  QString fileName() const;
  // The path in the local 8-bit file-name encoding, for the C routines.
  const char* localPath() const { return local.constData(); }

  // Processing options: words joined by ",".
  void clearOptions() { optionWords.clear(); }
  void addOption(const char* word);
  // A substring test: any part of a stored word matches.
  bool hasOption(const char* word) const;
  const QByteArray& options() const { return optionWords; }

  // Whether a notified change happened since the file was loaded.
  bool isChanged() const { return fileChanged; }
  void setChangedFlag();
  void resetChangedFlag();

  // Writes bytes to path through a temporary file in the same folder that
  // replaces the target only once it is complete; an existing file stays as
  // it was when anything fails. Reports the failure and sets the status Failed.
  bool saveContents(const QString& path, const QByteArray& bytes);

 signals:
  void formatChanged(const char* path);
  void formatChanged();
  void changedFlagChanged();
  void filePathChanged();

 protected:
  // The subclass stores the kind of the file it opens.
  void setFileType(int kind) { fileKind = kind; }

 private:
  QString absolutePath;
  QByteArray local;
  QByteArray optionWords;
  int fileKind = 0;
  bool fileChanged = false;
  QVYRffSelection* lastChangeRecord = nullptr;
  QVYRffSelection* changeRecord2Ptr = nullptr;
  QVYRffSelection* changeRecord3Ptr = nullptr;
};
