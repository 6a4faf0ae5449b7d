// The widget tree and texts of the OTFKernDisplay window, generated from
// OTFKernDisplay.ui; the window class derives from Ui::OTFKernDisplay and builds it on itself.
#pragma once

#include "ui_OTFKernDisplay.h"
