// The widget tree and texts of the consistency checker window, generated from
// OTFChecker.ui; the window class derives from Ui::OTFChecker and builds it on itself.
#pragma once

#include "ui_OTFChecker.h"
