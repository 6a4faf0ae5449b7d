// The widget tree and texts of the OTFGPOSDisplay4 lookup view, generated from
// OTFGPOSDisplay4.ui; the view class derives from Ui::OTFGPOSDisplay4 and builds it on itself.
#pragma once

#include "ui_OTFGPOSDisplay4.h"
