// The widget tree and texts of the OTFBitmapDisplay window, generated from
// OTFBitmapDisplay.ui; the window class derives from Ui::OTFBitmapDisplay and builds it on itself.
#pragma once

#include "ui_OTFBitmapDisplay.h"
