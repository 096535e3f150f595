/*
 * Loads a bank statement chosen by the user into the database and then deals with the documents
 * that matched no order. ImportBankStatement runs the import in the calling thread, with a
 * callback that moves the progress dialog and answers whether to go on. When the import succeeds,
 * its summary is shown first, and the unmatched documents go to offerAsOrders, which saves the
 * payment orders among them if the user agrees.
 */
#include "payments/StatementCommands.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "data/Database.h"
#include "exchange/StatementImport.h"
#include "reference/DatabaseFailure.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

namespace {

const QString Title = QStringLiteral("Выписка из банка");
// How many lines of reasons a message shows; the rest are counted.
constexpr int ShownLines = 25;

// Cuts the list to ShownLines and adds one line with the number left out: 30 reasons give 25 lines
// and "… и еще 5", while 25 are shown whole.
QString shortList(const QStringList& lines) {
    QStringList shown = lines.mid(0, ShownLines);
    if (lines.size() > ShownLines)
        shown << QStringLiteral("… и еще %1").arg(lines.size() - ShownLines);
    return shown.join(u'\n');
}

// Offers the unmatched documents as orders of the journal and saves those the user wants.
void offerAsOrders(AppContext& ctx, const QList<StatementDocRow>& unmatched) {
    QList<StatementDocRow> orders;
    QStringList texts;
    for (const StatementDocRow& row : unmatched) {
        // The text names each unmatched document, but only payment orders can be saved, so with
        // none of them the list is shown without a question.
        texts << StatementImport::unmatchedText(row);
        if (row.kind == Exchange::PaymentOrderKind)
            orders << row;
    }
    if (orders.isEmpty()) {
        ctx.dialogs->message(Dialogs::Icon::Information, Title, shortList(texts));
        return;
    }
    if (!ctx.dialogs->askYesNo(Title, shortList(texts) +
                                          QStringLiteral("\n\nСохранить платежные поручения, не "
                                                         "найденные в журнале (%1), в журнал?")
                                              .arg(orders.size())))
        return;
    QStringList refused;
    const DbResult<QList<qint64>> ids = StatementImport::saveAsOrders(*ctx.db, orders, &refused);
    if (!ids) {
        ReportDatabaseFailure(ctx, ids.error());
        return;
    }
    // A 0 among the ids stands for no saved order: five ids with one 0 count as 4 saved.
    const qsizetype saved = ids.value().size() - ids.value().count(0);
    QString text = QStringLiteral("Сохранено платежных поручений: %1.").arg(saved);
    if (!refused.isEmpty())
        text += QStringLiteral("\nНе сохранены:\n") + shortList(refused);
    ctx.dialogs->message(refused.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Warning,
                         Title, text);
}

} // namespace

void ImportBankStatement(AppContext& ctx, QWidget* parent) {
    if (!ctx.db->isOpen()) {
        ctx.dialogs->critical(Title, QStringLiteral("База данных не открыта."));
        return;
    }
    const QString path =
        ctx.dialogs->openFileName(QStringLiteral("Загрузить выписку из банка"),
                                  QStringLiteral("Выписка из банка (*.txt);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("Загрузка выписки..."), QStringLiteral("Отмена"), 0,
                             100, parent);
    progress.setObjectName("frmStatementProgress");
    progress.setWindowTitle(Title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const StatementImport::Outcome outcome = StatementImport::runFile(
        *ctx.db, path, ctx.clock->today(), [&progress](int done, int total) {
            // The product is taken in 64 bits, as done * 100 can pass the range of int. A total of
            // 0 shows 100 instead of dividing by it.
            progress.setValue(total > 0 ? int(qint64(done) * 100 / total) : 100);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    // Read before reset(), which clears the dialog's cancelled flag; a cancelled import then ends
    // without an error message.
    const bool cancelled = progress.wasCanceled();
    progress.reset();
    if (!outcome.imported) {
        if (!cancelled)
            ctx.dialogs->critical(
                Title, QStringLiteral("Выписка ") + QDir::toNativeSeparators(path) +
                           QStringLiteral(" не загружена:\n") + shortList(outcome.errors));
        return;
    }
    ctx.dialogs->message(Dialogs::Icon::Information, Title, outcome.summary());
    if (ctx.mainWindow)
        ctx.mainWindow->showStatus(outcome.summary());
    if (!outcome.unmatched.isEmpty())
        offerAsOrders(ctx, outcome.unmatched);
}
