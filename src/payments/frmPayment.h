#pragma once

#include "app/ListWindow.h"

#include <QDate>

class PaymentEditor;

// "Журнал: Платежные поручения": the payment orders dated within an interval, from which orders
// are created, copied, changed, viewed, marked for deletion, previewed and printed. The journal
// hides while one of its editors is open and lists the orders anew when the editor closes.
class frmPayment : public ListWindow {
    Q_OBJECT
public:
    explicit frmPayment(AppContext& ctx);

    static Design journalDesign();

    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    // Takes a new interval; the list follows at the next ShowRecord.
    void SetRage(const QDate& start, const QDate& end);

    void ShowRecord() override;
    void AddItem();
    void AddItemPlus();
    void EditItem();
    void ViewItem();
    void DeleteRecord();
    // Asks for a new interval in frmRage and lists the orders again.
    void SelectRage();
    // "Выгрузить в банк...": the orders of the interval, or the selected ones, to the bank's
    // exchange file.
    void ExportToBank();

protected:
    void onToolbar(int position) override;
    void onEnter() override;
    void restoreExtra() override;
    void saveExtra() override;

    // Buttons "Печать" and "Предварительный просмотр" for the selected order.
    void printSelected();
    void previewSelected();

private:
    // Shows an editor and hides the journal behind it.
    PaymentEditor* openEditor(const QString& formName);

    QDate m_start;
    QDate m_end;
};
