/*
 * Builds the backup window and gives the backup run the means to show its progress. The
 * "Продолжить >" handler passes the window itself to mDataBaseAdmin::CreateBackup, which calls
 * highlightStep before each step it runs and finishStep after it. The whole run happens inside
 * that click handler, so these two methods redraw the window themselves instead of waiting for the
 * event loop. The running flag, set and cleared by CreateBackup, decides whether reject and
 * closeEvent let the window go.
 */
#include "admin/frmCreateBackup.h"

#include "admin/mDataBaseAdmin.h"
#include "app/DialogParts.h"
#include "app/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmCreateBackup::frmCreateBackup(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(Forms::frmCreateBackup);
    setWindowTitle("Создание резервной копии базы данных");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    lbl = new QLabel("Вас приветствует модуль создания резервных копий базы данных! Сейчас "
                     "программа закроет текущую базу данных, создаст ее копию и вновь ее "
                     "откроет. Для начала работы нажмите \"Продолжить\".",
                     this);
    lbl->setObjectName("lbl");
    lbl->setWordWrap(true);
    lbl->setMinimumWidth(420);
    l = DialogParts::separator("l", this);

    const char* steps[4] = {"Закрытие текущей базы данных...",
                            "Проверка наличия места на диске и подготовка папки...",
                            "Создание копии базы данных...", "Открытие базы данных для работы..."};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl);
    layout->addWidget(l);
    for (int i = 0; i < 4; ++i) {
        lblStep[i] = new QLabel(QString::fromUtf8(steps[i]), this);
        lblStep[i]->setObjectName(QString("lblStep%1").arg(i + 1));
        // The label keeps its place while hidden, so the window does not change its size.
        QSizePolicy policy = lblStep[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        lblStep[i]->setSizePolicy(policy);
        lblStep[i]->hide();
        layout->addWidget(lblStep[i]);
    }

    cmbNext = DialogParts::button("Продолжить >", "cmbNext", this, true);
    cmbCancel = DialogParts::button("Отмена", "cmbCancel", this);
    layout->addLayout(DialogParts::buttonRow({cmbNext, cmbCancel}));
    // The layout holds the window at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmbNext, &QPushButton::clicked, this,
            [this] { mDataBaseAdmin::CreateBackup(m_ctx, *this); });
    connect(cmbCancel, &QPushButton::clicked, this, &frmCreateBackup::reject);
}

// Steps count from 1, as in CreateBackup: step 1 is lblStep[0] and step 4 is lblStep[3]. The
// number is not checked, so it must stay within 1 to 4.
void frmCreateBackup::highlightStep(int step) {
    QLabel* label = lblStep[step - 1];
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->show();
    repaint();
    // Pending window events are handled now, before the step occupies the thread. User input stays
    // queued, so a click cannot start a handler between two steps.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmCreateBackup::finishStep(int step) {
    QLabel* label = lblStep[step - 1];
    QFont font = label->font();
    font.setBold(false);
    label->setFont(font);
    repaint();
}

// Escape and cmbCancel both end here.
void frmCreateBackup::reject() {
    // The database is closed while the steps run: they are never left halfway.
    if (!m_running)
        QDialog::reject();
}

void frmCreateBackup::closeEvent(QCloseEvent* event) {
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
