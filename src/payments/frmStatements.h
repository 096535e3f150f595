#pragma once

#include "app/ListWindow.h"
#include "exchange/StatementRecords.h"

#include <QList>

class QDialog;

// "Выписки": the imported statements, one a row per own account and period, with their
// opening balance, money in and out and closing balance. Opening one (Enter, F3) shows its
// documents and what each was matched to.
class frmStatements : public ListWindow {
    Q_OBJECT
public:
    explicit frmStatements(AppContext& ctx);

    void ShowRecord() override;
    // The documents of the selected statement, in a dialog of their own.
    void ViewItem();
    // That dialog for the statement `id`, not shown yet; nothing when it cannot be read.
    QDialog* documentsDialog(qint64 id);

    enum Column {
        AccountColumn,
        FromColumn,
        ToColumn,
        OpeningColumn,
        InColumn,
        OutColumn,
        ClosingColumn,
        DocumentsColumn
    };
    // The columns of the documents' list.
    enum DocumentColumn { DocDate, DocNumber, DocKind, DocIn, DocOut, DocOther, DocMatch };

    // What a document was matched to: "Платежное поручение № 12", "Контрагент: Вектор",
    // "не найдено в журнале" or "".
    static QString matchText(const StatementDocRow& row);

protected:
    void onToolbar(int position) override;
    void onEnter() override;

private:
    QList<StatementRow> m_rows;
};
