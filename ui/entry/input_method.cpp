#include "ui/entry/input_method.h"
#include <imm.h>

void SetInputMethod(HWND page, BOOL open)
{
    HIMC context = ImmGetContext(page);
    if (!context)
        return;
    // The handheld takes a null context for the focused field's; here the page's own
    // context is the one that follows the focus.
    ImmSetOpenStatus(context, open);
    ImmReleaseContext(page, context);
}
