// Window helpers every viewer shares: window titles, the font combo of a
// collection, value editors bound to nodes, the combo of open files, the
// glyph-index label, the captions of the metric lines and small readers of
// font data. Every pointer may be null; a null widget makes a call do nothing.
//
// The viewer pattern: the constructor builds the form and ends with
// readSettings(); setOTF(QVYRffOTF*, uint) titles the window with
// setDisplayWindowTitle, fills the font combo with fillFontIndexCombo, points
// the viewer's node references at the file and calls setFontIndex(int),
// which rebuilds what depends on the font; value editors are unbound with
// removeValueEditors and bound again with bindValueEditor whenever the font,
// row or glyph on show changes.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QObject;
class QVYRffFile;
class QVYRffNode;
class QVYRffOTF;
class QVYRffXNode;
class QWidget;

// "<application> <title>[ - <file name>[ (read only)]]".
void setDisplayWindowTitle(QWidget* widget, const QString& title, QVYRffFile* file);

// Fills combo with the fonts of a collection, index current (noindex and
// indices out of range select the first font), enabled only for more than
// one font; combo and companion (the "TTC Selector" group around it) are
// shown only for a collection. No signal of the combo is emitted.
void fillFontIndexCombo(QComboBox* combo, QWidget* companion, QVYRffFile* file, uint32_t fontIndex);

// A value mediator, child of parent, that binds editor to the value at path
// below owner and shows it at once; nothing when an argument is null.
void bindValueEditor(QWidget* parent, QObject* owner, const char* path, QObject* editor);
// Deletes every mediator among widget's descendants.
void removeValueEditors(QWidget* widget);

// Refills combo with the application's open files.
void fillOpenFileCombo(QComboBox* combo);
// One item per file: its full path, with its position in files as data;
// the item with the old current text is selected again (else item 0).
// Signals are blocked throughout.
void fillFileCombo(QComboBox* combo, const QList<QVYRffFile*>& files);
// The open file of item index (-1: the current item), null when there is none.
QVYRffFile* comboFileNode(QComboBox* combo, int index = -1);
// Makes the item of file current and returns its index, -1 when not found.
int selectComboFile(QComboBox* combo, QVYRffFile* file);

// "<name of the glyph-index encoding>:", cleared without a glyph interface.
void setGlyphIndexLabel(QLabel* label, QVYRffFile* file, uint32_t fontIndex);

// The captions of the three metric-line pairs of a file kind: the 'hhea',
// typo and win pairs of sfnt fonts and collections, else "Font Metrics" and
// two empty captions.
void fontMetricCaptions(QString captions[3], int fileKind);
// Puts them on three check boxes or labels; a widget is enabled and shown
// exactly when its caption is not empty (a check box without one is
// unchecked).
void setFontMetricCaptions(QWidget* first, QWidget* second, QWidget* third, int fileKind);

// Format changes a view of one glyph follows: the whole font, or one of the
// font-wide metrics it draws by ('head' box and units, 'hhea' and 'OS/2'
// ascenders and descenders).
bool isFontMetricChange(const char* path);
// The glyph number of a changed 'hmtx' or 'vmtx' row, or false.
bool metricRowGlyph(const char* path, uint32_t* gid);

// Appends integers read from node (values emptied first unless keep): the
// value name of every row of a list, the child name of another node, or an
// integer value node itself. A row without the value is skipped.
void collectIntegerValues(std::vector<uint32_t>& values, QVYRffNode* node, const char* name, bool keep);

// The font bounding box in em, with 5 % margin: height and width 1.333
// without a glyph interface or metrics.
void fontBoxSizeInEm(QVYRffFile* file, uint32_t fontIndex, double* height, double* width);

// Points reference at the main node of font fontIndex of document (the only
// font of a single-font file). A collection without that font keeps the
// document as owner with a path that resolves to nothing, so the index can
// be changed again; no document empties the reference.
void pointAtFont(QVYRffXNode& reference, QVYRffOTF* document, uint32_t fontIndex);
