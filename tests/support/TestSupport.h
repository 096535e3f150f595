#pragma once
// Shared fixtures of the tests: a temporary program folder, a fixed clock, scripted dialogs.
