#pragma once

struct AppContext;
class MainWindow;

// Tells the window registry how to make every child window, and connects the menu commands
// that open dialogs rather than child windows.
void RegisterProgramWindows(AppContext& ctx, MainWindow& main);
