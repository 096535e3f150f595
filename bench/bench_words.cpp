// Amounts in words per second and CalculatePrice calls per second.
//
// Floor: the same amounts formatted as digits only (Money::toScreen, "1 234,50"). Measured:
// SumInWords of each amount; and the payment editor's tax step, CalculatePrice with VAT
// included followed by the VAT amount's screen text.
#include "data/Money.h"
#include "orders/CalculatePrice.h"
#include "printing/mFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int AmountCount = 200000;
constexpr int Rounds = 5;

QList<Money> makeAmounts() {
    QRandomGenerator random(7);
    QList<Money> amounts;
    amounts.reserve(AmountCount);
    for (int i = 0; i < AmountCount; ++i) {
        // Every magnitude from kopecks to the largest amount the editor accepts.
        const int digits = 1 + int(random.bounded(15));
        quint64 limit = 1;
        for (int d = 0; d < digits; ++d) {
            limit *= 10;
        }
        amounts.append(Money::fromKopecks(qint64(random.bounded(limit))));
    }
    return amounts;
}

// The best of a few rounds, in seconds; sink keeps the work from being optimised away.
template <typename F> double best(F work, qint64& sink) {
    double fastest = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        sink += work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

void report(const char* what, double seconds, double floorSeconds) {
    std::printf("%-28s %10.0f per second  (%.1f ms)  floor %10.0f per second  (%.1f ms)  "
                "ratio %.2f\n",
                what, AmountCount / seconds, seconds * 1e3, AmountCount / floorSeconds,
                floorSeconds * 1e3, seconds / floorSeconds);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QList<Money> amounts = makeAmounts();
    qint64 sink = 0;

    const double floorSeconds = best(
        [&] {
            qint64 length = 0;
            for (const Money& m : amounts) {
                length += m.toScreen().size();
            }
            return length;
        },
        sink);

    const double wordsSeconds = best(
        [&] {
            qint64 length = 0;
            for (const Money& m : amounts) {
                length += mFigures::SumInWords(m).size();
            }
            return length;
        },
        sink);

    const double priceSeconds = best(
        [&] {
            qint64 length = 0;
            PriceInfo info;
            info.NDS = 20;
            info.NDSIn = true;
            for (const Money& m : amounts) {
                info.Price = m.toReal();
                if (CalculatePrice(info).ok()) {
                    length += Money::fromReal(info.NDSSum).toScreen().size();
                }
            }
            return length;
        },
        sink);

    std::printf("%d amounts, best of %d rounds\n", AmountCount, Rounds);
    report("SumInWords", wordsSeconds, floorSeconds);
    report("CalculatePrice + VAT text", priceSeconds, floorSeconds);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
