// The widget tree and texts of the OTFFeatureExportDialog window, generated from
// OTFFeatureExportDialog.ui; the window class derives from Ui::OTFFeatureExportDialog and builds it on itself.
#pragma once

#include "ui_OTFFeatureExportDialog.h"
