/*
 * Turns what is typed and chosen in the bar into an OrderFilter and tells the journal when to list
 * again. Typing restarts a short timer whose end emits changed(), while choices, Enter and Esc
 * stop that timer and signal directly, so one action does not cause two listings. The signal
 * carries no data: the receiver calls applyTo() to collect the current values. A chosen payee is
 * kept as an id with its name, and the id counts only while the box still holds that name.
 */
#include "payments/JournalFilterBar.h"

#include "data/Money.h"
#include "orders/PaymentOrder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A width of 0 leaves the box without a maximum, as the search box needs to take up the spare room
// of its line.
QLineEdit* box(const char* name, const QString& placeholder, int width, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(true);
    if (width > 0)
        edit->setMaximumWidth(width);
    return edit;
}

// An empty box is no bound and no error. The flag is only ever set here, not cleared, so one
// variable can gather the result of both amount boxes; the caller starts it as false.
std::optional<Money> amountOf(const QLineEdit* edit, bool* bad) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const Money sum = Money::parse(text, &ok);
    if (!ok) {
        *bad = true;
        return std::nullopt;
    }
    return sum;
}

} // namespace

JournalFilterBar::JournalFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fraFilter"));
    txtSearch =
        box("txtSearch", QStringLiteral("Поиск: номер, получатель, ИНН, назначение"), 0, this);
    txtNumber = box("txtNumber", QStringLiteral("Номер"), 80, this);
    // At most nine digits can be typed, so the conversion to a number in applyTo() cannot
    // overflow.
    txtNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    txtContractor = box("txtContractor", QStringLiteral("Получатель"), 160, this);
    cmdContractor = new QToolButton(this);
    cmdContractor->setObjectName(QStringLiteral("cmdContractor"));
    cmdContractor->setText(QStringLiteral("..."));
    cmdContractor->setToolTip(QStringLiteral("Выбрать получателя из справочника контрагентов"));
    txtAccount = box("txtAccount", QStringLiteral("Свой счет"), 170, this);
    txtAccount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,20}")), this));
    txtSumFrom = box("txtSumFrom", QStringLiteral("Сумма от"), 100, this);
    txtSumTo = box("txtSumTo", QStringLiteral("до"), 100, this);
    cboState = new QComboBox(this);
    cboState->setObjectName(QStringLiteral("cboState"));
    cboState->setToolTip(QStringLiteral("Что сделал с поручением банк"));
    // This entry carries no data, unlike the others, and applyTo() takes the invalid variant as no
    // filter by state. "Без отметки" is a real filter, for orders whose state is None.
    cboState->addItem(QStringLiteral("Любое состояние"));
    cboState->addItem(QStringLiteral("Без отметки"), int(BankState::None));
    cboState->addItem(QStringLiteral("Выгружено"), int(BankState::Exported));
    cboState->addItem(QStringLiteral("Исполнено"), int(BankState::Executed));
    cmdInterval = new QPushButton(QStringLiteral("Интервал..."), this);
    cmdInterval->setObjectName(QStringLiteral("cmdInterval"));
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setStyleSheet(QStringLiteral("color: #b00000"));

    // The search box on a line of its own, as wide as the window; the filters under it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(txtSearch, 1);
    searchLine->addWidget(cmdInterval);
    auto* filters = new QHBoxLayout;
    filters->addWidget(txtNumber);
    filters->addWidget(txtContractor);
    filters->addWidget(cmdContractor);
    filters->addWidget(txtAccount);
    filters->addWidget(txtSumFrom);
    filters->addWidget(txtSumTo);
    filters->addWidget(cboState);
    filters->addWidget(lblHint, 1);
    layout->addLayout(searchLine);
    layout->addLayout(filters);

    m_typing = new QTimer(this);
    // Single shot, and started anew on each edit: with a pause of 250 ms, keys at 0, 100 and 200
    // ms give one changed() at about 450 ms.
    m_typing->setSingleShot(true);
    m_typing->setInterval(TypingPauseMs);
    connect(m_typing, &QTimer::timeout, this, &JournalFilterBar::changed);
    for (QLineEdit* edit :
         {txtSearch, txtNumber, txtContractor, txtAccount, txtSumFrom, txtSumTo}) {
        connect(edit, &QLineEdit::textEdited, this, [this] { edited(); });
        // The clear button changes the text without an edit.
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            // Deleting the last character by hand leaves the box modified and is already reported
            // by textEdited; this condition keeps it from being handled here as well.
            if (text.isEmpty() && !edit->isModified())
                edited();
        });
        edit->installEventFilter(this);
    }
    // Dropping the id at the first differing character makes applyTo() search by the typed text
    // instead of by a payee that the box no longer names.
    connect(txtContractor, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != m_contractorName) {
            m_contractorId = 0;
            m_contractorName.clear();
        }
    });
    connect(cboState, &QComboBox::currentIndexChanged, this, [this] {
        // A pending typing pause is dropped, since this changed() already delivers the typed text
        // too.
        m_typing->stop();
        emit changed();
    });
    cboState->installEventFilter(this);
    connect(cmdContractor, &QToolButton::clicked, this, &JournalFilterBar::contractorRequested);
    connect(cmdInterval, &QPushButton::clicked, this, &JournalFilterBar::intervalRequested);
    cmdContractor->installEventFilter(this);
    cmdInterval->installEventFilter(this);
}

// The hint follows each keystroke at once, while the listing waits for the pause.
void JournalFilterBar::edited() {
    showHint();
    m_typing->start();
}

void JournalFilterBar::showHint() {
    bool bad = false;
    (void)amountOf(txtSumFrom, &bad);
    (void)amountOf(txtSumTo, &bad);
    lblHint->setText(bad ? QStringLiteral("Сумма указана неверно: она не учитывается") : QString());
}

// The search text, own account and amount bounds are overwritten even when their boxes are empty;
// number, payee and state are set only when given. A filter that already holds values therefore
// keeps some and loses others, so pass one whose only settings are those outside the bar.
void JournalFilterBar::applyTo(OrderFilter& filter) const {
    filter.search = txtSearch->text();
    if (!txtNumber->text().isEmpty())
        filter.number = txtNumber->text().toLongLong();
    // A chosen payee is matched by id, and its name is then left out of the search words.
    if (m_contractorId != 0)
        filter.contractorId = m_contractorId;
    else if (!txtContractor->text().trimmed().isEmpty())
        // A typed payee is looked for among the payees' names and INNs like the search words.
        filter.search += u' ' + txtContractor->text();
    filter.ownAccount = txtAccount->text();
    bool bad = false;
    filter.sumFrom = amountOf(txtSumFrom, &bad);
    filter.sumTo = amountOf(txtSumTo, &bad);
    if (const QVariant state = cboState->currentData(); state.isValid())
        filter.bankState = BankState(state.toInt());
}

// Compares a filter filled from the bar with a default one, so a new filter field is covered as
// soon as applyTo() sets it. The trim keeps a search of blanks alone from counting, and an amount
// that cannot be read does not count either.
bool JournalFilterBar::isFiltering() const {
    OrderFilter plain;
    OrderFilter filter;
    applyTo(filter);
    filter.search = filter.search.trimmed();
    return !(filter == plain);
}

void JournalFilterBar::setContractor(qint64 id, const QString& name) {
    m_contractorId = id;
    m_contractorName = name;
    {
        // Without the blocker an empty name would reach the textChanged handler and start the
        // typing timer, with a second changed() after the one below.
        const QSignalBlocker quiet(txtContractor);
        txtContractor->setText(name);
    }
    m_typing->stop();
    emit changed();
}

void JournalFilterBar::clearAll() {
    // Has to be asked before the boxes are emptied; afterwards the answer would be false and the
    // journal would not be told to list again.
    const bool was = isFiltering();
    m_contractorId = 0;
    m_contractorName.clear();
    for (QLineEdit* edit :
         {txtSearch, txtNumber, txtContractor, txtAccount, txtSumFrom, txtSumTo}) {
        // Blocked signals keep the six boxes and the list from each reporting a change, which
        // leaves the single changed() at the end. They also bypass edited(), so the hint and the
        // timer are reset by hand below.
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
    {
        const QSignalBlocker quiet(cboState);
        cboState->setCurrentIndex(0);
    }
    lblHint->clear();
    m_typing->stop();
    if (was)
        emit changed();
}

void JournalFilterBar::open() {
    show();
    txtSearch->setFocus();
    txtSearch->selectAll();
}

// Watches the keys of the boxes, the state list and the two buttons. The keys handled here are
// consumed, so Esc and Enter do not go on to the control or to the window around it.
bool JournalFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Esc takes two steps from a filled search box: the first empties it and keeps the
            // other filters, the second clears those and hides the bar.
            if (watched == txtSearch && !txtSearch->text().isEmpty()) {
                {
                    const QSignalBlocker quiet(txtSearch);
                    txtSearch->clear();
                }
                m_typing->stop();
                emit changed();
            } else {
                clearAll();
                hide();
                emit closed();
            }
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in the bar applies what is typed at once.
            if (m_typing->isActive()) {
                m_typing->stop();
                emit changed();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
