#include "registry/frmRegistry.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/DateText.h"
#include "printing/PaymentPrinting.h"
#include "printing/RegistryPrinting.h"
#include "reference/DatabaseFailure.h"
#include "settings/WindowPersistence.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

frmRegistry::frmRegistry(AppContext& ctx)
    : ChildWindow(ctx, FormName, PlacementDefaults{false, 100, 100, 8500, 4500}) {
    setWindowTitle(QStringLiteral("Реестр документов"));
    tb = new QToolBar(this);
    tb->setObjectName("tb");
    tb->setIconSize(QSize(16, 16));
    tbPrint = tb->addAction(Toolbar::icon(Toolbar::pictureOf(4)), QString());
    tbPrint->setObjectName("tb(1)");
    tbPrint->setToolTip(QStringLiteral("Печать реестра"));
    lvRegistry = new ListView(this);
    lvRegistry->setObjectName("lvRegistry");

    // The list fills the window below the toolbar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tb);
    layout->addWidget(lvRegistry, 1);

    connect(tbPrint, &QAction::triggered, this, [this] { PrintRegistry(); });
}

void frmRegistry::AddColumns() {
    lvRegistry->setColumns({QStringLiteral("№ п/п"), QStringLiteral("Дата"),
                            QStringLiteral("Тип документа"), QStringLiteral("Номер"),
                            QStringLiteral("Сумма"), QStringLiteral("Контрагент"),
                            QStringLiteral("Дополнительные сведения")});
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    lvRegistry->setColumnAlignment(DateColumn, centre);
    lvRegistry->setColumnAlignment(TypeColumn, centre);
    lvRegistry->setColumnAlignment(NumberColumn, centre);
    lvRegistry->setColumnAlignment(SumColumn, Qt::AlignRight | Qt::AlignVCenter);
}

void frmRegistry::onLoad() {
    AddColumns();
    lvRegistry->setColumnWidthsTwips(
        LoadColumnWidths(*m_ctx.settings, formName(), lvRegistry->columnCount()));
}

void frmRegistry::onUnload() {
    SaveColumnWidths(*m_ctx.settings, formName(), lvRegistry->columnWidthsTwips());
}

ListRow frmRegistry::listRow(qint64 paymentId, RegistryRow&& r) {
    QStringList texts;
    texts.reserve(7);
    texts << std::move(r.Ordinal) << std::move(r.DateText) << std::move(r.DocType)
          << std::move(r.DocNumber) << std::move(r.SumText) << std::move(r.Contractor)
          << std::move(r.Details);
    return ListRow(QStringLiteral("id") + QString::number(paymentId), std::move(texts));
}

void frmRegistry::fill(const QString& caption, QVector<ListRow>&& rows) {
    lvRegistry->hide();
    setWindowTitle(caption);
    lvRegistry->setRows(std::move(rows));
    lvRegistry->show();
}

QVector<RegistryRow> frmRegistry::CollectRegistryRows() const {
    QVector<RegistryRow> rows;
    rows.reserve(lvRegistry->rowCount());
    for (int i = 0; i < lvRegistry->rowCount(); ++i) {
        const ListRow& item = lvRegistry->rowAt(i);
        rows.append({item.text(OrdinalColumn), item.text(DateColumn), item.text(TypeColumn),
                     item.text(NumberColumn), item.text(SumColumn), item.text(ContractorColumn),
                     item.text(DetailsColumn)});
    }
    return rows;
}

void frmRegistry::PrintRegistry() {
    // An empty registry is not printed: a sheet with an empty table helps nobody.
    if (lvRegistry->rowCount() == 0) {
        m_ctx.dialogs->message(Dialogs::Icon::Information, QStringLiteral("Внимание"),
                               QStringLiteral("В реестре нет документов."));
        return;
    }
    const int index = SelectConfiguredPrinter(m_ctx);
    if (index < 0)
        return;
    OutputRegistryToPrinter(m_ctx, index, windowTitle(), CollectRegistryRows());
}

QString RegistryCaption(const QString& organisation, const QDate& beginning, const QDate& end) {
    return QStringLiteral("Реестр документов: ") + organisation + QStringLiteral(" с ") +
           DateText::longDate(beginning) + QStringLiteral(" по ") + DateText::longDate(end);
}

void ShowRegistry(AppContext& ctx, const QDate& beginning, const QDate& end, qint64 contractorId) {
    auto* window = ctx.windows->show<frmRegistry>(frmRegistry::FormName);
    if (!window)
        return;
    QString organisation = QStringLiteral("Все организации");
    if (contractorId != 0) {
        const DbResult<QString> name = RegistryRecords::contractorName(*ctx.db, contractorId);
        if (!name)
            ReportDatabaseFailure(ctx, name.error());
        organisation = name.value();
    }
    QVector<ListRow> rows;
    const DbResult<void> read = RegistryRecords::payments(
        *ctx.db, beginning, end, contractorId, [&rows](qint64 paymentId, RegistryRow&& row) {
            rows.append(frmRegistry::listRow(paymentId, std::move(row)));
        });
    if (!read) {
        ReportDatabaseFailure(ctx, read.error());
        rows.clear();
    }
    window->fill(RegistryCaption(organisation, beginning, end), std::move(rows));
    window->showWindow();
    window->lvRegistry->setFocus();
}
