// What every fuzz target does on finding a fault: say what broke, then abort
// so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qv::fuzz {

[[noreturn]] inline void broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

} // namespace qv::fuzz
