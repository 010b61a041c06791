#pragma once
// libcurl, loaded when the SDK first sends a report or checks an endpoint (on the uploader's thread,
// or where a URL is given) rather than with the program: with its TLS and protocol libraries it
// cost every start, headless ones too, ~10 ms before main, and its global start-up (OpenSSL's
// configuration) ran on the game's thread. curl_global_init runs once, when it is loaded.
#include <string>

#include <curl/curl.h>

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_url) url;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_free) free;

    // Loaded once, from any thread (kept for the program's life); nullptr with the reason when it
    // cannot be.
    static const CurlLibrary* Get(std::string& error);
    // The library once Get has returned it.
    static const CurlLibrary& Loaded();
};
