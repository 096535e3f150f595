/*
 * Draws orders page by page and finishes the job only after a complete drawing: a missing surface
 * or a stop makes print return before finish. draw and pageCount both raise `copies` to at least 1
 * so that they agree: 3 documents in 2 copies make 6 pages.
 */
#include "printing/BatchOutput.h"

#include "printing/DrawSurface.h"
#include "printing/PrinterSystem.h"

#include <algorithm>

bool BatchOutput::draw(DrawSurface& surface, const QList<PaymentDocument>& documents, int copies,
                       mOutput::Target target, const Progress& progress) {
    copies = std::max(1, copies);
    const int count = int(documents.size());
    bool first = true;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < copies; ++c) {
            if (!first)
                surface.newPage();
            first = false;
            mOutput::DrawPaymentOrder(surface, documents.at(i), target);
        }
        // Asked once per order, after its last copy; false after the final order still counts as
        // cancelled.
        if (progress && !progress(i + 1, count))
            return false;
    }
    return true;
}

int BatchOutput::pageCount(const QList<PaymentDocument>& documents, int copies) {
    return int(documents.size()) * std::max(1, copies);
}

BatchOutput::Outcome BatchOutput::print(PrintJob& job, const QList<PaymentDocument>& documents,
                                        int copies, const Progress& progress) {
    DrawSurface* surface = job.surface();
    if (!surface)
        return Outcome::Failed;
    if (!draw(*surface, documents, copies, mOutput::Target::Printer, progress))
        return Outcome::Cancelled;
    return job.finish() ? Outcome::Printed : Outcome::Failed;
}
