/*
 * Lets the user choose between the SQLite file and a PostgreSQL server, try the choice out and
 * store it. The stored location is loaded into the fields, and typedLocation() later turns the
 * fields back into a location for both the check and the save, each of which calls validate()
 * first. Two records steer the rest: m_stored is the location last loaded or saved and decides
 * whether there is anything to write, while m_shownState is the raw content of the fields and
 * decides whether closing must ask.
 */
#include "app/frmConnection.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/EditorWindow.h"
#include "app/ElidedLabel.h"
#include "app/Forms.h"
#include "data/Database.h"
#include "settings/DatabaseSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Room for a host name or a database name of ordinary length; longer ones scroll in their box.
constexpr int FieldWidth = 300;
// Limits of libpq and PostgreSQL: a host name of 255 characters, names of 63.
constexpr int HostLength = 255;
constexpr int NameLength = 63;

// The mode word is both what the list shows and what typedLocation() reads back from it, so it
// stays untranslated; the Russian meaning goes only into the tool tip.
struct SslChoice {
    const char* mode;
    const char* meaning;
};
const SslChoice kSslModes[] = {
    {"disable", "Без шифрования"},
    {"allow", "Шифрование, только если его требует сервер"},
    {"prefer", "Шифрование, если сервер его поддерживает (по умолчанию)"},
    {"require", "Только с шифрованием; сертификат сервера не проверяется"},
    {"verify-ca", "Только с шифрованием и проверкой сертификата сервера"},
    {"verify-full", "Только с шифрованием, проверкой сертификата и имени сервера"},
};

QLabel* caption(const QString& text, const char* name, QWidget* parent, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// Makes a text field with the common minimum width and a limit on its length. The object name is
// the name of the member that holds the field.
QLineEdit* box(const char* name, QWidget* parent, int characters, const QString& toolTip) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(toolTip);
    edit->setMinimumWidth(FieldWidth);
    EditorWindow::limitLength(edit, characters);
    return edit;
}

// Whether two locations open the same database: the server's parts count only for the server.
bool sameDatabase(const DatabaseLocation& a, const DatabaseLocation& b) {
    if (a.driver != b.driver)
        return false;
    return a.driver == DatabaseDriver::SQLite || a.server == b.server;
}

// The busy cursor while a connection is tried; the usual one again however the try ends.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
    // destructor does it, also when the try is left early.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time, so copying is ruled out.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// The widgets come first, as the layout, the tab order and the connections all need them. The
// stored settings are filled in at the very end, when every field and connection is in place.
frmConnection::frmConnection(AppContext& ctx, Checker check, QWidget* parent)
    : MarkedDialog(ctx, Forms::frmConnection, Title, parent), m_check(std::move(check)) {
    fraDriver = new QGroupBox(QStringLiteral("База данных"), this);
    fraDriver->setObjectName("fraDriver");
    optSQLite = new QRadioButton(QStringLiteral("SQLite (файл в папке программы)"), fraDriver);
    optSQLite->setObjectName("optSQLite");
    optSQLite->setToolTip(QStringLiteral("База данных в файле my_database.mdb в папке программы: "
                                         "для работы на одном компьютере"));
    lblFile =
        new ElidedLabel(QDir::toNativeSeparators(Database::pathIn(ctx.programFolder)), fraDriver);
    lblFile->setObjectName("lblFile");
    lblFile->setMinimumWidth(FieldWidth);
    lblFileCaption = caption(QStringLiteral("Файл:"), "lblFileCaption", fraDriver, nullptr);
    optServer = new QRadioButton(QStringLiteral("PostgreSQL (сервер)"), fraDriver);
    optServer->setObjectName("optServer");
    optServer->setToolTip(QStringLiteral("База данных на сервере PostgreSQL: для совместной работы "
                                         "нескольких пользователей"));

    txtHost = box("txtHost", fraDriver, HostLength,
                  QStringLiteral("Имя или адрес сервера PostgreSQL либо папка его сокета; пусто: "
                                 "сервер на этом компьютере"));
    txtPort = box("txtPort", fraDriver, 5,
                  QStringLiteral("Номер порта сервера от 1 до 65535; пусто: порт по умолчанию "
                                 "(5432)"));
    EditorWindow::digitsOnly(txtPort);
    txtPort->setPlaceholderText(QStringLiteral("5432"));
    txtPort->setMinimumWidth(0);
    // Room for six digits, one more than the field accepts, and 24 pixels to spare; this replaces
    // the wide minimum that box() has set.
    txtPort->setFixedWidth(txtPort->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 24);
    txtName = box("txtName", fraDriver, NameLength,
                  QStringLiteral("Имя базы данных на сервере (обязательно)"));
    txtUser = box("txtUser", fraDriver, NameLength,
                  QStringLiteral("Имя пользователя (роли) на сервере; пусто: имя, под которым вы "
                                 "вошли в систему"));
    cbSslMode = new QComboBox(fraDriver);
    cbSslMode->setObjectName("cbSslMode");
    cbSslMode->setToolTip(QStringLiteral("Шифрование соединения с сервером (TLS)"));
    for (const SslChoice& choice : kSslModes) {
        cbSslMode->addItem(QString::fromLatin1(choice.mode));
        // addItem() has just appended the entry, so its index is count() - 1.
        cbSslMode->setItemData(cbSslMode->count() - 1, QString::fromUtf8(choice.meaning),
                               Qt::ToolTipRole);
    }
    lblHost = caption(QStringLiteral("Сервер:"), "lblHost", fraDriver, txtHost);
    lblPort = caption(QStringLiteral("Порт:"), "lblPort", fraDriver, txtPort);
    lblName = caption(QStringLiteral("База данных:"), "lblName", fraDriver, txtName);
    lblUser = caption(QStringLiteral("Пользователь:"), "lblUser", fraDriver, txtUser);
    lblSslMode = caption(QStringLiteral("Режим SSL:"), "lblSslMode", fraDriver, cbSslMode);
    lblPassword = new QLabel(QStringLiteral("Пароль программа не хранит: он берется из файла "
                                            "паролей PostgreSQL (~/.pgpass) или из файла служб "
                                            "PostgreSQL."),
                             fraDriver);
    lblPassword->setObjectName("lblPassword");
    lblPassword->setWordWrap(true);

    cmbCheck = DialogParts::button(QStringLiteral("Проверить подключение"), "cmbCheck", this);
    cmbCheck->setToolTip(QStringLiteral("Подключиться к выбранной базе данных и сообщить, "
                                        "удалось ли; настройки при этом не сохраняются"));
    cmbOk = DialogParts::button(QStringLiteral("ОК"), "cmbOk", this, true);
    cmbOk->setToolTip(QStringLiteral("Сохранить настройки подключения"));
    cmbCancel = DialogParts::button(QStringLiteral("Отмена"), "cmbCancel", this);
    cmbCancel->setToolTip(QStringLiteral("Закрыть окно без сохранения изменений"));

    // The server's fields stand indented under their choice, as the file does under its own.
    auto* grid = new QGridLayout(fraDriver);
    // Column 0 is only the indent of 16 pixels: the two choices span all three columns, while
    // captions start in column 1 and fields in column 2.
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(2, 1);
    // A caption and its field share a row, so only the second of each pair moves `row` on. The row
    // with a minimum height of 6 holds no widget and serves as a gap.
    int row = 0;
    grid->addWidget(optSQLite, row++, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(lblFileCaption, row, 1);
    grid->addWidget(lblFile, row++, 2);
    grid->setRowMinimumHeight(row++, 6);
    grid->addWidget(optServer, row++, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(lblHost, row, 1);
    grid->addWidget(txtHost, row++, 2);
    grid->addWidget(lblPort, row, 1);
    grid->addWidget(txtPort, row++, 2, Qt::AlignLeft);
    grid->addWidget(lblName, row, 1);
    grid->addWidget(txtName, row++, 2);
    grid->addWidget(lblUser, row, 1);
    grid->addWidget(txtUser, row++, 2);
    grid->addWidget(lblSslMode, row, 1);
    grid->addWidget(cbSslMode, row++, 2, Qt::AlignLeft);
    grid->addWidget(lblPassword, row++, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmbCheck);
    buttons->addStretch(1);
    buttons->addWidget(cmbOk);
    buttons->addWidget(cmbCancel);
    auto* layout = new QVBoxLayout(this);
    // The dialog always takes the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(fraDriver);
    layout->addLayout(buttons);

    setTabOrder(optSQLite, optServer);
    setTabOrder(optServer, txtHost);
    setTabOrder(txtHost, txtPort);
    setTabOrder(txtPort, txtName);
    setTabOrder(txtName, txtUser);
    setTabOrder(txtUser, cbSslMode);
    setTabOrder(cbSslMode, cmbCheck);
    setTabOrder(cmbCheck, cmbOk);
    setTabOrder(cmbOk, cmbCancel);

    // The two choices share a parent and exclude each other, so the signal of one reports a change
    // either way.
    connect(optSQLite, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    connect(cmbCheck, &QPushButton::clicked, this, [this] { checkConnection(); });
    connect(cmbOk, &QPushButton::clicked, this, [this] { saveAndClose(); });
    // "Отмена" drops what was typed without asking, as in the editors.
    connect(cmbCancel, &QPushButton::clicked, this, [this] { MarkedDialog::reject(); });

    // An empty function converts to false, so a dialog made without a checker shows the button
    // disabled.
    cmbCheck->setEnabled(bool(m_check));
    m_stored = DatabaseSettings::load(*ctx.settings);
    fill(m_stored);
    // Read back from the fields and not taken from m_stored, because fill() may show something
    // else: an unknown SSL mode appears as "prefer", and that must not count as an edit by the
    // user.
    m_shownState = typedState();
}

void frmConnection::fill(const DatabaseLocation& location) {
    const bool server = location.driver == DatabaseDriver::PostgreSQL;
    optServer->setChecked(server);
    optSQLite->setChecked(!server);
    txtHost->setText(location.server.host);
    // A port of 0 means that none is set; the field then stays empty and shows its placeholder
    // 5432.
    txtPort->setText(location.server.port > 0 ? QString::number(location.server.port) : QString());
    txtName->setText(location.server.name);
    txtUser->setText(location.server.user);
    // A long name is shown from its beginning.
    for (QLineEdit* edit : {txtHost, txtPort, txtName, txtUser})
        edit->setCursorPosition(0);
    // findText() gives -1 for a mode that is not in the list, and "prefer" is chosen instead.
    const int mode = cbSslMode->findText(location.server.sslMode);
    cbSslMode->setCurrentIndex(mode >= 0 ? mode : cbSslMode->findText(QStringLiteral("prefer")));
    // toggled comes only when a state changes. For a stored server optSQLite starts unchecked and
    // stays so, no signal is sent, and this call alone sets the fields right.
    updateEnabled();
}

// Fields are only disabled, never cleared, so switching to SQLite and back keeps what was typed
// for the server.
void frmConnection::updateEnabled() {
    const bool server = optServer->isChecked();
    // The widgets are of different types, so the list has to name QWidget* itself; the compiler
    // could not deduce one type for it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblHost, txtHost, lblPort, txtPort, lblName, txtName,
                                         lblUser, txtUser, lblSslMode, cbSslMode})
        w->setEnabled(server);
    lblFileCaption->setEnabled(!server);
    lblFile->setEnabled(!server);
}

// Spaces around the host, database and user names are dropped. The server fields are filled in for
// SQLite too, so they can be stored along with that choice; validate() does not look at them then.
DatabaseLocation frmConnection::typedLocation() const {
    DatabaseLocation location;
    location.driver = optServer->isChecked() ? DatabaseDriver::PostgreSQL : DatabaseDriver::SQLite;
    location.server.host = txtHost->text().trimmed();
    location.server.port = DatabaseSettings::portFromText(txtPort->text());
    location.server.name = txtName->text().trimmed();
    location.server.user = txtUser->text().trimmed();
    location.server.sslMode = cbSslMode->currentText();
    return location;
}

// Takes the texts untrimmed, so that any edit shows. A space added after the host name differs
// here, though typedLocation() removes it.
QStringList frmConnection::typedState() const {
    return {optServer->isChecked() ? DatabaseSettings::PostgreSQLValue
                                   : DatabaseSettings::SQLiteValue,
            txtHost->text(),
            txtPort->text(),
            txtName->text(),
            txtUser->text(),
            cbSslMode->currentText()};
}

// Stops at the first field that is wrong, so the user gets one message at a time. With SQLite
// chosen there is nothing to check.
bool frmConnection::validate() {
    if (!optServer->isChecked())
        return true;
    // Reports the problem, then puts the focus on the field with its text selected, ready to be
    // typed over. It returns false so that a check can end in a single return.
    const auto refuse = [this](QLineEdit* edit, const QString& text) {
        m_ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Внимание"), text);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    const QString port = txtPort->text().trimmed();
    // portFromText() gives 0 for a text that is no usable port. An empty field is allowed and so
    // is ruled out first.
    if (!port.isEmpty() && DatabaseSettings::portFromText(port) == 0)
        return refuse(txtPort, QStringLiteral("Номер порта должен быть целым числом от 1 до 65535 "
                                              "(пусто: порт по умолчанию, 5432)."));
    if (txtName->text().trimmed().isEmpty())
        return refuse(txtName, QStringLiteral("Укажите имя базы данных на сервере."));
    return true;
}

// Tries what is typed now, not what is stored, and changes neither the settings nor m_stored.
void frmConnection::checkConnection() {
    if (!m_check || !validate())
        return;
    DbResult<void> result;
    {
        // The block ends before any message is shown, so the user meets the message with the
        // normal cursor. The result is declared outside the block to outlive it.
        const BusyCursor busy;
        result = m_check(typedLocation());
    }
    if (result)
        m_ctx.dialogs->message(Dialogs::Icon::Information, Title, CheckedText);
    else
        m_ctx.dialogs->message(Dialogs::Icon::Critical, Title,
                               QStringLiteral("Не удалось подключиться к базе данных.\n") +
                                   result.error().description);
}

// True means that the dialog may close, which includes the case where there was nothing to write;
// false means that a field was refused.
bool frmConnection::save() {
    if (!validate())
        return false;
    const DatabaseLocation typed = typedLocation();
    // Compares the trimmed values: if only a space was added after the host name, nothing is
    // written and no message appears.
    if (typed.driver == m_stored.driver && typed.server == m_stored.server)
        return true;
    DatabaseSettings::save(*m_ctx.settings, typed);
    // Once true it stays true, even if a later save returns to the first database. This line and
    // the next compare with the old m_stored, so both must run before it is replaced.
    m_changedDatabase = m_changedDatabase || !sameDatabase(typed, m_stored);
    // Only a move to another database is announced. With SQLite stored and still chosen, edited
    // server fields are saved without a message, as the file in use is the same.
    const bool announce = !sameDatabase(typed, m_stored) && !m_openedAtOnce;
    m_stored = typed;
    // What was saved becomes the new starting point, so reject() does not ask about it again.
    m_shownState = typedState();
    if (announce)
        m_ctx.dialogs->message(Dialogs::Icon::Information, Title, NextStartText);
    return true;
}

void frmConnection::saveAndClose() {
    if (save())
        accept();
}

// Qt calls this for Esc. The cancel button goes straight to the base class and so skips the
// question.
void frmConnection::reject() {
    if (typedState() != m_shownState) {
        switch (m_ctx.dialogs->message(Dialogs::Icon::Question, Title,
                                       QStringLiteral("Сохранить изменения?"),
                                       Dialogs::Buttons::YesNoCancel)) {
        case Dialogs::Answer::Yes:
            // If a field is refused, the dialog stays open with the focus on that field.
            if (save())
                accept();
            return;
        case Dialogs::Answer::No:
            break;
        // Cancel returns to the dialog with everything typed still in place.
        default:
            return;
        }
    }
    MarkedDialog::reject();
}
