#pragma once

#include <QIcon>
#include <QString>

// The program's version text, "1.0.0": major, minor and revision joined by dots.
QString VersionText();
// The program's own icon, drawn in code.
QIcon ProgramIcon();
