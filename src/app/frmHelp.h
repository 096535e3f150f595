#pragma once

#include "app/ChildWindow.h"

class QAction;
class QTextBrowser;
class QUrl;

// frmHelp: the user guide, pages of HTML in the program's resources. One window shows one page
// at a time; "Назад", "Вперед" and "Содержание" move through the pages as in a browser.
class frmHelp : public ChildWindow {
    Q_OBJECT
public:
    explicit frmHelp(AppContext& ctx);

    // Shows a page of the guide by its file name ("banks.html").
    void showPage(const QString& page);
    // The file name of the page shown.
    QString currentPage() const;
    // The address of a page of the guide in the resources.
    static QUrl pageUrl(const QString& page);

    QTextBrowser* txtPage;
    QAction* actBack;
    QAction* actForward;
    QAction* actContents;

    // F1 in the guide itself opens its contents.
    QString helpPage() const override;

private:
    void pageChanged();
};
