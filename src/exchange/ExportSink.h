#pragma once

#include "exchange/ExchangeFile.h"

#include <QList>
#include <QString>

// Where an export's exchange file goes as it is made: the header first, then each document as
// it is read, then the end. Each step is false with the reason when it could not be taken; the
// export then stops, and a sink that is never finished leaves nothing behind.
class ExportSink {
public:
    virtual ~ExportSink() = default;
    virtual bool begin(const QList<ExchangeField>& header, QString* error) = 0;
    virtual bool document(const ExchangeSection& section, QString* error) = 0;
    virtual bool finish(QString* error) = 0;
};
