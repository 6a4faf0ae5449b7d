// The widget tree and texts of the autohinting preferences page, generated
// from QVYRAutohintingSetup.ui; the page derives from Ui::QVYRAutohintingSetup
// and builds it on itself.
#pragma once

#include "ui_QVYRAutohintingSetup.h"
