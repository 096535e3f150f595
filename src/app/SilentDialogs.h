#pragma once

#include "app/Dialogs.h"

// Message and input boxes answered at once with their default (Yes, or "Нет" where that is the
// default; Ok; the proposed text; No to a question that also offers Cancel, so nothing is saved
// unasked), for runs where nobody sits at the screen: screenshots and benchmarks.
class SilentDialogs : public Dialogs {
public:
    Answer message(Icon, const QString&, const QString&, Buttons buttons) override {
        if (buttons == Buttons::YesNoDefaultNo || buttons == Buttons::YesNoCancel)
            return Answer::No;
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    bool input(const QString&, const QString&, const QString& proposed, QString& answer) override {
        answer = proposed;
        return true;
    }
};
