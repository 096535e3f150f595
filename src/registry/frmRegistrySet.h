#pragma once

#include "app/DialogParts.h"

struct AppContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

// "Выбор параметров реестра": the modal dialog that chooses the period and the organisation of
// the registry of payment orders. "Ok" accepts it; the registry is then listed with its choice.
class frmRegistrySet : public MarkedDialog {
    Q_OBJECT
public:
    explicit frmRegistrySet(AppContext& ctx, QWidget* parent = nullptr);

    // Fills cbName: "Все организации" (key "id0"), then the contractors not marked for deletion
    // by name; "Все организации" selected.
    void LoadOrganization();

    QDate beginning() const;
    QDate end() const;
    // The contractor chosen, 0 for all organisations.
    qint64 contractorId() const;

    QGroupBox* fraInterval;
    QLabel* lbl[3];
    QDateEdit* cldBeginning;
    QDateEdit* cldEnd;
    QComboBox* cbName;
    QGroupBox* fraDocuments;
    QCheckBox* chkAccount;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;
};

// The main-menu command "Реестр" / "Платежные поручения": asks for the parameters and lists
// the registry when the dialog is answered with "Ok".
void ShowRegistryParameters(AppContext& ctx);
