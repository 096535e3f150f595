#pragma once

#include "app/ChildWindow.h"

// The calculator window: its menu entry is hidden and it does nothing yet.
class frmCalc : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCalc(AppContext& ctx);
};
