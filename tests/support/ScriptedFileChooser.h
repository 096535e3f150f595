#pragma once

#include "printing/FileChooser.h"

#include <QString>
#include <QStringList>
#include <utility>

// The save dialog answered with a path of the caller's choosing (empty: cancel) and the
// question about replacing an existing file answered with `replace`; every question asked is
// kept. Header-only, so that tests, benchmarks and the screenshots can share it.
class ScriptedFileChooser : public FileChooser {
public:
    explicit ScriptedFileChooser(QString answer = {}, bool replace = false)
        : answer(std::move(answer)), replace(replace) {}

    QString answer;
    bool replace;
    QStringList proposed;     // the proposed paths, one a save dialog
    QStringList replaceAsked; // the paths asked about before replacing

    QString saveFileName(const QString&, const QString& proposedPath, const QString&) override {
        proposed << proposedPath;
        return answer;
    }
    bool confirmReplace(const QString& path) override {
        replaceAsked << path;
        return replace;
    }
    // How many questions were asked.
    int asked() const { return int(proposed.size() + replaceAsked.size()); }
};
