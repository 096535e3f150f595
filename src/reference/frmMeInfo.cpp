#include "reference/frmMeInfo.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/ElidedLabel.h"
#include "app/Forms.h"
#include "app/ListWindow.h"
#include "app/WindowRegistry.h"
#include "books/AccountRecords.h"
#include "data/Database.h"
#include "data/DateText.h"
#include "orders/ControlChecks.h"
#include "reference/DatabaseFailure.h"
#include "reference/OrgInfoRecords.h"
#include "reference/frmAccount.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The label beside each text box.
constexpr int LabelOfBox[OrgInfoRules::TextCount] = {1, 2, 3, 4, 5, 11, 12, 6, 7, 10, 8, 9, 13};

// Indexed by label number, not by box number; LabelOfBox translates between them. Box 5, the INN,
// gives LabelOfBox[5] = 11 and so the caption "ИНН:". Label 0 belongs to the date, and labels 14
// to 17 to the bank page, where no text box goes with them.
const char* const LabelCaptions[18] = {"Дата регистрации:",
                                       "Название:",
                                       "Полное название:",
                                       "Юридический адрес:",
                                       "Почтовый адрес:",
                                       "Телефоны:",
                                       "ОКОНХ:",
                                       "ОКПО:",
                                       "ОКОПФ:",
                                       "ОКФС:",
                                       "Вид деятельности:",
                                       "ИНН:",
                                       "КПП:",
                                       "Правовая форма:",
                                       "Основной расчетный счет:",
                                       "Номер счета:",
                                       "Корр.счет:",
                                       "БИК:"};

// Starting texts of the bank page. ShowRecord replaces entry 1 with the summary, and showAccount
// replaces the other five; without an account those keep these texts.
const char* const InfoCaptions[6] = {"",   "Заполните вкладку \"Организация\"", "Банк", "№", "Корр",
                                     "БИК"};

QString longDate(const QDate& date) {
    return DateText::longDate(date);
}

} // namespace

frmMeInfo::frmMeInfo(AppContext& ctx)
    : EditorWindow(ctx, Forms::frmMeInfo, {true, 0, 400, 6840, 3315}) {
    setNoMinimizeButton();
    setWindowTitle(QStringLiteral("Сведения об организации"));

    for (int i = 0; i < 18; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(LabelCaptions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    for (int i = 0; i < OrgInfoRules::TextCount; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt(%1)").arg(i));
        // The label number must come from LabelOfBox: box 7 goes with label 6, for example, so
        // using i here would pair boxes with the wrong captions.
        lbl[LabelOfBox[i]]->setBuddy(txt[i]);
        if (OrgInfoRules::isDigitBox(i))
            digitsOnly(txt[i]);
        // The filter lets eventFilter see the key presses that enable "Записать".
        txt[i]->installEventFilter(this);
    }
    // The bank page shows data of any length: a text that does not fit ends in "…" and is
    // whole in the label's tool tip.
    for (int i = 0; i < 6; ++i) {
        lblInfo[i] = new ElidedLabel(QString::fromUtf8(InfoCaptions[i]), this);
        lblInfo[i]->setObjectName(QStringLiteral("lblInfo(%1)").arg(i));
        lblInfo[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        lblInfo[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    lblInfo[1]->setFrameStyle(QFrame::NoFrame);
    // An account number and a correspondent account (20 digits) fit whole.
    const int twentyDigits = lblInfo[3]->fontMetrics().horizontalAdvance(QString(20, u'0')) +
                             2 * lblInfo[3]->frameWidth() + 6;
    // Labels 3 and 4 hold the account number and the correspondent account. The width adds both
    // frame edges and 6 pixels to that of twenty zeros.
    for (int i = 3; i <= 4; ++i)
        lblInfo[i]->setMinimumWidth(twentyDigits);

    dtRegDate = new QDateEdit(this);
    dtRegDate->setObjectName("dtRegDate");
    dtRegDate->setCalendarPopup(true);
    dtRegDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtRegDate->installEventFilter(this);
    lbl[0]->setBuddy(dtRegDate);

    tab = new QTabBar(this);
    tab->setObjectName("tab");
    tab->addTab(QStringLiteral("Организация"));
    tab->addTab(QStringLiteral("Коды"));
    tab->addTab(QStringLiteral("Банк"));
    tab->setTabToolTip(0, QStringLiteral("Общие сведения о организации"));
    tab->setTabToolTip(1, QStringLiteral("Статистические коды"));
    tab->setTabToolTip(2, QStringLiteral("Банковские реквизиты"));

    // Fills fra with the page frames and m_pages with their stack, so it has to run before the
    // layouts below are created on fra.
    QFrame* pageArea = makePageArea(fra, 3, m_pages);

    // Page 1: date, names, addresses, telephones.
    auto* general = new QGridLayout(fra[0]);
    general->setVerticalSpacing(2);
    general->addWidget(lbl[0], 0, 0);
    general->addWidget(dtRegDate, 0, 1, Qt::AlignLeft);
    // Row 0 is taken by the date, hence the shift by one: box 0 stands in row 1.
    for (int i = 0; i <= OrgInfoRules::LastOfFirstPage; ++i) {
        general->addWidget(lbl[LabelOfBox[i]], i + 1, 0);
        general->addWidget(txt[i], i + 1, 1);
    }
    general->setColumnStretch(1, 1);

    // Page 2: INN, KPP, the statistical codes, activity and legal form.
    auto* codes = new QGridLayout(fra[1]);
    codes->setVerticalSpacing(2);
    // Puts a box's label at the given column and the box in the next one. The span counts the
    // box's columns alone: box 9 with column 0 and span 3 has its label in column 0 and covers
    // columns 1 to 3.
    const auto pair = [&](int box, int row, int column, int span = 1) {
        codes->addWidget(lbl[LabelOfBox[box]], row, column);
        codes->addWidget(txt[box], row, column + 1, 1, span);
    };
    // In index order, as Enter and Tab walk them.
    pair(5, 0, 0);
    pair(6, 0, 2);
    pair(7, 1, 0);
    pair(8, 1, 2);
    pair(9, 2, 0, 3);
    pair(10, 3, 0);
    pair(11, 3, 2);
    pair(12, 4, 0, 3);
    codes->setColumnStretch(1, 1);
    codes->setColumnStretch(3, 1);

    // Page 3: the main account.
    cmbMyAccount = new QPushButton(QStringLiteral("..."), this);
    cmbMyAccount->setObjectName("cmbMyAccount");
    cmbMyAccount->setFixedWidth(32);
    auto* bank = new QGridLayout(fra[2]);
    bank->setVerticalSpacing(2);
    bank->addWidget(lblInfo[1], 0, 0, 1, 3);
    bank->addWidget(lbl[14], 1, 0, 1, 3);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(lblInfo[0], 1);
    accountRow->addWidget(cmbMyAccount);
    bank->addLayout(accountRow, 2, 0, 1, 3);
    bank->addWidget(lblInfo[2], 3, 0, 1, 3);
    // Each caption stands above its value: label 15 over lblInfo[3] (number), 16 over lblInfo[4]
    // (correspondent account), 17 over lblInfo[5] (BIK).
    for (int i = 0; i < 3; ++i) {
        bank->addWidget(lbl[15 + i], 4, i);
        bank->addWidget(lblInfo[3 + i], 5, i);
    }
    bank->setRowStretch(6, 1);

    cmbOk = makeButton("cmbOk", QStringLiteral("Ok"));
    cmbRecord = makeButton("cmbRecord", QStringLiteral("Записать"));
    cmbCalcel = makeButton("cmbCalcel", QStringLiteral("Закрыть"));
    cmbHelp = makeButton("cmbHelp", QStringLiteral("Справка"));
    cmbHelp->hide();
    // Enter on a focused button presses it.
    cmbMyAccount->setAutoDefault(true);
    QWidget* picButton = makeButtonRow({cmbOk, cmbRecord, cmbCalcel, cmbHelp});

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tab);
    layout->addWidget(pageArea, 1);
    layout->addWidget(picButton);
    setMinimumWidth(6840 / TwipsPerPixel - 12);

    // Enter walks the boxes in index order; the last box of a page opens the next page.
    setEnterTarget(dtRegDate, txt[0]);
    // The last box of the first page is left out because its successor is on a hidden page;
    // onEnterIn switches the page first. The loop bound leaves out the very last box, which has no
    // next one.
    for (int i = 0; i + 1 < OrgInfoRules::TextCount; ++i)
        if (i != OrgInfoRules::LastOfFirstPage)
            setEnterTarget(txt[i], txt[i + 1]);

    // The Tab order is given explicitly, since the widgets were not created in the order the user
    // walks them.
    QList<QWidget*> chain{tab, dtRegDate};
    for (QLineEdit* box : txt)
        chain << box;
    chain << cmbMyAccount << cmbOk << cmbRecord << cmbCalcel << cmbHelp;
    setTabChain(chain);

    connect(tab, &QTabBar::currentChanged, this, &frmMeInfo::showPage);
    connect(cmbOk, &QPushButton::clicked, this, &frmMeInfo::okClicked);
    connect(cmbRecord, &QPushButton::clicked, this, &frmMeInfo::recordClicked);
    connect(cmbCalcel, &QPushButton::clicked, this, [this] { closeWithoutAsking(); });
    // Opening the list already enables "Записать", even if the user then picks no account.
    connect(cmbMyAccount, &QPushButton::clicked, this, [this] {
        cmbRecord->setEnabled(true);
        SelectAccount();
    });
}

void frmMeInfo::onLoad() {
    cmbRecord->setEnabled(false);
    // Today is the default and must be set before ShowRecord, which replaces it only when a valid
    // date is stored. The system date is used when the context has no clock.
    const QDate today = m_ctx.clock ? m_ctx.clock->today() : QDate::currentDate();
    dtRegDate->setDate(today);
    dtRegDate->setToolTip(longDate(today));
    // Details that could not be read are never offered for saving: the window does not open.
    if (!ShowRecord())
        failLoad();
    // The tabs were added before currentChanged was connected, so the page stack is brought in
    // line with the current tab here.
    showPage(tab->currentIndex());
}

void frmMeInfo::showPage(int index) {
    // Other indexes are ignored; QTabBar reports -1 when it has no current tab.
    if (index >= 0 && index < 3)
        m_pages->setCurrentIndex(index);
}

// Loading and storing

bool frmMeInfo::ShowRecord() {
    Database& db = *m_ctx.db;
    const DbResult<std::optional<OrgInfo>> org = OrgInfoRecords::read(db);
    if (!org) {
        ReportDatabaseFailure(m_ctx, org.error());
        return false;
    }
    // Having no stored row counts as success: the window opens with its defaults, and the empty
    // version tells SaveRecord that nothing was read. The main account is not looked up in this
    // case.
    if (!org.value()) {
        m_rowVersion.reset();
        return true;
    }
    const OrgInfo& info = *org.value();
    // Kept for the next save, which is refused if the stored details have moved on from this
    // version.
    m_rowVersion = info.rowVersion;
    if (info.regDate.isValid())
        dtRegDate->setDate(info.regDate);
    dtRegDate->setToolTip(longDate(dtRegDate->date()));
    for (int i = 0; i < OrgInfoRules::TextCount; ++i) {
        txt[i]->setText(info.texts[i]);
        // A long text shows from its beginning.
        txt[i]->setCursorPosition(0);
    }
    lblInfo[1]->setText(OrgInfoRules::summary(info.inn(), info.kpp(), info.name()));

    // The main account; while none is flagged the first own account stands in for it.
    const DbResult<std::optional<ChosenAccount>> account = AccountRecords::mainOwnAccount(db);
    if (!account) {
        ReportDatabaseFailure(m_ctx, account.error());
        return false;
    }
    // With no own account at all, m_accountId and the labels stay as they were, which on first
    // load means 0 and the starting captions.
    if (account.value())
        showAccount(*account.value());
    return true;
}

void frmMeInfo::showAccount(const ChosenAccount& account) {
    // SaveRecord and extraState work from this id; the labels below are for display alone.
    m_accountId = account.id;
    lblInfo[0]->setText(account.name + QStringLiteral(" в ") + account.bankName);
    lblInfo[3]->setText(account.number);
    lblInfo[4]->setText(account.corrAccount);
    lblInfo[5]->setText(account.bik);
    lblInfo[2]->setText(account.bankName + QStringLiteral(" ") + account.bankCity);
}

bool frmMeInfo::SaveRecord() {
    OrgInfo info;
    info.regDate = dtRegDate->date();
    for (int i = 0; i < OrgInfoRules::TextCount; ++i)
        info.texts[i] = txt[i]->text();
    // Must be the version from the last read or save, not a freshly read one, or another user's
    // change would be overwritten unnoticed.
    info.rowVersion = m_rowVersion;
    // Refused when another user stored the details since this window read them; the window
    // then stays open with everything typed.
    const DbResult<void> saved = OrgInfoRecords::save(*m_ctx.db, info, m_accountId);
    if (!saved) {
        ReportDatabaseFailure(m_ctx, saved.error());
        return false;
    }
    // The save returns no new version, so it is counted on here: 4 becomes 5, and a first save
    // without a version gives 0. This has to agree with what OrgInfoRecords writes, or the next
    // save from this window would be refused.
    m_rowVersion = m_rowVersion ? *m_rowVersion + 1 : 0;
    return true;
}

// Commands

bool frmMeInfo::validate() {
    resetLabels();
    // Checks in two stages: a failed verdict on the first two boxes stops the save outright, while
    // doubts about the INN or KPP found afterwards can be overruled by the user.
    const EditorVerdict verdict = OrgInfoRules::check(txt[0]->text(), txt[1]->text());
    if (verdict.ok()) {
        const QStringList problems = OrgInfoRules::numberProblems(txt[5]->text(), txt[6]->text());
        if (problems.isEmpty() || m_ctx.dialogs->saveAnyway(ControlChecks::question(problems)))
            return true;
        // The INN and the KPP are on the second page.
        tab->setCurrentIndex(1);
        showPage(1);
        // Asks again about the INN alone. If it has no problem, the KPP caused the question and
        // box 6 gets the focus; otherwise box 5 does, also when both numbers are doubtful.
        txt[OrgInfoRules::numberProblems(txt[5]->text(), {}).isEmpty() ? 6 : 5]->setFocus();
        return false;
    }
    // The offending box is on the first page: show it before the focus goes there.
    tab->setCurrentIndex(0);
    showPage(0);
    // The verdict's field is a box number, so the label goes through LabelOfBox: field 1 means
    // txt[1] and lbl[2].
    return fail(lbl[LabelOfBox[verdict.field]], txt[verdict.field], verdict.error);
}

bool frmMeInfo::saveChanges() {
    // The order matters: nothing is written unless validate has passed.
    return validate() && SaveRecord();
}

QStringList frmMeInfo::extraState() const {
    // The chosen account sits in no input box, so its id is handed to the base window as
    // additional state.
    return {QString::number(m_accountId)};
}

void frmMeInfo::okClicked() {
    if (saveChanges())
        closeWithoutAsking();
}

void frmMeInfo::recordClicked() {
    if (!saveChanges())
        return;
    // Reads back what was stored, which also renews the version and the summary on the bank page.
    if (!ShowRecord()) {
        // What the window shows now may not be what is stored: it offers no further save.
        cmbOk->setEnabled(false);
        cmbRecord->setEnabled(false);
        return;
    }
    // Comes after the reload, so that the texts just read back are what counts as unchanged.
    markClean();
    cmbRecord->setEnabled(false);
}

void frmMeInfo::SelectAccount() {
    auto* list = m_ctx.windows->create<frmAccount>(Forms::frmAccount);
    if (!list)
        return;
    // The list can outlive this window. The guarded pointer turns null when the window is
    // destroyed, and a late choice is then ignored.
    QPointer<frmMeInfo> self(this);
    ChoiceRequest<ChosenAccount> request;
    request.receiver = this;
    request.chosen = [self](const ChosenAccount& account) {
        if (self)
            self->receiveAccount(account);
    };
    // This window stays in sight while the account is chosen.
    request.hideReceiver = false;
    list->choose(std::move(request));
}

void frmMeInfo::receiveAccount(const ChosenAccount& account) {
    // Shows the account without storing it; the focus on "Ok" leads the user to the save that
    // does.
    showAccount(account);
    cmbOk->setFocus();
}

bool frmMeInfo::onEnterIn(QWidget* control) {
    // Changing the tab emits currentChanged, which runs showPage, so the next page is in front
    // before its box gets the focus.
    if (control == txt[OrgInfoRules::LastOfFirstPage]) {
        tab->setCurrentIndex(1);
        txt[OrgInfoRules::LastOfFirstPage + 1]->setFocus();
        return true;
    }
    if (control == txt[OrgInfoRules::LastOfSecondPage]) {
        tab->setCurrentIndex(2);
        cmbMyAccount->setFocus();
        // Reaching the account button from the last box enables "Записать" without any edit.
        cmbRecord->setEnabled(true);
        return true;
    }
    return false;
}

bool frmMeInfo::eventFilter(QObject* watched, QEvent* event) {
    // Any key typed into a box or the date, even one the box refuses, counts as an edit.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // The isWidgetType test above makes this cast valid.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == dtRegDate || qobject_cast<QLineEdit*>(widget))
            cmbRecord->setEnabled(true);
    }
    // The event is passed on in either case, so the base window's own key handling still works.
    return EditorWindow::eventFilter(watched, event);
}
