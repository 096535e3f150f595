#pragma once

#include <QString>

// The folder of the program's database file; the backup folder and the lock file are beside
// the database. Run from its build folder, the program keeps them in its own folder. The
// installed program cannot write where it is installed, so it keeps them in the data folder of
// whoever runs it, root included: $XDG_DATA_HOME/Zelvano, or ~/.local/share/Zelvano when
// XDG_DATA_HOME is not set (or not an absolute path).
//
// The program runs installed when the installed schema lies where the install rules put it
// relative to the executable (../share/zelvano/schema.sql from bin), so an installation under
// any prefix is recognised and a build folder never is.
class DataFolder {
public:
    // The folder for a program in `programFolder`, with the given XDG_DATA_HOME and home folder.
    static DataFolder locate(const QString& programFolder, const QString& xdgDataHome,
                             const QString& home);
    // The folder for this process (a QCoreApplication must exist).
    static DataFolder ofThisProgram();

    // Where the installed schema of a program installed in `programFolder` lies.
    static QString installedSchema(const QString& programFolder);

    const QString& path() const { return m_path; }
    bool installed() const { return m_installed; }

    // For the installed program: makes the folder, and any missing parent, readable and
    // writable by its owner only; one that is there is left as it is. Nothing to do for a
    // build folder. False with the reason in *error.
    bool makeFolder(QString* error = nullptr) const;
    // For the installed program: makeFolder(), then the empty database from the schema when
    // there is none; an existing database is never touched. Nothing to do for a build folder,
    // whose database the build makes.
    bool prepare(QString* error = nullptr) const;

private:
    QString m_path;
    bool m_installed = false;
};
