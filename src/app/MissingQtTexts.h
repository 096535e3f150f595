#pragma once

#include <QTranslator>

// The Russian for the few texts of Qt's own widgets that Qt's Russian translation lacks: the
// file dialog's "Folder" in its "Type" column, and the other kinds of entry it names. Installed
// after Qt's translation, so that it is asked first; every other text it leaves untranslated,
// and the next translator answers.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
