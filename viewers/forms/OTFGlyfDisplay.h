// The widget tree and texts of the OTFGlyfDisplay window, generated from
// OTFGlyfDisplay.ui; the window class derives from Ui::OTFGlyfDisplay and builds it on itself.
#pragma once

#include "ui_OTFGlyfDisplay.h"
