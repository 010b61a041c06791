/*
 * Resolves the libcurl functions at run time into one shared table, built on the first call that
 * needs it. Get is the entry that can fail and gives the reason; Loaded is the shortcut for code
 * that runs after Get has succeeded. Both read the same function-local static.
 */
#include "sdk/varnel/CurlLibrary.h"

#include <cassert>

#include "engine/core/SharedLibrary.h"

using SharedLibrary::Find;

namespace {
constexpr const char* kLibrary = "libcurl.so.4";

struct Table {
    CurlLibrary functions{};
    std::string error;  // empty when loaded
};

// The chain stops at the first missing symbol, so on false the table may be partly filled and must
// not be used.
bool FindAll(void* l, CurlLibrary& c) {
    return Find(l, "curl_easy_init", c.easy_init) && Find(l, "curl_easy_cleanup", c.easy_cleanup) &&
           Find(l, "curl_easy_setopt", c.easy_setopt) && Find(l, "curl_easy_getinfo", c.easy_getinfo) &&
           Find(l, "curl_slist_append", c.slist_append) && Find(l, "curl_slist_free_all", c.slist_free_all) &&
           Find(l, "curl_multi_init", c.multi_init) && Find(l, "curl_multi_cleanup", c.multi_cleanup) &&
           Find(l, "curl_multi_add_handle", c.multi_add_handle) &&
           Find(l, "curl_multi_remove_handle", c.multi_remove_handle) &&
           Find(l, "curl_multi_perform", c.multi_perform) && Find(l, "curl_multi_poll", c.multi_poll) &&
           Find(l, "curl_multi_info_read", c.multi_info_read) && Find(l, "curl_multi_wakeup", c.multi_wakeup) &&
           Find(l, "curl_url", c.url) && Find(l, "curl_url_cleanup", c.url_cleanup) &&
           Find(l, "curl_url_get", c.url_get) && Find(l, "curl_url_set", c.url_set) && Find(l, "curl_free", c.free);
}

Table Load() {
    Table l;
    void* library = SharedLibrary::Open(kLibrary, l.error);
    if (!library)
        return l;
    // Kept out of the table, so that callers cannot run the global start-up a second time.
    decltype(&::curl_global_init) globalInit = nullptr;
    if (!FindAll(library, l.functions) || !Find(library, "curl_global_init", globalInit)) {
        l.error = std::string(kLibrary) + " lacks a function the analytics SDK needs (libcurl 7.84 or later has them)";
        return l;
    }
    // Must succeed before the table is handed out: a failure here sets the error, and Get then
    // withholds the functions although they were all found.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        l.error = std::string(kLibrary) + ": its global start-up failed";
    return l;
}

const Table& TheLibrary() {
    // A failed load is remembered as well: later calls return the same error and do not try again.
    static const Table loaded = Load();  // thread-safe once; never unloaded
    return loaded;
}
}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    const Table& loaded = TheLibrary();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

const CurlLibrary& CurlLibrary::Loaded() {
    const Table& loaded = TheLibrary();
    assert(loaded.error.empty() && "CurlLibrary::Loaded before a successful Get");
    return loaded.functions;
}
