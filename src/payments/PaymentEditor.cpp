/*
 * Shows one payment order in a window, to create, change or view it, and saves it through
 * OrderService. onLoad() fills the lists, the payer and, for a new order, a reserved number;
 * fillFromPayment() can then put a stored order over them. GetPrice() writes the VAT and the
 * preview and remembers the amount and rate it used, which leaveBox() compares to decide on a
 * recalculation. The chosen payer and payee are kept as row keys beside the texts shown, and
 * saveChanges() hands everything on as a draft. The reserved number is given back on unload, or
 * earlier when a copy is shown.
 */
#include "payments/PaymentEditor.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/DateBox.h"
#include "app/Dialogs.h"
#include "app/ElidedLabel.h"
#include "app/Forms.h"
#include "app/ListWindow.h"
#include "app/OpenForms.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "data/RowKey.h"
#include "orders/BudgetRecords.h"
#include "orders/ControlChecks.h"
#include "orders/OrderService.h"
#include "orders/PaymentPreview.h"
#include "orders/PaymentRecords.h"
#include "orders/PaymentRules.h"
#include "orders/PurposeText.h"
#include "payments/MoneyBoxValidator.h"
#include "reference/DatabaseFailure.h"
#include "reference/frmAccount.h"
#include "reference/frmContractor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString VerificationTitle = QStringLiteral("Ошибка верификации данных");

// The purpose text keeps its line breaks as CR LF, as the printed form reads them; the text box
// works with LF.
QString toStored(const QString& typed) {
    // Breaks are first reduced to LF, with CR LF handled before a lone CR, or "a\r\nb" would get
    // two breaks. Only then does each LF become CR LF, so text already stored this way comes out
    // unchanged.
    QString text = typed;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

QString toBox(const QString& stored) {
    QString text = stored;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void setDarkBlue(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(p);
}

// The stored status of the status box: the code of an offer ("01 юридическое лицо" gives
// "01"), or the text as typed.
QString statusCodeOf(const QString& text) {
    // The comparison is exact after trimming, so an offer with one letter changed counts as typed
    // text and is kept whole.
    const QString typed = text.trimmed();
    return BudgetRules::statusOffers().contains(typed) ? typed.left(2) : typed;
}

// Digit boxes hold at most nine digits, so every number typed fits the 32-bit column.
constexpr int DigitBoxLength = PaymentPreview::NumberDigits;

} // namespace

// Called for the base class's constructor, before m_mode is set, so it has to work from its
// argument alone.
QString PaymentEditor::formNameOf(Mode mode) {
    return mode == Mode::Add ? Forms::frmAddPayment : Forms::frmEditPayment;
}

// Builds the widgets, lays them out and connects their signals after that, so the texts and items
// set while building do not run the handlers. The automatic texts and the kinds of payment are
// filled later, by InitFields().
PaymentEditor::PaymentEditor(AppContext& ctx, Mode mode)
    : EditorWindow(ctx, formNameOf(mode), {true, 0, 200, 8500, 4500}), m_mode(mode) {
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Создание платежного поручения")
                                     : QStringLiteral("Изменение платежного поручения"));

    auto* frame = new QFrame(this);
    frame->setObjectName("fra(0)");
    frame->setFrameShape(QFrame::NoFrame);
    fra[0] = frame;

    const char* captions[14] = {"Номер платежного поручения:",
                                "дата платежа:",
                                "Расчетный счет № в",
                                "Получатель платежа:",
                                "Расчетный счет:",
                                "Сумма платежа:",
                                "НДС:",
                                "%",
                                "руб",
                                "Включить в текст:",
                                "Вид платежа:",
                                "Очередность:",
                                "Назначение платежа:",
                                "<Назначение платежа> Сумма 0-00, в том числе НДС 00% 0-00"};
    for (int i = 0; i < 14; ++i) {
        // The payer account's caption shows data of any length: it ends in "…" when it does
        // not fit and is whole in its tool tip.
        lbl[i] = i == 2 ? new ElidedLabel(QString::fromUtf8(captions[i]), frame)
                        : new QLabel(QString::fromUtf8(captions[i]), frame);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    for (int i : {0, 1, 2, 13})
        setDarkBlue(lbl[i]);

    // The starting texts: number, payee, amount, rate, VAT and queue. Index 2 has no box, so
    // txt[2] is null and must not be used; the purpose, number 7, is the separate txt7.
    const char* texts[7] = {"00001", "Наименование организации", nullptr, "0", "20", "0", "5"};
    for (int i = 0; i < 7; ++i) {
        if (!texts[i]) {
            txt[i] = nullptr;
            continue;
        }
        txt[i] = new QLineEdit(QString::fromUtf8(texts[i]), frame);
        txt[i]->setObjectName(QStringLiteral("txt(%1)").arg(i));
        // The filter selects a box's text when it gets the focus and calls leaveBox() when it
        // loses it.
        txt[i]->installEventFilter(this);
    }
    // The payee's name is not typed: it comes with the payee chosen, whose key m_payeeKey holds.
    txt[1]->setEnabled(false);
    for (int i : {3, 4, 5, 6})
        txt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i : {0, 4, 6}) {
        digitsOnly(txt[i]);
        limitLength(txt[i], DigitBoxLength);
    }
    // The box is its validator's parent and deletes it; setValidator() alone would not take
    // ownership.
    for (int i : {3, 5})
        txt[i]->setValidator(new MoneyBoxValidator(txt[i]));
    txt[0]->setFixedWidth(80);
    txt[3]->setFixedWidth(120);
    txt[4]->setFixedWidth(36);
    txt[5]->setFixedWidth(100);
    txt[6]->setFixedWidth(36);

    txt7 = new QPlainTextEdit(frame);
    txt7->setObjectName("txt(7)");
    // Tab moves on to the next field instead of putting a tab character into the purpose.
    txt7->setTabChangesFocus(true);
    txt7->setFixedHeight(64);
    txt7->installEventFilter(this);

    dtp = new DateBox(frame);
    dtp->setObjectName("dtp");
    dtp->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    dtp->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtp->setCalendarPopup(true);

    cmbMyAccount = new QPushButton(QStringLiteral("..."), frame);
    cmbMyAccount->setObjectName("cmbMyAccount");
    cmbReceive = new QPushButton(QStringLiteral("..."), frame);
    cmbReceive->setObjectName("cmbReceive");
    for (QPushButton* b : {cmbMyAccount, cmbReceive}) {
        b->setFixedWidth(28);
        // Lets Enter press the button while it has the focus, which the Enter order below relies
        // on at cmbMyAccount.
        b->setAutoDefault(true);
    }

    // The etched separator under the payer row: a dark line over a light one.
    for (int i = 0; i < 2; ++i) {
        l[i] = new QFrame(frame);
        l[i]->setObjectName(QStringLiteral("l(%1)").arg(i));
        l[i]->setFrameShape(QFrame::HLine);
        l[i]->setFrameShadow(QFrame::Plain);
        l[i]->setFixedHeight(1);
        l[i]->setForegroundRole(i == 0 ? QPalette::Mid : QPalette::Light);
    }

    cbAccount = new QComboBox(frame);
    cbAccount->setObjectName("cbAccount");
    cbAccount->setEditable(false);
    cbAccount->setMinimumWidth(180);
    // Long account names do not widen the box (and the window); the list shows them whole.
    cbAccount->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbAccount->setMinimumContentsLength(16);
    cbAspect = new QComboBox(frame);
    cbAspect->setObjectName("cbAspect");
    cbAuto = new QComboBox(frame);
    cbAuto->setObjectName("cbAuto");
    chkKPP = new QCheckBox(QStringLiteral("печатать КПП"), frame);
    chkKPP->setObjectName("chkKPP");

    auto* preview = new QGroupBox(frame);
    preview->setObjectName("fra(1)");
    fra[1] = preview;
    // The caption loop made this label a child of the outer frame; it moves into the group box
    // that lays it out.
    lbl[13]->setParent(preview);
    // The preview has two lines at most ("Не изменять текст" leaves one): its height stays the
    // same whatever is chosen, so the fields below it do not move.
    lbl[13]->setWordWrap(false);
    lbl[13]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With a line spacing of 16 pixels the label is 2 * 16 + 2 = 34 pixels high.
    lbl[13]->setFixedHeight(2 * lbl[13]->fontMetrics().lineSpacing() + 2);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(6, 4, 6, 4);
    previewLayout->addWidget(lbl[13]);

    // The fields: the number and date, the payer account, the separator, then the payee with
    // its account on the left and the amount and taxes on the right, the preview and the
    // purpose.
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    auto* top = new QHBoxLayout;
    top->addWidget(lbl[0]);
    top->addWidget(txt[0]);
    top->addSpacing(12);
    top->addWidget(lbl[1]);
    top->addWidget(dtp);
    top->addStretch();
    // The grid has six columns: the payee's side uses 0 to 2, the amount and taxes 3 to 5, and a
    // row across the window spans all six.
    grid->addLayout(top, 0, 0, 1, 6);
    auto* payer = new QHBoxLayout;
    payer->addWidget(cmbMyAccount);
    payer->addWidget(lbl[2], 1);
    grid->addLayout(payer, 1, 0, 1, 6);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(l[0]);
    lines->addWidget(l[1]);
    grid->addLayout(lines, 2, 0, 1, 6);

    grid->addWidget(lbl[3], 3, 0);
    grid->addWidget(txt[1], 3, 1);
    grid->addWidget(cmbReceive, 3, 2);
    grid->addWidget(lbl[5], 3, 3);
    grid->addWidget(txt[3], 3, 4, 1, 2);

    grid->addWidget(lbl[4], 4, 0);
    grid->addWidget(cbAccount, 4, 1, 1, 2);
    auto* vat = new QHBoxLayout;
    vat->setSpacing(4);
    vat->addWidget(txt[4]);
    vat->addWidget(lbl[7]);
    vat->addSpacing(8);
    vat->addWidget(txt[5]);
    vat->addWidget(lbl[8]);
    vat->addStretch();
    grid->addWidget(lbl[6], 4, 3);
    grid->addLayout(vat, 4, 4, 1, 2);

    grid->addWidget(lbl[10], 5, 0);
    grid->addWidget(cbAspect, 5, 1, 1, 2);
    grid->addWidget(lbl[11], 5, 3);
    grid->addWidget(txt[6], 5, 4);

    grid->addWidget(lbl[9], 6, 0);
    grid->addWidget(cbAuto, 6, 1, 1, 2);
    grid->addWidget(chkKPP, 6, 3, 1, 3);

    grid->addWidget(preview, 7, 0, 1, 6);
    grid->addWidget(lbl[12], 8, 0, Qt::AlignTop);
    grid->addWidget(txt7, 8, 1, 1, 5);
    lblPurposeCount = new QLabel(frame);
    lblPurposeCount->setObjectName("lblPurposeCount");
    grid->addWidget(lblPurposeCount, 9, 1, 1, 5, Qt::AlignRight);

    // The budget page: the check box and the preset, then the eight fields in two columns.
    fraBudget = new QGroupBox(QStringLiteral("Бюджетный платеж"), frame);
    fraBudget->setObjectName("fraBudget");
    chkBudget = new QCheckBox(QStringLiteral("Платеж в бюджет"), fraBudget);
    chkBudget->setObjectName("chkBudget");
    cmbSingleTax = new QPushButton(QStringLiteral("Единый налоговый платеж"), fraBudget);
    cmbSingleTax->setObjectName("cmbSingleTax");
    cmbSingleTax->setAutoDefault(true);
    // The captions follow the field numbers of budgetControl(), which pairs label i with its box
    // in the layout and in openBudget(). A change of order has to be made in both.
    const char* budgetCaptions[8] = {
        "101 Статус:", "104 КБК:",        "105 ОКТМО:",     "106 Основание:",
        "107 Период:", "108 Номер док.:", "109 Дата док.:", "22 Код (УИН):"};
    for (int i = 0; i < 8; ++i) {
        lblBudget[i] = new QLabel(QString::fromUtf8(budgetCaptions[i]), fraBudget);
        lblBudget[i]->setObjectName(QStringLiteral("lblBudget(%1)").arg(i));
    }
    cbStatus = new QComboBox(fraBudget);
    cbStatus->setObjectName("cbStatus");
    cbStatus->setEditable(true);
    cbStatus->addItems(BudgetRules::statusOffers());
    // Items added to an empty combo box select the first of them; -1 leaves the field empty until
    // something is chosen or typed.
    cbStatus->setCurrentIndex(-1);
    cbBasis = new QComboBox(fraBudget);
    cbBasis->setObjectName("cbBasis");
    cbBasis->setEditable(true);
    cbBasis->addItems(QStringList{QStringLiteral("0")} + BudgetRules::basisOffers());
    cbBasis->setCurrentIndex(-1);
    // Makes a budget box with its greatest length. The event filter gives it the selection on
    // focus; leaveBox() leaves its text alone.
    const auto budgetBox = [&](const char* name, int length) {
        auto* box = new QLineEdit(fraBudget);
        box->setObjectName(QLatin1String(name));
        box->installEventFilter(this);
        limitLength(box, length);
        return box;
    };
    txtKbk = budgetBox("txtKbk", 20);
    txtOktmo = budgetBox("txtOktmo", 11);
    txtPeriod = budgetBox("txtPeriod", 10);
    txtDocNumber = budgetBox("txtDocNumber", 15);
    txtDocDate = budgetBox("txtDocDate", 10);
    txtUin = budgetBox("txtUin", 25);
    for (QComboBox* box : {cbStatus, cbBasis}) {
        // The status box needs room for an offer with its words, though statusCodeOf() stores only
        // the first two characters of one.
        box->lineEdit()->setMaxLength(box == cbStatus ? 40 : 2);
        box->installEventFilter(this);
    }
    auto* budget = new QGridLayout(fraBudget);
    budget->setContentsMargins(6, 4, 6, 4);
    budget->setVerticalSpacing(3);
    budget->addWidget(chkBudget, 0, 0, 1, 2);
    budget->addWidget(cmbSingleTax, 0, 2, 1, 2, Qt::AlignRight);
    for (int i = 0; i < 8; ++i) {
        // Two fields share a row: field 4 goes to row 1 + 4 / 2 = 3, columns 0 and 1, and field 5
        // to the same row, columns 2 and 3.
        budget->addWidget(lblBudget[i], 1 + i / 2, 2 * (i % 2));
        budget->addWidget(budgetControl(i), 1 + i / 2, 2 * (i % 2) + 1);
    }
    budget->setColumnStretch(1, 1);
    budget->setColumnStretch(3, 1);
    grid->addWidget(fraBudget, 10, 0, 1, 6);
    // The check box starts unchecked and sends no signal for that, so the fields are closed by a
    // direct call.
    openBudget(false);

    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 200);

    cmbOk =
        makeButton("cmbOk", QStringLiteral("Ok"), QStringLiteral("Сохранить и закрыть документ"));
    cmbCalcel = makeButton("cmbCalcel", QStringLiteral("Закрыть"),
                           QStringLiteral("Закрыть документ не сохраняя его"));
    cmbHelp = makeButton("cmbHelp", QStringLiteral("Справка"),
                         QStringLiteral("Вызов справочной системы"));
    cmbHelp->setVisible(false);
    picButton = makeButtonRow({cmbOk, cmbCalcel, cmbHelp});
    picButton->layout()->setContentsMargins(8, 4, 8, 8);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frame);
    layout->addWidget(picButton);

    connect(cmbMyAccount, &QPushButton::clicked, this, [this] { SelectAccount(); });
    connect(cmbReceive, &QPushButton::clicked, this, [this] { SelectReceive(); });
    connect(cmbOk, &QPushButton::clicked, this, [this] { SaveRecord(); });
    connect(cmbCalcel, &QPushButton::clicked, this, [this] { closeWithoutAsking(); });
    // Another choice recalculates and can replace the VAT box, so code that sets both has to set
    // the choice first, as fillFromPayment() does.
    connect(cbAuto, &QComboBox::currentIndexChanged, this, [this] { GetPrice(true); });
    connect(txt7, &QPlainTextEdit::textChanged, this, [this] { showPurposeCount(); });
    connect(chkBudget, &QCheckBox::toggled, this, [this](bool on) { openBudget(on); });
    connect(cmbSingleTax, &QPushButton::clicked, this, [this] { applySingleTaxPayment(); });

    // Enter moves on through the fields; in the purpose text it goes to "Ok" instead of
    // breaking the line.
    setEnterTarget(txt[0], dtp);
    setEnterTarget(dtp, cmbMyAccount);
    // The date box holds a text box of its own, which gets the same target.
    if (auto* dateText = dtp->findChild<QLineEdit*>())
        setEnterTarget(dateText, cmbMyAccount);
    setEnterTarget(cbAccount, txt[3]);
    setEnterTarget(txt[3], txt[4]);
    setEnterTarget(txt[4], txt[5]);
    setEnterTarget(txt[5], cbAspect);
    setEnterTarget(cbAspect, txt[6]);
    setEnterTarget(txt[6], cbAuto);
    setEnterTarget(cbAuto, txt7);
    setEnterTarget(txt7, cmbOk);
    // Links each budget field to the one after it, seven links for eight fields; the last field
    // leads to "Ok" instead.
    for (int i = 0; i + 1 < 8; ++i)
        setEnterTarget(budgetControl(i), budgetControl(i + 1));
    setEnterTarget(txtUin, cmbOk);

    // Tab walks the fields as they are seen: row by row, left to right.
    setTabChain({txt[0],       dtp,          cmbMyAccount, txt[1], cmbReceive, txt[3],  cbAccount,
                 txt[4],       txt[5],       cbAspect,     txt[6], cbAuto,     chkKPP,  txt7,
                 chkBudget,    cmbSingleTax, cbStatus,     txtKbk, txtOktmo,   cbBasis, txtPeriod,
                 txtDocNumber, txtDocDate,   txtUin,       cmbOk,  cmbCalcel,  cmbHelp});
}

// Gives the name of the form this window belongs to, or empty text for none. onUnload() brings the
// journal back under the same condition, so the two have to change together.
QString PaymentEditor::ownerForm() const {
    // The journal's editors belong to it; a new order made from the main menu to nobody.
    if (m_mode == Mode::Edit || m_openedByJournal)
        return Forms::frmPayment;
    return {};
}

// The button itself holds the answer: setViewMode() disables it, so a viewed order cannot be
// saved.
bool PaymentEditor::canSave() const {
    return cmbOk->isEnabled();
}

// Gives the text that stands for a field's content. The amounts "1000" and "1000,00" both give
// "100000" kopecks, so leaving a box, which only rewrites its text, does not look like an edit.
QString PaymentEditor::fieldState(const QWidget* control) const {
    // The money and rate boxes are re-formatted when left; what counts is their value.
    if (control == txt[3] || control == txt[5])
        return QString::number(
            PaymentPreview::amountOf(static_cast<const QLineEdit*>(control)->text()).kopecks());
    if (control == txt[4])
        return QString::number(PaymentPreview::leadingNumber(txt[4]->text()));
    return EditorWindow::fieldState(control);
}

// The payer and payee are kept as keys outside the fields, so they are added here; two payees of
// the same name still differ.
QStringList PaymentEditor::extraState() const {
    return {m_payerKey, m_payeeKey};
}

// The fields get their starting values first: LoadMyData() can stop early, and the window then
// still has its lists and a date.
void PaymentEditor::onLoad() {
    InitFields();
    LoadMyData();
}

void PaymentEditor::InitFields() {
    for (int i = 0; i < 3; ++i) {
        QFont f = lbl[i]->font();
        f.setBold(true);
        lbl[i]->setFont(f);
    }
    {
        // Clearing and filling the list changes its current index, and each change would run
        // GetPrice(); the one call below does for all of them.
        const QSignalBlocker block(cbAuto);
        cbAuto->clear();
        cbAuto->addItems(PaymentChoices::autoTexts());
        cbAuto->setCurrentIndex(0);
    }
    cbAspect->clear();
    cbAspect->addItems(PaymentChoices::aspects());
    cbAspect->setCurrentIndex(0);
    // Besides the first preview, this sets the remembered amount and rate that leaveBox() compares
    // with.
    GetPrice(true);
    dtp->setDate(m_ctx.clock->today());
    // applySingleTaxPayment() recognises an untouched purpose by this very text, so both places
    // have to keep the same wording. An edit window gets its purpose from fillFromPayment().
    if (m_mode == Mode::Add)
        txt7->setPlainText(QStringLiteral("Введите назначение платежа"));
    else
        txt[0]->selectAll();
}

// Sets the payer account the program proposes and, for a new order, reserves a number. A failure
// or a missing payer account is reported and ends the work with the window left open; without a
// payer no number is reserved.
void PaymentEditor::LoadMyData() {
    const DbResult<std::optional<ChosenAccount>> proposed =
        PaymentRecords::proposedPayerAccount(*m_ctx.db);
    if (!proposed) {
        ReportDatabaseFailure(m_ctx, proposed.error());
        return;
    }
    const std::optional<ChosenAccount>& payer = proposed.value();
    if (!payer) {
        m_ctx.dialogs->critical(
            QStringLiteral("Ошибка"),
            QStringLiteral("Вы не ввели свои банковские реквизиты в окне настроек программы! "
                           "Пожалуйста, укажите банковские реквизиты, только потом можно будет "
                           "создавать платежные поручения."));
        return;
    }
    setPayer(RowKey::fromId(payer->id),
             PaymentRecords::payerCaption(payer->number, payer->bankName));
    if (m_mode != Mode::Add)
        return;
    // The number is held while this window is open: another new order's window, here or in
    // another user's program, is proposed the one after it.
    m_number = std::make_unique<NumberReservation>(*m_ctx.db);
    // On success the number is already held when propose() returns; on an error nothing is held,
    // and a later release() does nothing. If another window holds the very first number, `first`
    // comes back false and the box gets a later one.
    const DbResult<NumberReservation::Proposal> number = m_number->propose();
    if (!number) {
        ReportDatabaseFailure(m_ctx, number.error());
        return;
    }
    // Without any order the box keeps its "00001".
    if (!number.value().first)
        txt[0]->setText(QString::number(number.value().number));
    // Set when the numbering wrapped round: the status line then tells after which number it
    // started again.
    if (number.value().restartedAfter)
        showStatus(PaymentPreview::numberingRestarted(number.value().restartedAfter));
}

// Changes the key that is saved and the caption that is seen in one step.
void PaymentEditor::setPayer(const QString& key, const QString& caption) {
    m_payerKey = key;
    showPayerCaption(caption);
}

void PaymentEditor::showPayerCaption(const QString& caption) {
    // The cast is unchecked: it relies on the constructor making the label at index 2, and no
    // other, an ElidedLabel.
    static_cast<ElidedLabel*>(lbl[2])->setText(caption);
}

void PaymentEditor::SelectAccount() {
    auto* chooser = m_ctx.windows->create<frmAccount>(Forms::frmAccount);
    if (!chooser)
        return;
    // The callback can come after this window is gone. The pointer is null by then and the choice
    // is dropped, where a plain `this` would dangle.
    QPointer<PaymentEditor> self(this);
    chooser->choose({this,
                     [self](const ChosenAccount& account) {
                         if (self)
                             self->receiveAccount(account);
                     },
                     {}});
}

void PaymentEditor::SelectReceive() {
    auto* chooser = m_ctx.windows->create<frmContractor>(Forms::frmContractor);
    if (!chooser)
        return;
    QPointer<PaymentEditor> self(this);
    // Besides the choice, the chooser gets a callback for its closing, which changes no data and
    // only moves the focus to the payee's accounts.
    chooser->choose({this,
                     [self](const ChosenContractor& contractor) {
                         if (self)
                             self->receiveContractor(contractor);
                     },
                     [self] {
                         if (self)
                             self->contractorChooserClosed();
                     }});
}

void PaymentEditor::receiveAccount(const ChosenAccount& account) {
    setPayer(RowKey::fromId(account.id),
             PaymentRecords::payerCaption(account.number, account.bankName));
    focusWhenShown(cmbReceive);
}

// Sets the payee and fills the list with its accounts alone. The first account is chosen; with
// none the index is -1, which saveChanges() reports as no account chosen. applySingleTaxPayment()
// uses this too and then picks its own account.
void PaymentEditor::receiveContractor(const ChosenContractor& contractor) {
    showPayeeName(contractor.name);
    m_payeeKey = RowKey::fromId(contractor.id);
    cbAccount->clear();
    for (const ChosenContractor::Account& a : contractor.accounts)
        cbAccount->addItem(a.name, RowKey::fromId(a.id));
    cbAccount->setCurrentIndex(cbAccount->count() > 0 ? 0 : -1);
    focusWhenShown(cbAccount);
}

void PaymentEditor::showPayeeName(const QString& name) {
    // A long name shows from its beginning, and whole in the tool tip.
    txt[1]->setText(name);
    txt[1]->setCursorPosition(0);
    txt[1]->setToolTip(name);
}

void PaymentEditor::contractorChooserClosed() {
    focusWhenShown(cbAccount);
}

// Gives the focus at once in a visible window; in a hidden one the wish waits in m_focusOnShow for
// showEvent(). A newer wish replaces an older one.
void PaymentEditor::focusWhenShown(QWidget* control) {
    if (isVisible()) {
        m_focusOnShow = nullptr;
        control->setFocus();
    } else {
        m_focusOnShow = control;
    }
}

void PaymentEditor::showEvent(QShowEvent* event) {
    EditorWindow::showEvent(event);
    if (!m_focusOnShow)
        return;
    // The workspace gives the focus back to the sub-window's last control when it activates the
    // window again; the control a chooser named comes after that.
    QTimer::singleShot(0, this, [this] {
        // Other events run before this does: the window may be hidden again, or focusWhenShown()
        // may have dropped the wish. It is used up either way.
        if (m_focusOnShow && isVisible())
            m_focusOnShow->setFocus();
        m_focusOnShow = nullptr;
    });
}

void PaymentEditor::focusNumber() {
    txt[0]->setFocus();
}

// Computes from the texts of the boxes and writes back the VAT, the preview and the purpose
// counter. `recalculate` asks for a new VAT amount; without it, the one in the box is kept.
void PaymentEditor::GetPrice(bool recalculate) {
    const PaymentPreview::Result r = PaymentPreview::compute(
        txt[3]->text(), txt[4]->text(), txt[5]->text(), recalculate, cbAuto->currentText());
    txt[5]->setText(r.vatText);
    lbl[13]->setText(r.preview);
    // What the VAT shown now belongs to; leaveBox() takes a difference from these two as a real
    // change.
    m_priceAmount = r.amount;
    m_priceRate = r.rate;
    showPurposeCount();
}

// Measures the purpose in its stored form, with CR LF breaks, together with the choice of text and
// the amounts: the same values collect() saves.
int PaymentEditor::printedPurposeLength() const {
    return PurposeText::printedLength(toStored(txt7->toPlainText()), cbAuto->currentText(),
                                      PaymentPreview::amountOf(txt[3]->text()),
                                      PaymentPreview::leadingNumber(txt[4]->text()),
                                      PaymentPreview::amountOf(txt[5]->text()));
}

void PaymentEditor::showPurposeCount() {
    const int length = printedPurposeLength();
    lblPurposeCount->setText(
        QStringLiteral("Символов: %1 из %2").arg(length).arg(PurposeText::MaxLength));
    // Past the limit the counter turns red, the colour of a refused field's label; within it
    // the label takes its colour from the window again.
    QPalette palette;
    // A text of exactly MaxLength characters is still within the limit.
    if (length > PurposeText::MaxLength)
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblPurposeCount->setPalette(palette);
}

// Tidies the amount or the rate when its box is left and refreshes the preview. Boxes other than
// the amount, the rate and the VAT return early. Code that sets these texts calls it by hand, as
// setText() moves no focus.
void PaymentEditor::leaveBox(QLineEdit* box) {
    if (box == txt[3])
        box->setText(PaymentPreview::moneyBoxText(box->text()));
    else if (box == txt[4])
        box->setText(QString::number(PaymentPreview::leadingNumber(box->text())));
    else if (box != txt[5])
        return;
    // A VAT amount typed by the user stays until the amount or the rate really changes;
    // passing through their boxes does not undo it.
    const bool changed = PaymentPreview::amountOf(txt[3]->text()) != m_priceAmount ||
                         PaymentPreview::leadingNumber(txt[4]->text()) != m_priceRate;
    // With the amount 1200, the rate 20 and a VAT typed as 150, passing through the amount box
    // keeps 150; making the amount 2400 differs from the remembered 1200 and recalculates. Leaving
    // the VAT box itself does not recalculate.
    GetPrice(box != txt[5] && changed);
}

// Watches the boxes for focus coming and going. Its work is done on the side: the event goes on to
// the base class, whose answer decides whether the box sees it.
bool PaymentEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // After the click that brought the focus, which would place the cursor.
            QTimer::singleShot(0, box, [box] {
                // The focus may have moved on before the timer fires. The box is the timer's
                // context, so the call is cancelled if the box is destroyed first.
                if (box->hasFocus())
                    box->selectAll();
            });
        } else if (watched == txt7) {
            QTimer::singleShot(0, txt7, [this] {
                if (txt7->hasFocus())
                    txt7->selectAll();
            });
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another program or opening a popup does not leave the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                leaveBox(box);
    }
    return EditorWindow::eventFilter(watched, event);
}

// Shows a stored order, or a copy of one, over the starting values. Everything is read before the
// first field is changed, so a failed read leaves the fields as they were. False means a failure,
// already reported, or no such order, which gives no message.
bool PaymentEditor::fillFromPayment(qint64 paymentId) {
    Database& db = *m_ctx.db;
    // A new order's window takes a copy; an edit window the stored order with its version.
    const DbResult<std::optional<PaymentOrder>> order = m_mode == Mode::Add
                                                            ? OrderService(db).copy(paymentId)
                                                            : PaymentRecords::read(db, paymentId);
    if (!order) {
        ReportDatabaseFailure(m_ctx, order.error());
        return false;
    }
    if (!order.value())
        return false;
    const PaymentOrder& o = *order.value();
    // saveChanges() hands this version back in edit mode, so the save can tell that another user
    // has changed the order since.
    m_rowVersion = o.rowVersion;
    const auto payer = PaymentRecords::account(db, o.myAccount);
    const auto payee = PaymentRecords::contractorName(db, o.idOrg);
    const auto accounts = PaymentRecords::contractorAccounts(db, o.idOrg);
    // An error number of 0 stands for success here, so the three reads are checked together and
    // the first failure is reported.
    for (const DbError* error : {&payer.error(), &payee.error(), &accounts.error()}) {
        if (error->number != 0) {
            ReportDatabaseFailure(m_ctx, *error);
            return false;
        }
    }
    txt[0]->setText(QString::number(o.number));
    // A copy shows the copied order's number: the proposed one is no longer offered.
    if (m_number)
        m_number->release();
    m_payerKey = RowKey::fromId(o.myAccount);
    if (const std::optional<ChosenAccount>& a = payer.value())
        showPayerCaption(PaymentRecords::payerCaption(a->number, a->bankName));
    if (const std::optional<QString>& name = payee.value())
        showPayeeName(*name);
    m_payeeKey = RowKey::fromId(o.idOrg);
    cbAccount->clear();
    int chosen = -1;
    for (const ChosenContractor::Account& a : accounts.value()) {
        cbAccount->addItem(a.name, RowKey::fromId(a.id));
        if (a.id == o.orgAccount)
            chosen = cbAccount->count() - 1;
    }
    // An account that is not among the payee's accounts is not replaced by another one.
    cbAccount->setCurrentIndex(chosen);

    chkKPP->setChecked(o.iskpp);
    // An order without a valid date leaves the date already in the box.
    if (o.date.isValid())
        dtp->setDate(o.date);
    const int aspect = cbAspect->findText(o.aspect);
    if (aspect >= 0)
        cbAspect->setCurrentIndex(aspect);
    txt[6]->setText(QString::number(o.queue));
    txt7->setPlainText(toBox(o.commenting));

    // The order matters from here: the amount, the rate and the choice of text can each
    // recalculate the VAT. The stored VAT goes in last, when nothing recalculates any more; set
    // earlier, an amount typed by hand could be lost.
    txt[3]->setText(o.sum.toScreen());
    leaveBox(txt[3]);
    txt[4]->setText(QString::number(o.nds));
    leaveBox(txt[4]);
    const int choice = cbAuto->findText(o.autoText);
    if (choice >= 0)
        cbAuto->setCurrentIndex(choice);
    txt[5]->setText(o.ndsSum.toScreen());
    leaveBox(txt[5]);
    showBudget(o.budget);
    // Comes last, so that the order as shown, and not the starting values, counts as unchanged.
    markClean();
    return true;
}

// Gives the control for a budget field, used to lay the fields out, open them, chain Enter and
// place the focus after a refusal. The payer's INN and KPP have no box here and lead to the payer
// account button; a number not listed leads to the payee button.
QWidget* PaymentEditor::budgetControl(int field) const {
    switch (field) {
    case BudgetRules::Status:
        return cbStatus;
    case BudgetRules::Kbk:
        return txtKbk;
    case BudgetRules::Oktmo:
        return txtOktmo;
    case BudgetRules::Basis:
        return cbBasis;
    case BudgetRules::Period:
        return txtPeriod;
    case BudgetRules::DocNumber:
        return txtDocNumber;
    case BudgetRules::DocDate:
        return txtDocDate;
    case BudgetRules::Uin:
        return txtUin;
    case BudgetRules::PayerInn:
    case BudgetRules::PayerKpp:
        return cmbMyAccount;
    default:
        return cmbReceive;
    }
}

// Enables or disables the eight fields with their labels; the check box and the preset button stay
// usable. Texts remain in closed boxes, and budgetFields() leaves them out.
void PaymentEditor::openBudget(bool open) {
    for (int i = 0; i < 8; ++i) {
        lblBudget[i]->setEnabled(open);
        budgetControl(i)->setEnabled(open);
    }
}

BudgetFields PaymentEditor::budgetFields() const {
    // Unchecking the box drops the budget data from the order even when the closed boxes still
    // hold texts.
    if (!chkBudget->isChecked())
        return {};
    // The values are matched by position, so their order has to be that of the members of
    // BudgetFields.
    return {statusCodeOf(cbStatus->currentText()),
            txtKbk->text().trimmed(),
            txtOktmo->text().trimmed(),
            cbBasis->currentText().trimmed(),
            txtPeriod->text().trimmed(),
            txtDocNumber->text().trimmed(),
            txtDocDate->text().trimmed(),
            txtUin->text().trimmed()};
}

void PaymentEditor::showBudget(const BudgetFields& f) {
    // Shows the stored status as it is, such as a bare "01"; statusCodeOf() gives the same "01"
    // back when saving.
    cbStatus->setEditText(f.status);
    txtKbk->setText(f.kbk);
    txtOktmo->setText(f.oktmo);
    cbBasis->setEditText(f.basis);
    txtPeriod->setText(f.period);
    txtDocNumber->setText(f.docNumber);
    txtDocDate->setText(f.docDate);
    txtUin->setText(f.uin);
    // A change of the check mark opens or closes the fields through its toggled signal; when the
    // mark stays the same, they already are as they should be.
    chkBudget->setChecked(f.isBudget());
}

// Fills in the payee with its account, the budget fields, a zero rate and the text choice for the
// single tax payment, and leaves the amount to the user. If the payee cannot be read, it reports
// that and returns false with nothing changed.
bool PaymentEditor::applySingleTaxPayment() {
    const DbResult<BudgetRecords::SingleTaxPayee> payee = BudgetRecords::singleTaxPayee(*m_ctx.db);
    if (!payee) {
        ReportDatabaseFailure(m_ctx, payee.error());
        return false;
    }
    receiveContractor(payee.value().contractor);
    // receiveContractor() has already chosen the first account; it stays when the wanted one is
    // not in the list.
    const int account = cbAccount->findData(RowKey::fromId(payee.value().accountId));
    if (account >= 0)
        cbAccount->setCurrentIndex(account);
    showBudget(BudgetRules::singleTaxPayment());
    // A tax carries no VAT: the printed purpose gets the amount only.
    txt[4]->setText(QStringLiteral("0"));
    // Going from a rate of 20 to 0 differs from m_priceRate, so this call also recalculates the
    // VAT.
    leaveBox(txt[4]);
    cbAuto->setCurrentIndex(cbAuto->findText(PaymentChoices::AmountOnly));
    // Only the untouched prompt of a new order is replaced; a purpose already typed, or that of a
    // stored order, stays.
    if (m_mode == Mode::Add && txt7->toPlainText() == QStringLiteral("Введите назначение платежа"))
        txt7->setPlainText(QStringLiteral("Единый налоговый платеж"));
    // The amount is still to be entered, so it gets the focus in place of the account box
    // receiveContractor() asked for.
    txt[3]->setFocus();
    return true;
}

// Disabling the outer frame disables the fields in it at once. The buttons are outside it, so "Ok"
// is disabled separately, and the closing button stays usable and takes the focus.
void PaymentEditor::setViewMode() {
    setWindowTitle(QStringLiteral("Просмотр платежного поручения"));
    cmbOk->setEnabled(false);
    fra[0]->setEnabled(false);
    cmbCalcel->setFocus();
}

// Reads the window into an order without checking anything. Whether a payer, payee or account was
// chosen at all is told by separate flags of the draft, as are the id and version of a stored
// order.
PaymentOrder PaymentEditor::collect() const {
    PaymentOrder o;
    o.number = PaymentPreview::leadingNumber(txt[0]->text());
    o.myAccount = RowKey::toId(m_payerKey);
    o.idOrg = RowKey::toId(m_payeeKey);
    // With no account chosen the current data is empty, and so is the key turned into an id.
    o.orgAccount = RowKey::toId(cbAccount->currentData().toString());
    o.date = dtp->date();
    o.aspect = cbAspect->currentText();
    o.iskpp = chkKPP->isChecked();
    o.queue = PaymentPreview::leadingNumber(txt[6]->text());
    o.commenting = toStored(txt7->toPlainText());
    o.sum = PaymentPreview::amountOf(txt[3]->text());
    o.nds = PaymentPreview::leadingNumber(txt[4]->text());
    o.ndsSum = PaymentPreview::amountOf(txt[5]->text());
    o.autoText = cbAuto->currentText();
    o.budget = budgetFields();
    return o;
}

// Shows the message, then puts the focus on the control to correct. It returns false so that a
// caller can refuse and return in one statement.
bool PaymentEditor::refuse(QWidget* focus, const QString& text) {
    m_ctx.dialogs->critical(VerificationTitle, text);
    focus->setFocus();
    return false;
}

bool PaymentEditor::SaveRecord() {
    if (!saveChanges())
        return false;
    // Everything has just been saved, so the question about unsaved changes is passed over. After
    // a refusal or a failure the window stays open instead.
    closeWithoutAsking();
    return true;
}

// Hands the window's content to OrderService, which checks and stores it, and turns the outcome
// into a message and a focus. It returns true only for a stored order and does not close the
// window itself.
bool PaymentEditor::saveChanges() {
    OrderService::Draft draft;
    draft.order = collect();
    draft.payerChosen = !m_payerKey.isEmpty();
    draft.payeeChosen = !m_payeeKey.isEmpty();
    draft.payeeAccounts = cbAccount->count();
    draft.payeeAccountChosen = cbAccount->currentIndex() >= 0;
    draft.toBudget = chkBudget->isChecked();
    // The tag of an edit window holds the order's id as text. For a new order the id and version
    // are left unset.
    if (m_mode == Mode::Edit) {
        draft.storedId = tag().toLongLong();
        draft.readVersion = m_rowVersion;
    }
    // The callback runs during the save when there are doubtful values, and the user's answer
    // decides whether it goes on. The reservation stays owned by this window; the pointer is null
    // in edit mode, which reserves no number.
    const OrderService::Result result = OrderService(*m_ctx.db).save(
        draft,
        [this](const QStringList& problems) {
            return m_ctx.dialogs->saveAnyway(ControlChecks::question(problems));
        },
        m_number.get());
    switch (result.outcome) {
    case OrderService::Result::Outcome::Saved:
        // A second save from this window has to carry the version this one produced, or the user's
        // own save would look like another user's change.
        if (m_mode == Mode::Edit)
            m_rowVersion = result.rowVersion;
        return true;
    case OrderService::Result::Outcome::Declined:
        cmbOk->setFocus();
        return false;
    case OrderService::Result::Outcome::Failed:
        // A save over an order another user changed or marked meanwhile too: the window stays
        // open with everything typed.
        ReportDatabaseFailure(m_ctx, result.failure);
        return false;
    case OrderService::Result::Outcome::Refused:
        break;
    }
    // Field numbers have a meaning only within their check, so the purpose and budget checks are
    // told apart before the number is compared with the payment rules. A refusal matching none of
    // these leads to the payee button.
    QWidget* focus = cmbReceive;
    if (result.check == OrderService::Check::Purpose)
        focus = txt7;
    else if (result.check == OrderService::Check::Budget)
        focus = budgetControl(result.field);
    else if (result.field == PaymentRules::PayerAccount)
        focus = cmbMyAccount;
    else if (result.field == PaymentRules::PayeeAccount)
        focus = cbAccount;
    return refuse(focus, result.error);
}

void PaymentEditor::onUnload() {
    // A number that was not used becomes free for other windows. Nothing happens here if a copy
    // has already given it up.
    if (m_number)
        m_number->release();
    // The journal that opened this window waits hidden and comes back; an order saved here
    // meanwhile is listed then (by the change the save announced), shown selected. A view or a
    // cancel reads nothing.
    ChildWindow* journal = m_ctx.openForms->isOpen(Forms::frmPayment)
                               ? m_ctx.windows->find(Forms::frmPayment)
                               : nullptr;
    if (journal && (m_mode == Mode::Edit || m_openedByJournal))
        journal->showWindow();
}
