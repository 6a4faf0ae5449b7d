// The widget tree and texts of the OTFFeatureImportDialog window, generated from
// OTFFeatureImportDialog.ui; the window class derives from Ui::OTFFeatureImportDialog and builds it on itself.
#pragma once

#include "ui_OTFFeatureImportDialog.h"
