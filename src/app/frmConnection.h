#pragma once

#include "app/DialogParts.h"
#include "data/DbResult.h"
#include "data/ServerConnection.h"

#include <QStringList>
#include <functional>

class ElidedLabel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Подключение к базе данных": which database the program opens, the SQLite file in the program
// folder or a database on a PostgreSQL server. "Проверить подключение" tries the typed location
// without saving it; "ОК" stores it in the settings, where the next start of the program finds
// it. No password is asked for or stored: libpq takes it from the user's password file or
// service file.
class frmConnection : public MarkedDialog {
    Q_OBJECT
public:
    // Opens the typed location and closes it again: what "Проверить подключение" reports.
    using Checker = std::function<DbResult<void>(const DatabaseLocation&)>;

    frmConnection(AppContext& ctx, Checker check, QWidget* parent = nullptr);

    // At start-up the saved location is opened at once, so "ОК" does not speak of the next
    // start.
    void setOpenedAtOnce(bool atOnce) { m_openedAtOnce = atOnce; }
    // "ОК" (or "Да" to "Сохранить изменения?") stored a location that opens another database
    // than the one stored before.
    bool changedDatabase() const { return m_changedDatabase; }

    // The location as typed; an unusable port is 0.
    DatabaseLocation typedLocation() const;

    QGroupBox* fraDriver;
    QRadioButton* optSQLite;
    QLabel* lblFileCaption;
    ElidedLabel* lblFile;
    QRadioButton* optServer;
    QLabel* lblHost;
    QLineEdit* txtHost;
    QLabel* lblPort;
    QLineEdit* txtPort;
    QLabel* lblName;
    QLineEdit* txtName;
    QLabel* lblUser;
    QLineEdit* txtUser;
    QLabel* lblSslMode;
    QComboBox* cbSslMode;
    QLabel* lblPassword;
    QPushButton* cmbCheck;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

    static inline const QString Title = QStringLiteral("Подключение к базе данных");
    static inline const QString CheckedText = QStringLiteral("Подключение выполнено успешно.");
    static inline const QString NextStartText =
        QStringLiteral("Подключение к базе данных будет выполнено при следующем запуске "
                       "программы.");

public slots:
    // Esc and the close box: typed changes ask "Сохранить изменения?" first, as in the
    // editors; "Да" saves as "ОК" does. "Отмена" closes without asking.
    void reject() override;

private:
    void fill(const DatabaseLocation& location);
    void updateEnabled();
    // Reports the first unusable field and puts the focus on it; the server's fields are
    // checked only while the server is chosen.
    bool validate();
    void checkConnection();
    // Validates and stores; false (the dialog stays open) when a field is unusable.
    bool save();
    void saveAndClose();
    QStringList typedState() const;

    Checker m_check;
    DatabaseLocation m_stored;
    QStringList m_shownState;
    bool m_openedAtOnce = false;
    bool m_changedDatabase = false;
};
