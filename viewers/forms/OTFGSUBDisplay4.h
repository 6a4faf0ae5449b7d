// The widget tree and texts of the OTFGSUBDisplay4 lookup view, generated from
// OTFGSUBDisplay4.ui; the view class derives from Ui::OTFGSUBDisplay4 and builds it on itself.
#pragma once

#include "ui_OTFGSUBDisplay4.h"
