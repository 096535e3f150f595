#pragma once

#include <cstring>
#include <link.h>

// Whether a shared object whose path contains `fragment` ("libcups.so", "/imageformats/") is
// loaded in this process now.
inline bool IsLibraryLoaded(const char* fragment) {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void* wanted) {
                   return info->dlpi_name &&
                                  std::strstr(info->dlpi_name, static_cast<const char*>(wanted))
                              ? 1
                              : 0;
               },
               const_cast<char*>(fragment)) != 0;
}
