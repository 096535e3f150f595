// The bank book: its grouped window (tree of groups, list of the group, splitter), its editors
// and what they store, driven through the main window's menu on a temporary database.
#include "ReferenceTestHelpers.h"
#include "app/ListView.h"
#include "reference/BankEditor.h"
#include "reference/BankRules.h"
#include "reference/frmBank.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

using namespace ref;

namespace {

// Goes through the menu as a user would and then looks the window up by its name, so the same call
// serves for a first opening, for a window already open and for reopening after unload().
frmBank* openBanks(TestApp& app) {
    app.menu("mnuDirectoryBank");
    return app.windows.find<frmBank>("frmBank");
}

// Flattens the tree into a list: the root first, then its direct children with two spaces in
// front. Those spaces are added here, so a group whose own name begins with a space shows three.
// Deeper levels are not read, and a missing root gives an empty list.
QStringList treeTexts(frmBank* w) {
    QStringList texts;
    QTreeWidgetItem* root = w->rootNode();
    if (!root)
        return texts;
    texts << root->text(0);
    for (int i = 0; i < root->childCount(); ++i)
        texts << "  " + root->child(i)->text(0);
    return texts;
}

// Reads one column from top to bottom, by default the first, which holds the name. Comparing the
// result with a list therefore checks the order of the rows as well as their contents.
QStringList listColumn(ListView* list, int column = 0) {
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->text(r, column);
    return texts;
}

// Picks a node with a real mouse click, so the window reacts as it does for a user. The key is
// "BANK" for the root or "id" plus the row id for a group. The checks in here return only from
// this helper: the test is marked failed, but the calling function goes on.
void selectNode(frmBank* w, const QString& key) {
    QTreeWidgetItem* node = w->findNode(key);
    QVERIFY2(node, qPrintable(key));
    // An item under a collapsed parent has no visible rectangle, so the root has to be open before
    // the click position is worked out.
    w->rootNode()->setExpanded(true);
    const QRect rect = w->tvTree->visualItemRect(node);
    QTest::mouseClick(w->tvTree->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(w->selectedNodeKey(), key);
}

// Fills the boxes in the editor's order: name, location, BIK, correspondent account, address,
// phones. A shorter list leaves the remaining boxes as they are; more than six entries would run
// past the last box. Each box is cleared first so that the new text replaces the old instead of
// joining it.
void typeBank(BankEditor* e, const QStringList& fields) {
    for (int i = 0; i < fields.size(); ++i) {
        e->txt[i]->clear();
        type(e->txt[i], fields[i]);
    }
}

// Builds the move event by hand so that the state of the mouse buttons can be chosen. It is
// delivered directly to the widget at half its height, with x in the widget's own pixels, and it
// has been handled by the time the call returns, so the cursor can be checked on the next line.
void sendMove(QWidget* w, int x, Qt::MouseButtons buttons) {
    const QPointF pos(x, w->height() / 2);
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// A bank as the list shows it: name, location, BIK, correspondent account.
QVariantList bankRow(TestApp& app, qint64 id) {
    // The column order matters to callers, which pick values by position: 0 is the group id, 1 the
    // name and 7 the deletion mark.
    const auto r = rows(app.db,
                        "SELECT id_field, name, sity, bik, k_account, address, phones, "
                        "isdelete FROM bank WHERE id=?",
                        {id});
    // With no matching bank this gives an empty list, so a lost row shows up as a failed
    // comparison and not as an index out of range.
    return r.value(0);
}

} // namespace

// Each test builds its own TestApp, so no data or settings pass from one to the next, and a slot
// ending in _data supplies the rows for the test it is named after. Toolbar buttons are pressed by
// number: 1 adds a bank, 2 adds a group, 7 edits, 8 views, 9 copies, 11 marks a bank and 12 marks
// a group.
class tst_banks : public QObject {
    Q_OBJECT
private slots:
    void emptyBook() {
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);
        QVERIFY(w);
        QVERIFY(shown(w));
        QCOMPARE(w->windowTitle(), QString("Справочник: Банки"));
        QCOMPARE(treeTexts(w), QStringList{"Банки"});
        // The root has a fixed key while groups use "id" plus their row id, so a group can't be
        // taken for the root whatever its name is.
        QCOMPARE(GroupedReferenceWindow::nodeKey(w->rootNode()), QString("BANK"));
        QCOMPARE(w->selectedNodeKey(), QString("BANK"));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
        QCOMPARE(control<ListView>(w, "lvTable")->columns(),
                 (QStringList{"Наименование", "Местонахождение", "БИК", "Корр. счет"}));
        // Edit, view, copy and both mark buttons (7, 8, 9, 11, 12) stay enabled even though the
        // book is empty, so those commands have to cope with having no bank to work on. Numbers
        // absent from the loop below are not checked.
        const QList<int> disabled{4, 5, 14, 16, 19};
        for (int p : {1, 2, 4, 5, 7, 8, 9, 11, 12, 14, 16, 18, 19})
            QVERIFY2(control<Toolbar>(w, "tb")->isEnabled(p) == !disabled.contains(p),
                     qPrintable(QString::number(p)));

        // A second menu choice only brings the one window forward.
        app.menu("mnuDirectoryBank");
        QCOMPARE(app.main->workspace()->subWindowList().size(), 1);

        // Browsing: Enter and a double click do nothing.
        QTest::keyClick(control<ListView>(w, "lvTable"), Qt::Key_Return);
        QTest::keyClick(w->tvTree, Qt::Key_Return);
        QTest::mouseDClick(control<ListView>(w, "lvTable")->viewport(), Qt::LeftButton);
        // Lets queued events run first; otherwise a window opened or closed with a delay would
        // escape the checks that follow.
        QApplication::processEvents();
        QCOMPARE(open<frmBank>(app, "frmBank"), w);
        QVERIFY(shown(w));
        QCOMPARE(app.main->workspace()->subWindowList().size(), 1);
    }

    void groupsAndBanksInThem() {
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);

        // A group through the input box; the root stays selected.
        app.dialogs.inputs << QString("Московские банки");
        // The name is queued before the press because the scripted input box is answered while the
        // press is still being handled.
        press(control<Toolbar>(w, "tb"), 2);
        QCOMPARE(app.dialogs.prompts.size(), 1);
        QCOMPARE(app.dialogs.prompts[0].prompt, QString("Введите название группы:"));
        QCOMPARE(app.dialogs.prompts[0].title, QString("Добавление группы"));
        QCOMPARE(app.dialogs.prompts[0].proposed, QString("Новая группа"));
        const auto groups = rows(app.db, "SELECT id, name, isdelete FROM fieldsbank");
        QCOMPARE(groups.size(), 1);
        // The new id is read back from the table, since it is needed twice below: in the node's
        // key and as the tag of the editor.
        const qint64 group = groups[0][0].toLongLong();
        QCOMPARE(groups[0][1].toString(), QString("Московские банки"));
        QCOMPARE(groups[0][2].toInt(), 0);
        QCOMPARE(treeTexts(w), (QStringList{"Банки", "  Московские банки"}));
        QCOMPARE(w->selectedNodeKey(), QString("BANK"));

        // A bank under the root: the editor hides the book and stores group 0.
        press(control<Toolbar>(w, "tb"), 1);
        auto* e = open<BankEditor>(app, "frmAddBank");
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QString("Добавление нового элемента"));
        // For a new bank the tag carries the id of the group it will be stored in, with 0 for the
        // root. An editor opened on an existing bank carries that bank's own id instead.
        QCOMPARE(e->tag(), QString("0"));
        QVERIFY(!shown(w));
        typeBank(e, {"Сбербанк", "Москва", "044525225", "30101810400000000225", "ул. Вавилова, 19",
                     "900"});
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!open<BankEditor>(app, "frmAddBank"));
        QVERIFY(shown(w));
        const auto rootBanks = rows(app.db, "SELECT id FROM bank");
        QCOMPARE(rootBanks.size(), 1);
        // The whole row is compared, so this also catches swapped columns and a BIK that loses its
        // leading zero by being treated as a number.
        QCOMPARE(bankRow(app, rootBanks[0][0].toLongLong()),
                 (QVariantList{0, "Сбербанк", "Москва", "044525225", "30101810400000000225",
                               "ул. Вавилова, 19", "900", 0}));
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")), QStringList{"Сбербанк"});
        QCOMPARE(control<ListView>(w, "lvTable")->text(0, 3), QString("30101810400000000225"));

        // Two banks in the group: after each save the group and its last row are selected.
        selectNode(w, "id" + QString::number(group));
        QCOMPARE(w->windowTitle(), QString("Справочник: Банки - Московские банки"));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
        // The first pass leaves one row and expects row 0 to be selected, the second leaves two
        // and expects row 1. "Альфа-Банк" would come first alphabetically, so finding it last
        // shows that the list keeps the order in which banks were added.
        for (const QString& name : {QString("ВТБ"), QString("Альфа-Банк")}) {
            press(control<Toolbar>(w, "tb"), 1);
            e = open<BankEditor>(app, "frmAddBank");
            QVERIFY(e);
            QCOMPARE(e->tag(), QString::number(group));
            // Only name and location are typed; the bank is saved with the other four boxes left
            // blank.
            typeBank(e, {name, "Москва"});
            click(control<QPushButton>(e, "cmbOk"));
            QCOMPARE(w->selectedNodeKey(), "id" + QString::number(group));
            QCOMPARE(control<ListView>(w, "lvTable")->selectedRow(),
                     control<ListView>(w, "lvTable")->rowCount() - 1);
            QCOMPARE(control<ListView>(w, "lvTable")
                         ->text(control<ListView>(w, "lvTable")->selectedRow(), 0),
                     name);
        }
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")), (QStringList{"ВТБ", "Альфа-Банк"}));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM bank WHERE id_field=?", {group}), 2);
        QCOMPARE(w->windowTitle(), QString("Справочник: Банки - Московские банки"));

        // The root lists only its own bank.
        selectNode(w, "BANK");
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")), QStringList{"Сбербанк"});
        QCOMPARE(w->windowTitle(), QString("Справочник: Банки"));
    }

    // Cancelling the input box and confirming it with an empty name are different answers, but
    // both must end without a group.
    void groupNameNotGiven_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("cleared") << false;
    }
    void groupNameNotGiven() {
        QFETCH(bool, cancel);
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);
        // std::nullopt stands for Cancel, and an optional holding an empty string for a cleared
        // name. The second branch has to be a full std::optional, because a conditional expression
        // finds no common type for std::nullopt and a plain QString.
        app.dialogs.inputs << (cancel ? std::nullopt : std::optional<QString>(QString()));
        press(control<Toolbar>(w, "tb"), 2);
        QCOMPARE(app.dialogs.prompts.size(), 1);
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM fieldsbank"), 0);
        QCOMPARE(treeTexts(w), QStringList{"Банки"});
        // An empty name is dropped silently: no message box follows the prompt.
        QVERIFY(app.dialogs.asked.isEmpty());
    }

    // Neither the tree nor the list may identify a group by its caption. Two groups share the
    // root's name exactly and a third differs from it only by a leading space, so the keys alone
    // tell them apart.
    void groupsNamedAlike() {
        TestApp app;
        startApp(app);
        const qint64 a = addGroup(app.db, "Банки");
        const qint64 b = addGroup(app.db, "Банки");
        const qint64 c = addGroup(app.db, " Банки");
        addBank(app.db, a, "Первый");
        addBank(app.db, b, "Второй");
        addBank(app.db, 0, "Корневой");
        frmBank* w = openBanks(app);
        // The last entry has three spaces: two from treeTexts() and one from the group's own name,
        // which is shown untrimmed.
        QCOMPARE(treeTexts(w), (QStringList{"Банки", "  Банки", "  Банки", "   Банки"}));

        // A group named like the root gives the root's caption; each keeps its own banks.
        selectNode(w, "id" + QString::number(a));
        QCOMPARE(w->windowTitle(), QString("Справочник: Банки"));
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")), QStringList{"Первый"});
        selectNode(w, "id" + QString::number(b));
        QCOMPARE(w->windowTitle(), QString("Справочник: Банки"));
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")), QStringList{"Второй"});
        selectNode(w, "id" + QString::number(c));
        // The leading space makes this name differ from the root's, so it is appended to the
        // caption. The separator ends in a space and the name begins with one, hence the two
        // spaces in a row.
        QCOMPARE(w->windowTitle(), QString("Справочник: Банки -  Банки"));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
    }

    // Picture 1 is the closed folder and picture 2 the open one. The picture has to follow the
    // state of the node even when the tree is opened from code without a click, and opening the
    // root must leave its children's pictures alone.
    void folderPictures() {
        TestApp app;
        startApp(app);
        addGroup(app.db, "Группа");
        frmBank* w = openBanks(app);
        QTreeWidgetItem* root = w->rootNode();
        QCOMPARE(GroupedReferenceWindow::nodePicture(root), 1);
        QCOMPARE(GroupedReferenceWindow::nodePicture(root->child(0)), 1);
        QVERIFY(!root->isExpanded());
        w->tvTree->expandItem(root);
        QCOMPARE(GroupedReferenceWindow::nodePicture(root), 2);
        QCOMPARE(GroupedReferenceWindow::nodePicture(root->child(0)), 1);
        w->tvTree->collapseItem(root);
        QCOMPARE(GroupedReferenceWindow::nodePicture(root), 1);
    }

    // Takes one bank through copy, edit and view in turn. The steps build on each other: the copy
    // leaves three rows in the group, and the view expects the name that the edit has stored.
    void copyEditAndView() {
        TestApp app;
        startApp(app);
        const qint64 group = addGroup(app.db, "Группа");
        const qint64 first = addBank(app.db, group, "Банк А", "Тверь", "042809679",
                                     "30101810700000000679", "Тверь, ул. Советская, 1", "11-22");
        addBank(app.db, group, "Банк Б", "Тверь");
        frmBank* w = openBanks(app);
        selectNode(w, "id" + QString::number(group));
        QVERIFY(control<ListView>(w, "lvTable")->selectByKey("id" + QString::number(first)));

        // Copy: a new-element editor with all six fields; saving adds a second bank in the group.
        press(control<Toolbar>(w, "tb"), 9);
        auto* e = open<BankEditor>(app, "frmAddBank");
        QVERIFY(e);
        // The copy's tag is the group's id, not that of the bank copied from, which is what makes
        // saving insert a new row.
        QCOMPARE(e->tag(), QString::number(group));
        QStringList fields;
        for (QLineEdit* box : e->txt)
            fields << box->text();
        QCOMPARE(fields, (QStringList{"Банк А", "Тверь", "042809679", "30101810700000000679",
                                      "Тверь, ул. Советская, 1", "11-22"}));
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(count(app.db,
                       "SELECT COUNT(*) FROM bank WHERE id_field=? AND name='Банк А' "
                       "AND phones='11-22'",
                       {group}),
                 2);
        // The copy goes to the end of the list and not next to its source, and that last row,
        // number 2, becomes the selected one.
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")),
                 (QStringList{"Банк А", "Банк Б", "Банк А"}));
        QCOMPARE(control<ListView>(w, "lvTable")->selectedRow(), 2);

        // Edit: the row is changed in place, its group kept; the last row is selected after.
        QVERIFY(control<ListView>(w, "lvTable")->selectByKey("id" + QString::number(first)));
        press(control<Toolbar>(w, "tb"), 7);
        auto* ed = open<BankEditor>(app, "frmEditBank");
        QVERIFY(ed);
        QVERIFY(!shown(w));
        QCOMPARE(ed->windowTitle(), QString("Изменение элемента"));
        QCOMPARE(ed->tag(), QString::number(first));
        QCOMPARE(control<QLineEdit>(ed, "txt(4)")->text(), QString("Тверь, ул. Советская, 1"));
        control<QLineEdit>(ed, "txt(0)")->clear();
        type(control<QLineEdit>(ed, "txt(0)"), "Банк А (Тверь)");
        // This box is cleared and left so, to prove that an emptied field is stored as an empty
        // string and that the old phone number does not survive.
        control<QLineEdit>(ed, "txt(5)")->clear();
        click(control<QPushButton>(ed, "cmbOk"));
        QVERIFY(!open<BankEditor>(app, "frmEditBank"));
        QCOMPARE(bankRow(app, first),
                 (QVariantList{group, "Банк А (Тверь)", "Тверь", "042809679",
                               "30101810700000000679", "Тверь, ул. Советская, 1", "", 0}));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM bank"), 3);
        QCOMPARE(w->selectedNodeKey(), "id" + QString::number(group));
        // The edited bank is still in row 0, but the selection goes to the last row: saving an
        // edit ends with the same selection as saving a new bank.
        QCOMPARE(control<ListView>(w, "lvTable")->selectedRow(), 2);
        QCOMPARE(control<ListView>(w, "lvTable")->text(0, 0), QString("Банк А (Тверь)"));

        // View: the editor shows the bank, "Да" is disabled and saves nothing.
        QVERIFY(control<ListView>(w, "lvTable")->selectByKey("id" + QString::number(first)));
        press(control<Toolbar>(w, "tb"), 8);
        // Viewing uses the same window name as editing, so only the caption and the state of the
        // button tell the two apart.
        auto* view = open<BankEditor>(app, "frmEditBank");
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QString("Просмотр элемента."));
        QVERIFY(!control<QPushButton>(view, "cmbOk")->isEnabled());
        QCOMPARE(control<QLineEdit>(view, "txt(0)")->text(), QString("Банк А (Тверь)"));
        type(control<QLineEdit>(view, "txt(0)"), " изменен");
        // A disabled button ignores clicks, so the slot is called directly, and Enter in the last
        // box is tried as well. The text typed just before would show up in the table if either
        // way led to a save.
        view->okClicked();
        QTest::keyClick(control<QLineEdit>(view, "txt(5)"), Qt::Key_Return);
        QCOMPARE(bankRow(app, first).value(1).toString(), QString("Банк А (Тверь)"));
        click(control<QPushButton>(view, "cmbCancel"));
        QVERIFY(!open<BankEditor>(app, "frmEditBank"));
        QVERIFY(shown(w));
        QCOMPARE(bankRow(app, first).value(1).toString(), QString("Банк А (Тверь)"));

        // The next opening is a normal edit again.
        press(control<Toolbar>(w, "tb"), 7);
        ed = open<BankEditor>(app, "frmEditBank");
        QVERIFY(ed);
        QCOMPARE(ed->windowTitle(), QString("Изменение элемента"));
        // The read-only state belongs to one opening. If it leaked into the next, editing would be
        // blocked after any view.
        QVERIFY(control<QPushButton>(ed, "cmbOk")->isEnabled());
        QTest::keyClick(ed, Qt::Key_Escape);
        QVERIFY(!open<BankEditor>(app, "frmEditBank"));
        QVERIFY(shown(w));
    }

    // An empty string in "opens" means that the command must do nothing at all. Edit and copy turn
    // into adding a new bank when the group has none; view and mark have nothing to fall back on.
    void commandsOnEmptyList_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("opens");
        QTest::newRow("edit") << 7 << "frmAddBank";
        QTest::newRow("copy") << 9 << "frmAddBank";
        QTest::newRow("view") << 8 << "";
        QTest::newRow("mark element") << 11 << "";
    }
    void commandsOnEmptyList() {
        QFETCH(int, button);
        QFETCH(QString, opens);
        TestApp app;
        startApp(app);
        // A bank outside the group makes sure that it is the group that is empty and not the
        // table. A command that ignored the group would find this bank and open or mark it.
        addBank(app.db, 0, "Корневой");
        const qint64 group = addGroup(app.db, "Пустая");
        frmBank* w = openBanks(app);
        selectNode(w, "id" + QString::number(group));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
        press(control<Toolbar>(w, "tb"), button);
        QVERIFY(app.dialogs.asked.isEmpty());
        QVERIFY(!open<BankEditor>(app, "frmEditBank"));
        auto* e = open<BankEditor>(app, "frmAddBank");
        if (opens.isEmpty()) {
            QVERIFY(!e);
            QVERIFY(shown(w));
            return;
        }
        QVERIFY(e);
        // The blank editor still belongs to the selected group, so a bank saved from it would land
        // there and not under the root.
        QCOMPARE(e->tag(), QString::number(group));
        for (QLineEdit* box : e->txt)
            QVERIFY(box->text().isEmpty());
    }

    void checksAndQuestions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("corr");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("status");
        // The answer to "... Сохранить все равно?"; Cancel where nothing is to be asked.
        QTest::addColumn<int>("answer");
        // Cancel can serve as the sign for "no question" because the question itself offers just
        // Yes and No.
        const int none = int(Dialogs::Answer::Cancel), yes = int(Dialogs::Answer::Yes),
                  no = int(Dialogs::Answer::No);
        // The account has 20 digits and ends in 225, like the BIK, so both numbers pass and
        // nothing is asked.
        QTest::newRow("good BIK and corr") << "Банк"
                                           << "044525225"
                                           << "30101810400000000225" << true << "" << none;
        // This account ends in 059 while the BIK ends in 983, yet no question is expected: the
        // matching of endings that the 999 row relies on must not be applied to this kind of pair.
        QTest::newRow("treasury body with its single treasury account")
            << "Банк"
            << "017003983"
            << "40102810445370000059" << true << "" << none;
        // The ending 225 matches the BIK, so the missing twentieth digit alone has to raise the
        // question. Yes then stores the number exactly as typed.
        QTest::newRow("19-digit corr, saved all the same")
            << "Банк"
            << "044525225"
            << "3010181040000000225" << true << "" << yes;
        // Here the length is right at 20 digits, and only the ending differs: 999 against 225.
        QTest::newRow("corr ends otherwise, not saved")
            << "Банк"
            << "044525225"
            << "30101810400000000999" << false << "" << no;
        QTest::newRow("8-digit BIK, not saved") << "Банк"
                                                << "04452522"
                                                << "" << false << "" << no;
        // The account is both too short and wrongly ended, but the name is checked first. The save
        // stops there with a status message, and no question about the numbers may appear.
        QTest::newRow("no name") << ""
                                 << "044525225"
                                 << "3010181040000000999" << false << BankRules::NameMissing
                                 << none;
    }
    void checksAndQuestions() {
        QFETCH(QString, name);
        QFETCH(QString, bik);
        QFETCH(QString, corr);
        QFETCH(bool, saved);
        QFETCH(QString, status);
        QFETCH(int, answer);
        const int none = int(Dialogs::Answer::Cancel), no = int(Dialogs::Answer::No);
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);
        press(control<Toolbar>(w, "tb"), 1);
        auto* e = open<BankEditor>(app, "frmAddBank");
        QVERIFY(e);
        // A failed try first, so the labels must be reset by the next one.
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(isRed(e->lbl[0]));
        // The failed try has left its message in the status bar. It is wiped so that the later
        // comparison sees only what the second try writes.
        app.main->showStatus(QString());

        typeBank(e, {name, "Город", bik, corr, "Адрес", "Телефон"});
        app.dialogs.asked.clear();
        // An answer is queued only for rows that expect a question. The number of questions is
        // compared further down, so a surplus or missing one fails the test.
        if (answer != none)
            app.dialogs.answers = {Dialogs::Answer(answer)};
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), status);
        QCOMPARE(app.dialogs.asked.size(), answer == none ? 0 : 1);
        if (answer != none) {
            // No is the default button, so pressing Enter without reading doesn't store a doubtful
            // number.
            QCOMPARE(app.dialogs.asked[0].buttons, Dialogs::Buttons::YesNoDefaultNo);
            QVERIFY(app.dialogs.asked[0].text.endsWith(". Сохранить все равно?"));
        }
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM bank"), saved ? 1 : 0);
        if (saved) {
            QVERIFY(!open<BankEditor>(app, "frmAddBank"));
            QCOMPARE(
                count(app.db, "SELECT COUNT(*) FROM bank WHERE bik=? AND k_account=?", {bik, corr}),
                1);
        } else if (answer == no) {
            // Nothing is written; the editor keeps what was typed, the focus on the number.
            QCOMPARE(open<BankEditor>(app, "frmAddBank"), e);
            // The focus goes to the number that was questioned. With an empty account that is the
            // BIK in box 2, as in the 8-digit row; otherwise it is the account in box 3, as in the
            // row ending in 999.
            QCOMPARE(e->focusWidget(), e->txt[corr.isEmpty() ? 2 : 3]);
            QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), corr);
        } else {
            QCOMPARE(open<BankEditor>(app, "frmAddBank"), e);
            QVERIFY(isRed(e->lbl[0]));
            QCOMPARE(e->focusWidget(), control<QLineEdit>(e, "txt(0)"));
            QCOMPARE(control<QLineEdit>(e, "txt(2)")->text(), bik);
            QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), corr);
            // Only the name is marked, although the account in this row is wrong too, since the
            // check stops at the missing name.
            for (int i = 1; i < 6; ++i)
                QVERIFY(!isRed(e->lbl[i]));
        }
    }

    // The steps share one editor, and what they type adds up: by the end the name is filled in and
    // the BIK is "04452", which is what the final save stores.
    void keysInTheEditor() {
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);
        press(control<Toolbar>(w, "tb"), 1);
        auto* e = open<BankEditor>(app, "frmAddBank");
        QVERIFY(e);
        // BIK and correspondent account take digits only; Backspace still works.
        for (int box : {2, 3}) {
            // Letters, the space, the hyphen and the dot are dropped one by one and the digits
            // kept, so "04a4 5-2.5x" leaves 0, 4, 4, 5, 2, 5.
            type(e->txt[box], "04a4 5-2.5x");
            QCOMPARE(e->txt[box]->text(), QString("044525"));
            QTest::keyClick(e->txt[box], Qt::Key_Backspace);
            QCOMPARE(e->txt[box]->text(), QString("04452"));
        }
        for (int box : {0, 1, 4, 5}) {
            type(e->txt[box], "Ул. 1-я, д. 5");
            QCOMPARE(e->txt[box]->text(), QString("Ул. 1-я, д. 5"));
        }
        // Enter moves through the fields in order, from the last one to "Да".
        for (int i = 0; i < 6; ++i) {
            e->txt[i]->setFocus();
            QTest::keyClick(e->txt[i], Qt::Key_Return);
            // The cast gives both branches one type, as QLineEdit* and QPushButton* do not convert
            // to each other. For i = 5 there is no next box and the focus has to reach the button.
            QCOMPARE(e->focusWidget(), i < 5 ? static_cast<QWidget*>(e->txt[i + 1])
                                             : control<QPushButton>(e, "cmbOk"));
        }
        // Enter in the last box only moves the focus; it must not save by itself.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM bank"), 0);
        // Enter on "Да" presses it (the short BIK is saved all the same).
        app.dialogs.answers = {Dialogs::Answer::Yes};
        QTest::keyClick(control<QPushButton>(e, "cmbOk"), Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM bank WHERE bik='04452'"), 1);
    }

    void markElement() {
        TestApp app;
        startApp(app);
        const qint64 group = addGroup(app.db, "Группа");
        const qint64 only = addBank(app.db, group, "Единственный");
        frmBank* w = openBanks(app);
        selectNode(w, "id" + QString::number(group));

        // No row is clicked beforehand, so the command works on the row that the list made current
        // when the group was selected. The first attempt is cancelled and must change nothing.
        app.dialogs.answers << Dialogs::Answer::Cancel;
        press(control<Toolbar>(w, "tb"), 11);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].title, QString("Внимание"));
        QCOMPARE(app.dialogs.asked[0].text,
                 QString("Пометить запись на удаление?\r\nНаименование: Единственный"));
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Question);
        QCOMPARE(app.dialogs.asked[0].buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(bankRow(app, only).value(7).toInt(), 0);
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 1);

        // No answer is queued this time, and the scripted dialog then accepts the question. Other
        // tests in this class rely on that as well.
        press(control<Toolbar>(w, "tb"), 11);
        // Marking keeps the row in the table and only sets isdelete; the list leaves marked banks
        // out.
        QCOMPARE(bankRow(app, only).value(7).toInt(), 1);
        QCOMPARE(w->selectedNodeKey(), "id" + QString::number(group));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(control<ListView>(w, "lvTable")));

        // It does not come back when the window is opened again.
        QVERIFY(w->unload());
        w = openBanks(app);
        selectNode(w, "id" + QString::number(group));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
    }

    // Marking a group has to mark its banks too and leave alone both the banks of another group
    // and those under the root, so there is a bank of each kind here.
    void markGroup() {
        TestApp app;
        startApp(app);
        const qint64 keep = addGroup(app.db, "Остается");
        const qint64 group = addGroup(app.db, "Удаляемая");
        const qint64 b1 = addBank(app.db, group, "Один");
        const qint64 b2 = addBank(app.db, group, "Два");
        // One bank is marked in advance, to show that a group with an already marked bank can
        // still be marked as a whole and that the bank stays marked.
        QVERIFY(app.db.markDeleted("bank", b2));
        const qint64 other = addBank(app.db, keep, "Другой");
        const qint64 root = addBank(app.db, 0, "Корневой");
        frmBank* w = openBanks(app);

        // The root cannot be marked.
        press(control<Toolbar>(w, "tb"), 12);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(app.dialogs.asked[0].title, QString("Ошибка"));
        QCOMPARE(app.dialogs.asked[0].text, QString("Эту группу удалить нельзя!"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM fieldsbank WHERE isdelete=1"), 0);

        selectNode(w, "id" + QString::number(group));
        app.dialogs.answers << Dialogs::Answer::Cancel;
        press(control<Toolbar>(w, "tb"), 12);
        // The list of questions grows over the whole test, so the entry at index 0 is still the
        // refusal for the root and the new question is at index 1.
        QCOMPARE(app.dialogs.asked.size(), 2);
        QCOMPARE(app.dialogs.asked[1].text,
                 QString("Пометить всю группу на удаление?\r\nНаименование: Удаляемая"));
        QCOMPARE(app.dialogs.asked[1].title, QString("Внимание"));
        QCOMPARE(app.dialogs.asked[1].buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM fieldsbank WHERE isdelete=1"), 0);
        QCOMPARE(w->selectedNodeKey(), "id" + QString::number(group));

        press(control<Toolbar>(w, "tb"), 12);
        QCOMPARE(rows(app.db, "SELECT id FROM fieldsbank WHERE isdelete=1"),
                 QList<QVariantList>{QVariantList{group}});
        QCOMPARE(bankRow(app, b1).value(7).toInt(), 1);
        QCOMPARE(bankRow(app, b2).value(7).toInt(), 1);
        QCOMPARE(bankRow(app, other).value(7).toInt(), 0);
        QCOMPARE(bankRow(app, root).value(7).toInt(), 0);
        QCOMPARE(treeTexts(w), (QStringList{"Банки", "  Остается"}));
        // The selected group no longer exists in the tree, so the selection falls back to the root
        // and the list shows the root's bank. The focus goes to the tree, whereas marking a single
        // bank leaves it in the list.
        QCOMPARE(w->selectedNodeKey(), QString("BANK"));
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")), QStringList{"Корневой"});
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->tvTree));
    }

    // The mark on the group and the marks on its banks have to be stored together or not at all.
    // Otherwise a hidden group could hold banks that are not marked.
    void markGroupFailureRollsBack() {
        TestApp app;
        startApp(app);
        const qint64 group = addGroup(app.db, "Группа");
        const qint64 bank = addBank(app.db, group, "Банк");
        // The second statement of the pair fails.
        QVERIFY(refuseWrites(app.db, "no_bank_marks", "BEFORE UPDATE OF isdelete ON bank"));
        frmBank* w = openBanks(app);
        selectNode(w, "id" + QString::number(group));
        press(control<Toolbar>(w, "tb"), 12);
        // The confirmation is at index 0 and the error at index 1.
        QCOMPARE(app.dialogs.asked.size(), 2);
        QCOMPARE(app.dialogs.asked[1].icon, Dialogs::Icon::Critical);
        QCOMPARE(app.dialogs.asked[1].title, QString("Ошибка"));
        QVERIFY2(app.dialogs.asked[1].text.startsWith("Ошибка при работе с базой данных: "),
                 qPrintable(app.dialogs.asked[1].text));
        // After the fixed prefix the message must hold nothing but a whole number; toInt() reports
        // failure if any other text follows.
        bool numbered = false;
        app.dialogs.asked[1]
            .text.mid(QString("Ошибка при работе с базой данных: ").size())
            .toInt(&numbered);
        QVERIFY(numbered);
        // The group's own mark was written before the refused statement, so a 0 here shows that it
        // was undone.
        QCOMPARE(count(app.db, "SELECT isdelete FROM fieldsbank WHERE id=?", {group}), 0);
        QCOMPARE(bankRow(app, bank).value(7).toInt(), 0);
        // The tree is read again either way: the group is still there.
        QCOMPARE(treeTexts(w), (QStringList{"Банки", "  Группа"}));
        QCOMPARE(w->selectedNodeKey(), QString("BANK"));
        QVERIFY(shown(w));
    }

    // "sabotage" is either the clause for a trigger that refuses the write, told by its first word
    // BEFORE, or a complete SQL statement to run as it is. Renaming the table makes reading fail,
    // which a trigger can't do.
    void databaseFailuresLeaveTheWindow_data() {
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<int>("button");
        QTest::newRow("adding a group") << "BEFORE INSERT ON fieldsbank" << 2;
        QTest::newRow("marking an element") << "BEFORE UPDATE ON bank" << 11;
        QTest::newRow("reading for copy") << "ALTER TABLE bank RENAME TO bank_gone" << 9;
        QTest::newRow("reading for edit") << "ALTER TABLE bank RENAME TO bank_gone" << 7;
        QTest::newRow("reading for view") << "ALTER TABLE bank RENAME TO bank_gone" << 8;
    }
    void databaseFailuresLeaveTheWindow() {
        QFETCH(QString, sabotage);
        QFETCH(int, button);
        TestApp app;
        startApp(app);
        const qint64 group = addGroup(app.db, "Группа");
        addBank(app.db, group, "Первый");
        addBank(app.db, group, "Второй");
        frmBank* w = openBanks(app);
        selectNode(w, "id" + QString::number(group));
        // The second row is chosen because a window that falls back to its first row after an
        // error would go unnoticed with row 0.
        control<ListView>(w, "lvTable")->selectRow(1);
        // A trigger that refuses the write, or a table that is gone.
        QVERIFY(sabotage.startsWith("BEFORE") ? refuseWrites(app.db, "t", sabotage)
                                              : app.db.execute(sabotage).ok());
        // Only adding a group takes this input; for the other commands it stays in the queue
        // unused.
        app.dialogs.inputs << QString("Новая");
        press(control<Toolbar>(w, "tb"), button);

        // Only error boxes are counted, since marking a bank also asks for confirmation and would
        // otherwise give a different total from the other rows.
        const QList<ScriptedDialogs::Asked> failures = [&] {
            QList<ScriptedDialogs::Asked> list;
            for (const auto& a : app.dialogs.asked)
                if (a.icon == Dialogs::Icon::Critical)
                    list << a;
            return list;
        }();
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0].title, QString("Ошибка"));
        QVERIFY(failures[0].text.startsWith("Ошибка при работе с базой данных: "));
        // The window is as it was: same tree, group, list and row; no editor; still open.
        QCOMPARE(open<frmBank>(app, "frmBank"), w);
        QVERIFY(shown(w));
        QCOMPARE(treeTexts(w), (QStringList{"Банки", "  Группа"}));
        QCOMPARE(w->selectedNodeKey(), "id" + QString::number(group));
        // In the reading cases the table is gone by now, so the names can only be here if the
        // failed command did not fill the list again.
        QCOMPARE(listColumn(control<ListView>(w, "lvTable")), (QStringList{"Первый", "Второй"}));
        QCOMPARE(control<ListView>(w, "lvTable")->selectedRow(), 1);
        QVERIFY(!open<BankEditor>(app, "frmAddBank"));
        QVERIFY(!open<BankEditor>(app, "frmEditBank"));
    }

    void splitterBoundsAndPersistence() {
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);
        QWidget* surface = w->surface();
        // Positions are kept in twips, 15 to a pixel: 2000 / 15 gives 133 whole pixels for the
        // tree. The list starts at 135, so pixels 133 and 134 form the gap that can be dragged.
        QCOMPARE(w->splitterPos(), 2000);
        QCOMPARE(w->tvTree->width(), 133);
        QCOMPARE(control<ListView>(w, "lvTable")->x(), 135);
        // The default width of 4600 is below the window's minimum of 6800.
        QVERIFY(w->subWindow()->width() * 15 >= 6800);
        QVERIFY(w->subWindow()->height() * 15 >= 3000);

        // The pointer over the gap shows the sizing cursor, elsewhere the default one.
        sendMove(surface, 134, Qt::NoButton);
        QCOMPARE(surface->cursor().shape(), Qt::SplitHCursor);
        sendMove(surface, surface->width() - 1, Qt::NoButton);
        QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);

        // Dragging: the tree follows between 1000 twips from either edge, not beyond.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(134, 20));
        QTest::mouseMove(surface, QPoint(200, 20));
        // The tree ends one pixel before the pointer, so 200 gives a width of 199 and the list
        // starts at 201, keeping the gap of two pixels.
        QCOMPARE(w->tvTree->width(), 199);
        QCOMPARE(control<ListView>(w, "lvTable")->x(), 201);
        QCOMPARE(control<ListView>(w, "lvTable")->x() + control<ListView>(w, "lvTable")->width(),
                 surface->width());
        QCOMPARE(w->splitterPos(), 199 * 15);
        QTest::mouseMove(surface, QPoint(66, 20)); // 990 twips: too near the left edge
        // A position too near the edge is ignored, not moved to the nearest allowed one, so the
        // tree keeps its last valid width.
        QCOMPARE(w->tvTree->width(), 199);
        QTest::mouseMove(surface, QPoint(67, 20)); // 1005 twips
        // The limit applies to the pointer and not to the tree: 67 * 15 = 1005 is accepted
        // although the resulting width of 66 pixels is only 990 twips.
        QCOMPARE(w->tvTree->width(), 66);
        const int right = surface->width();
        QTest::mouseMove(surface, QPoint(right - 66, 20)); // 990 twips from the right edge
        QCOMPARE(w->tvTree->width(), 66);
        QTest::mouseMove(surface, QPoint(right - 67, 20));
        QCOMPARE(w->tvTree->width(), right - 68);
        QTest::mouseMove(surface, QPoint(250, 20));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(250, 20));
        // The pointer is still over the gap, which now covers pixels 249 and 250, but ending the
        // drag puts the default cursor back.
        QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w->splitterPos(), 249 * 15);

        // Closing keeps the position as "SpliterPos"; the next opening restores it.
        QVERIFY(w->unload());
        QCOMPARE(app.reopenSettings()->value("Zelvano\\Window", "frmBank", "SpliterPos"),
                 QString::number(249 * 15));
        w = openBanks(app);
        QCOMPARE(w->splitterPos(), 249 * 15);
        QCOMPARE(w->tvTree->width(), 249);
        QCOMPARE(control<ListView>(w, "lvTable")->x(), 251);
    }

    // Sizes are checked in twips by multiplying pixels by 15, as the limits are defined in twips
    // and a division would round them.
    void windowMinimumSize() {
        TestApp app;
        startApp(app);
        // A stored tree wider than the default window widens the window when it opens.
        app.settings->setValue("Zelvano\\Window", "frmBank", "SpliterPos", "7500");
        frmBank* w = openBanks(app);
        QCOMPARE(w->splitterPos(), 7500);
        // 8500 is the stored 7500 plus the 1000 twips that dragging also keeps free at the right
        // edge.
        QVERIFY2(w->subWindow()->width() * 15 >= 8500,
                 qPrintable(QString::number(w->subWindow()->width())));
        // 7500 / 15 = 500 pixels: the window gives way to the tree, and the tree is not cut down
        // to fit.
        QCOMPARE(w->tvTree->width(), 500);

        // Nor can it be made smaller than 6800 by 3000 twips.
        QVERIFY(w->unload());
        QCOMPARE(app.settings->value("Zelvano\\Window", "frmBank", "SpliterPos"), QString("7500"));
        // Written only after the window has closed, because closing stores the current position
        // and would overwrite this value.
        app.settings->setValue("Zelvano\\Window", "frmBank", "SpliterPos", "1500");
        w = openBanks(app);
        // 100 by 60 pixels is 1500 by 900 twips, below the minimum both ways, so width and height
        // each have to be pushed back.
        w->subWindow()->resize(100, 60);
        QApplication::processEvents();
        QVERIFY(w->subWindow()->width() * 15 >= 6800);
        QVERIFY(w->subWindow()->height() * 15 >= 3000);
        // After the forced resize the list must still reach the right edge and the tree the full
        // height, with the area of both starting directly below the toolbar.
        QCOMPARE(control<ListView>(w, "lvTable")->x() + control<ListView>(w, "lvTable")->width(),
                 w->surface()->width());
        QCOMPARE(w->tvTree->height(), w->surface()->height());
        QCOMPARE(w->surface()->y(), control<Toolbar>(w, "tb")->height());

        // Minimised, the window keeps none of these sizes; restored, it has them again.
        w->subWindow()->showMinimized();
        QApplication::processEvents();
        QVERIFY(w->subWindow()->isMinimized());
        // The minimum has to be lifted while the window is minimised, or its title bar would be
        // held at the height of a full window.
        QVERIFY(w->subWindow()->height() * 15 < 3000);
        w->subWindow()->showNormal();
        QApplication::processEvents();
        QVERIFY(w->subWindow()->height() * 15 >= 3000);
        // The small size of the minimised window must not have pushed the splitter to another
        // place.
        QCOMPARE(w->splitterPos(), 1500);
    }

    void placementAndColumnsKept() {
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);
        // 600 by 320 pixels is 9000 by 4800 twips, above the minimum of 6800 by 3000, so the
        // window's own limits do not alter what is being stored.
        w->subWindow()->setGeometry(30, 45, 600, 320);
        control<ListView>(w, "lvTable")->setColumnWidthTwips(2, 1800);
        QVERIFY(w->unload());
        auto store = app.reopenSettings();
        QCOMPARE(store->value("Zelvano\\Window", "frmBank", "dX"), QString::number(600 * 15));
        // Columns are stored counting from 1, so the column with index 2 is found under "3". Its
        // width is kept in twips, as is the window's width under "dX".
        QCOMPARE(store->value("Zelvano\\Window\\frmBank", "ColumnWidth", "3"), QString("1800"));
        w = openBanks(app);
        QCOMPARE(w->subWindow()->geometry(), QRect(30, 45, 600, 320));
        QCOMPARE(control<ListView>(w, "lvTable")->columnWidthTwips(2), 1800);
        // A column that nobody resized must come back with its first-start width, so storing and
        // restoring the widths may not shift or round it.
        QCOMPARE(control<ListView>(w, "lvTable")->columnWidthTwips(0),
                 control<ListView>(w, "lvTable")->firstStartWidthsTwips().at(0));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output for it has to be included
// here, after the definition it refers to.
QTEST_MAIN(tst_banks)
#include "tst_banks.moc"
