// Glyph window titles, and QVYRffDisplay's title helpers for the glyph
// editor's item and the glyph viewer's scroll area (they need the glyph
// interface, which the display bases do not link).
#include "viewers/glyphtitle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include "nodes/ffdisplay.h"
#include "document/glyphfont.h"
#include "glyphmodel/characterscene.h"
#include "nodes/file.h"
#include "viewers/charscrollarea.h"

QString glyphDisplayTitle(const QString& title, QVYRffFile* file, uint32_t glyphId) {
  QString text = QCoreApplication::applicationName();
  if (!title.isEmpty()) text += QLatin1Char(' ') + title;
  text += QLatin1String(" - ");
  // The file name without its directory, as the viewers' own titles show it.
  text += file ? QFileInfo(file->filePath()).fileName() : QCoreApplication::translate("QVYRffDisplay", "no file");
  if (file && file->isReadOnly()) text += QCoreApplication::translate("QVYRffDisplay", " (read only)");
  if (glyphId != QVYRff::noindex) {
    text += QLatin1String(" - ") + QString::number(glyphId);
    if (QVYRffFont* font = QVYRffFont::fontOf(file)) text += QLatin1String(" - ") + font->glyphName(glyphId, 0);
  }
  return text;
}

QString QVYRffDisplay::glyphWindowTitle(const QString& title, QVYRffCharacterItem* item) {
  QVYRffCharacter* character = item;
  return glyphDisplayTitle(title, character ? character->fontFile() : nullptr,
                           character ? character->glyphId() : QVYRff::noindex);
}

QString QVYRffDisplay::glyphWindowTitle(const QString& title, QVYRffCharScrollArea* area) {
  return glyphDisplayTitle(title, area ? area->fontNode() : nullptr, area ? area->gid() : QVYRff::noindex);
}

void followFileTitle(QWidget* window, QVYRffFile* file, std::function<QString()> title) {
  if (!window) return;
  const QString name = QStringLiteral("quill_file_title");
  delete window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
  if (!file || !title) return;
  auto* follower = new QObject(window);
  follower->setObjectName(name);
  QObject::connect(file, &QVYRffFile::filePathChanged, follower,
                   [window, title = std::move(title)] { window->setWindowTitle(title()); });
}
