// Filling a shown list with 100 000 journal rows, against producing those rows alone.
//
// Floor: building the QVector of rows (number, date, amount "1 234,50", contractor, purpose,
// with the purpose's tool tip) with the Russian locale's formatting. Measured: the same
// production plus ListView::setRows and the layout and painting that follow, until the list is
// on screen with its first row selected; and, for comparison, the same rows added one by one.
#include "BenchSupport.h"
#include "app/ListView.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int RowCount = 100000;
constexpr int Rounds = 5;

QVector<ListRow> produceRows() {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QString dateFormat = ru.dateFormat(QLocale::ShortFormat);
    const QDate first(2026, 1, 1);
    const QStringList contractors = {"ООО \"Ромашка\"", "ИП Сидоров Петр Иванович",
                                     "АО \"Северная энергосбытовая компания\"",
                                     "ЗАО \"Торговый дом Волга\""};
    QVector<ListRow> rows;
    rows.reserve(RowCount);
    for (int i = 0; i < RowCount; ++i) {
        const qint64 kopecks = 123450 + static_cast<qint64>(i) * 7919 % 100000000;
        QString purpose = QStringLiteral("Оплата по счету № %1 от %2\r\nНДС не облагается")
                              .arg(i + 1)
                              .arg(first.addDays(i % 365).toString(dateFormat));
        ListRow row(QStringLiteral("id%1").arg(i + 1),
                    {QString::number(i + 1), ru.toString(first.addDays(i % 365), dateFormat),
                     ru.toString(kopecks / 100.0, 'f', 2), contractors[i % contractors.size()],
                     purpose});
        row.setToolTip(4, purpose);
        rows.append(std::move(row));
    }
    return rows;
}

ListView* makeList() {
    auto* list = new ListView;
    list->setColumns({"№", "Дата платежа", "Сумма", "Контрагент", "Содержание платежа"});
    list->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    list->setColumnSingleLine(4);
    list->resize(800, 600);
    list->show();
    QApplication::processEvents();
    return list;
}

// Lets the list lay itself out and paint.
void settle(ListView* list) {
    QApplication::processEvents();
    list->viewport()->repaint();
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    ListView* list = makeList();
    QVector<double> floors, fills, adds;
    QElapsedTimer timer;
    for (int round = 0; round < Rounds; ++round) {
        timer.start();
        QVector<ListRow> rows = produceRows();
        floors << timer.nsecsElapsed() / 1e6;

        timer.start();
        rows = produceRows();
        list->setRows(std::move(rows));
        settle(list);
        fills << timer.nsecsElapsed() / 1e6;
        if (list->rowCount() != RowCount || list->selectedKey() != QLatin1String("id1")) {
            std::fprintf(stderr, "the list did not fill\n");
            return 1;
        }

        list->clear();
        settle(list);
        timer.start();
        rows = produceRows();
        for (ListRow& row : rows)
            list->addRow(std::move(row));
        settle(list);
        adds << timer.nsecsElapsed() / 1e6;
        list->selectLastAndScroll();
        settle(list);
    }
    const double floor = bench::median(floors);
    const double fill = bench::median(fills);
    const double add = bench::median(adds);
    std::printf("bench_listview: %d journal rows, median of %d rounds\n", RowCount, Rounds);
    std::printf("  floor (producing the rows):          %9.1f ms\n", floor);
    std::printf("  producing + setRows + layout + paint: %9.1f ms  ratio %.2f\n", fill,
                fill / floor);
    std::printf("  producing + addRow one by one:        %9.1f ms  ratio %.2f\n", add, add / floor);
    delete list;
    return 0;
}
