// Helpers that fill the table viewers' choice widgets from the font's nodes
// (encodings, embedded-bitmap tables and strikes, glyph combos and rows of
// them) and turn the class and coverage lists of layout subtables into glyph
// lists. None keeps state; null combos and containers do nothing.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QObject;
class QVYRffNode;
class QVYRffOTFMainNode;
class QVYRffXNode;
class QWidget;

// Glyph ids in order, and one such list per position of a sequence.
using GlyphList = std::vector<uint32_t>;
using GlyphRows = std::vector<GlyphList>;

// "Glyph Index (GID)", "Character Identifier (CID)" for a CID-keyed font,
// then the node dictionary's line of every 'cmap' subtable in table order;
// selects the last item reading text, else defaultIndex. Signals are not
// blocked.
void fillCodeGidCombo(QComboBox* combo, QVYRffNode* node, uint32_t fontIndex, const QString& text, int defaultIndex);
// "bloc/bdat" and "EBLC/EBDT" for the pairs the font has, enabled only for
// both.
void fillBitmapTableCombo(QComboBox* combo, QWidget* companion, QVYRffNode* node, uint32_t fontIndex);
// "<ppemX> x <ppemY>" per strike of the bitmap location table of that kind
// (bitmapLocationNode), enabled only for more than one.
void fillStrikeCombo(QComboBox* combo, QWidget* companion, QVYRffNode* node, uint32_t fontIndex, int kind);

// One item per glyph of glyphs, named by the font, with the glyph id as
// data, added in one batch (after the old items with keep). With reselect
// the item reading the old current text becomes current again; gid receives
// the current item's glyph id (noindex for none). Enabled only for more than
// one item. Signals are not blocked.
void fillGlyphCombo(QComboBox* combo, const GlyphList& glyphs, QVYRffOTFMainNode* font, uint32_t* gid, bool keep,
                    bool reselect);
// fillGlyphCombo with the integers collectIntegerValues reads from node.
void fillNodeGlyphCombo(QComboBox* combo, QVYRffNode* node, const char* name, bool keep, bool reselect);
// One position label ("label<i>") and one id combo ("combo<i>", id i, both
// its activated(int,int) and highlighted(int,int) connected to slot) per row
// in the container's grid; widgets of surplus rows are hidden and emptied
// and kept for later calls. The container is shown only when rows is given.
void buildGlyphComboRow(const GlyphRows* rows, QObject* receiver, const char* slot, QWidget* container,
                        QVYRffOTFMainNode* font, bool reversed);
// Each widget visible exactly when its ValueFormat bit is set: 0x1
// XPlacement, 0x2 YPlacement, 0x4 XAdvance, 0x8 YAdvance.
void showValueFormatWidgets(int valueFormat, QWidget* xPlacement, QWidget* yPlacement, QWidget* xAdvance,
                            QWidget* yAdvance);

// The glyphs of a class in stored order, only those of the coverage when a
// coverage is given. False without a class definition or for a class it does
// not have; class noindex gives true and no glyphs.
bool collectClassGlyphs(GlyphList& glyphs, uint32_t classValue, const QVYRffXNode& classDef,
                        const QVYRffXNode& coverage);
// One row per class value of a rule's class sequence (reversed: last value
// first); the coverage restricts the first stored position only. False
// without a sequence or for an unknown class. Both sequence collectors list
// a bounded number of glyphs in all: the positions past it stay empty, with
// a warning, and the result is false.
bool collectClassSequenceGlyphs(GlyphRows& rows, const QVYRffXNode& sequence, const QVYRffXNode& classDef,
                                const QVYRffXNode& coverage, bool reversed);
// One row per coverage of a format 3 rule's coverage sequence.
bool collectCoverageSequenceGlyphs(GlyphRows& rows, const QVYRffXNode& sequence, bool reversed);
// The glyph at row and column, noindex outside the lists.
uint32_t sequenceGlyphAt(int row, int column, const GlyphRows& rows);

// "#<row> [<platformID>;<encodingID>;<languageID>;<nameID>] <information>"
// of a 'name' record.
QString nameRecordLabel(const QVYRffXNode& nameList, int row);
