// The widget tree and texts of the OTFGlyfCopyTool window, generated from
// OTFGlyfCopyTool.ui; the window class derives from Ui::OTFGlyfCopyTool and builds it on itself.
#pragma once

#include "ui_OTFGlyfCopyTool.h"
