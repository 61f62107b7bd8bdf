#include "platform/desktop/snapshot.h"

#include <cstdio>

namespace qv {

std::string snapshot_file_name(const std::tm& t, int attempt) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", (t.tm_year + 1900) % 10000,
                  (t.tm_mon + 1) % 100, t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100,
                  t.tm_sec % 100);
    std::string name = std::string("quilvarendos-") + stamp;
    if (attempt > 0) name += "-" + std::to_string(attempt + 1);
    return name + ".png";
}

} // namespace qv
