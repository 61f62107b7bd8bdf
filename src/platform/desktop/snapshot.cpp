/*
 * Builds file names from a local time and an attempt number, with one shared helper for both
 * kinds.
 */
#include "platform/desktop/snapshot.h"

#include <cstdio>

namespace qv {

namespace {

std::string file_name(const std::tm& t, int attempt, const char* extension) {
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", (t.tm_year + 1900) % 10000,
                  (t.tm_mon + 1) % 100, t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100,
                  t.tm_sec % 100);
    std::string name = std::string("quilvarendos-") + stamp;
    // The plain name counts as the first, so attempt 1 gives "-2".
    if (attempt > 0) name += "-" + std::to_string(attempt + 1);
    return name + extension;
}

} // namespace

std::string snapshot_file_name(const std::tm& t, int attempt) {
    return file_name(t, attempt, ".png");
}

std::string clip_file_name(const std::tm& t, int attempt) {
    return file_name(t, attempt, ".gif");
}

} // namespace qv
