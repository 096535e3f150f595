#pragma once

#include "app/ListWindow.h"
#include "exchange/StatementRecords.h"

#include <QDate>
#include <QList>

class DateBox;
class QLabel;

// "Поступления": the money that came to the own accounts by the imported statements, dated
// within an interval, with their total; a payer that is not a contractor is added to the
// contractors from its receipt ("Добавить плательщика в контрагенты"). It lists anew when a
// statement is imported or a contractor changes.
class frmReceipts : public ListWindow {
    Q_OBJECT
public:
    explicit frmReceipts(AppContext& ctx);

    DateBox* dtIn;
    DateBox* dtOut;
    QLabel* lblTotal;

    void ShowRecord() override;
    // Adds the selected receipt's payer to the contractors, with its account and bank.
    void AddPayer();

    enum Column {
        DateColumn,
        NumberColumn,
        SumColumn,
        PayerColumn,
        InnColumn,
        AccountColumn,
        ContractorColumn,
        PurposeColumn
    };

protected:
    void onToolbar(int position) override;
    void restoreExtra() override;

private:
    const StatementDocRow* selectedReceipt() const;

    QList<StatementDocRow> m_rows;
};
