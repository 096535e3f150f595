#pragma once

#include "app/ChildWindow.h"

#include <QPointer>
#include <functional>

// How a window asks a chooser (a reference book) for an element. The type of the answer says
// what is chosen; the receiver is the asking window, held by a QPointer so that an answer for a
// window that has closed meanwhile goes nowhere; `chosen` does what the receiver wants with the
// answer, through the receiver's own public methods. `returned` runs once the select command
// has given the receiver its window back, with or without an element (the receiver puts the
// focus where the user goes on); a chooser closed without choosing only shows it again.
// `hideReceiver`: the receiver is hidden while the chooser is in front.
template <class Choice> struct ChoiceRequest {
    QPointer<ChildWindow> receiver;
    std::function<void(const Choice&)> chosen;
    std::function<void()> returned;
    bool hideReceiver = true;
};
