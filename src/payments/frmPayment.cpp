#include "payments/frmPayment.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "data/Money.h"
#include "payments/JournalInterval.h"
#include "payments/PaymentEditor.h"
#include "payments/frmBankExport.h"
#include "payments/frmRage.h"
#include "printing/PaymentPrinting.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QDateEdit>
#include <QLocale>
#include <QSqlQuery>

namespace {

enum Column { NumberColumn, DateColumn, SumColumn, ContractorColumn, PurposeColumn };

// The unmarked orders of the interval with their payee's name; an order whose payee row is
// missing is not listed.
const QString JournalQuery = QStringLiteral(
    "SELECT payment.id, payment.number, payment.data_plat, payment.sum, contractor.name, "
    "payment.commenting FROM payment INNER JOIN contractor ON payment.id_org = contractor.id "
    "WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND payment.data_plat <= ? "
    "ORDER BY payment.data_plat, payment.id");

} // namespace

ListWindow::Design frmPayment::journalDesign() {
    Design design;
    design.formName = QStringLiteral("frmPayment");
    design.caption = QStringLiteral("Журнал: Платежные поручения");
    design.placement = {false, 0, 200, 5400, 4000};
    design.columns = {QStringLiteral("№"), QStringLiteral("Дата платежа"), QStringLiteral("Сумма"),
                      QStringLiteral("Контрагент"), QStringLiteral("Содержание платежа")};
    design.rightAligned = {SumColumn};
    design.disabledButtons = {2, 12, 14, 18, 19};
    return design;
}

frmPayment::frmPayment(AppContext& ctx) : ListWindow(ctx, journalDesign()) {
    lvTable->setColumnSingleLine(PurposeColumn);
    lvTable->setExtendedSelection(true);

    // The journal's own command, in its context menu and on Ctrl+E while it is active.
    auto* exportAction = new QAction(QStringLiteral("Выгрузить в банк..."), this);
    exportAction->setObjectName("mnuExportBank");
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(exportAction, &QAction::triggered, this, &frmPayment::ExportToBank);
    addAction(exportAction);
    lvTable->addAction(exportAction);
    lvTable->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void frmPayment::SetRage(const QDate& start, const QDate& end) {
    m_start = start;
    m_end = end;
}

void frmPayment::restoreExtra() {
    const QDate today = m_ctx.clock->today();
    QDate start = JournalInterval::fromText(
        m_ctx.settings->value(SettingsPaths::Window, formName(), JournalInterval::StartKey));
    if (!start.isValid())
        start = JournalInterval::defaultStart(today);
    QDate end = JournalInterval::fromText(
        m_ctx.settings->value(SettingsPaths::Window, formName(), JournalInterval::EndKey));
    if (!end.isValid())
        end = JournalInterval::defaultEnd(today);
    SetRage(start, end);
}

void frmPayment::saveExtra() {
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), JournalInterval::StartKey,
                             JournalInterval::toText(m_start));
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), JournalInterval::EndKey,
                             JournalInterval::toText(m_end));
}

void frmPayment::ShowRecord() {
    const QString selected = lvTable->selectedKey();
    setWindowTitle(JournalInterval::caption(m_start, m_end));

    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QString dateFormat = ru.dateFormat(QLocale::ShortFormat);
    QVector<ListRow> rows;
    QSqlQuery q =
        m_ctx.db->query(JournalQuery, {Database::isoDate(m_start), Database::isoDate(m_end)});
    // Rows come in date order, so one date text serves every order of the same day.
    QString lastIso;
    QString dateText;
    while (q.isActive() && q.next()) {
        const QString iso = q.value(2).toString();
        if (iso != lastIso) {
            lastIso = iso;
            dateText = ru.toString(Database::toDate(iso), dateFormat);
        }
        const QString purpose = q.value(5).toString();
        ListRow row(keyFromId(q.value(0).toLongLong()),
                    {QString::number(q.value(1).toLongLong()), dateText,
                     Money::fromReal(q.value(3).toDouble()).toScreen(), q.value(4).toString(),
                     purpose});
        row.setToolTip(PurposeColumn, ListModel::oneLine(purpose));
        rows.append(std::move(row));
    }
    // A failed read leaves the list empty; nothing else is to be done about it here.
    m_ctx.db->clearError();
    lvTable->setRows(std::move(rows));
    if (!selected.isEmpty())
        lvTable->selectByKey(selected);
}

PaymentEditor* frmPayment::openEditor(const QString& formName) {
    auto* editor = m_ctx.windows->show<PaymentEditor>(formName);
    if (editor)
        hideWindow();
    return editor;
}

void frmPayment::AddItem() {
    if (PaymentEditor* editor = openEditor(QStringLiteral("frmAddPayment")))
        editor->setTag(QStringLiteral("PAYMENT"));
}

void frmPayment::AddItemPlus() {
    const qint64 id = selectedId();
    if (id == 0) {
        AddItem();
        return;
    }
    if (PaymentEditor* editor = openEditor(QStringLiteral("frmAddPayment"))) {
        editor->setTag(QStringLiteral("PAYMENT"));
        editor->fillFromPayment(id);
    }
}

void frmPayment::EditItem() {
    const qint64 id = selectedId();
    if (id == 0)
        return;
    if (PaymentEditor* editor = openEditor(QStringLiteral("frmEditPayment"))) {
        editor->setTag(QString::number(id));
        editor->fillFromPayment(id);
        editor->focusNumber();
    }
}

void frmPayment::ViewItem() {
    const qint64 id = selectedId();
    if (id == 0)
        return;
    if (PaymentEditor* editor = openEditor(QStringLiteral("frmEditPayment"))) {
        editor->setTag(QString::number(id));
        editor->fillFromPayment(id);
        editor->setViewMode();
    }
}

void frmPayment::DeleteRecord() {
    const int row = lvTable->selectedRow();
    const qint64 id = selectedId();
    if (row < 0 || id == 0)
        return;
    const QString question = QStringLiteral("Пометить запись на удаление?\nНомер: ") +
                             lvTable->text(row, NumberColumn) + QStringLiteral("\nДата платежа: ") +
                             lvTable->text(row, DateColumn) + QStringLiteral("\nКонтрагент: ") +
                             lvTable->text(row, ContractorColumn);
    if (m_ctx.dialogs->message(Dialogs::Icon::Question, QStringLiteral("Внимание"), question,
                               Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    if (!m_ctx.db->markDeleted(QStringLiteral("payment"), id)) {
        const Database::Error error = m_ctx.db->takeError();
        m_ctx.dialogs->critical(QStringLiteral("Ошибка"), Database::failureText(error));
    }
    ShowRecord();
}

void frmPayment::SelectRage() {
    frmRage dialog(m_ctx, m_ctx.mainWindow);
    dialog.setTag(QStringLiteral("PAYMENT"));
    dialog.dtIn->setDate(m_start);
    dialog.dtOut->setDate(m_end);
    dialog.exec();
    ShowRecord();
}

void frmPayment::ExportToBank() {
    frmBankExport dialog(m_ctx, m_ctx.mainWindow);
    dialog.setPeriod(m_start, m_end);
    QList<qint64> ids;
    for (const QString& key : lvTable->selectedKeys())
        if (const qint64 id = idFromKey(key))
            ids << id;
    dialog.setSelection(ids);
    if (const qint64 id = selectedId())
        dialog.proposeAccountOf(id);
    dialog.exec();
}

void frmPayment::printSelected() {
    if (const qint64 id = selectedId())
        PrintPayment(m_ctx, id);
}

void frmPayment::previewSelected() {
    if (const qint64 id = selectedId())
        PreviewPayment(m_ctx, id);
}

void frmPayment::onToolbar(int position) {
    switch (position) {
    case 1:
        AddItem();
        break;
    case 4:
        printSelected();
        break;
    case 5:
        previewSelected();
        break;
    case 7:
        EditItem();
        break;
    case 8:
        ViewItem();
        break;
    case 9:
        AddItemPlus();
        break;
    case 11:
        DeleteRecord();
        break;
    case 16:
        SelectRage();
        break;
    default:
        break;
    }
}

void frmPayment::onEnter() {
    ViewItem();
}
