// The glyph editor's file and clipboard commands.
#include "glypheditor/tools/commandtools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include <memory>

#include "document/glyphfont.h"
#include "glypheditor/editormainwindow.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/characterscene.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/file.h"
#include "nodes/prompt.h"
#include "nodes/settings.h"
#include "nodes/validator.h"
#include "outline/kxb.h"
#include "outline/kxbepsimport.h"
#include "outline/kxbexport.h"
#include "outline/kxbsvgimport.h"
#include "outlinemodel/glyphoutline.h"
#include "viewers/glyphtitle.h"
#include "viewers/printlayout.h"

using glyphtools::fn;

// ---- import dialog --------------------------------------------------------------------------

QVYRCharImportDialog::QVYRCharImportDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setupUi(this);
}

// Runs modally through the prompt on a dialog that lives for this call. Closing or rejecting it
// gives 0, and importCharacter then drops the outline it has already read.
int QVYRCharImportDialog::askMetricsTreatment() {
  QVYRCharImportDialog dialog;
  if (QVYRPrompt::instance().execDialog(&dialog) != QDialog::Accepted) return 0;
  // One button is read, so whatever other choice the form offers counts as 2, the imported
  // metrics.
  return dialog.m_keep_original_metrics_radio_button->isChecked() ? 1 : 2;
}


// ---- command tools --------------------------------------------------------------------------

QAction* QVYRffFuncCharCommands::addCommand(const QString& text, const char* member, int flags, const char* icon,
                                            const QString& shortcut) {
  // The flags go on to createAction as they come. A null action is not appended, so later commands
  // would move up one place; QVYRffFuncCharEdit finds its commands by position and therefore
  // checks the list's size first.
  QAction* a = createAction(this, text, member, flags, false, true);
  if (!a) return nullptr;
  if (icon) a->setIcon(QIcon(QString::fromLatin1(icon)));
  if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
  commands.append(a);
  return a;
}

// Places the whole list in one go, or takes it out again when remove is set. A null window or a
// tool without actions changes nothing, so no empty menu or tool bar is asked for.
void QVYRffFuncCharCommands::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  if (window && !commands.isEmpty()) placeActions(window, commandMenu, commandToolBar, commands, remove);
}

QVYRffFuncImport::QVYRffFuncImport(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  // SLOT passes the slot's name as text. Renaming importCharacter without changing this line still
  // compiles, and the connection fails only at run time.
  addCommand(fn("&Import ..."), SLOT(importCharacter()), 0, ":/import.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
}


QVYRffFuncExport::QVYRffFuncExport(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("E&xport ..."), SLOT(exportCharacter()), 0, ":/export.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
}

namespace {
// The points per em the EPS writer puts into one em, and the units per em
// the EPS reader builds its outline in.
constexpr double epsPointsPerEm = 425.19684;
// The ratio of the two numbers is the correction readEpsGlyph applies. A point written at
// 425.19684, one full em, comes back as 425, one em of the reader.
constexpr double epsReaderEm = 425.0;

// The remembered directory of a file kind, or the working directory.
QString rememberedDirectory(const QString& key) {
  return QVYRSettings::instance().value(key, QDir::currentPath()).toString();
}

// Stores the directory without the file name: for "/a/b/c.eps" the value is "/a/b". Import and
// export use the same directory keys, so each opens where the other last worked, while their
// filter keys are separate.
void rememberDirectory(const QString& key, const QString& path) {
  QVYRSettings::instance().setValue(key, QFileInfo(path).absolutePath());
}

// Where a glyph file dialog opens with a filter chosen: the directory
// remembered for EPS or for SVG files, else the working directory.
QString startDirectory(const QString& filter, const QString& eps, const QStringList& svg) {
  // The filters are translated display texts and are compared whole. A stored filter that matches
  // none of them, such as one saved under another interface language, leads to the working
  // directory.
  if (filter == eps) return rememberedDirectory(QStringLiteral("/directory/eps"));
  if (svg.contains(filter)) return rememberedDirectory(QStringLiteral("/directory/svg"));
  return QDir::currentPath();
}

// A text of the import marked with QT_TRANSLATE_NOOP, translated.
QString importText(const char* text) { return QCoreApplication::translate("QVYRffFuncImport", text); }

// What a glyph file holds, by its first bytes: PostScript ("%!", or the
// header of a DOS EPS file with a binary preview) or an SVG document.
enum class GlyphFileKind { Unreadable, Unknown, Eps, Svg };

// Looks at the first 4096 bytes and no further. PostScript must stand at the very start, while
// "<svg" may come later because an XML declaration, a document type or comments can precede it.
// The PostScript test comes first, so an EPS file that mentions "<svg" in its head still counts as
// EPS. An empty file is Unknown, not Unreadable.
GlyphFileKind glyphFileKind(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return GlyphFileKind::Unreadable;
  const QByteArray head = file.read(4096);
  if (head.startsWith("%!") || head.startsWith("\xC5\xD0\xD3\xC6")) return GlyphFileKind::Eps;
  if (head.contains("<svg")) return GlyphFileKind::Svg;
  return GlyphFileKind::Unknown;
}

// Why an EPS import failed, in words, from the outline's status.
QString epsFailure(int status) {
  // The cases are counted from KXB_USER_STATUS_BASE: a status of base + 17 selects case 17. A
  // status below the base becomes -1, which no case has, and so gets the default text.
  switch (status >= KXB_USER_STATUS_BASE ? status - KXB_USER_STATUS_BASE : -1) {
    case 1:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "it paints more than the import can collect"));
    case 2:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "the file cannot be read"));
    case 17:
      return importText(
          QT_TRANSLATE_NOOP("QVYRffFuncImport", "it holds more points than a glyph can take, or memory ran out"));
    case 18:
      return importText(
          QT_TRANSLATE_NOOP("QVYRffFuncImport", "the PostScript interpreter stopped it at an execution limit"));
    case 100:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "memory for its points ran out"));
    default:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "the PostScript interpreter could not run it"));
  }
}

// Why an SVG import failed, in words, from the reader's code.
QString svgFailure(int code) {
  // The caller passes the reader's user code when there is one, else the general status, so codes
  // from outside this list do arrive here and take the default text.
  switch (code) {
    case KXB_SVG_NO_FRAME:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "it is a drawing without a surrounding rectangle"));
    case KXB_SVG_NO_MEMORY:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "memory ran out"));
    case KXB_SVG_UNREADABLE:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "the file cannot be read"));
    case KXB_SVG_UNCLOSED_PATH:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "its path data is not closed"));
    case KXB_SVG_NO_PARSE:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "it is not an SVG document that can be read"));
    default:
      return importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "the SVG reader could not read it"));
  }
}

// An EPS glyph file as a new outline, or null after its message. The
// reader's em is 425 units, the writer's 425.19684 points: the points are
// brought back to the size they were written at.
kxb* readEpsGlyph(const QString& path, const QByteArray& name) {
  // A null result is treated as status 103, so it takes the same way out as an outline that
  // carries an error. The caller owns the outline returned and must release it with kxb_delete.
  kxb* b = kxb_import_eps(name.constData());
  const int status = b ? kxb_get_status(b) : 103;
  if (status) {
    QVYRApplication::message(
        importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "[ERROR] Cannot import EPS file \"%1\": %2 (error code %3)."))
            .arg(path, epsFailure(status))
            .arg(status));
    kxb_delete(&b);
    return nullptr;
  }
  // The factor is about 0.99954. A point half an em up, written at 212.59842, is read as that
  // number and becomes 212.5, half of the reader's em of 425; without this, each export and import
  // would enlarge the glyph slightly.
  const double s = epsReaderEm / epsPointsPerEm;
  for (int32_t i = 0; i < b->point_count; ++i) {
    b->x[i] = float(b->x[i] * s);
    b->y[i] = float(b->y[i] * s);
  }
  // The loop changes the coordinates directly, so the header is updated after it and before anyone
  // else sees the outline.
  kxb_update_header(b, 0, 1);
  return b;
}

// An SVG glyph file as a new outline, or null after its message; elements
// left out only warn.
kxb* readSvgGlyph(const QString& path, const QByteArray& name) {
  // Two codes are read: the user code tells what the SVG reader met, the status whether the
  // outline carries an error. The user codes 100 and 101 have messages of their own and are tested
  // first. As 101 comes before the plain status test, an outline with elements left out is
  // returned even when its status is not zero.
  kxb* b = kxb_import_svg(name.constData());
  const int user = b ? kxb_get_user_status(b) : 0;
  const int status = b ? kxb_get_status(b) : 103;
  if (user == 100) {
    QVYRApplication::message(
        importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "[ERROR] Cannot import mixed path types in SVG file \"%1\"."))
            .arg(path));
    kxb_delete(&b);
  } else if (user == 101) {
    QVYRApplication::message(
        importText(
            QT_TRANSLATE_NOOP("QVYRffFuncImport", "[WARNING] Left out some unknown path elements in SVG file \"%1\"."))
            .arg(path));
  } else if (status) {
    // The words are chosen by the user code if it is set, but the number shown is the status.
    QVYRApplication::message(
        importText(QT_TRANSLATE_NOOP("QVYRffFuncImport", "[ERROR] Cannot import SVG file \"%1\": %2 (error code %3)."))
            .arg(path, svgFailure(user ? user : status))
            .arg(status));
    // The return below hands out b as it stands after this call, so the promise of null on failure
    // rests on kxb_delete clearing the pointer whose address it gets.
    kxb_delete(&b);
  }
  return b;
}
}  // namespace

// Everything the user can cancel and every failure to read the file comes before beginEdit, so
// those ways out leave the glyph and its undo history alone. From beginEdit on, each way out must
// call endEdit: with the outline to finish the step, with null to drop it.
void QVYRffFuncImport::importCharacter() {
  const QString eps = tr("EPS Encapsulated PostScript file (*.eps)");
  const QString svg = tr("SVG Scalable Vector Graphics file (*.svg)");
  QVYRSettings& settings = QVYRSettings::instance();
  // The dialog gets the address of this string: it starts with the remembered filter and holds the
  // chosen one afterwards. The directory is worked out from the remembered filter, before the user
  // can change it.
  QString filter = settings.value(QStringLiteral("/filter/charimport"), eps).toString();
  const QString dir = startDirectory(filter, eps, {svg});
  const QString path = QVYRPrompt::instance().getFilteredOpenFileName(
      QApplication::activeWindow(), tr("Select file to import"), dir, eps + QStringLiteral(";;") + svg, &filter);
  if (path.isEmpty()) {
    QVYRApplication::message(tr("[NOTE] Character import canceled by user."));
    return;
  }
  const QByteArray name = QFile::encodeName(path);
  kxb* imported = nullptr;
  bool useImportedMetrics = false;
  // The file's contents decide how it is read; a file of the other kind
  // than the filter chosen is read as what it is, and the user told so.
  const GlyphFileKind kind = glyphFileKind(path);
  // This and the next test leave before any setting is written, so a file that cannot be used
  // changes neither the remembered filter nor the directory.
  if (kind == GlyphFileKind::Unreadable) {
    QVYRApplication::message(tr("[ERROR] Cannot import \"%1\": the file cannot be read.").arg(path));
    return;
  }
  if (kind == GlyphFileKind::Unknown) {
    QVYRApplication::message(tr("[ERROR] Cannot import \"%1\": the file is neither an EPS nor an SVG file.").arg(path));
    return;
  }
  // The filter is changed to match the contents, and the code below works from the filter alone.
  // So the reader, the edit label, the metrics question and the remembered filter all follow what
  // the file is, not what was picked.
  if (kind == GlyphFileKind::Eps && filter == svg) {
    QVYRApplication::message(
        tr("[NOTE] \"%1\" is an EPS file, not SVG as the chosen file type says: it is imported as EPS.").arg(path));
    filter = eps;
  } else if (kind == GlyphFileKind::Svg && filter == eps) {
    QVYRApplication::message(
        tr("[NOTE] \"%1\" is an SVG file, not EPS as the chosen file type says: it is imported as SVG.").arg(path));
    filter = svg;
  }
  if (filter == eps) {
    // The label must be set before beginEdit, which takes it as the name of the edit step.
    setEditLabel(tr("import EPS"));
    settings.setValue(QStringLiteral("/filter/charimport"), eps);
    rememberDirectory(QStringLiteral("/directory/eps"), path);
    imported = readEpsGlyph(path, name);
  } else if (filter == svg) {
    setEditLabel(tr("import SVG"));
    settings.setValue(QStringLiteral("/filter/charimport"), svg);
    rememberDirectory(QStringLiteral("/directory/svg"), path);
    imported = readSvgGlyph(path, name);
  } else {
    setEditLabel(QString());
  }
  // The question is asked for SVG files only; an EPS import leaves useImportedMetrics false and so
  // keeps the glyph's own metrics. Cancelling deletes the outline, and the test for a missing
  // outline below then ends the import.
  if (imported && filter == svg) {
    const int treatment = QVYRCharImportDialog::askMetricsTreatment();
    if (treatment == 0) {
      QVYRApplication::message(tr("[NOTE] Character import canceled by user."));
      kxb_delete(&imported);
    } else if (treatment == 2) {
      useImportedMetrics = true;
    }
  }
  // The reader's buffer is released right after the conversion, whether or not an outline came of
  // it. From here on the code works with the converted outline, which the unique_ptr frees at each
  // return.
  std::unique_ptr<QVYROutline> other(imported ? QVYROutline::fromKxb(imported) : nullptr);
  kxb_delete(&imported);
  if (!other) return;
  // An outline without points is still useful when its metrics are wanted, as for a space, so it
  // is refused only if the glyph's own metrics are to stay.
  if (!useImportedMetrics && other->pointCount() == 0) {
    QVYRApplication::message(tr("[NOTE] Refused to import empty outline from file \"%1\".").arg(path));
    return;
  }
  QVYROutline* edited = beginEdit(editLabel());
  if (!edited) return;
  // The contours are appended by way of a selection, so all points are selected first: 12 points
  // give the range 0 to 11. For an empty outline the end would be -1, which wraps to a huge
  // unsigned number, hence the test.
  if (other->pointCount() > 0) {
    QVYROutlineSelection all(1);
    all.addRange(0, (unsigned long)(other->pointCount() - 1));
    other->setSelection(all);
  }
  // The file's contours stand where it draws them relative to the glyph's
  // origin, which a bearing change has moved away from the outline's own
  // zero; the origin stays where it is, so the bearing follows contours
  // reaching further left.
  const int kept = edited->pointCount();
  // The distance from the outline's zero to the glyph's origin, which must be taken before the
  // append changes xMin. With xMin 80 and a bearing of 50 the origin lies at 30, so an imported
  // point at 10 is stored at 40. A glyph without points has no box to measure from, and its
  // contours go in unshifted.
  const double originX = kept > 0 ? edited->xMin() - edited->leftSideBearing() : 0.0;
  if (kept > 0) edited->saveOrigin();
  // An outline that cannot take the contours (an IK glyph) has reported
  // why; the step is then dropped, metrics included.
  if (other->pointCount() > 0 && !edited->appendSelectedContours(other.get())) {
    endEdit(nullptr);
    return;
  }
  if (kept > 0) {
    if (originX != 0) {
      // The pointer is fetched after the append, since growing an outline may move its
      // coordinates. The loop starts at the old point count and leaves the glyph's earlier points
      // alone; it relies on the new ones standing behind them.
      float* x = edited->xCoordinates();
      for (int i = kept; i < edited->pointCount(); ++i) x[i] = float(x[i] + originX);
    }
    // The box must be computed anew before the origin is restored, because the bearing is measured
    // from it. With the origin at 30, an imported point at -20 is stored at 10; if that is the new
    // xMin, the bearing becomes -20.
    edited->recalculate();
    edited->restoreOrigin();
  }
  if (useImportedMetrics) {
    std::printf("imported metrics : twid=%g, lsb=%g, thig=%g, tsb=%g\n", other->advanceWidth(),
                other->leftSideBearing(), other->advanceHeight(), other->topSideBearing());
    std::fflush(stdout);
    // Brings the metrics from the file's em to the glyph's: with 2048 units here and 1000 there,
    // an advance of 500 becomes 1024. An em of zero in the file gives the factor 1 instead of a
    // division by zero. This comes last so that the imported bearing replaces the one just
    // restored.
    const double s = other->unitsPerEm() ? double(edited->unitsPerEm()) / double(other->unitsPerEm()) : 1.0;
    edited->setMetrics(other->advanceWidth() * s, other->leftSideBearing() * s, other->advanceHeight() * s,
                       other->topSideBearing() * s);
  }
  endEdit(edited);
}

// Reads the glyph without opening an edit step. The chosen filter decides both the writer and the
// settings to remember, and these are stored before writing, so they stay even if the export
// fails.
void QVYRffFuncExport::exportCharacter() {
  const QString eps = tr("EPS Encapsulated PostScript file (*.eps)");
  const QString editableSvg = tr("Editable SVG Scalable Vector Graphics file (*.svg)");
  const QString svg = tr("SVG Scalable Vector Graphics file (*.svg)");
  QVYRSettings& settings = QVYRSettings::instance();
  QString filter = settings.value(QStringLiteral("/filter/charexport"), eps).toString();
  const QString dir = startDirectory(filter, eps, {editableSvg, svg});
  const QString filters = QStringList{eps, editableSvg, svg}.join(QStringLiteral(";;"));
  const QString path = QVYRPrompt::instance().getFilteredSaveFileName(
      QApplication::activeWindow(), tr("Select file to export"), dir, filters, &filter);
  if (path.isEmpty()) {
    QVYRApplication::message(tr("[NOTE] Export of character outline canceled by user."));
    return;
  }
  // Without an outline an empty buffer goes to the writers, which refuse it.
  KxbPtr empty;
  QVYROutline* o = outline();
  // The pointer is only borrowed, from the outline or from the empty buffer, which lives until the
  // end of the function; nothing here may delete it.
  kxb* buffer = o && o->buffer() ? o->buffer() : empty.get();
  const QByteArray name = QFile::encodeName(path);
  QVYRffFont* f = font();
  const uint32_t index = fontIndex();
  if (filter == eps) {
    settings.setValue(QStringLiteral("/filter/charexport"), eps);
    rememberDirectory(QStringLiteral("/directory/eps"), path);
    QVYRApplication* app = QVYRApplication::application();
    // The creator and the title go into the EPS file in the local 8-bit encoding, while the SVG
    // writer below gets its names as UTF-8. Without an application object the plain application
    // name serves.
    const QString creator = app ? app->identity() : QCoreApplication::applicationName();
    QVYRffFile* file = characterItem() ? characterItem()->fontFile() : nullptr;
    QString title = file ? file->fileName() : tr("Unknown");
    if (f) title += tr(", %1").arg(f->glyphName(glyphId(), index));
    const int status = kxb_export_eps(buffer, creator.toLocal8Bit().constData(), title.toLocal8Bit().constData(),
                                      name.constData());
    if (status == 100)
      QVYRApplication::message(tr("[ERROR] Failed to open EPS file %1.").arg(path));
    else if (status == 102)
      QVYRApplication::message(tr("[WARNING] Invalid path element(s) found during export of EPS file %1.").arg(path));
    else if (status == 101)
      QVYRApplication::message(tr("[ERROR] Failed to finish EPS file %1.").arg(path));
    else if (status)
      QVYRApplication::message(tr("[ERROR] kxb_export_eps(pkxb,\"%1\") failed with error code %2.").arg(path).arg(status));
  } else if (filter == editableSvg || filter == svg) {
    settings.setValue(QStringLiteral("/filter/charexport"), filter);
    rememberDirectory(QStringLiteral("/directory/svg"), path);
    // These values stand when there is no font or when it cannot give its metrics. The font's
    // values are read into other variables and taken over only on success, so a failed call cannot
    // leave a half-filled pair.
    double ascender = 750.0, descender = 250.0;
    QString family, glyph;
    if (f) {
      double em = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, asc = 0, dsc = 0, ta = 0, td = 0, wa = 0, wd = 0;
      int flags = 0;
      if (f->fontMetrics(index, &em, &xMin, &yMin, &xMax, &yMax, &asc, &dsc, &ta, &td, &wa, &wd, &flags)) {
        ascender = asc;
        descender = dsc;
      }
      glyph = f->glyphName(glyphId(), index);
      family = f->fontName(index, 1);
    }
    const int form = filter == editableSvg ? 2 : 1;
    const int status = kxb_export_svg(buffer, form, ascender, descender, family.toUtf8().constData(),
                                      glyph.toUtf8().constData(), name.constData());
    if (status)
      QVYRApplication::message(tr("[ERROR] kxb_export_svg(pkxb,\"%1\") failed with error code %2.").arg(path).arg(status));
  }
}

QVYRffFuncPrint::QVYRffFuncPrint(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("&Print ..."), SLOT(printCharacter()), 0, ":/printer.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
}

void QVYRffFuncPrint::printCharacter() {
  QVYRffCharacterItem* character = characterItem();
  if (!character) return;
  const uint showFlags = character->showFlags();
  const uint gid = character->glyphId();
  const uint fontIndex = character->fontIndex();
  constexpr uint none = QVYRffPrintLayout::noindex;
  QVYRffPrintLayout layout;
  layout.printGlyph(nullptr, character->fontFile(), fontIndex, gid, none, none, none, 0, 0, false, 0, showFlags, 5);
}

// ---- window title ---------------------------------------------------------------------------

QString QVYRffFuncMainWindowTitleSetup::windowTitle(QVYRffCharacterItem* item) {
  // The missing item is passed on as a null file and noindex, which lets updateMainWindow ask for
  // a title before any glyph is known.
  return glyphDisplayTitle(tr("Glyph Editor"), item ? item->fontFile() : nullptr, item ? item->glyphId() : noindex);
}

void QVYRffFuncMainWindowTitleSetup::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  if (!item || item != characterItem()) return;
  QVYRffFile* file = characterItem()->fontFile();
  // The connection is renewed only when the file differs; connecting at each change would pile up
  // connections and announce one renaming many times. titledFile is a QPointer and turns null when
  // its file is destroyed, so a new file at the same address is still seen as different.
  if (file != titledFile) {
    disconnect(fileRenamed);
    titledFile = file;
    if (file)
      fileRenamed = connect(file, &QVYRffFile::filePathChanged, this,
                            [this] { emit windowTitleChanged(windowTitle(characterItem())); });
  }
  // Sent even when the file is the same, since the change may have brought another glyph.
  emit windowTitleChanged(windowTitle(characterItem()));
}

void QVYRffFuncMainWindowTitleSetup::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  if (!window) return;
  // Both directions are cut before anything else, so a repeated placement leaves one connection
  // and a removal leaves none. The window then starts with the title for no glyph until the next
  // item change.
  disconnect(window, nullptr, this, nullptr);
  disconnect(this, nullptr, window, nullptr);
  if (remove) return;
  window->setWindowTitle(windowTitle(nullptr));
  connect(this, &QVYRffFuncMainWindowTitleSetup::windowTitleChanged, window, &QWidget::setWindowTitle);
}

// ---- edit commands --------------------------------------------------------------------------

QVYRffFuncCharEdit::QVYRffFuncCharEdit(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  // The order of these calls is binding: updateActions, updatePasteAction and updateMainWindow
  // address the commands by position, from 0 for Undo through 2 to 4 for Delete, Cut and Copy and
  // 5 for Paste to 8 for Next. A command inserted in between shifts them all.
  addCommand(fn("&Undo"), SLOT(undoChanges()), 4, ":/undo.png", tr("Ctrl+Z"));
  addCommand(fn("Redo"), SLOT(redoChanges()), 4, ":/redo.png", tr("Ctrl+Y"));
  QAction* del = addCommand(fn("&Delete"), SLOT(removeSelected()), 4, ":/delete.png");
  // Set from the key code here, as addCommand takes its shortcut as text.
  if (del) del->setShortcut(QKeySequence(Qt::Key_Backspace));
  addCommand(fn("Cu&t"), SLOT(cutSelected()), 4, ":/cut.png", tr("Ctrl+X"));
  addCommand(fn("&Copy"), SLOT(copyToClipboard()), 4, ":/copy.png", tr("Ctrl+C"));
  addCommand(fn("P&aste"), SLOT(pasteFromClipboard()), 4, ":/paste.png", tr("Ctrl+V"));
  addCommand(fn("N&ew"), SLOT(loadNewCharacter()), 0, ":/new.png", tr("Ctrl++"));
  addCommand(fn("&Previous"), SLOT(loadPreviousCharacter()), 0, ":/previous.png", tr("Ctrl+P"));
  addCommand(fn("&Next"), SLOT(loadNextCharacter()), 0, ":/next.png", tr("Ctrl+N"));
  commandMenu = QStringList{fn("&Edit")};
  commandToolBar = fn("Edit");
  if (QVYRApplication* app = QVYRApplication::application())
    connect(app->clipboard(), &QVYRClipboard::clipboardChanged, this, &QVYRffFuncCharEdit::enableDisablePaste);
  // Belongs to this tool, not to the line edit, so it outlives a tool bar that is torn down and
  // serves the field of the next one.
  gidValidator = new QVYRValidator(this, QVYRValidator::Long, QVYRValidator::Decimal, 4);
}

void QVYRffFuncCharEdit::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  if (item && item == characterItem()) {
    updateActions();
    updateGidEdit();
  }
}

// Takes the place of the base version, which would put the actions into the tool bar without a
// gap; here the id field has to stand between positions 7 and 8. With fewer than nine commands
// nothing is placed, because the fixed positions would not hold.
void QVYRffFuncCharEdit::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w || commands.size() < 9) return;
  if (QMenu* menu = findOrCreateMenu(w, commandMenu, remove))
    for (QAction* a : commands) updateMenuAction(menu, a, remove);
  // The tool bar holds the glyph id between Previous and Next.
  QToolBar* bar = findOrCreateToolBar(w, commandToolBar, remove);
  if (!bar) return;
  for (int i = 0; i < 8; ++i) updateToolBarAction(bar, commands[i], remove);
  // Held in a QPointer, so when the window destroys the field the pointer turns null and
  // updateGidEdit does nothing.
  gidEdit = updateToolBarLineEdit(bar, QStringLiteral("gidEdit"), remove);
  updateToolBarAction(bar, commands[8], remove);
  if (remove) return;
  if (gidEdit) {
    if (!gidEdit->validator()) gidEdit->setValidator(gidValidator);
    gidEdit->setFixedWidth(120);
    gidEdit->setAlignment(Qt::AlignHCenter);
    // The unique connection keeps a second placement in the same window from loading the glyph
    // twice for one entry.
    connect(gidEdit, &QLineEdit::editingFinished, this, &QVYRffFuncCharEdit::loadLineEditGID, Qt::UniqueConnection);
    updateGidEdit();
  }
  updateActions();
}

void QVYRffFuncCharEdit::updateActions() {
  if (commands.size() < 9) return;
  // "Undo " followed by the newest snapshot's label, or "Undo " alone.
  commands[0]->setText(undoText(QString(fn("&Undo")).remove(QLatin1Char('&')) + QStringLiteral(" %1")));
  commands[0]->setEnabled(canUndo());
  commands[1]->setText(redoText(QString(fn("Redo")).remove(QLatin1Char('&')) + QStringLiteral(" %1")));
  commands[1]->setEnabled(canRedo());
  updatePasteAction();
  // Without an outline nothing counts as selected, so Delete, Cut and Copy are disabled together.
  QVYROutline* o = outline();
  const bool selected = o && o->selection().rangeCount() > 0;
  commands[2]->setEnabled(selected);
  commands[3]->setEnabled(selected);
  commands[4]->setEnabled(selected);
}

void QVYRffFuncCharEdit::updateGidEdit() {
  if (!gidEdit) return;
  const uint32_t gid = glyphId();
  // No glyph shows as an empty field, not as the number behind noindex.
  gidEdit->setText(gid == noindex ? QString() : gidValidator->intText(int(gid)));
}

void QVYRffFuncCharEdit::updatePasteAction() {
  // Called from the clipboard's signal as well as from updateActions, so it checks the list itself
  // and does not rely on the caller's test.
  if (commands.size() > 5) commands[5]->setEnabled(canPaste());
}

// Qt sends editingFinished when Return is pressed and also when the field loses the focus, so this
// can run without a new entry. The field is rewritten from the current glyph afterwards: if the
// number typed did not lead to another glyph, the field goes back to the one under edit.
void QVYRffFuncCharEdit::loadLineEditGID() {
  if (!gidEdit || !gidValidator) return;
  const int value = gidValidator->toInt(gidEdit->text());
  loadGlyph(uint32_t(value));
  updateGidEdit();
}
