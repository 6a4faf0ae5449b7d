// The widget tree and texts of the OTFGPOSDisplay1 lookup view, generated from
// OTFGPOSDisplay1.ui; the view class derives from Ui::OTFGPOSDisplay1 and builds it on itself.
#pragma once

#include "ui_OTFGPOSDisplay1.h"
