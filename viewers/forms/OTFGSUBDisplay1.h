// The widget tree and texts of the OTFGSUBDisplay1 lookup view, generated from
// OTFGSUBDisplay1.ui; the view class derives from Ui::OTFGSUBDisplay1 and builds it on itself.
#pragma once

#include "ui_OTFGSUBDisplay1.h"
