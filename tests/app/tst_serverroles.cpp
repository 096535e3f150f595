// A role of the server with read rights only: the program opens, lists and prepares orders for
// printing, and every save is refused with one clear text, the stored rows left as they were.
#include "ReferenceTestHelpers.h"
#include "TestServer.h"
#include "TestSupport.h"
#include "app/ListView.h"
#include "payments/frmPayment.h"
#include "printing/LoadPaymentDocument.h"
#include "reference/frmMeInfo.h"
#include "settings/DatabaseSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class tst_serverroles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(TestServer::problem().isEmpty(), qPrintable(TestServer::problem()));
        // This test is about the server alone: its programs open their databases there.
        qputenv("ZELVANO_TEST_BACKEND", "postgresql");
    }

    void readerBrowsesButCannotSave() {
        TestApp app(TestApp::DemoDatabase);
        QVERIFY(app.onServer());
        const QString database = app.location.server.name;
        const QString reader = "reader_" + database;
        QString error;
        QVERIFY2(TestServer::adminExec(database, TestServer::readOnlyRole(reader), &error),
                 qPrintable(error));
        DatabaseLocation asReader = app.location;
        asReader.server.user = reader;
        DatabaseSettings::save(*app.settings, asReader);

        QVERIFY(app.start());
        QVERIFY2(app.db.isOpen(), qPrintable(app.dialogs.texts().join('\n')));
        QVERIFY(app.dialogs.asked.isEmpty());

        // Browsing: the journal lists the orders of its interval.
        app.menu("mnuMagazineAccount");
        auto* journal = app.windows.find<frmPayment>("frmPayment");
        QVERIFY(journal);
        QVERIFY(control<ListView>(journal, "lvTable")->rowCount() > 0);
        // Printing reads only: the first order is assembled for its form.
        const qint64 first = app.db.scalar("SELECT min(id) FROM payment").value().toLongLong();
        const auto document = LoadPaymentDocument(app.db, first);
        QVERIFY2(document && document.value(), qPrintable(document.error().description));
        QVERIFY(app.dialogs.asked.isEmpty());

        // Saving: the own details are refused with the text, the window keeps the typing.
        const QList<QVariantList> before = ref::rows(app.db, "SELECT * FROM org_info");
        app.menu("mnuToolsInfo");
        auto* details = app.windows.find<frmMeInfo>("frmMeInfo");
        QVERIFY(details);
        control<QLineEdit>(details, "txt(0)")->setText("Другое название");
        QTest::mouseClick(control<QPushButton>(details, "cmbOk"), Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY2(app.dialogs.texts().contains(Database::PermissionDeniedText),
                 qPrintable(app.dialogs.texts().join('\n')));
        QVERIFY(app.windows.find<frmMeInfo>("frmMeInfo"));
        QCOMPARE(control<QLineEdit>(details, "txt(0)")->text(), QString("Другое название"));
        QCOMPARE(ref::rows(app.db, "SELECT * FROM org_info"), before);
    }
};

QTEST_MAIN(tst_serverroles)
#include "tst_serverroles.moc"
