/*
 * Sets up a child window with a title and a minimum size.
 */
#include "tools/frmCalc.h"

#include "app/Forms.h"
frmCalc::frmCalc(AppContext& ctx) : ChildWindow(ctx, Forms::frmCalc, {true, 0, 200, 3000, 3000}) {
    setWindowTitle("Калькулятор");
    setMinimumSize(200, 150);
    setKeepsNoFlag();
}
