// File kinds by suffix, file and folder access tests and the messages for
// files that cannot be opened.
#include "nodes/filekind.h"

#include <QFileInfo>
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

bool QVYRff::fileAccess(const QString& path, unsigned flags) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (flags & FileAccess::Write) {
    if (info.exists()) return info.isWritable();
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
  }
  if (flags & FileAccess::Read) return info.exists() && info.isReadable();
  return true;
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
