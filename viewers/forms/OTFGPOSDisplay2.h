// The widget tree and texts of the OTFGPOSDisplay2 lookup view, generated from
// OTFGPOSDisplay2.ui; the view class derives from Ui::OTFGPOSDisplay2 and builds it on itself.
#pragma once

#include "ui_OTFGPOSDisplay2.h"
