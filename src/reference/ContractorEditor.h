#pragma once

#include "app/EditorWindow.h"
#include "books/Choosers.h"
#include "reference/ElementEditor.h"

#include <QVariantMap>

class ListView;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTabBar;
class frmContractor;

// The editor of one contractor, on the pages "Общие сведения", "Расчетные счета" and, for an
// entrepreneur only, "Паспортные данные":
// - frmAddContractor ("Добавление нового контрагента"): a new contractor or a copy. It opens
//   unwritten; "Записать" (or agreeing to write before adding an account) stores the row once
//   and puts its id into the tag, after which "Ok" writes the fields over that row.
// - frmEditContractor ("Изменение элемента", or "Просмотр контрагента" read-only): the
//   contractor whose id is in the tag.
// The contractor's group is the one selected in the book's tree when the row is written. The
// accounts are rows of table account, added through frmAddAccountContractor and marked at
// once by "Удалить". The book is hidden while the editor is open.
class ContractorEditor : public EditorWindow, public ElementEditor {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    static constexpr int TextCount = 8;

    ContractorEditor(AppContext& ctx, Mode mode);

    static QString formNameOf(Mode mode);

    Mode mode() const { return m_mode; }
    // The contractor's row exists (always so for a contractor being changed).
    bool isWritten() const { return m_written; }

    QTabBar* tab;
    QFrame* fra[3];
    QComboBox* cbType;
    QLineEdit* txt[TextCount];
    QLabel* lbl[9];
    // Beside the INN: the contractor's KPP ("0" for one that has none).
    QLabel* lblKpp;
    QLineEdit* txtKpp;
    QDateEdit* dtp;
    ListView* lvTable;
    QPushButton* cmbAdd;
    QPushButton* cmbModify;
    QPushButton* cmbDelete;
    QPushButton* cmbOk;
    QPushButton* cmbRecord;
    QPushButton* cmbCalcel;
    QPushButton* cmbHelp;

    // Fills the fields from a contractor's row (the accounts are filled apart).
    void fillFrom(const QSqlRecord& record) override;
    // "Просмотр контрагента": nothing can be written or changed from the editor.
    void setViewMode() override;
    // Lists the unmarked accounts of a contractor.
    void fillAccounts(qint64 contractorId);

    // An account frmAddAccountContractor has stored for this contractor.
    void receiveNewAccount(qint64 accountId, const QString& text);
    QString ownerForm() const override;

    // The columns of the contractor's row as the fields give them.
    QVariantMap columnValues() const;

public slots:
    // "Записать": stores the new contractor once; false when the database refused.
    bool recordClicked();
    // "Ok": checks the name, writes the row and closes.
    void okClicked();
    // "Закрыть": closes without writing.
    void closeClicked();
    // "Добавить": opens the account editor for this contractor.
    void addAccount();
    // "Удалить": marks the selected account at once, without asking.
    void deleteAccount();

protected:
    void onLoad() override;
    void onUnload() override;
    bool onEnterIn(QWidget* control) override;
    bool canSave() const override;
    // Checks the name and writes the row (a new one first, as "Записать"); stays open.
    bool saveChanges() override;

private:
    frmContractor* book() const;
    void applyPassportRule();
    void showPage(int index);
    void showGeneralPage();
    void openAccountEditor();
    bool nameMissing();
    // The control check of the INN: true when it passes or the user saves it all the same.
    bool innConfirmed();

    Mode m_mode;
    bool m_written = false;
    // The contractor's version as it was read (or written by "Записать"); a change names it.
    qint64 m_rowVersion = 0;
    QStackedLayout* m_pages;
};
