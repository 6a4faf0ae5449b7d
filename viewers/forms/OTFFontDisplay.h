// The widget tree and texts of the OTFFontDisplay window, generated from
// OTFFontDisplay.ui; the window class derives from Ui::OTFFontDisplay and builds it on itself.
#pragma once

#include "ui_OTFFontDisplay.h"
