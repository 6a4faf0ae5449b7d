// The widget tree and texts of the checker's Name page, generated from
// OTFCheckerName.ui; the page class derives from Ui::OTFCheckerName and builds it on itself.
#pragma once

#include "ui_OTFCheckerName.h"
