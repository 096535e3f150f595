#include "tools/frmCalc.h"

frmCalc::frmCalc(AppContext& ctx) : ChildWindow(ctx, "frmCalc", {true, 0, 200, 3000, 3000}) {
    setWindowTitle("Калькулятор");
    setMinimumSize(200, 150);
    setKeepsNoFlag();
}
