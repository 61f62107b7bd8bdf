// Names for the screenshots F12 and the clips F9 save in the current directory.
#pragma once

#include <ctime>
#include <string>

namespace qv {

// "quilvarendos-YYYYMMDD-HHMMSS.png" for attempt 0; later attempts (when that
// name is taken) add "-2", "-3", ...
std::string snapshot_file_name(const std::tm& local_time, int attempt);

// The same for the clips F9 saves: "quilvarendos-YYYYMMDD-HHMMSS.gif", ...
std::string clip_file_name(const std::tm& local_time, int attempt);

} // namespace qv
