/*
 * Builds the sentence appended to a payment's purpose and measures the purpose as printed. The
 * editor-value overload of printedLength() formats the figures and passes them through
 * taxSentence(), so the measured sentence has the same wording as the built one.
 */
#include "orders/PurposeText.h"

#include "orders/LineBreaks.h"

namespace PurposeText {

// The mode is compared with the exact list texts, so changing a caption on one side alone makes
// the sentence empty.
QString taxSentence(const QString& autoMode, const QString& sumFigures, const QString& rate,
                    const QString& taxFigures) {
    if (autoMode == QStringLiteral("Сумму платежа и НДС"))
        return QStringLiteral("Сумма ") + sumFigures + QStringLiteral(", в т.ч. НДС(") + rate +
               QStringLiteral("%) ") + taxFigures + u'.';
    if (autoMode == QStringLiteral("Только сумму платежа"))
        return QStringLiteral("Сумма ") + sumFigures + u'.';
    if (autoMode == QStringLiteral("Только сумму НДС"))
        return QStringLiteral("В т.ч. НДС(") + rate + QStringLiteral("%) ") + taxFigures + u'.';
    return QString();
}

int printedLength(const QString& commenting, const QString& sentence) {
    const QStringList lines = SplitLines(commenting);
    // Lines of 5 and 3 characters give 1 + 5 + 3 = 9; a sentence of 10 then adds 11, making 20.
    qsizetype length = lines.size() - 1; // the line breaks
    for (const QString& line : lines)
        length += line.size();
    if (!sentence.isEmpty())
        length += 1 + sentence.size();
    return int(length);
}

int printedLength(const QString& commenting, const QString& autoMode, Money sum, int rate,
                  Money vat) {
    return printedLength(commenting, taxSentence(autoMode, sum.toKopeckDash(),
                                                 QString::number(rate), vat.toKopeckDash()));
}

QString tooLongMessage() {
    return QStringLiteral("Назначение платежа не должно превышать %1 символов").arg(MaxLength);
}

} // namespace PurposeText
