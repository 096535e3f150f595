#pragma once

#include "app/ChildWindow.h"
#include "app/Forms.h"
#include "app/ListModel.h"
#include "printing/RegistryRow.h"
#include "registry/RegistryRecords.h"

#include <QDate>
#include <QVector>

class ListView;
class QAction;
class QToolBar;

// "Реестр документов": the payment orders of a period, for all organisations or one, as
// ShowRegistry listed them, with one toolbar button that prints them. The window is a
// snapshot: it is filled anew only by ShowRegistry.
class frmRegistry : public ChildWindow {
    Q_OBJECT
public:
    static inline const QString FormName = QString::fromLatin1(Forms::frmRegistry);
    enum Column {
        OrdinalColumn,
        DateColumn,
        TypeColumn,
        NumberColumn,
        SumColumn,
        ContractorColumn,
        DetailsColumn
    };

    explicit frmRegistry(AppContext& ctx);

    QToolBar* tb;
    QAction* tbPrint; // button 1, "Печать реестра"
    ListView* lvRegistry;

    // The seven columns of the list.
    void AddColumns();
    // Replaces the caption and the rows (the list hidden meanwhile).
    void fill(const QString& caption, QVector<ListRow>&& rows);
    // The list row of a payment order: key "id" + its id and the seven texts.
    static ListRow listRow(qint64 paymentId, RegistryRow&& row);
    // The rows of the list, in list order.
    QVector<RegistryRow> CollectRegistryRows() const;
    // Prints the rows the list holds on the printer of the settings.
    void PrintRegistry();

protected:
    void onLoad() override;
    void onUnload() override;
};

// Lists the payment orders dated from `beginning` through `end` (of the contractor
// `contractorId`, 0 for all) in the registry window, opening it or refilling the open one, and
// brings it forward.
void ShowRegistry(AppContext& ctx, const QDate& beginning, const QDate& end, qint64 contractorId);
// "Реестр документов: " + the organisation + " с " + the beginning + " по " + the end, the
// dates in the long format.
QString RegistryCaption(const QString& organisation, const QDate& beginning, const QDate& end);
