// The file node: path, access, options, the changed flag, the end point of
// change notification and save as.
#include "nodes/file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "nodes/application.h"
#include "nodes/filekind.h"

QVYRffFile::QVYRffFile(const QString& path, int access) : QVYRffNode(nullptr, nullptr, access) {
  setRootNode(this);
  QVYRffFile::setFileName(path);
}

QVYRffFile::~QVYRffFile() {
  // The tree goes first, while the file node is still whole.
  deleteChildren();
  delete lastChangeRecord;
  delete changeRecord2Ptr;
  delete changeRecord3Ptr;
}

unsigned QVYRffFile::access() {
  if (accessWord) return accessWord;
  if (QVYRff::fileAccess(absolutePath, FileAccess::Write)) return FileAccess::Write;
  if (QVYRff::fileAccess(absolutePath, FileAccess::Read)) return FileAccess::Read;
  return 0;
}

void QVYRffFile::notifyFormatChange(const char* path) {
  QVYRffNode::notifyFormatChange(path);
  const QString where = QString::fromUtf8(path ? path : "");
  QVYRApplication::message(tr("[NOTE] Format has been changed at \"%1\"%2.")
                               .arg(where, signalsBlocked() ? tr(" (signals blocked)") : QString()),
                           true);
  if (!lastChangeRecord)
    lastChangeRecord = new QVYRffSelection(path);
  else
    lastChangeRecord->set(path);
  emit formatChanged(path);
  emit formatChanged();
  setChangedFlag();
}

void QVYRffFile::setFileName(const QString& path) {
  absolutePath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  local = QFile::encodeName(absolutePath);
}

QVYRffNode::Status QVYRffFile::setFilePath(const QString& path) {
  if (QVYRff::saveTarget(path).isEmpty()) {
    setStatus(Status::Failed);
    return Status::Failed;
  }
  const QString oldPath = absolutePath;
  setFileName(path);
  if (!absolutePath.isEmpty()) {
    setStatus(Status::Ok);
    commitIfLoaded();
    if (status() != Status::Ok) {
      // The save failed: the node stays with the file it came from.
      setFileName(oldPath);
      return status();
    }
    emit filePathChanged();
  }
  return status();
}

bool QVYRffFile::clear() {
  deleteChildren();
  setStatus(Status::Ok);
  return true;
}

QString QVYRffFile::fileName() const { return QFileInfo(absolutePath).fileName(); }

void QVYRffFile::addOption(const char* word) {
  if (!word) return;
  if (!optionWords.isEmpty()) optionWords += ',';
  optionWords += word;
}

bool QVYRffFile::hasOption(const char* word) const { return word && optionWords.contains(word); }

void QVYRffFile::setChangedFlag() {
  if (fileChanged) return;
  fileChanged = true;
  emit changedFlagChanged();
}

void QVYRffFile::resetChangedFlag() {
  if (!fileChanged) return;
  fileChanged = false;
  emit changedFlagChanged();
}

bool QVYRffFile::saveContents(const QString& path, const QByteArray& bytes) {
  // A link is followed to its file, so the link itself stays.
  const QString target = QVYRff::saveTarget(path);
  if (target.isEmpty()) {
    setStatus(Status::Failed);
    return false;
  }
  QSaveFile out(target);
  // Writing in place would harm the target on a failure.
  out.setDirectWriteFallback(false);
  bool ok = out.open(QIODevice::WriteOnly);
  if (ok) ok = out.write(bytes) == bytes.size();
  if (ok) ok = out.commit();
  if (!ok) {
    const QString reason = out.errorString();
    out.cancelWriting();
    QVYRApplication::message(tr("[ERROR] Cannot save file \"%1\": %2.").arg(path, reason), true);
    setStatus(Status::Failed);
  }
  return ok;
}
