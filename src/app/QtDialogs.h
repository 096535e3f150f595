/*
 * Declares the on-screen version of the Dialogs interface; its boxes open over the parent window
 * that the base class holds.
 */
#pragma once

#include "app/Dialogs.h"

// Message and input boxes shown on the screen.
class QtDialogs : public Dialogs {
public:
    Answer message(Icon icon, const QString& title, const QString& text,
                   Buttons buttons = Buttons::Ok) override;
    QString openFileName(const QString& title, const QString& filter) override;
    bool input(const QString& prompt, const QString& title, const QString& proposed,
               QString& answer) override;
};
