// The application object: start-up, the font file dialogs, opening fonts,
// character layout and feature file import and export, the preferences
// dialog and the font viewer as tool display of the editors.
#include "app/quillapplication.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/appsettings.h"
#include "app/gridwindow.h"
#include "app/fileopenfilter.h"
#include "app/editor.h"
#include "app/quillmainwindow.h"
#include "app/quillprefs.h"
#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/filekind.h"
#include "nodes/node.h"
#include "nodes/prompt.h"
#include "nodes/settings.h"
#include "nodes/xnode.h"
#include "viewers/features.h"
#include "viewers/fontdisplay.h"

namespace {

void note(const QString& text) { QVYRApplication::message(text, true); }

QString fontFilters() {
  return QuillApplication::tr(
      "All fonts (*.otf *.ttf *.ttc);;OpenType fonts (*.otf);;TrueType fonts (*.ttf);;"
      "TrueType font collections (*.ttc);;All files (*)");
}
QString allFontsFilter() { return QuillApplication::tr("All fonts (*.otf *.ttf *.ttc)"); }
QString chaFilter() { return QuillApplication::tr("VYR++ character layout file (*.cha)"); }
QString feaFilter() { return QuillApplication::tr("Adobe FDK feature file (*.fea)"); }

// The start directory of the import and export dialogs: the directory kept
// for the kind of the last filter, else the current directory.
QString startDirectory(const QString& lastFilter) {
  QVYRSettings& settings = vyrSettings();
  const QString current = QDir::current().absolutePath();
  if (lastFilter == chaFilter()) return settings.value(QStringLiteral("/directory/cha"), current).toString();
  if (lastFilter == feaFilter()) return settings.value(QStringLiteral("/directory/fea"), current).toString();
  return current;
}

QString absoluteDirectory(const QString& path) { return QFileInfo(path).absolutePath(); }

// True when a file of the import or export is a feature file: the name says
// so by its extension (".fea" or ".cha"), else the filter the user picked.
bool isFeatureFile(const QString& path, const QString& selectedFilter) {
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.compare(QLatin1String("fea"), Qt::CaseInsensitive) == 0) return true;
  if (suffix.compare(QLatin1String("cha"), Qt::CaseInsensitive) == 0) return false;
  return selectedFilter != chaFilter();
}

QVYRffNode* selectedNode(QVYRffFile* file, const QVYRffSelection& selection) {
  return file ? file->findNode(selection.nodepath(), 3) : nullptr;
}

OTFFontDisplay* fontDisplayOf(QVYRffEditor* editor) {
  return editor ? qobject_cast<OTFFontDisplay*>(editor->widget()) : nullptr;
}

}  // namespace

QuillApplication::QuillApplication(int& argc, char** argv) : QVYRffBrowserApplication(argc, argv) {
  setInternalName(QStringLiteral("quill"));
  QCoreApplication::setApplicationName(QStringLiteral("PXM Rediv"));
  QCoreApplication::setOrganizationName(QStringLiteral("VYR++"));
  setVersion(QStringLiteral("1.000"));
  setVersionSuffix(QString());
  setVersionNote(QString());
  setMessageStream(stdout);
  createMessenger(nullptr);
  loadTranslation();
  nodeDictionary = new QVYRffOTFNodeDict(this);
  registerQuillPreferencesPages();
  registerGridWindows();

  auto* window = new QuillMainWindow;
  setMainWindow(window);
  window->setObjectName(QStringLiteral("QuillMainWindow"));
  window->show();

  // Every run starts with autohinting on save switched off.
  clearAutohintOnSave(vyrSettings());

  // File-open requests of the platform reach the browser like the command line.
  new QVYRffFileOpenFilter(this);
  for (int i = 1; i < argc; ++i) fileOpenPath(argv[i]);
}

bool QuillApplication::canOpen(const QString& path) {
  const int kind = fileType(path);
  if (kind == FileKind::Sfnt || kind == FileKind::Collection) return checkFile(path, kind, FileAccess::Read);
  return false;
}

void QuillApplication::doPreferencesDialog() {
  QuillPreferencesDialog dialog(nullptr, Qt::WindowFlags());
  QVYRPrompt::instance().execDialog(&dialog);
}

QStringList QuillApplication::chooseOpenFiles() {
  QVYRSettings& settings = vyrSettings();
  const QString dir =
      settings.value(QStringLiteral("/directory/font"), QDir::current().absolutePath()).toString();
  QString selected = allFontsFilter();
  const QStringList names = QVYRPrompt::instance().getOpenFileNames(
      activeWindow(), tr("Select one or more files to open"), dir, fontFilters(), &selected);
  if (!names.isEmpty()) settings.setValue(QStringLiteral("/directory/font"), absoluteDirectory(names.first()));
  return names;
}

namespace {

// The filter that the save dialog starts with: the one of the file's own
// suffix, as the dialog gives a proposed name the first suffix of the
// filter it starts with ("All fonts" would turn a.ttc into a.otf). A name
// without one of the font suffixes as they are written there (".TTC"
// included) starts under "All files", which keeps it.
// The filter is taken from the dialog's own list, so that it matches in
// every language.
QString saveFilterFor(const QString& path) {
  if (path.isEmpty()) return allFontsFilter();
  const QStringList filters = fontFilters().split(QStringLiteral(";;"));
  const QString suffix = QFileInfo(path).suffix();
  const int at = suffix == QLatin1String("otf")   ? 1
                 : suffix == QLatin1String("ttf") ? 2
                 : suffix == QLatin1String("ttc") ? 3
                                                  : 4;
  return at < filters.size() ? filters[at] : allFontsFilter();
}

}  // namespace

QString QuillApplication::chooseSaveFile(QVYRffFile* file) {
  QString selected = saveFilterFor(file ? file->filePath() : QString());
  return QVYRPrompt::instance().getFilteredSaveFileName(activeWindow(), tr("Enter file name to save under"),
                                                        file ? file->filePath() : QString(), fontFilters(),
                                                        &selected);
}

QVYRffNode* QuillApplication::openFile(const QString& fileName) {
  const int kind = fileType(fileName);
  if (kind != FileKind::Sfnt && kind != FileKind::Collection) {
    reportFileType(fileName, kind);
    return nullptr;
  }
  auto* document = new QVYRffOTF(fileName);
  // A failed load leaves the document without children; it has reported why.
  if (document->childCount() == 0) {
    delete document;
    return nullptr;
  }
  return document;
}

void QuillApplication::importFile(QVYRffFile* file, const QVYRffSelection& selection) {
  QVYRSettings& settings = vyrSettings();
  const QString lastFilter = settings.value(QStringLiteral("/filter/import"), chaFilter()).toString();
  QString selected = lastFilter;
  const QString path = QVYRPrompt::instance().getFilteredOpenFileName(
      activeWindow(), tr("Select file to import"), startDirectory(lastFilter), chaFilter() + ";;" + feaFilter(),
      &selected);
  if (path.isEmpty()) {
    note(tr("[NOTE] Import file canceled by user."));
    return;
  }
  QVYRffNode* target = selectedNode(file, selection);
  const QString selectionPath = QString::fromUtf8(selection.nodepath());
  if (!isFeatureFile(path, selected)) {
    note(tr("[NOTE] Import VYR++ character layout file \"%1\".").arg(path));
    settings.setValue(QStringLiteral("/filter/import"), chaFilter());
    settings.setValue(QStringLiteral("/directory/cha"), absoluteDirectory(path));
    if (!target || !target->importData(QFile::encodeName(path).constData(), "cha"))
      note(tr("[ERROR] Failed to import VYR++ character layout file \"%1\" to selection \"%2\".")
               .arg(path, selectionPath));
    return;
  }
  note(tr("[NOTE] Import Adobe FDK feature file \"%1\".").arg(path));
  settings.setValue(QStringLiteral("/filter/import"), feaFilter());
  settings.setValue(QStringLiteral("/directory/fea"), absoluteDirectory(path));
  const QVYRffXNode mainNode(otfMainNode(target, 0));
  const QString error = hatchFeatures(mainNode, otfFontIndex(target), path);
  if (!error.isEmpty()) note(tr("[ERROR] Hatch Features, %1.").arg(error));
}

void QuillApplication::exportFile(QVYRffFile* file, const QVYRffSelection& selection) {
  QVYRSettings& settings = vyrSettings();
  const QString lastFilter = settings.value(QStringLiteral("/filter/export"), chaFilter()).toString();
  QString selected = lastFilter;
  const QString path = QVYRPrompt::instance().getFilteredSaveFileName(
      activeWindow(), tr("Select file to export"), startDirectory(lastFilter), chaFilter() + ";;" + feaFilter(),
      &selected);
  if (path.isEmpty()) {
    note(tr("[NOTE] Exort file canceled by user."));
    return;
  }
  QVYRffNode* target = selectedNode(file, selection);
  const QString selectionPath = QString::fromUtf8(selection.nodepath());
  if (!isFeatureFile(path, selected)) {
    note(tr("[NOTE] Export VYR++ character layout file \"%1\".").arg(path));
    settings.setValue(QStringLiteral("/filter/export"), chaFilter());
    settings.setValue(QStringLiteral("/directory/cha"), absoluteDirectory(path));
    if (!target || !target->exportData(QFile::encodeName(path).constData(), "cha"))
      note(tr("[ERROR] Failed to export VYR++ character layout file \"%1\" from selection \"%2\".")
               .arg(path, selectionPath));
    return;
  }
  note(tr("[NOTE] Export Adobe FDK feature file \"%1\".").arg(path));
  settings.setValue(QStringLiteral("/filter/export"), feaFilter());
  settings.setValue(QStringLiteral("/directory/fea"), absoluteDirectory(path));
  const QVYRffXNode mainNode(otfMainNode(target, 0));
  const QString error = exportFeatures(mainNode, otfFontIndex(target), path);
  if (!error.isEmpty()) note(tr("[ERROR] Export Features failure : %1.").arg(error));
}

// ---- the font viewer as tool display

bool QuillApplication::isToolWidget(QObject* object) { return qobject_cast<OTFFontDisplay*>(object) != nullptr; }

bool QuillApplication::hasToolDisplay(QVYRffEditor* editor) { return fontDisplayOf(editor) != nullptr; }

QWidget* QuillApplication::createToolWidget(QVYRffEditor* editor) {
  if (!editor) return nullptr;
  QWidget* container = qobject_cast<QWidget*>(editor->editParent());
  auto* viewer = new OTFFontDisplay(container, Qt::WindowFlags());
  editor->placeWidget(container, viewer);
  connect(viewer, &OTFFontDisplay::focusChanged, editor, &QVYRffEditor::updateFocus);
  if (auto* window = qobject_cast<QuillMainWindow*>(mainWindow()))
    connect(viewer, &OTFFontDisplay::takeNode, window, &QuillMainWindow::makeGlyphViewWindow);
  connect(viewer, &OTFFontDisplay::selectNode, viewer, &OTFFontDisplay::setFocus);
  return viewer;
}

void QuillApplication::setToolNode(QVYRffEditor* editor) {
  if (!editor) return;
  QVYRffOTF* document = otfFileRoot(editor->file());
  OTFFontDisplay* viewer = fontDisplayOf(editor);
  if (!document || !viewer) return;
  uint fontIndex = 0;
  static const QRegularExpression fontOfCollection(QStringLiteral("^/TTC/OTF([0-9]+)"));
  // The path the editor was made for: a draw window with a tool display
  // reports its file's root instead.
  const QRegularExpressionMatch match =
      fontOfCollection.match(QString::fromUtf8(editor->QVYRffEditor::nodePath()));
  if (match.hasMatch() && !match.captured(1).isEmpty()) fontIndex = match.captured(1).toUInt() - 1;
  viewer->setOTF(document, fontIndex);
}

bool QuillApplication::printToolDisplay(QVYRffEditor* editor) {
  OTFFontDisplay* viewer = fontDisplayOf(editor);
  if (!viewer) return false;
  viewer->print();
  return true;
}

QVYRffSelection QuillApplication::toolSelection(QVYRffEditor* editor) {
  QVYRffSelection selection;
  if (OTFFontDisplay* viewer = fontDisplayOf(editor))
    selection.set(otfMainNodePath(editor->file(), viewer->fontIndex()).constData());
  return selection;
}
