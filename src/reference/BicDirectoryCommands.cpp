/*
 * Runs the two window commands around the directory of BIKs: loading it from a file, and bringing
 * the banks of the book into line with it. Both first make sure a database is open. The load
 * passes a progress callback down to BicDirectoryLoad, and that callback is also how the user
 * stops it. The comparison shows its differences in a dialog, collects the marked rows after it
 * closes and hands them to BankDirectoryCompare::update(). It needs a directory that has been
 * loaded before.
 */
#include "reference/BicDirectoryCommands.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/ListView.h"
#include "data/Database.h"
#include "reference/BankDirectoryCompare.h"
#include "reference/BicDirectoryLoad.h"
#include "reference/BicDirectoryRecords.h"
#include "reference/DatabaseFailure.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Справочник БИК");
// The mark lives only in the text of the list's first column; the click handler writes it and the
// loop after the dialog compares against it, so both must use this constant.
const QString Marked = QStringLiteral("Да");

bool databaseOpen(AppContext& ctx) {
    if (ctx.db->isOpen())
        return true;
    ctx.dialogs->critical(Title, QStringLiteral("База данных не открыта."));
    return false;
}

} // namespace

void LoadBicDirectory(AppContext& ctx, QWidget* parent) {
    if (!databaseOpen(ctx))
        return;
    const QString path = ctx.dialogs->openFileName(
        QStringLiteral("Загрузить справочник БИК"),
        QStringLiteral("Справочник БИК Банка России (*_ED807_full.xml *.xml *.zip);;"
                       "Все файлы (*)"));
    // An empty path means the file dialog was cancelled, which needs no message.
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("Загрузка справочника БИК..."),
                             QStringLiteral("Отмена"), 0, 100, parent);
    progress.setObjectName("frmBicProgress");
    progress.setWindowTitle(Title);
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog at once; by default Qt waits a few seconds first.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const BicDirectoryLoad::Result result =
        BicDirectoryLoad::run(*ctx.db, path, [&progress](int percent) {
            // The load runs on this same thread, so events are processed here to repaint the
            // dialog and let a click on its button through. The callback then returns false, which
            // makes the load stop.
            progress.setValue(percent);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    // Read before reset(), which clears the cancelled state. A cancel that came too late to stop
    // the load still ends in the success message, because `result.ok` is tested as well.
    const bool cancelled = progress.wasCanceled();
    progress.reset();
    // The user who stopped the load knows it; the previous directory stays.
    if (cancelled && !result.ok)
        return;
    if (result.ok)
        ctx.dialogs->message(Dialogs::Icon::Information, Title, result.message);
    else
        ctx.dialogs->critical(Title, result.message);
}

bool CompareBanksWithDirectory(AppContext& ctx, QWidget* parent) {
    if (!databaseOpen(ctx))
        return false;
    const DbResult<qint64> count = BicDirectoryRecords::count(*ctx.db);
    if (!count) {
        ReportDatabaseFailure(ctx, count.error());
        return false;
    }
    // With an empty directory every bank would be listed as unknown, so the comparison is not
    // started.
    if (count.value() == 0) {
        ctx.dialogs->message(Dialogs::Icon::Information, Title,
                             QStringLiteral("Справочник БИК не загружен. Загрузите его "
                                            "командой \"Сервис\" / \"Загрузить справочник "
                                            "БИК...\"."));
        return false;
    }
    const DbResult<QList<BankDirectoryCompare::Difference>> read =
        BankDirectoryCompare::differences(*ctx.db);
    if (!read) {
        ReportDatabaseFailure(ctx, read.error());
        return false;
    }
    // Refers into `read`, which therefore has to stay alive as long as the dialog and its click
    // handler use the list.
    const QList<BankDirectoryCompare::Difference>& differences = read.value();
    if (differences.isEmpty()) {
        ctx.dialogs->message(Dialogs::Icon::Information, Title,
                             QStringLiteral("Все банки совпадают со справочником БИК от %1.")
                                 .arg(BicDirectoryRecords::date(*ctx.db).value().toString(
                                     QStringLiteral("dd.MM.yyyy"))));
        return false;
    }

    // The dialog is on the stack and owns its widgets, so they are freed on return, yet `list` can
    // still be read after exec() ends.
    QDialog dialog(parent);
    dialog.setObjectName("frmBicCompare");
    dialog.setWindowTitle(QStringLiteral("Сверить банки со справочником"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* hint = new QLabel(QStringLiteral("Отметьте щелчком банки, которые нужно обновить по "
                                           "справочнику:"),
                            &dialog);
    auto* list = new ListView(&dialog);
    list->setObjectName("lvTable");
    list->setColumns({QStringLiteral("Обновить"), QStringLiteral("Банк"), QStringLiteral("БИК"),
                      QStringLiteral("Что не совпадает")});
    list->setColumnWidthTwips(0, 1000);
    list->setColumnWidthTwips(1, 4000);
    list->setColumnWidthTwips(2, 1500);
    list->setColumnWidthTwips(3, 4500);
    QVector<ListRow> rows;
    // Row i of the list stands for differences[i]. The tooltips, the click handler and the
    // collecting loop all rely on this, so no difference may be skipped here.
    for (const auto& d : differences) {
        ListRow row;
        // A bank with id 17 gets the key "id17".
        row.key = QStringLiteral("id%1").arg(d.bankId);
        row.texts = {QString(), d.name, d.bik, d.summary()};
        rows << row;
    }
    list->setRows(std::move(rows));
    for (int i = 0; i < differences.size(); ++i) {
        list->setToolTip(i, 1, differences[i].name);
        list->setToolTip(i, 3, differences[i].summary());
    }
    // A click marks a bank the directory knows, or takes the mark off again.
    QObject::connect(list, &ListView::rowClicked, &dialog, [&](int row) {
        // A bank with an unknown BIK cannot be marked, since the directory has no values to give
        // it.
        if (row >= 0 && row < differences.size() && differences[row].known)
            list->setText(row, 0, list->text(row, 0).isEmpty() ? Marked : QString());
    });
    auto* cmbOk = new QPushButton(QStringLiteral("Обновить отмеченные"), &dialog);
    cmbOk->setObjectName("cmbOk");
    auto* cmbCancel = new QPushButton(QStringLiteral("Закрыть"), &dialog);
    cmbCancel->setObjectName("cmbCancel");
    QObject::connect(cmbOk, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cmbCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbOk);
    buttons->addWidget(cmbCancel);
    layout->addWidget(hint);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    dialog.resize(760, 360);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // Whole Difference records are passed on, with the row versions read before the dialog opened,
    // so a change made by someone else while it was open is noticed.
    QList<BankDirectoryCompare::Difference> chosen;
    for (int i = 0; i < differences.size(); ++i)
        if (list->text(i, 0) == Marked)
            chosen << differences[i];
    // Accepting without a mark changes nothing and is treated like closing the dialog.
    if (chosen.isEmpty())
        return false;
    if (const DbResult<void> updated = BankDirectoryCompare::update(*ctx.db, chosen); !updated) {
        ReportDatabaseFailure(ctx, updated.error());
        return false;
    }
    ctx.dialogs->message(Dialogs::Icon::Information, Title,
                         QStringLiteral("Обновлено банков: %1").arg(chosen.size()));
    return true;
}
