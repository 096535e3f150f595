// Qt's own texts and formats in Russian: once the translations are installed, the standard
// buttons and dialogs of Qt speak Russian like the program, and Qt's file dialog writes dates
// the Russian way even on a machine whose locale is C.
#include "app/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <cstdio>

class tst_translations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(InstallQtTranslations(*QCoreApplication::instance()),
                 "Qt's Russian translations are missing (package qt6-translations-l10n)");
    }

    void standardButtonsAreRussian() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Save);
        const auto text = [&box](QDialogButtonBox::StandardButton b) {
            return box.button(b)->text().remove(u'&'); // without the mnemonic mark
        };
        QCOMPARE(text(QDialogButtonBox::Cancel), QString("Отмена"));
        QCOMPARE(text(QDialogButtonBox::Yes), QString("Да"));
        QCOMPARE(text(QDialogButtonBox::No), QString("Нет"));
        QCOMPARE(text(QDialogButtonBox::Save), QString("Сохранить"));
        // The file dialog's own texts as well.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QString("&Имя файла:"));
    }

    // The texts Qt's Russian lacks come from the program's own translation; the others still
    // from Qt's.
    void missingTextsAreFilled_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("disambiguation");
        QTest::addColumn<QString>("russian");
        QTest::newRow("folder") << "QAbstractFileIconProvider"
                                << "Folder"
                                << "All other platforms"
                                << "Папка";
        QTest::newRow("shortcut") << "QAbstractFileIconProvider"
                                  << "Shortcut"
                                  << "All other platforms"
                                  << "Ярлык";
        QTest::newRow("drive") << "QAbstractFileIconProvider"
                               << "Drive"
                               << ""
                               << "Диск";
        QTest::newRow("Qt's own") << "QFileDialog"
                                  << "File &name:"
                                  << ""
                                  << "&Имя файла:";
        QTest::newRow("untranslated") << "QAbstractFileIconProvider"
                                      << "Something else"
                                      << ""
                                      << "Something else";
    }
    void missingTextsAreFilled() {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, disambiguation);
        QFETCH(QString, russian);
        const QByteArray c = context.toUtf8(), s = source.toUtf8(), d = disambiguation.toUtf8();
        QCOMPARE(QCoreApplication::translate(c, s, d.isEmpty() ? nullptr : d.constData()), russian);
    }

    // This process was started with LC_ALL=C and LANG=C (see main): the file dialog's type and
    // date columns are Russian, while the environment and the C library's numbers stay as the
    // user had them.
    void fileDialogIsRussianUnderCLocale() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QFile file(dir.filePath("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QDateTime modified(QDate(2024, 12, 31), QTime(17, 5));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QString(), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        const QModelIndex root = model->index(dir.path());
        QTRY_COMPARE(model->rowCount(root), 2);
        const auto cell = [&](const QString& name, int column) {
            const QModelIndex i = model->index(dir.filePath(name));
            return model->index(i.row(), column, i.parent()).data().toString();
        };
        QCOMPARE(cell("sub", 2), QString("Папка"));
        QCOMPARE(cell("a.txt", 3), QString("31.12.2024 17:05"));

        QCOMPARE(qgetenv("LC_ALL"), QByteArray("C"));
        QCOMPARE(qgetenv("LANG"), QByteArray("C"));
        QVERIFY(!qEnvironmentVariableIsSet("LC_TIME"));
        QVERIFY(!qEnvironmentVariableIsSet("LC_MESSAGES"));
        char number[32];
        std::snprintf(number, sizeof number, "%.1f", 1234.5);
        QCOMPARE(QByteArray(number), QByteArray("1234.5"));
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    }
};

int main(int argc, char* argv[]) {
    // As on a fresh machine, whatever the test runner's own locale; then as the program starts.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    qunsetenv("LC_TIME");
    qunsetenv("LC_MESSAGES");
    UseRussianSystemLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication app(argc, argv);
    tst_translations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
