#include "app/ListWindow.h"

#include "app/AppContext.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "settings/SettingsStore.h"
#include "settings/WindowPersistence.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStyle>
#include <QVBoxLayout>

ListWindow::ListWindow(AppContext& ctx, const Design& design)
    : ChildWindow(ctx, design.formName, design.placement), m_design(design) {
    setWindowTitle(design.caption);
    tb = new Toolbar(this);
    tb->setObjectName("tb");
    lvTable = new ListView(this);
    lvTable->setObjectName("lvTable");
    lvTable->setColumns(design.columns);
    for (int c : design.rightAligned)
        lvTable->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tb);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(lvTable);
    layout->addLayout(m_body, 1);

    // The first start shows every button the window enables, up to the last one.
    int lastEnabled = 0;
    for (int position = 1; position <= Toolbar::PositionCount; ++position)
        if (!Toolbar::isSeparator(position) && !design.disabledButtons.contains(position))
            lastEnabled = position;
    // The sub-window's frame on both sides.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    widenDefaultWidth((tb->widthThrough(lastEnabled) + frame + 4) * TwipsPerPixel);

    connect(tb, &Toolbar::clicked, this, [this](int position) { onToolbar(position); });
    connect(lvTable, &ListView::activated, this, [this] { onEnter(); });
}

bool ListWindow::isChoosing() const {
    return m_design.callerStrings.contains(tag());
}

void ListWindow::enableSelect() {
    tb->setEnabled(14, true);
}

void ListWindow::startChoosing(const QString& callerString) {
    if (isChoosing() && tag() != callerString) {
        // Another window waits for this one already: it gets its window back unchanged, as when
        // the list closes without a choice, and the list stays in front for the new caller.
        showCaller();
        if (QMdiSubWindow* sub = subWindow(); sub && sub->isVisible())
            showWindow();
    }
    setTag(callerString);
    enableSelect();
}

qint64 ListWindow::idFromKey(const QString& key) {
    if (!key.startsWith(QLatin1String("id")))
        return 0;
    bool ok = false;
    const qint64 id = key.mid(2).toLongLong(&ok);
    return ok ? id : 0;
}

QString ListWindow::keyFromId(qint64 id) {
    return QStringLiteral("id") + QString::number(id);
}

QString ListWindow::callerForm(const QString& callerString) {
    static const QHash<QString, QString> forms = {
        {"ADDPAYMENT", "frmAddPayment"},
        {"EDITPAYMENT", "frmEditPayment"},
        {"ME", "frmMeInfo"},
        {"ADDACCOUNT", "frmAddAccount"},
        {"EDITACCOUNT", "frmEditAccount"},
        {"ADDACCOUNTCONTRACTOR", "frmAddAccountContractor"},
        {"ADDNOMENCLATURE", "frmAddNomenclature"},
        {"EDITNOMENCLATURE", "frmEditNomenclature"},
        {"ADDCONTRACTOR", "frmAddContractor"},
        {"EDITCONTRACTOR", "frmEditContractor"},
        {"PAYMENT", "frmPayment"},
    };
    return forms.value(callerString);
}

qint64 ListWindow::selectedId() const {
    return idFromKey(lvTable->selectedKey());
}

ChildWindow* ListWindow::callerWindow() const {
    const QString form = callerForm(tag());
    return form.isEmpty() ? nullptr : m_ctx.windows->find(form);
}

void ListWindow::showCaller() {
    if (ChildWindow* caller = callerWindow())
        caller->showWindow();
}

void ListWindow::onLoad() {
    restoreExtra();
    LoadColumnWidths(*m_ctx.settings, lvTable, formName());
    for (int position = 1; position <= Toolbar::PositionCount; ++position)
        tb->setEnabled(position, !m_design.disabledButtons.contains(position));
    ShowRecord();
    // The window sees every key before its controls do.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool ListWindow::canUnload() {
    return !(m_design.refuseCloseWhileChoosing && isChoosing());
}

void ListWindow::onUnload() {
    saveExtra();
    SaveColumnWidths(*m_ctx.settings, lvTable, formName());
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            onEnter();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}
