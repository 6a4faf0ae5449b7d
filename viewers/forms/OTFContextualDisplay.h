// The widget tree and texts of the OTFContextualDisplay lookup view, generated from
// OTFContextualDisplay.ui; the view class derives from Ui::OTFContextualDisplay and builds it on itself.
#pragma once

#include "ui_OTFContextualDisplay.h"
