// The widget tree and texts of the OTFGPOSDisplay3 lookup view, generated from
// OTFGPOSDisplay3.ui; the view class derives from Ui::OTFGPOSDisplay3 and builds it on itself.
#pragma once

#include "ui_OTFGPOSDisplay3.h"
