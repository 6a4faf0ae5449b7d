// The program's settings services for the glyph editor's records: the glyph
// display settings and the autohinting parameters, and the reset of
// autohinting on save that the program does at every start.
#pragma once

#include <QString>

class QVYRAutohintingParameters;
class QVYRCharDisplaySettings;
class QVYRSettings;

// The group below which the program keeps its one autohinting record.
inline constexpr const char* autohintSettingsGroup = "/tool/gedt/func";

// Reads (save false, missing keys keep the record's values) or writes the
// record below the prefix. The store is the program's one store.
void syncCharDisplaySettings(QVYRSettings& settings, const QString& prefix, QVYRCharDisplaySettings* record,
                             bool save);
void syncAutohintingParameters(QVYRSettings& settings, const QString& group, QVYRAutohintingParameters* record,
                               bool save);

// Reads the stored autohinting record (body size 1000), clears its bit 0x10
// (autohint unhinted glyphs on save) and writes it back, so autohinting on
// save is off at every start until the user switches it on again.
void clearAutohintOnSave(QVYRSettings& settings);
