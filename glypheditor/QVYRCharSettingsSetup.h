// The widget tree and texts of the character settings page, generated from
// QVYRCharSettingsSetup.ui; the page derives from Ui::QVYRCharSettingsSetup
// and builds it on itself.
#pragma once

#include "ui_QVYRCharSettingsSetup.h"
