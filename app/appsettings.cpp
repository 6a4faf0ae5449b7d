// Settings services of the program for the glyph editor's records.
#include "app/appsettings.h"

#include "outlinemodel/chardisplay.h"
#include "nodes/autohintparams.h"
#include "nodes/settings.h"

// The record reads and writes through its own sync, so the settings argument stays unnamed here; a
// null record makes the call do nothing.
void syncCharDisplaySettings(QVYRSettings&, const QString& prefix, QVYRCharDisplaySettings* record, bool save) {
  if (record) record->sync(prefix, save);
}

void syncAutohintingParameters(QVYRSettings&, const QString& group, QVYRAutohintingParameters* record, bool save) {
  if (record) record->sync(group, save);
}

void clearAutohintOnSave(QVYRSettings& settings) {
  QVYRAutohintingParameters params(1000);
  syncAutohintingParameters(settings, autohintSettingsGroup, &params, false);
  // Masks out one bit and keeps the others: with AutohintOnSave as 0x10, stored flags 0x13 become
  // 0x03.
  params.setFlags(int(params.flags() & ~QVYRAutohintingParameters::AutohintOnSave));
  syncAutohintingParameters(settings, autohintSettingsGroup, &params, true);
}
