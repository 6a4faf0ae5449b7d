// The widget tree and texts of the checker's Statistics page, generated from
// OTFCheckerStatistics.ui; the page class derives from Ui::OTFCheckerStatistics and builds it on itself.
#pragma once

#include "ui_OTFCheckerStatistics.h"
