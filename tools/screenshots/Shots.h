/*
 * Declares the walk over the program's windows: takeAll() is the one entry point, and the private
 * steps it runs share the context, the output folder and the PDF chooser given to the constructor.
 */
#pragma once

#include "ScriptedFileChooser.h"

#include <QString>

struct AppContext;
class ChildWindow;
class ListWindow;
class QWidget;

// The list of screenshots: each opens a window as a user would and saves it.
class Shots {
public:
    Shots(AppContext& ctx, const QString& folder, ScriptedFileChooser& pdfFiles)
        : m_ctx(ctx), m_folder(folder), m_pdfFiles(pdfFiles) {}
    void takeAll();

private:
    void save(QWidget* widget, const QString& name);
    void saveMain(const QString& name);
    void saveFirstStart(ChildWindow* window, const QString& name);
    void menuOpen();
    void calendar();
    void banks();
    void accounts();
    ChildWindow* open(const QString& formName);
    void closeAll();
    void editorOf(ListWindow* list, int button, const QString& editorForm, const QString& name);
    void about();
    void backup();
    void splash();
    void contractors();
    void units();
    void nomenclature();
    void meInfo();
    void payments();
    void printing();
    void registry();
    void statements();
    void connection();
    void settings();
    void help();

    // Held by reference, so the context must outlive this object.
    AppContext& m_ctx;
    QString m_folder;
    // Must be the same object the printer system uses, since registry() changes its answer to
    // steer where the next PDF is written.
    ScriptedFileChooser& m_pdfFiles;
};
