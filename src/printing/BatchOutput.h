#pragma once

#include "printing/PaymentDocument.h"
#include "printing/mOutput.h"

#include <QList>
#include <functional>

class DrawSurface;
class PrintJob;

// The drawing of many payment orders in one job: each order on a page of its own, in the order
// given, its copies one after another (as accountants file them). Knows nothing of dialogs:
// what it is told to stop by and what failed is the caller's to show.
class BatchOutput {
public:
    // Told after each order drawn (`done` of `count` orders); false stops the drawing.
    using Progress = std::function<bool(int done, int count)>;
    enum class Outcome { Printed, Cancelled, Failed };

    // Draws the documents, each `copies` times (at least once), a new page before every page
    // but the first. False when `progress` stopped it; the surface then holds a part.
    static bool draw(DrawSurface& surface, const QList<PaymentDocument>& documents, int copies,
                     mOutput::Target target, const Progress& progress = {});
    // Pages the documents take in `copies`.
    static int pageCount(const QList<PaymentDocument>& documents, int copies);

    // Draws the documents on the job and finishes it. A cancelled drawing leaves the job
    // unfinished: dropped so, a printer's job sends nothing and a PDF file's leaves no file.
    // Failed when the job could not be drawn on or finished; job.error() says why.
    static Outcome print(PrintJob& job, const QList<PaymentDocument>& documents, int copies,
                         const Progress& progress = {});
};
