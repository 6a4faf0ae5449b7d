// The code range texts of the font viewer and of printing: codes and
// ranges as type designers write them ("U+0041-U+005A, 6C38, uni00E9"),
// besides the C notation of the index selections ("0x41-0x5a, 65").
#pragma once

#include <QString>
#include <QStringList>

#include "outlinemodel/indexranges.h"

// The ranges of a text: comma-separated codes or ranges "first-last" after
// the last ':'. A code is a number in C notation (decimal, "0x"
// hexadecimal, leading-0 octal), "U+" or "uni" with hexadecimal digits, or
// hexadecimal digits with at least one letter (which C notation does not
// read). Items that read as none go to *unread (when given); void items are
// skipped.
VYRIndexSelection readCodeRanges(const QString& text, QStringList* unread = nullptr);
