#pragma once

#include <QDialog>

struct AppContext;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// "Восстановление базы данных из резервной копии": the backups of the backup folder (the
// dumps for a database on a server), newest first, and "Продолжить >" that puts the chosen
// one in place of the database.
class frmRestoreBackup : public QDialog {
    Q_OBJECT
public:
    explicit frmRestoreBackup(AppContext& ctx, QWidget* parent = nullptr);

    // Lists the backup folder into cbFile; with nothing to offer says so and disables
    // "Продолжить >".
    void load();
    // The file name of the chosen entry, or empty.
    QString selectedFile() const;

    QLabel* lbl[2];
    QFrame* l;
    QComboBox* cbFile;
    QPushButton* cmbNext;
    QPushButton* cmbCancel;

private:
    void next();

    AppContext& m_ctx;
};
