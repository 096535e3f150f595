/*
 * Builds and runs the window in which a nomenclature item is added or changed. Both modes share
 * one set of controls, and the constructor wires them so that a change of price, tax rate or tax
 * check box ends in ChangeTaxMode(), which computes the shown amounts again from the controls.
 * Saving goes from okClicked() through saveChanges(), which checks the fields, to SaveRecord(),
 * which inserts or updates. The window's tag must be set before that: it is the group id when
 * adding and the item id when changing. For a change, fill() must also have run, because it
 * supplies the row version that the update sends.
 */
#include "reference/NomenclatureEditor.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/WindowRegistry.h"
#include "reference/DatabaseFailure.h"
#include "reference/NomenclatureRecords.h"
#include "reference/NomenclatureRules.h"
#include "reference/frmUnits.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace NomenclatureRules;

// Called while the base class is still being constructed, so it works from its argument: m_mode
// has no value yet at that point.
QString NomenclatureEditor::formNameOf(Mode mode) {
    return mode == Mode::Add ? Forms::frmAddNomenclature : Forms::frmEditNomenclature;
}

NomenclatureEditor::NomenclatureEditor(AppContext& ctx, Mode mode)
    : EditorWindow(ctx, formNameOf(mode), {true, 0, 200, 6600, 5200}), m_mode(mode) {
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Добавление нового элемента")
                                     : QStringLiteral("Изменение элемента"));
    // The order matters. Entries 0 to 2 are looked up by the field number of a failed check in
    // saveChanges(), and 4 and 5 are placed in the tax lines.
    static const char* const captions[6] = {
        "Наименование:", "Единицы измерения:", "Цена:", "Страна происхождения:",
        "НДС, %:",       "Налог с продаж, %:"};
    // When adding, the tax check boxes carry their own captions and lbl[4] and lbl[5] are not
    // created. When changing, the check boxes have no text and these labels stand beside them, so
    // they can be greyed while the check box stays usable. Code that touches the two labels has to
    // test for null.
    const int labels = mode == Mode::Edit ? 6 : 4;
    for (int i = 0; i < labels; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        return b;
    };
    txtName = box("txtName");
    txtUnits = box("txtUnits");
    // The box only displays the unit. Its text comes from setUnit(), which keeps it in step with
    // the stored id.
    txtUnits->setEnabled(false);
    cmbUnit = makeButton("cmbUnit", QStringLiteral("..."),
                         QStringLiteral("Выбрать из справочника единиц измерения"));
    cmbUnit->setFixedWidth(32);
    txtPrice = box("txtPrice");
    chkRu = new QCheckBox(QStringLiteral("Россия"), this);
    chkRu->setObjectName("chkRu");
    txtCountry = box("txtCountry");

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->addWidget(lbl[0], 0, 0, 1, 3);
    grid->addWidget(txtName, 1, 0, 1, 3);
    grid->addWidget(lbl[1], 2, 0, 1, 3);
    auto* unitLine = new QHBoxLayout;
    unitLine->addWidget(txtUnits, 1);
    unitLine->addWidget(cmbUnit);
    grid->addLayout(unitLine, 3, 0, 1, 3);
    grid->addWidget(lbl[2], 4, 0);
    grid->addWidget(lbl[3], 4, 2);
    grid->addWidget(txtPrice, 5, 0);
    grid->addWidget(chkRu, 5, 1);
    grid->addWidget(txtCountry, 5, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    frmTax = new QGroupBox(QStringLiteral("Налоги"), this);
    frmTax->setObjectName("frmTax");
    auto* taxes = new QGridLayout(frmTax);
    const bool edit = mode == Mode::Edit;
    chkNDS = new QCheckBox(edit ? QString() : QStringLiteral("НДС, %:"), frmTax);
    chkNDS->setObjectName("chkNDS");
    txtNDS = new QLineEdit(frmTax);
    txtNDS->setObjectName("txtNDS");
    chkNDSIn = new QCheckBox(QStringLiteral("в том числе     ="), frmTax);
    chkNDSIn->setObjectName("chkNDSIn");
    lblNDS = new QLabel(frmTax);
    lblNDS->setObjectName("lblNDS");
    chkNSP = new QCheckBox(edit ? QString() : QStringLiteral("Налог с продаж, %:"), frmTax);
    chkNSP->setObjectName("chkNSP");
    txtNSP = new QLineEdit(frmTax);
    txtNSP->setObjectName("txtNSP");
    chkNSPIn = new QCheckBox(QStringLiteral("в том числе     ="), frmTax);
    chkNSPIn->setObjectName("chkNSPIn");
    lblNSP = new QLabel(frmTax);
    lblNSP->setObjectName("lblNSP");
    for (QLineEdit* rate : {txtNDS, txtNSP})
        rate->setFixedWidth(40);
    for (QLabel* amount : {lblNDS, lblNSP})
        amount->setMinimumWidth(90);
    auto addTaxLine = [&](int row, QCheckBox* check, QLabel* caption, QLineEdit* rate,
                          QCheckBox* in, QLabel* amount) {
        auto* head = new QHBoxLayout;
        head->addWidget(check);
        if (caption) {
            caption->setParent(frmTax);
            head->addWidget(caption);
        }
        head->addStretch(1);
        taxes->addLayout(head, row, 0);
        taxes->addWidget(rate, row, 1);
        taxes->addWidget(in, row, 2);
        taxes->addWidget(amount, row, 3);
    };
    addTaxLine(0, chkNDS, lbl[4], txtNDS, chkNDSIn, lblNDS);
    addTaxLine(1, chkNSP, lbl[5], txtNSP, chkNSPIn, lblNSP);
    taxes->setColumnStretch(3, 1);
    layout->addWidget(frmTax);
    layout->addStretch(1);

    cmbOk = makeButton("cmbOk", QStringLiteral("Да"));
    cmbCancel = makeButton("cmbCancel", QStringLiteral("Отмена"));
    layout->addWidget(makeButtonRow({cmbOk, cmbCancel}));

    limitLength(txtName, NameLength);
    limitLength(txtCountry, CountryLength);
    digitsOnly(txtNDS);
    limitLength(txtNDS, NdsRateLength);
    digitsOnly(txtNSP);
    limitLength(txtNSP, NspRateLength);
    // What is pasted into the price box keeps to what its keys allow.
    static const QRegularExpression price(QStringLiteral("([0-9]+(,[0-9]*)?)?"));
    // An empty box, "12", "12," and "12,50" match; ",5" and "12.5" do not. QLineEdit does not
    // validate what setText() puts in, so a price given to fill() is shown as it comes.
    txtPrice->setValidator(new QRegularExpressionValidator(price, txtPrice));
    txtPrice->installEventFilter(this);

    // These steps are the same whatever is checked. The check boxes chkRu, chkNDS and chkNSP lead
    // to different controls depending on their state, so onEnterIn() decides for them.
    setEnterTarget(txtName, cmbUnit);
    setEnterTarget(txtPrice, chkRu);
    setEnterTarget(txtCountry, chkNDS);
    setEnterTarget(txtNDS, chkNDSIn);
    setEnterTarget(txtNSP, chkNSPIn);
    setEnterTarget(chkNDSIn, chkNSP);
    setEnterTarget(chkNSPIn, cmbOk);
    for (QWidget* w : {static_cast<QWidget*>(chkRu), static_cast<QWidget*>(chkNDS),
                       static_cast<QWidget*>(chkNSP)})
        w->installEventFilter(this);

    // The check-box rules, each followed by the new amounts.
    connect(chkNDS, &QCheckBox::toggled, this, [this] { ChangeTaxMode(); });
    // Sales tax that does not apply cannot be included in the price, so its second check box is
    // cleared first. Switching the tax on again does not bring that mark back.
    connect(chkNSP, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            chkNSPIn->setChecked(false);
        ChangeTaxMode();
    });
    // Together with the next handler this keeps one rule: sales tax is included only if VAT is
    // too. Checking this box therefore checks chkNDSIn.
    connect(chkNSPIn, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkNDSIn->setChecked(true);
        ChangeTaxMode();
    });
    // With both boxes checked, clearing this one sets it again at once. The nested signal arrives
    // with on = true, skips the condition and so ends the recursion.
    connect(chkNDSIn, &QCheckBox::toggled, this, [this](bool on) {
        // VAT stays included while sales tax is.
        if (!on && chkNSPIn->isChecked())
            chkNDSIn->setChecked(true);
        ChangeTaxMode();
    });
    // The rate box is disabled while VAT is off, so the first branch serves text set by code, as
    // in fill(). A new rate then clears the included mark, unless chkNSPIn is checked and the
    // handler above restores it.
    connect(txtNDS, &QLineEdit::textChanged, this, [this] {
        if (!chkNDS->isChecked())
            chkNDSIn->setChecked(false);
        ChangeTaxMode();
    });
    connect(txtNSP, &QLineEdit::textChanged, this, [this] { ChangeTaxMode(); });
    connect(txtPrice, &QLineEdit::textChanged, this, [this] { ChangeTaxMode(); });

    // The country: "Россия" locks the box with that text.
    connect(chkRu, &QCheckBox::toggled, this, [this](bool on) {
        txtCountry->setEnabled(!on);
        if (on)
            txtCountry->setText(Russia);
    });
    // Typing the word in full has the same effect as the check box, and fill() relies on this
    // because it sets only the country text. The two handlers do not loop: setting a box to the
    // state or text it already has sends no signal.
    connect(txtCountry, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == Russia)
            chkRu->setChecked(true);
    });

    connect(cmbUnit, &QPushButton::clicked, this, &NomenclatureEditor::SelectUnit);
    connect(cmbOk, &QPushButton::clicked, this, &NomenclatureEditor::okClicked);
    connect(cmbCancel, &QPushButton::clicked, this, [this] { closeWithoutAsking(); });
}

void NomenclatureEditor::onLoad() {
    if (QMdiSubWindow* sub = subWindow())
        sub->setWindowFlags(sub->windowFlags() &
                            ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The book stays hidden while the editor is open, and onUnload() shows it again. Both look it
    // up anew, since it may not be there.
    if (ChildWindow* book = m_ctx.windows->find(Forms::frmNomenclature))
        book->hideWindow();
    // No signal has to have fired by now, so the enabled states and amounts are set here for the
    // starting values.
    ChangeTaxMode();
    txtName->setFocus();
}

void NomenclatureEditor::onUnload() {
    if (ChildWindow* book = m_ctx.windows->find(Forms::frmNomenclature))
        book->showWindow();
}

// Reads everything from the controls and changes only enabled states, styles and the amount
// labels. It therefore triggers none of the handlers that call it and may run several times for
// one click.
void NomenclatureEditor::ChangeTaxMode() {
    const bool nds = chkNDS->isChecked();
    const bool nsp = chkNSP->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(txtNDS), static_cast<QWidget*>(chkNDSIn),
                       static_cast<QWidget*>(lblNDS), static_cast<QWidget*>(lbl[4])})
        if (w)
            w->setEnabled(nds);
    for (QWidget* w : {static_cast<QWidget*>(txtNSP), static_cast<QWidget*>(chkNSPIn),
                       static_cast<QWidget*>(lblNSP), static_cast<QWidget*>(lbl[5])})
        if (w)
            w->setEnabled(nsp);
    // A rate box that does not apply takes the button face colour.
    const QString face = QStringLiteral("QLineEdit { background-color: palette(button); }");
    txtNDS->setStyleSheet(nds ? QString() : face);
    txtNSP->setStyleSheet(nsp ? QString() : face);

    const EditorAmounts amounts =
        editorAmounts({txtPrice->text(), nds, txtNDS->text(), chkNDSIn->isChecked(), nsp,
                       txtNSP->text(), chkNSPIn->isChecked()});
    lblNDS->setText(amounts.nds);
    lblNSP->setText(amounts.nsp);
}

// The order counts because the handlers run during filling. chkNSPIn comes after chkNDSIn so that
// its rule has the last word: with ndsIn false and nspIn true, both end up checked. The rates
// follow the check boxes, so the VAT rate handler sees whether VAT applies. markClean() comes
// last, otherwise the filled values would look like edits.
void NomenclatureEditor::fill(const Fill& values) {
    m_rowVersion = values.rowVersion;
    // In the order the book fills them; each box and check box runs its own rule.
    txtName->setText(values.name);
    txtPrice->setText(values.price);
    txtCountry->setText(values.country);
    setUnit(values.unitName, values.unitId);
    chkNDS->setChecked(values.nds);
    chkNSP->setChecked(values.nsp);
    chkNDSIn->setChecked(values.ndsIn);
    chkNSPIn->setChecked(values.nspIn);
    txtNDS->setText(values.ndsRate);
    txtNSP->setText(values.nspRate);
    ChangeTaxMode();
    markClean();
}

// The disabled button is also the flag for read-only use: canSave() and saveChanges() both test
// it. The fields themselves are not locked.
void NomenclatureEditor::setViewMode() {
    setWindowTitle(QStringLiteral("Просмотр элемента."));
    cmbOk->setEnabled(false);
}

// Text and id must change together, as the text is what the user sees and the id is what is saved.
void NomenclatureEditor::setUnit(const QString& fullName, qint64 id) {
    txtUnits->setText(fullName);
    txtUnits->setToolTip(fullName);
    m_unitId = id;
}

void NomenclatureEditor::SelectUnit() {
    auto* book = m_ctx.windows->create<frmUnits>(Forms::frmUnits);
    if (!book)
        return;
    // The callbacks may run after this editor has been closed. The guarded pointer is null by
    // then, and they do nothing.
    QPointer<NomenclatureEditor> self(this);
    book->choose({this,
                  [self](const ChosenUnit& unit) {
                      if (self)
                          self->setUnit(unit.fullName, unit.id);
                  },
                  [self] {
                      if (self)
                          self->txtPrice->setFocus();
                  }});
}

// Returns true when the key has been dealt with, including a refused one, so that the box does not
// also insert the character itself.
bool NomenclatureEditor::priceKey(QKeyEvent* key) {
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
        return false; // Backspace, arrows, shortcuts: as the box handles them
    // The namespace must be written out, because the plain name would find this class's own
    // method. An empty result means that the key is refused; otherwise insert() replaces any
    // selection with the returned text.
    const QString inserted = NomenclatureRules::priceKey(txtPrice->text(), typed);
    if (!inserted.isEmpty())
        txtPrice->insert(inserted);
    return true;
}

bool NomenclatureEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPrice && event->type() == QEvent::KeyPress &&
        priceKey(static_cast<QKeyEvent*>(event)))
        return true;
    return EditorWindow::eventFilter(watched, event);
}

// Skips controls that are disabled. From chkNDS, Enter goes to the rate if VAT applies and
// straight to chkNSP if not. False means that no step was chosen here.
bool NomenclatureEditor::onEnterIn(QWidget* control) {
    if (control == chkRu) {
        (chkRu->isChecked() ? static_cast<QWidget*>(chkNDS) : txtCountry)->setFocus();
        return true;
    }
    if (control == chkNDS) {
        (chkNDS->isChecked() ? static_cast<QWidget*>(txtNDS) : chkNSP)->setFocus();
        return true;
    }
    if (control == chkNSP) {
        (chkNSP->isChecked() ? static_cast<QWidget*>(txtNSP) : cmbOk)->setFocus();
        return true;
    }
    return false;
}

bool NomenclatureEditor::SaveRecord(qint64& id) {
    const bool nds = chkNDS->isChecked();
    const bool nsp = chkNSP->isChecked();
    // A tax that is switched off is stored at rate 0 even if its box still shows one: with chkNSP
    // unchecked and "5" in the box, both isnsp and nsp are 0.
    QVariantMap values{
        {QStringLiteral("name"), txtName->text()},
        {QStringLiteral("price"), priceOf(txtPrice->text()).toReal()},
        {QStringLiteral("country"), txtCountry->text()},
        {QStringLiteral("unit"), m_unitId.value_or(0)},
        {QStringLiteral("isnds"), nds ? 1 : 0},
        {QStringLiteral("isnsp"), nsp ? 1 : 0},
        {QStringLiteral("ndsin"), chkNDSIn->isChecked() ? 1 : 0},
        {QStringLiteral("nspin"), chkNSPIn->isChecked() ? 1 : 0},
        // A tax that applies with an empty rate box is stored at rate 0.
        {QStringLiteral("nds"), nds ? rateOf(txtNDS->text()) : 0},
        {QStringLiteral("nsp"), nsp ? rateOf(txtNSP->text()) : 0},
    };
    // A successful insert never assigns this result, so its default state has to count as success.
    DbResult<void> saved;
    if (m_mode == Mode::Add) {
        // The new item goes into the group named by the tag. A tag that is not a number converts
        // to 0, which is the root group.
        values.insert(QStringLiteral("id_field"), tag().toLongLong());
        const DbResult<qint64> added = NomenclatureRecords::insert(*m_ctx.db, values);
        if (added)
            id = added.value();
        else
            saved = added.error();
    } else {
        id = tag().toLongLong();
        saved = NomenclatureRecords::update(*m_ctx.db, id, values, m_rowVersion);
        // Keeps the version in step without reading the row again. Filled with version 4, the
        // first save sends 4 and a second save from the same window sends 5. A failed save leaves
        // the number alone.
        if (saved)
            ++m_rowVersion;
    }
    if (!saved)
        ReportDatabaseFailure(m_ctx, saved.error());
    return saved.ok();
}

// After a failed check or save the window stays open with its contents. After a successful one
// there is nothing left to ask about.
void NomenclatureEditor::okClicked() {
    if (saveChanges())
        closeWithoutAsking();
}

bool NomenclatureEditor::canSave() const {
    return cmbOk->isEnabled();
}

// The unit's text alone would not tell two units with the same full name apart, so the id is given
// as well; 0 stands for no unit chosen.
QStringList NomenclatureEditor::extraState() const {
    return {QString::number(m_unitId.value_or(0))};
}

QString NomenclatureEditor::ownerForm() const {
    return Forms::frmNomenclature;
}

bool NomenclatureEditor::saveChanges() {
    if (!cmbOk->isEnabled())
        return false;
    // Clears the marks of an earlier failed attempt before the fields are checked again.
    resetLabels();
    const EditorVerdict verdict = check(txtName->text(), m_unitId.has_value(), txtPrice->text());
    if (!verdict.ok()) {
        // Indexed by the same field number as lbl: 0 name, 1 unit, 2 price. For the unit the focus
        // goes to its button, since the disabled text box cannot take it.
        QWidget* const focus[3] = {txtName, cmbUnit, txtPrice};
        return fail(lbl[verdict.field], focus[verdict.field], verdict.error);
    }
    // The book lists the saved item, selected, by the change the save announces.
    qint64 id = 0;
    return SaveRecord(id);
}
