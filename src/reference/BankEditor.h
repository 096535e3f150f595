#pragma once

#include "app/EditorWindow.h"
#include "reference/ElementEditor.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one bank: frmAddBank ("Добавление нового элемента") for a new bank or a copy,
// whose tag holds the group that receives it, and frmEditBank ("Изменение элемента") for
// changing or viewing a bank, whose tag holds the bank's id. The bank book is hidden while the
// editor is open.
class BankEditor : public EditorWindow, public ElementEditor {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    BankEditor(AppContext& ctx, Mode mode);

    static QString formNameOf(Mode mode);
    // The six columns of table bank behind the fields txt(0) to txt(5), in that order (the
    // columns at the ordinal positions 2 to 7).
    static const QStringList& fieldColumns();

    Mode mode() const { return m_mode; }

    QLabel* lbl[6];
    // Beside "БИК:": marks a BIK that the loaded directory of BIKs does not know.
    QLabel* lblBikInfo;
    QLineEdit* txt[6];
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

    void fillFrom(const QSqlRecord& record) override;
    QString ownerForm() const override;
    // "Просмотр элемента.": the fields show the bank, "Да" is disabled.
    void setViewMode() override;

    // Writes the fields: a new row in the tag's group, or the row of the tag's id. False when
    // the database refused (reported; nothing is written).
    bool SaveRecord();

public slots:
    // "Да": checks, saves and closes.
    void okClicked();

protected:
    // A BIK typed into its box: a BIK the directory knows fills the name, location and
    // correspondent account from it (they stay editable).
    void bikEdited(const QString& bik);
    // Shows whether the directory knows the BIK in the box.
    void markBik();

    void onLoad() override;
    void onUnload() override;
    bool canSave() const override;
    // Checks and saves; the editor stays open.
    bool saveChanges() override;

private:
    Mode m_mode;
    // The bank's version as it was read; a change names it when it is saved.
    qint64 m_rowVersion = 0;
};
