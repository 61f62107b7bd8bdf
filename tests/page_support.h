// Small helpers shared by the tests of the page's C++ (compiled natively).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/web/web_exports.h"
#include "platform/web/web_page.h"

namespace qv::test {

// Reads `text` as the settings kept in local storage; qv_settings_read's bits.
inline int read_settings(std::string_view text) {
    return qv_settings_read(text.data(), static_cast<int>(text.size()));
}

// Opens the page with the URL's `query` and starts its game.
inline void start_page(std::string_view query) {
    ASSERT_TRUE(qv_open(query.data(), static_cast<int>(query.size())));
    ASSERT_TRUE(qv_start(0) & PAGE_RUNNING);
}

// How many keys of `code` the game has read.
inline int read_keys(int code) {
    const std::string log = qv_hook_key_log();
    const std::string want = "\"code\": " + std::to_string(code) + "}";
    int n = 0;
    for (size_t at = 0; (at = log.find(want, at)) != std::string::npos; at += want.size())
        ++n;
    return n;
}

} // namespace qv::test
