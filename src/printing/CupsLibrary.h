#pragma once

#include <QString>
#include <cups/cups.h>
#include <memory>

// The few functions of libcups the printers use, looked up in the library when the printers
// are first asked for. The program does not link libcups: loading it and the twenty-odd
// libraries it depends on would cost every start, also the many that print nothing. The
// header gives the functions' types only.
class CupsLibrary {
public:
    // The system's libcups, loaded on the first call; nullptr when it cannot be loaded (or
    // lacks one of the functions), in which case a printer's port cannot be told.
    static const CupsLibrary* system();
    // The library `fileName` (as dlopen takes it); nullptr when it cannot be loaded or lacks
    // one of the functions, with the loader's reason in *why.
    static std::unique_ptr<CupsLibrary> load(const char* fileName, QString* why = nullptr);

    ~CupsLibrary();
    CupsLibrary(const CupsLibrary&) = delete;
    CupsLibrary& operator=(const CupsLibrary&) = delete;

    decltype(&::cupsGetDests) getDests = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsDoRequest) doRequest = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::httpAssembleURIf) assembleUriF = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
    decltype(&::ippAddString) addString = nullptr;
    decltype(&::ippFindAttribute) findAttribute = nullptr;
    decltype(&::ippGetString) getString = nullptr;
    decltype(&::ippDelete) deleteIpp = nullptr;

private:
    explicit CupsLibrary(void* handle) : m_handle(handle) {}
    void* m_handle;
};
