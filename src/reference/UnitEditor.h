#pragma once

#include "app/EditorWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one unit of measure: frmAddUnits ("Добавление нового элемента") for a new unit
// or a copy, frmEditUnits ("Изменение элемента") for changing one, whose tag holds the unit's
// id. The units book is hidden while the editor is open.
class UnitEditor : public EditorWindow {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    UnitEditor(AppContext& ctx, Mode mode);

    static QString formNameOf(Mode mode);
    Mode mode() const { return m_mode; }

    QLabel* lblName;
    QLabel* lbl[3];
    QLineEdit* txtCode;
    QLineEdit* txtName;
    QLineEdit* txtFullName;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

    // Fills the fields; `rowVersion` is the version of the unit they were read with, which a
    // change names when it is saved.
    void fill(const QString& code, const QString& shortName, const QString& fullName,
              qint64 rowVersion);

    // Writes the fields: a new unit, or the unit of the tag's id. False when the database
    // refused (reported; nothing is written).
    bool SaveRecord(qint64& id);

    // The book this editor belongs to: closing it closes the editor first.
    QString ownerForm() const override;

public slots:
    // "Да": checks, saves and closes.
    void okClicked();

protected:
    bool saveChanges() override;
    void onLoad() override;
    void onUnload() override;

private:
    Mode m_mode;
    qint64 m_rowVersion = 0;
};
