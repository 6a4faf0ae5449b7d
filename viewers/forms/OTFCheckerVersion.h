// The widget tree and texts of the checker's Version page, generated from
// OTFCheckerVersion.ui; the page class derives from Ui::OTFCheckerVersion and builds it on itself.
#pragma once

#include "ui_OTFCheckerVersion.h"
