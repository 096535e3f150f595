#pragma once

#include <QString>

struct AppContext;
class QWidget;

// The list of screenshots: each opens a window as a user would and saves it.
class Shots {
public:
    Shots(AppContext& ctx, const QString& folder) : m_ctx(ctx), m_folder(folder) {}
    void takeAll();

private:
    void save(QWidget* widget, const QString& name);
    void saveMain(const QString& name);
    void menuOpen();
    void calendar();
    void about();
    void splash();

    AppContext& m_ctx;
    QString m_folder;
};
