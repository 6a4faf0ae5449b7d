// The widget tree and texts of the glyph import dialog, generated from
// QVYRCharImportDialog.ui; the dialog class derives from Ui::QVYRCharImportDialog and builds it on itself.
#pragma once

#include "ui_QVYRCharImportDialog.h"
