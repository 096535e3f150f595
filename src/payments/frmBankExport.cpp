/*
 * Asks for a period, a payer account and a file, then writes the payment orders found to that file
 * for the bank. The constructor fills in defaults, which the caller may replace through setPeriod,
 * setSelection and proposeAccountOf before the dialog runs. exportOrders does the work in a fixed
 * order: the input and the target are checked, the orders are prepared and their problems shown,
 * the user confirms, and only then is the file written. A refusal on the way returns false and
 * leaves the dialog open, so the input can be corrected and tried again.
 */
#include "payments/frmBankExport.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/DialogParts.h"
#include "app/Dialogs.h"
#include "app/ElidedComboBox.h"
#include "app/MainWindow.h"
#include "data/Database.h"
#include "orders/PaymentRecords.h"
#include "printing/FileChooser.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString FolderKey = QStringLiteral("Folder");
const QString Filter = QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)");
// The most problems a question box lists; the dialog's own list holds them all.
constexpr int ProblemsInQuestion = 15;

// Keeps a message box to a readable height: 20 problems give 15 lines and a last one saying that 5
// more are in the window's own list.
QString problemList(const QStringList& problems) {
    QStringList shown = problems.mid(0, ProblemsInQuestion);
    if (problems.size() > ProblemsInQuestion)
        shown << QStringLiteral("… и еще %1 (весь список в окне выгрузки)")
                     .arg(problems.size() - ProblemsInQuestion);
    return shown.join(u'\n');
}

} // namespace

frmBankExport::frmBankExport(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_ctx(ctx) {
    setObjectName(FormName);
    setWindowTitle(Title);
    setModal(true);

    // The index matters below: lbl[1] stands between the two dates, while the others head rows of
    // the grid.
    const char* captions[4] = {"Период: с", "по", "Счет плательщика:", "Файл:"};
    for (int i = 0; i < 4; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    dtIn = DialogParts::datePicker("dtIn", this);
    dtOut = DialogParts::datePicker("dtOut", this);
    cbAccount = new ElidedComboBox(this);
    cbAccount->setObjectName("cbAccount");
    cbAccount->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbAccount->setMinimumContentsLength(40);
    chkSelected = new QCheckBox(QStringLiteral("только выделенные"), this);
    chkSelected->setObjectName("chkSelected");
    // Stays hidden until setSelection brings two or more orders; exportOrders reads the hidden
    // state as "no selection to apply".
    chkSelected->hide();
    txtFile = new QLineEdit(this);
    txtFile->setObjectName("txtFile");
    cmbFile = new QPushButton(QStringLiteral("..."), this);
    cmbFile->setObjectName("cmbFile");
    cmbFile->setToolTip(QStringLiteral("Выбрать файл"));
    cmbFile->setFixedWidth(32);
    txtProblems = new QPlainTextEdit(this);
    txtProblems->setObjectName("txtProblems");
    txtProblems->setReadOnly(true);
    txtProblems->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtProblems->hide();
    cmbOk = DialogParts::button(QStringLiteral("Выгрузить"), "cmbOk", this, true);
    cmbCancel = DialogParts::button(QStringLiteral("Отмена"), "cmbCancel", this);

    auto* grid = new QGridLayout;
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtIn);
    dates->addWidget(lbl[1]);
    dates->addWidget(dtOut);
    dates->addStretch();
    grid->addWidget(lbl[0], 0, 0);
    grid->addLayout(dates, 0, 1, 1, 2);
    grid->addWidget(lbl[2], 1, 0);
    grid->addWidget(cbAccount, 1, 1, 1, 2);
    grid->addWidget(chkSelected, 2, 1, 1, 2);
    grid->addWidget(lbl[3], 3, 0);
    grid->addWidget(txtFile, 3, 1);
    grid->addWidget(cmbFile, 3, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(txtProblems, 1);
    layout->addLayout(DialogParts::buttonRow({cmbOk, cmbCancel}));

    connect(cmbFile, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(cmbOk, &QPushButton::clicked, this, [this] { exportOrders(); });
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The accounts must be in the box before the caller uses proposeAccountOf, which searches its
    // items.
    loadAccounts();
    const QDate today = m_ctx.clock->today();
    setPeriod(today, today);
    // The proposed name carries today's date, not the period: on 5 March 2026 it is
    // to_bank_05032026.txt, whatever interval the journal sets afterwards.
    txtFile->setText(QDir(folder()).filePath(QStringLiteral("to_bank_") +
                                             today.toString(QStringLiteral("ddMMyyyy")) +
                                             QStringLiteral(".txt")));
}

// Takes the folder of the last successful export if it still exists, as it may have been removed
// or be on a drive no longer connected. Otherwise it is the documents folder, and the home folder
// when there is none.
QString frmBankExport::folder() const {
    const QString stored = m_ctx.settings->value(SettingsPaths::Window, FormName, FolderKey);
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Fills the box in the order the records come; the first one added becomes the current account.
// After a failed read the box stays empty, and exportOrders then refuses for want of an account.
void frmBankExport::loadAccounts() {
    const DbResult<QList<OwnAccount>> accounts = BankExportRecords::ownAccounts(*m_ctx.db);
    if (!accounts) {
        const DbError& error = accounts.error();
        m_ctx.dialogs->critical(QStringLiteral("Ошибка"),
                                QStringLiteral("Не удалось прочитать счета организации: ") +
                                    QString::number(error.number) + u' ' + error.description);
        return;
    }
    for (const OwnAccount& a : accounts.value()) {
        const QString text =
            a.name + QStringLiteral(" № ") + a.number +
            (a.bankName.isEmpty() ? QString() : QStringLiteral(" в ") + a.bankName);
        // Each item holds two values: the account number as its default data, which exportOrders
        // puts into the request, and the account id under Qt::UserRole + 1, by which
        // proposeAccountOf finds it. The tool tip repeats the text, which may be elided in the
        // box.
        cbAccount->addItem(text, a.number);
        cbAccount->setItemData(cbAccount->count() - 1, text, Qt::ToolTipRole);
        cbAccount->setItemData(cbAccount->count() - 1, a.id, Qt::UserRole + 1);
    }
}

void frmBankExport::setPeriod(const QDate& from, const QDate& to) {
    dtIn->setDate(from);
    dtOut->setDate(to);
}

// With three orders the check box appears ticked as "только выделенные (3)". With one or none it
// is hidden and unticked, and the export goes by period and account.
void frmBankExport::setSelection(const QList<qint64>& paymentIds) {
    m_selection = paymentIds;
    const bool several = paymentIds.size() > 1;
    chkSelected->setText(QStringLiteral("только выделенные (%1)").arg(paymentIds.size()));
    chkSelected->setVisible(several);
    chkSelected->setChecked(several);
}

void frmBankExport::proposeAccountOf(qint64 paymentId) {
    // Without the order the main account stays proposed.
    const std::optional<PaymentOrder> order =
        PaymentRecords::read(*m_ctx.db, paymentId).valueOr(std::nullopt);
    if (!order)
        return;
    // An order's account missing from the box gives -1, and the current choice is kept.
    const int index = cbAccount->findData(order->myAccount, Qt::UserRole + 1);
    if (index >= 0)
        cbAccount->setCurrentIndex(index);
}

// Does nothing without a file chooser in the context; a cancelled choice leaves the typed path as
// it was.
void frmBankExport::chooseFile() {
    if (!m_ctx.files)
        return;
    const QString path = m_ctx.files->saveFileName(Title, txtFile->text(), Filter);
    if (!path.isEmpty())
        txtFile->setText(QDir::toNativeSeparators(path));
}

// An empty list also clears and hides what an earlier attempt in the same dialog left there.
void frmBankExport::showProblems(const QStringList& problems) {
    txtProblems->setPlainText(problems.join(u'\n'));
    txtProblems->setVisible(!problems.isEmpty());
}

bool frmBankExport::exportOrders() {
    const QString title = QStringLiteral("Выгрузка в банк");
    // A bare name goes into the folder the dialog proposes, not wherever the program was started.
    const QString typed = QDir::fromNativeSeparators(txtFile->text().trimmed());
    // An empty name is kept empty, since resolving it would give the folder itself and slip past
    // the check for a missing name. "a.txt" becomes a file in folder(), and an absolute path is
    // not changed.
    const QString path = typed.isEmpty() ? typed : QDir(folder()).absoluteFilePath(typed);
    if (cbAccount->currentIndex() < 0) {
        m_ctx.dialogs->critical(title, QStringLiteral("Не выбран счет плательщика."));
        return false;
    }
    // The second test catches a path that ends in a slash and so names a folder without a file.
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty()) {
        m_ctx.dialogs->critical(title, QStringLiteral("Не указано имя файла."));
        txtFile->setFocus();
        return false;
    }

    BankExport::Request request;
    request.from = dtIn->date();
    request.to = dtOut->date();
    request.account = cbAccount->currentData().toString();
    // isHidden() tells whether the box itself was hidden; isVisible() would also be false whenever
    // the dialog is not on the screen, and the selection would be dropped.
    if (!chkSelected->isHidden() && chkSelected->isChecked())
        request.onlyIds = m_selection;
    request.created = m_ctx.clock->now();
    request.programFolder = m_ctx.programFolder;
    // The database, a backup, a link or a device is refused before any question is asked.
    if (const QString refused = BankExport::targetRefusal(*m_ctx.db, request, path);
        !refused.isEmpty()) {
        m_ctx.dialogs->critical(title, refused);
        txtFile->setFocus();
        return false;
    }

    const BankExport::Plan plan = BankExport::prepare(*m_ctx.db, request);
    showProblems(plan.problems);
    // Nothing found has two meanings: with problems listed, they are the reason and are shown as
    // an error; without them the account simply has no orders in the period, which is only
    // information.
    if (plan.found == 0) {
        if (!plan.problems.isEmpty())
            m_ctx.dialogs->critical(title, plan.problems.join(u'\n'));
        else
            m_ctx.dialogs->message(Dialogs::Icon::Information, title,
                                   QStringLiteral("За выбранный период со счета ") +
                                       request.account +
                                       QStringLiteral(" нет платежных поручений."));
        return false;
    }
    if (plan.passed == 0) {
        m_ctx.dialogs->critical(
            title, QStringLiteral("Ни одно платежное поручение не прошло проверку:\n") +
                       problemList(plan.problems));
        return false;
    }
    // Some orders passed and some did not: with 10 found and 8 passed the question says 2 of 10
    // failed and offers to write 8. The numbers are put in before the problem list is appended, so
    // a "%1" inside a problem's text is not replaced.
    if (!plan.problems.isEmpty() &&
        m_ctx.dialogs->message(
            Dialogs::Icon::Warning, title,
            QStringLiteral("Не прошли проверку платежные поручения: %1 из %2.\n")
                    .arg(plan.found - plan.passed)
                    .arg(plan.found) +
                problemList(plan.problems) +
                QStringLiteral("\n\nВыгрузить прошедшие проверку (%1)?").arg(plan.passed),
            Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return false;

    const QFileInfo target(path);
    // Without a file chooser there is nobody to ask, so an existing file is not replaced.
    if (target.exists() && (!m_ctx.files || !m_ctx.files->confirmReplace(path)))
        return false;

    QString error;
    BankExport::Written written;
    // The request is passed on, not the plan, so the final status takes its count and sum from
    // `written` and not from plan.passed.
    if (!BankExport::write(*m_ctx.db, path, request, &written, &error)) {
        m_ctx.dialogs->critical(title, QStringLiteral("Не удалось записать файл ") +
                                           QDir::toNativeSeparators(path) + QStringLiteral(":\n") +
                                           error);
        return false;
    }
    // The folder is remembered only after a successful write, so a mistyped or refused path does
    // not become the next proposal.
    m_ctx.settings->setValue(SettingsPaths::Window, FormName, FolderKey, target.absolutePath());
    // At this point the file is already written, so this is a warning and the export still counts
    // as done: the dialog closes and true is returned.
    if (!written.stateError.isEmpty())
        m_ctx.dialogs->message(Dialogs::Icon::Warning, title, written.stateError);
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->showStatus(BankExport::summary(written.orders, written.sum));
    accept();
    return true;
}
