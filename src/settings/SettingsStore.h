#pragma once

#include <QString>
#include <memory>

class QSettings;

// The per-user settings store under "Zelvano": values addressed by an application path
// ("Zelvano\Window\frmPayment"), a section and a key; every value is text.
class SettingsStore {
public:
    // The user's own store.
    SettingsStore();
    // A store kept in the given file (tests use a temporary one).
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();

    QString value(const QString& appPath, const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    void setValue(const QString& appPath, const QString& section, const QString& key,
                  const QString& value);
    bool contains(const QString& appPath, const QString& section, const QString& key) const;

    // A stored number, or the default when the key is missing or its text is not a number.
    double number(const QString& appPath, const QString& section, const QString& key,
                  double defaultValue) const;
    // Numbers are written as the text of a single-precision value.
    void setNumber(const QString& appPath, const QString& section, const QString& key,
                   double value);

    void sync();

private:
    static QString fullKey(const QString& appPath, const QString& section, const QString& key);
    std::unique_ptr<QSettings> m_settings;
};

// Paths of the store that several windows share.
namespace SettingsPaths {
inline const QString Root = QStringLiteral("Zelvano");
inline const QString Window = QStringLiteral("Zelvano\\Window");
inline QString columns(const QString& formName) {
    return Window + "\\" + formName;
}
} // namespace SettingsPaths
