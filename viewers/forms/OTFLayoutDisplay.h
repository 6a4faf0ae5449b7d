// The widget tree and texts of the OTFLayoutDisplay window, generated from
// OTFLayoutDisplay.ui; the window class derives from Ui::OTFLayoutDisplay and builds it on itself.
#pragma once

#include "ui_OTFLayoutDisplay.h"
