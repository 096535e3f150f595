#pragma once

#include "app/EditorWindow.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one goods item: frmAddNomenclature ("Добавление нового элемента") for a new
// item or a copy, whose tag holds the group that receives it, and frmEditNomenclature
// ("Изменение элемента") for changing or viewing an item, whose tag holds its id. While the user
// types it shows the tax amounts; its check-box rules never let sales tax be included while VAT
// is not. The nomenclature book is hidden while the editor is open.
class NomenclatureEditor : public EditorWindow {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    NomenclatureEditor(AppContext& ctx, Mode mode);

    static QString formNameOf(Mode mode);
    Mode mode() const { return m_mode; }

    // lbl(0) to lbl(3) in both windows; lbl(4) "НДС, %:" and lbl(5) "Налог с продаж, %:" beside
    // the tax boxes of frmEditNomenclature only (nullptr in frmAddNomenclature).
    QLabel* lbl[6] = {};
    QLineEdit* txtName;
    QLineEdit* txtUnits;
    QPushButton* cmbUnit;
    QLineEdit* txtPrice;
    QCheckBox* chkRu;
    QLineEdit* txtCountry;
    QGroupBox* frmTax;
    QCheckBox* chkNDS;
    QLineEdit* txtNDS;
    QCheckBox* chkNDSIn;
    QLabel* lblNDS;
    QCheckBox* chkNSP;
    QLineEdit* txtNSP;
    QCheckBox* chkNSPIn;
    QLabel* lblNSP;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

    // What the nomenclature book fills in from its list row and its panel.
    struct Fill {
        QString name;
        QString price;
        QString country;
        QString unitName;
        qint64 unitId = 0;
        bool nds = false;
        bool nsp = false;
        bool ndsIn = false;
        bool nspIn = false;
        QString ndsRate;
        QString nspRate;
        // The item's version the list row was read with; a change names it when it is saved.
        qint64 rowVersion = 0;
    };
    void fill(const Fill& values);
    // "Просмотр элемента.": the fields show the item, "Да" is disabled.
    void setViewMode();

    // The unit the units book handed back (its full name and id).
    void setUnit(const QString& fullName, qint64 id);
    // The id of the chosen unit, if one is chosen.
    std::optional<qint64> unitId() const { return m_unitId; }

    // Enables the tax controls by their check boxes and shows the tax amounts.
    void ChangeTaxMode();
    // Asks the units book for the item's unit; the editor waits hidden.
    void SelectUnit();
    // Writes the fields: a new row in the tag's group, or the row of the tag's id. False when
    // the database refused (reported; nothing is written).
    bool SaveRecord(qint64& id);

    // The book this editor belongs to: closing it closes the editor first.
    QString ownerForm() const override;

public slots:
    // "Да": checks, saves and closes.
    void okClicked();

protected:
    bool saveChanges() override;
    bool canSave() const override;
    QStringList extraState() const override;
    void onLoad() override;
    void onUnload() override;
    bool onEnterIn(QWidget* control) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The price box's keys: digits, and one decimal comma typed as "." or ",", never first.
    bool priceKey(QKeyEvent* key);

    Mode m_mode;
    std::optional<qint64> m_unitId;
    qint64 m_rowVersion = 0;
};
