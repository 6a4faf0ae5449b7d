// The widget tree and texts of the checker's Header page, generated from
// OTFCheckerHead.ui; the page class derives from Ui::OTFCheckerHead and builds it on itself.
#pragma once

#include "ui_OTFCheckerHead.h"
