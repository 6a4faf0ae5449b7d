// File kinds by suffix, file and folder access tests and the messages for
// files that cannot be opened.
#include "nodes/filekind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <QObject>

#include "nodes/application.h"

int QVYRff::fileType(const QString& path) {
  if (path.isEmpty()) return FileKind::NoName;
  // QFileInfo follows a symbolic link to its target.
  const QFileInfo info(path);
  if (!info.exists()) return FileKind::Missing;
  if (!info.isFile()) return FileKind::NotRegular;
  // The suffix is the text after the last dot of the file name; a link
  // is followed once, to the name of its target.
  const QString name = info.isSymLink() ? QFileInfo(info.symLinkTarget()).fileName() : info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return FileKind::Unknown;
  const QString suffix = name.mid(dot + 1).toLower();
  static const struct {
    const char* suffix;
    int kind;
  } kinds[] = {{"be", FileKind::IkBe},  {"ik", FileKind::IkIk},  {"sc", FileKind::IkSc},
               {"ib", FileKind::IkIb},  {"ii", FileKind::IkIi},  {"otf", FileKind::Sfnt},
               {"ttf", FileKind::Sfnt}, {"ttc", FileKind::Collection}};
  for (const auto& k : kinds)
    if (suffix == QLatin1String(k.suffix)) return k.kind;
  return FileKind::Unknown;
}

namespace {

bool fileSystemWriteTest(const QString& path) { return QFileInfo(path).isWritable(); }

QVYRff::WriteTest writeTest = fileSystemWriteTest;

bool fileSystemReadTest(const QString& path) { return QFileInfo(path).isReadable(); }

QVYRff::ReadTest readTest = fileSystemReadTest;

}  // namespace

void QVYRff::setWriteTest(WriteTest test) { writeTest = test ? test : fileSystemWriteTest; }
void QVYRff::setReadTest(ReadTest test) { readTest = test ? test : fileSystemReadTest; }

bool QVYRff::fileAccess(const QString& path, unsigned flags) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (flags & FileAccess::Write) {
    if (info.exists()) return writeTest(info.absoluteFilePath());
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && writeTest(folder.absoluteFilePath());
  }
  if (flags & FileAccess::Read) return info.exists() && readTest(info.absoluteFilePath());
  return true;
}

QString QVYRff::saveTarget(const QString& path) {
  if (path.isEmpty()) {
    reportFileType(path, FileKind::NoName);
    return QString();
  }
  const QFileInfo given(path);
  QString target = given.absoluteFilePath();
  if (given.isSymLink()) {
    // A link to nothing or a loop of links has no file behind it: writing
    // there would put a plain file in the link's place. (QFileInfo gives a
    // loop back as its own canonical path, so the C library resolves it.)
    char* resolved = ::realpath(QFile::encodeName(given.absoluteFilePath()).constData(), nullptr);
    target = resolved && QFileInfo::exists(QFile::decodeName(resolved)) ? QFile::decodeName(resolved) : QString();
    std::free(resolved);
    if (target.isEmpty()) {
      QVYRApplication::message(
          QObject::tr("[ERROR] Symbolic link \"%1\" does not lead to a file; nothing was written.").arg(path), true);
      return QString();
    }
  }
  const QFileInfo info(target);
  const QString folder = info.absolutePath();
  if (!QFileInfo(folder).isDir()) {
    QVYRApplication::message(QObject::tr("[ERROR] Folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder)),
                             true);
    return QString();
  }
  if (info.exists() && !info.isFile()) {
    reportFileType(path, FileKind::NotRegular);
    return QString();
  }
  if ((info.exists() && !writeTest(target)) || !writeTest(folder)) {
    QVYRApplication::message(QObject::tr("[ERROR] File \"%1\" access denied.").arg(path), true);
    return QString();
  }
  return target;
}

bool QVYRff::isFileType(const QString& path, int kind) { return fileType(path) == kind; }

bool QVYRff::checkFile(const QString& path, int kind, unsigned flags) {
  const int actual = fileType(path);
  if (actual != kind) {
    reportFileType(path, actual);
    return false;
  }
  if (!fileAccess(path, flags)) {
    QVYRApplication::message(QObject::tr("[ERROR] File \"%1\" access denied.").arg(path), true);
    return false;
  }
  return true;
}

void QVYRff::reportFileType(const QString& path, int kind) {
  QString text;
  switch (kind) {
    case FileKind::NoName:
      text = QObject::tr("[ERROR] File not specified.");
      break;
    case FileKind::Missing:
      text = QObject::tr("[ERROR] File \"%1\" does not exist.").arg(path);
      break;
    case FileKind::NotRegular:
      text = QObject::tr("[ERROR] File \"%1\" is not a regular file.").arg(path);
      break;
    default:
      text = QObject::tr("[ERROR] Format of file \"%1\" not supported.").arg(path);
      break;
  }
  QVYRApplication::message(text, true);
}
