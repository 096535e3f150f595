// Qt's own texts in Russian: once the translations are installed, the standard buttons and
// dialogs of Qt speak Russian like the program.
#include "app/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

class tst_translations : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsAreRussian() {
        QVERIFY2(InstallQtTranslations(*QCoreApplication::instance()),
                 "Qt's Russian translations are missing (package qt6-translations-l10n)");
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
};

QTEST_MAIN(tst_translations)
#include "tst_translations.moc"
