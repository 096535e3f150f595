#pragma once

#include "orders/OrderFilter.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The journal's filter bar under its toolbar: one search box and the filters by number, payee
// (typed, or chosen from the contractors book), own account, amount range and what the bank
// did with the order, beside the journal's interval. It says what to list by filling an
// OrderFilter; changes() tells the journal, a moment after typing stops. Esc in the search box
// clears it; Esc elsewhere in the bar (or in an empty box) clears every filter and hides the bar.
class JournalFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit JournalFilterBar(QWidget* parent = nullptr);

    // How long typing may pause before the list follows.
    static constexpr int TypingPauseMs = 250;

    // Adds the bar's filters to `filter`; bounds that cannot be read are left out (the bar
    // says so).
    void applyTo(OrderFilter& filter) const;
    // Any filter beyond the interval is set.
    bool isFiltering() const;
    // The payee chosen in the contractors book.
    void setContractor(qint64 id, const QString& name);
    // Clears every filter (one changed() follows).
    void clearAll();
    // Shows the bar with the focus in the search box.
    void open();

    QLineEdit* txtSearch;
    QLineEdit* txtNumber;
    QLineEdit* txtContractor;
    QToolButton* cmdContractor;
    QLineEdit* txtAccount;
    QLineEdit* txtSumFrom;
    QLineEdit* txtSumTo;
    // Any state, none, "Выгружено" or "Исполнено".
    QComboBox* cboState;
    QPushButton* cmdInterval;
    QLabel* lblHint;

signals:
    void changed();
    void contractorRequested();
    void intervalRequested();
    // The bar was hidden by Esc.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited();
    void showHint();

    QTimer* m_typing;
    qint64 m_contractorId = 0;
    // The name of the chosen payee: typing anything else in its box leaves the choice.
    QString m_contractorName;
};
