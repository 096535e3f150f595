/*
 * Lets the user pick one stored backup and starts its restore. The constructor leaves cbFile
 * empty, so load() has to run before the window is shown. Each entry pairs a text for the user
 * with a file name kept as item data, and selectedFile() gives back that file name. next() checks
 * that there is a choice, hands the window to mDataBaseAdmin::RestoreBackup, which asks it for the
 * file, and then closes it.
 */
#include "admin/frmRestoreBackup.h"

#include "admin/BackupFolder.h"
#include "admin/mDataBaseAdmin.h"
#include "app/AppContext.h"
#include "app/DialogParts.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "data/Database.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmRestoreBackup::frmRestoreBackup(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(Forms::frmRestoreBackup);
    setWindowTitle("Восстановление базы данных из резервной копии");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    lbl[0] = new QLabel("Вас приветствует модуль восстановления базы данных из резервных "
                        "копий! Для начала работы нажмите \"Продолжить\".",
                        this);
    lbl[0]->setWordWrap(true);
    lbl[0]->setMinimumWidth(420);
    l = DialogParts::separator("l", this);
    lbl[1] = new QLabel("Укажите базу данных, из которой будет произведена процедура "
                        "восстановления данных:",
                        this);
    lbl[1]->setWordWrap(true);
    for (int i = 0; i < 2; ++i)
        lbl[i]->setObjectName(QString("lbl(%1)").arg(i));
    cbFile = new QComboBox(this);
    cbFile->setObjectName("cbFile");

    cmbNext = DialogParts::button("Продолжить >", "cmbNext", this, true);
    cmbCancel = DialogParts::button("Отмена", "cmbCancel", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl[0]);
    layout->addWidget(l);
    layout->addWidget(lbl[1]);
    layout->addWidget(cbFile);
    layout->addLayout(DialogParts::buttonRow({cmbNext, cmbCancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmbNext, &QPushButton::clicked, this, &frmRestoreBackup::next);
    connect(cmbCancel, &QPushButton::clicked, this, &frmRestoreBackup::reject);
}

// Clearing first keeps a repeated call from listing the same backups twice.
void frmRestoreBackup::load() {
    cbFile->clear();
    // A database on a server is restored from its dumps, a file from the file's copies.
    const BackupFolder::Listing listing = BackupFolder::list(
        BackupFolder::pathIn(m_ctx.programFolder),
        m_ctx.db->backend() == Database::Backend::PostgreSQL ? BackupFolder::Kind::Server
                                                             : BackupFolder::Kind::File);
    // The file name travels as the item's data, so the visible text can change its form without
    // affecting what is restored.
    for (const BackupEntry& entry : listing.entries)
        cbFile->addItem(entry.text, entry.fileName);
    if (cbFile->count() == 0) {
        m_ctx.dialogs->message(Dialogs::Icon::Critical, "Ошибка",
                               "Не могу найти сохраненные копии баз данных\r\n"
                               "Вероятно Вы никогда не проводили их резервное копирование!");
        // cmbCancel stays enabled, so the user can still leave the window.
        cmbNext->setEnabled(false);
        return;
    }
    cbFile->setCurrentIndex(0);
}

// A combo box with no current entry has index -1, which gives an empty string here; next() relies
// on that to detect a missing choice.
QString frmRestoreBackup::selectedFile() const {
    return cbFile->currentIndex() < 0 ? QString() : cbFile->currentData().toString();
}

void frmRestoreBackup::next() {
    if (selectedFile().isEmpty()) {
        m_ctx.dialogs->message(Dialogs::Icon::Critical, "Ошибка", "Вы не выбрали базу данных!");
        return;
    }
    // The call returns only after the restore has ended and its messages were shown. It reads
    // selectedFile() from this window, so the choice must still be in place.
    mDataBaseAdmin::RestoreBackup(m_ctx, *this);
    // The window closes whether the restore succeeded or not, since RestoreBackup returns no
    // result and has already told the user the outcome.
    accept();
}
