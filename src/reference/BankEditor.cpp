#include "reference/BankEditor.h"

#include "app/AppContext.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "reference/BankRules.h"
#include "reference/DatabaseFailure.h"
#include "reference/frmBank.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

QString BankEditor::formNameOf(Mode mode) {
    return mode == Mode::Add ? QStringLiteral("frmAddBank") : QStringLiteral("frmEditBank");
}

const QStringList& BankEditor::fieldColumns() {
    static const QStringList columns = {"name", "sity", "bik", "k_account", "address", "phones"};
    return columns;
}

BankEditor::BankEditor(AppContext& ctx, Mode mode)
    : EditorWindow(ctx, formNameOf(mode), {true, 0, 200, 8500, 4500}), m_mode(mode) {
    setNoMinimizeButton();
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Добавление нового элемента")
                                     : QStringLiteral("Изменение элемента"));
    static const char* const captions[6] = {
        "Наименование банка:", "Местонахождение банка:", "БИК:",
        "Корр. счет:",         "Почтовый адрес банка:",  "Телефоны:"};
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    for (int i = 0; i < 6; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt(%1)").arg(i));
        lbl[i]->setBuddy(txt[i]);
    }
    // Name and location over the full width; BIK beside the correspondent account; address and
    // telephones below.
    txt[0]->setMinimumWidth(420);
    grid->addWidget(lbl[0], 0, 0, 1, 2);
    grid->addWidget(txt[0], 1, 0, 1, 2);
    grid->addWidget(lbl[1], 2, 0, 1, 2);
    grid->addWidget(txt[1], 3, 0, 1, 2);
    grid->addWidget(lbl[2], 4, 0);
    grid->addWidget(txt[2], 5, 0);
    grid->addWidget(lbl[3], 4, 1);
    grid->addWidget(txt[3], 5, 1);
    grid->addWidget(lbl[4], 6, 0, 1, 2);
    grid->addWidget(txt[4], 7, 0, 1, 2);
    grid->addWidget(lbl[5], 8, 0, 1, 2);
    grid->addWidget(txt[5], 9, 0, 1, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);

    cmbOk = new QPushButton(QStringLiteral("Да"), this);
    cmbOk->setObjectName("cmbOk");
    cmbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmbCancel->setObjectName("cmbCancel");
    // Enter on a focused button presses it.
    cmbOk->setAutoDefault(true);
    cmbCancel->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbOk);
    buttons->addWidget(cmbCancel);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    digitsOnly(txt[BankRules::Bik]);
    digitsOnly(txt[BankRules::CorrAccount]);
    setEnterOrder({txt[0], txt[1], txt[2], txt[3], txt[4], txt[5]}, cmbOk);

    connect(cmbOk, &QPushButton::clicked, this, &BankEditor::okClicked);
    connect(cmbCancel, &QPushButton::clicked, this, [this] { closeWithoutAsking(); });
}

void BankEditor::onLoad() {
    if (ChildWindow* book = m_ctx.windows->find(QStringLiteral("frmBank")))
        book->hideWindow();
    txt[0]->setFocus();
}

void BankEditor::onUnload() {
    if (ChildWindow* book = m_ctx.windows->find(QStringLiteral("frmBank")))
        book->showWindow();
}

void BankEditor::fillFrom(const QSqlRecord& record) {
    const QStringList& columns = fieldColumns();
    for (int i = 0; i < 6; ++i)
        txt[i]->setText(record.value(columns[i]).toString());
    markClean();
}

void BankEditor::setViewMode() {
    setWindowTitle(QStringLiteral("Просмотр элемента."));
    cmbOk->setEnabled(false);
}

bool BankEditor::SaveRecord() {
    QVariantMap values;
    const QStringList& columns = fieldColumns();
    for (int i = 0; i < 6; ++i)
        values.insert(columns[i], txt[i]->text());
    m_ctx.db->clearError();
    bool saved;
    if (m_mode == Mode::Add) {
        values.insert(QStringLiteral("id_field"), tag().toLongLong());
        saved = m_ctx.db->insert(QStringLiteral("bank"), values) >= 0;
    } else {
        saved = m_ctx.db->update(QStringLiteral("bank"), tag().toLongLong(), values);
    }
    if (!saved)
        ReportDatabaseFailure(m_ctx);
    return saved;
}

void BankEditor::okClicked() {
    if (saveChanges())
        closeWithoutAsking();
}

bool BankEditor::saveChanges() {
    if (!cmbOk->isEnabled())
        return false;
    resetLabels();
    QStringList fields;
    for (QLineEdit* box : txt)
        fields << box->text();
    const EditorVerdict verdict = BankRules::check(fields);
    if (!verdict.ok())
        return fail(lbl[verdict.field], txt[verdict.field], verdict.error);
    if (!verdict.warning.isEmpty())
        warn(verdict.warning);
    if (!SaveRecord())
        return false;
    if (auto* book = m_ctx.windows->find<frmBank>(QStringLiteral("frmBank")))
        book->refreshAndReselect();
    return true;
}

bool BankEditor::canSave() const {
    return cmbOk->isEnabled();
}

QString BankEditor::ownerForm() const {
    return QStringLiteral("frmBank");
}
