#pragma once

#include "printing/PrinterSystem.h"
#include "printing/RecordingSurface.h"

#include <QList>
#include <memory>

// A printer system with printers of the test's choosing. Every job opened on it is kept with
// its settings and what was drawn on it, also after the job itself is gone.
class FakePrinterSystem : public PrinterSystem {
public:
    struct Job {
        int printer = -1;
        JobSettings settings;
        RecordingSurface surface;
        bool finished = false;
    };

    // Printers of the examples: a laser printer on a USB port and the PDF printer on FILE:.
    static PrinterInfo laser() {
        return {"HP LaserJet 1020", "usb://HP/LaserJet%201020", "HP LaserJet 1020, hpcups 3.22"};
    }
    static PrinterInfo pdf() { return {"PDF", FilePort, "Zelvano PDF"}; }

    QList<PrinterInfo> installed;
    QList<std::shared_ptr<Job>> jobs;
    // Every printer made current, in order.
    QList<int> madeCurrent;
    // The next job fails to open with this text; or, when cancelOpen, the user cancels it.
    QString failOpen;
    bool cancelOpen = false;
    // Jobs fail when they are finished, with this text.
    QString failFinish;
    // The file a finished job on a "FILE:" printer reports it wrote.
    QString pdfFile = QStringLiteral("/home/buh/Документы/Документ.pdf");

    // How many times the printers were asked for.
    int listed = 0;

    QList<PrinterInfo> printers() override {
        ++listed;
        return installed;
    }

    void setCurrentPrinter(int index) override {
        madeCurrent << index;
        PrinterSystem::setCurrentPrinter(index);
    }

    std::unique_ptr<PrintJob> openJob(int index, const JobSettings& settings,
                                      QString* error) override {
        if (index < 0 || index >= installed.size()) {
            if (error)
                *error = "no such printer";
            return nullptr;
        }
        if (cancelOpen)
            return nullptr;
        if (!failOpen.isEmpty()) {
            if (error)
                *error = failOpen;
            return nullptr;
        }
        auto job = std::make_shared<Job>();
        job->printer = index;
        job->settings = settings;
        jobs << job;
        const bool toFile = installed.at(index).port == FilePort;
        return std::make_unique<FakeJob>(job, failFinish, toFile ? pdfFile : QString());
    }

    std::unique_ptr<PrintJob> openJobOn(const PrinterInfo& printer, const JobSettings& settings,
                                        QString* error) override {
        return openJob(FindPrinter(installed, printer.deviceName), settings, error);
    }

    // The texts drawn on the last job's surface.
    QStringList lastJobTexts() const {
        QStringList texts;
        if (!jobs.isEmpty())
            for (const RecordingSurface::Call& c :
                 jobs.last()->surface.ofKind(RecordingSurface::Kind::Text))
                texts << c.text;
        return texts;
    }

private:
    class FakeJob : public PrintJob {
    public:
        FakeJob(std::shared_ptr<Job> job, QString failFinish, QString file)
            : m_job(std::move(job)), m_failFinish(std::move(failFinish)), m_file(std::move(file)) {}
        DrawSurface* surface() override { return &m_job->surface; }
        PrinterMargins margins() const override { return {5, 5, 5, 5}; }
        QSizeF printableSizeMm() const override { return {200, 287}; }
        bool finish() override {
            m_job->finished = m_failFinish.isEmpty();
            return m_job->finished;
        }
        QString error() const override { return m_failFinish; }
        QString savedFile() const override { return m_job->finished ? m_file : QString(); }

    private:
        std::shared_ptr<Job> m_job;
        QString m_failFinish;
        QString m_file;
    };
};
