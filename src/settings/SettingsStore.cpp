/*
 * Keeps text values in a QSettings file and restricts that file to its owner. Reads and writes
 * build their key with fullKey, so the same path, section and key reach the same entry whichever
 * method is used. The number methods are a layer over value and setValue. File permissions are
 * handled on opening and again after each sync.
 */
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The store's file is its owner's alone. It is made (empty) before the first write, because
// QSettings writes through a new file that takes the permissions of the one it replaces.
void keepPrivate(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.exists()) {
        // Opening with O_CREAT makes the file but not its folders, so these come first.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        // The mode is given at creation, so the new file is at no moment open to others. O_EXCL
        // makes the call fail if another process has just made the file; that failure is ignored,
        // and the check below deals with the file.
        const int fd = ::open(QFile::encodeName(fileName).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    if (file.exists() && file.permissions() != OwnerOnly)
        file.setPermissions(OwnerOnly);
}

} // namespace

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Zelvano"),
                                             QStringLiteral("Zelvano"))) {
    keepPrivate(m_settings->fileName());
}

SettingsStore::SettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {
    keepPrivate(m_settings->fileName());
}

SettingsStore::~SettingsStore() {
    sync();
}

QString SettingsStore::fullKey(const QString& appPath, const QString& section, const QString& key) {
    // "Zelvano\Window\frmPayment" + "ColumnWidth" + "1" -> "Window/frmPayment/ColumnWidth/1";
    // the root "Zelvano" is the store itself.
    QString path = appPath;
    path.replace('\\', '/');
    if (path.compare(QLatin1String("Zelvano"), Qt::CaseInsensitive) == 0)
        path.clear();
    else if (path.startsWith(QLatin1String("Zelvano/"), Qt::CaseInsensitive))
        path = path.mid(8);
    QString result = path.isEmpty() ? QString() : path + '/';
    return result + section + '/' + key;
}

QString SettingsStore::value(const QString& appPath, const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const QVariant v = m_settings->value(fullKey(appPath, section, key));
    // The default stands in for a missing key only: a key stored with empty text returns the empty
    // text.
    return v.isValid() ? v.toString() : defaultValue;
}

void SettingsStore::setValue(const QString& appPath, const QString& section, const QString& key,
                             const QString& value) {
    m_settings->setValue(fullKey(appPath, section, key), value);
}

bool SettingsStore::contains(const QString& appPath, const QString& section,
                             const QString& key) const {
    return m_settings->contains(fullKey(appPath, section, key));
}

double SettingsStore::number(const QString& appPath, const QString& section, const QString& key,
                             double defaultValue) const {
    bool ok = false;
    const double v = value(appPath, section, key).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : defaultValue;
}

void SettingsStore::setNumber(const QString& appPath, const QString& section, const QString& key,
                              double value) {
    // QString::number keeps six significant digits by default: 5400 is stored as "5400", but
    // 1234567 as "1.23457e+06".
    setValue(appPath, section, key, QString::number(static_cast<float>(value)));
}

void SettingsStore::sync() {
    m_settings->sync();
    // Writing may have replaced the file, so its permissions are set again.
    keepPrivate(m_settings->fileName());
}
