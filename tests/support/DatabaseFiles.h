#pragma once

#include "orders/DatabaseMaker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Database files as files: their hash, a folder's listing, and damaged demo databases.
// Header-only and core-only, so that the tests without windows can use it too.

inline QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

inline QStringList folderListing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Makes a demo database of 3000 orders at `path` and damages it: "page" overwrites a page in
// the middle with noise, "cuthalf" cuts the file to half its pages, "cutpage" cuts off the last
// page, "cutpartial" cuts inside the last page. False when the file could not be made so.
inline bool makeDamagedDemo(const QString& path, const QString& damage) {
    DatabaseMaker::Options options;
    options.demo = true;
    options.payments = 3000;
    if (!DatabaseMaker::create(path, options))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 pageSize = 4096;
    const qint64 pages = f.size() / pageSize;
    if (pages <= 20)
        return false;
    if (damage == "page") {
        QByteArray bytes;
        for (int i = 0; i < pageSize; ++i)
            bytes.append(char((i * 2654435761u >> 13) & 0xFF));
        return f.seek(pages / 2 * pageSize) && f.write(bytes) == pageSize;
    }
    const qint64 size = damage == "cuthalf"      ? pages / 2 * pageSize
                        : damage == "cutpage"    ? (pages - 1) * pageSize
                        : damage == "cutpartial" ? pages * pageSize - 1000
                                                 : -1;
    return size >= 0 && f.resize(size);
}
