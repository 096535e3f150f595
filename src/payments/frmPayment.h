#pragma once

#include "app/ListWindow.h"

#include "orders/OrderFilter.h"
#include "orders/OrderSort.h"
#include "orders/OrderTotals.h"

#include <QDate>

class JournalFilterBar;
class OrderCounter;
class PaymentEditor;

// "Журнал: Платежные поручения": the payment orders dated within an interval, from which orders
// are created, copied, changed, viewed, marked for deletion, previewed and printed. The list
// reads only the rows it shows. The journal hides while one of its editors is open. It lists the
// orders anew after a changed interval and when an order or a contractor changed (saved or
// marked in any window, or by another user or program), then or when it is shown again, with
// an order saved here selected; nothing else reads the list again.
class frmPayment : public ListWindow {
    Q_OBJECT
public:
    explicit frmPayment(AppContext& ctx);

    static Design journalDesign();

    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    // Takes a new interval; the list follows at the next ShowRecord.
    void SetRage(const QDate& start, const QDate& end);

    // Lists the orders of the interval anew (reading only the rows shown), keeping the selected
    // order selected when it is still listed.
    void ShowRecord() override;
    // After the order `paymentId` was saved here: lists anew with that order selected and
    // scrolled into view (the selection stays when it is outside the interval).
    void showSaved(qint64 paymentId);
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
    // "Снять отметку": the selected orders' state with the bank ("Выгружено", "Исполнено")
    // is cleared.
    void ClearBankState();
    // "Поиск" (Ctrl+F): shows the filter bar with the focus in its search box.
    void ShowSearch();
    // The order of the list (kept in the settings); the list follows at once.
    void setSort(const OrderSort& sort);
    OrderSort sort() const { return m_sort; }
    // The count and sum of what is listed, once read (the status line shows them).
    std::optional<OrderTotals> totals() const { return m_totals; }
    // Takes the payee chosen in the contractors book for the filter.
    void setFilterContractor(qint64 id, const QString& name);

    // Settings keys of the sort.
    static inline const QString SortColumnKey = QStringLiteral("SortColumn");
    static inline const QString SortDescendingKey = QStringLiteral("SortDescending");

protected:
    void onToolbar(int position) override;
    void onEnter() override;
    bool takesEnter(QObject* watched) const override;
    void showChanges(const DataChanges::Change& change) override;
    void restoreExtra() override;
    void saveExtra() override;

    // Buttons "Печать" and "Предварительный просмотр" and the command "Сохранить в PDF...":
    // for the selected order, or all the selected ones together (BatchPrinting).
    void printSelected();
    void previewSelected();
    void savePdfSelected();

private:
    // Shows an editor and hides the journal behind it.
    PaymentEditor* openEditor(const QString& formName);
    void refresh(const QString& selectKey);
    // The filter the list shows: the interval and what the filter bar holds.
    OrderFilter currentFilter() const;
    void startCount();
    void counted(quint64 request, const OrderTotals& totals);
    // The count, the sum or the selection in the status line; `chosen`: for the user's own
    // selection, which replaces any message there.
    void showStatus(bool chosen);
    void chooseContractor();
    void headerClicked(int section);
    void showSortIndicator();
    // The ids of the selected rows.
    QList<qint64> selectedIds() const;

    QDate m_start;
    QDate m_end;
    bool m_indexChecked = false;
    bool m_readReported = false;
    JournalFilterBar* m_filterBar = nullptr;
    OrderCounter* m_counter = nullptr;
    OrderSort m_sort;
    std::optional<OrderTotals> m_totals;
    // What the journal last put in the status line.
    QString m_shownStatus;
    // The listing under way follows the user's filter: its count replaces any message.
    bool m_statusChosen = false;
    // The row to select once the count has given the list its length.
    QString m_selectAfterCount;
};
