#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Every message box and input box of the program goes through this layer, so tests can answer
// them from a script.
class Dialogs {
public:
    enum class Icon { Critical, Warning, Information, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Dialogs() = default;

    virtual Answer message(Icon icon, const QString& title, const QString& text,
                           Buttons buttons = Buttons::Ok) = 0;
    // The file chosen in an open-file dialog, or an empty text when the user cancelled.
    // `filter` is in the form "Справочник БИК (*.xml *.zip)".
    virtual QString openFileName(const QString& /*title*/, const QString& /*filter*/) { return {}; }
    // Returns false when the user cancels; `answer` then stays unchanged.
    virtual bool input(const QString& prompt, const QString& title, const QString& proposed,
                       QString& answer) = 0;

    void critical(const QString& title, const QString& text) {
        message(Icon::Critical, title, text);
    }
    bool askYesNo(const QString& title, const QString& text, Icon icon = Icon::Question) {
        return message(icon, title, text, Buttons::YesNo) == Answer::Yes;
    }

    // What a control check found, asked as "<what is wrong>. Сохранить все равно?" with "Нет" as
    // the default; true when the user still wants to save.
    bool saveAnyway(const QString& question) {
        return message(Icon::Warning, QStringLiteral("Внимание"), question,
                       Buttons::YesNoDefaultNo) == Answer::Yes;
    }

    void setParentWidget(QWidget* parent) { m_parent = parent; }

protected:
    QPointer<QWidget> m_parent; // the main window, which may close before the dialogs go
};
