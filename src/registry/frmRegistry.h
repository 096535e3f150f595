#pragma once

#include "app/ChildWindow.h"
#include "app/Forms.h"
#include "app/ListModel.h"
#include "printing/RegistryRow.h"
#include "registry/RegistryRecords.h"

#include <QDate>
#include <QVector>
#include <memory>

class ListView;
class RegistrySource;
class QAction;
class QToolBar;

// "Реестр документов": the payment orders of a period, for all organisations or one, as
// ShowRegistry chose them, with one toolbar button that prints them. The list is a snapshot
// (RegistrySnapshot): the orders are those of the moment it was filled, their rows read a page
// at a time as they are scrolled into view and kept as read, and the list numbers them itself;
// the period and the organisation change, and the list is made anew, only by ShowRegistry.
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
    // Replaces the caption and lists the rows of `source`; what its count read gives back (a
    // failed read leaves the list empty).
    DbResult<void> fill(const QString& caption, std::unique_ptr<RegistrySource> source);
    // The listed rows, in list order and numbered from 1, as the list shows them, for printing;
    // those not read yet are read by their ids.
    DbResult<QVector<RegistryRow>> CollectRegistryRows();
    // Prints the listed rows on the printer of the settings.
    void PrintRegistry();
    // F5: reads the rows of the listed period and organisation again.
    void reload();

protected:
    void fitFirstStart() override;
    void onLoad() override;
    void onUnload() override;

private:
    void addListCommands();

    // A failed page read was reported for this listing.
    bool m_readReported = false;
};

// Lists the payment orders dated from `beginning` through `end` (of the contractor
// `contractorId`, 0 for all) in the registry window, opening it or refilling the open one, and
// brings it forward.
void ShowRegistry(AppContext& ctx, const QDate& beginning, const QDate& end, qint64 contractorId);
// "Реестр документов: " + the organisation + " с " + the beginning + " по " + the end, the
// dates in the long format.
QString RegistryCaption(const QString& organisation, const QDate& beginning, const QDate& end);
