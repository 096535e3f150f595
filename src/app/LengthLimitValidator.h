#pragma once

#include <QPointer>
#include <QValidator>

// What an editor's text box takes. First the control characters typed or pasted become spaces
// and lone halves of surrogate pairs are dropped (TypedText); then the box's own rule of what
// may be typed (digits only, an amount) runs as the inner validator; then the length limit,
// counted in characters (Unicode code points) rather than in the UTF-16 units a QLineEdit's own
// maxLength counts, so an emoji counts once and is never cut in half. Text beyond the limit is
// cut from what was just typed or pasted (the characters before the cursor), as maxLength
// would cut it.
class LengthLimitValidator : public QValidator {
    Q_OBJECT
public:
    // A box without a length limit.
    static constexpr int NoLimit = -1;

    LengthLimitValidator(int limit, QValidator* inner, QObject* parent);

    int limit() const { return m_limit; }
    QValidator* inner() const { return m_inner; }
    void setInner(QValidator* inner) { m_inner = inner; }

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // Characters (code points) of a text; a lone surrogate counts as one.
    static int characterCount(const QString& text);
    // Cuts `text` to `limit` characters, taking them from just before `pos` first and then from
    // the end; `pos` follows. Never splits a surrogate pair.
    static void cut(QString& text, int& pos, int limit);
    // The most UTF-16 units `limit` characters can take.
    static int unitsFor(int limit) { return 2 * limit; }

private:
    int m_limit;
    QPointer<QValidator> m_inner;
};
