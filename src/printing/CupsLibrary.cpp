/*
 * Opens libcups by hand and fills a table of function pointers that is either complete or not
 * handed out at all. The object made in load owns the library handle, so each way out after a
 * successful dlopen either passes that ownership on or closes the library. system keeps one such
 * object for the whole program.
 */
#include "printing/CupsLibrary.h"

#include <QtGlobal>
#include <dlfcn.h>

namespace {

// Points `function` at the symbol `name` of the library; false when the library has none.
template <typename Function> bool resolve(void* handle, const char* name, Function& function) {
    // Function is deduced from the member passed in, so the cast takes its type from the CUPS
    // header; nothing checks the signature at run time.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

} // namespace

const CupsLibrary* CupsLibrary::system() {
    // Loaded once and kept to the end of the program: Qt's own printing uses the same library.
    static const std::unique_ptr<CupsLibrary> library = [] {
        // A failed load is remembered too: the static then holds null, so later calls neither try
        // again nor repeat the warning.
        QString why;
        std::unique_ptr<CupsLibrary> loaded = load("libcups.so.2", &why);
        if (!loaded)
            qWarning("CUPS is not available, printer ports are unknown: %s", qPrintable(why));
        return loaded;
    }();
    // The static keeps ownership; callers must not delete the pointer.
    return library.get();
}

std::unique_ptr<CupsLibrary> CupsLibrary::load(const char* fileName, QString* why) {
    void* handle = dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        if (why)
            *why = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    std::unique_ptr<CupsLibrary> library(new CupsLibrary(handle));
    CupsLibrary& l = *library;
    // The chain stops at the first missing symbol, so dlerror below still describes that one.
    const bool complete = resolve(handle, "cupsGetDests", l.getDests) &&
                          resolve(handle, "cupsFreeDests", l.freeDests) &&
                          resolve(handle, "cupsGetOption", l.getOption) &&
                          resolve(handle, "cupsDoRequest", l.doRequest) &&
                          resolve(handle, "cupsLastError", l.lastError) &&
                          resolve(handle, "cupsLastErrorString", l.lastErrorString) &&
                          resolve(handle, "httpAssembleURIf", l.assembleUriF) &&
                          resolve(handle, "ippNewRequest", l.newRequest) &&
                          resolve(handle, "ippAddString", l.addString) &&
                          resolve(handle, "ippFindAttribute", l.findAttribute) &&
                          resolve(handle, "ippGetString", l.getString) &&
                          resolve(handle, "ippDelete", l.deleteIpp);
    if (!complete) {
        // The reason is read before the return, because the dlclose that follows in the destructor
        // may change what dlerror reports.
        if (why)
            *why = QString::fromLocal8Bit(dlerror());
        return nullptr; // the destructor closes the library
    }
    return library;
}

CupsLibrary::~CupsLibrary() {
    dlclose(m_handle);
}
