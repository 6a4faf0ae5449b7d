// Window titles of the glyph windows: the program, the window's own title,
// the font file and the glyph shown.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QVYRffFile;
class QWidget;

// "<application> <title> - <file path or no file>[ (read only)][ - <gid> - <name>]":
// the title part only when title is not empty, the glyph part only for a
// glyph id other than noindex, the name only when the file has a glyph
// interface (taken from its first font).
QString glyphDisplayTitle(const QString& title, QVYRffFile* file, uint32_t glyphId);

// Keeps a window's title in step with its file's name: whenever the file is
// saved under another name, the window's title is made anew by title. One
// follower per window: a later call replaces the earlier one, a null file
// drops it.
void followFileTitle(QWidget* window, QVYRffFile* file, std::function<QString()> title);
