// The numbers the page's scripts share with the module: the bits its calls
// return, the places in the arrays it hands over, the bits the script
// reports, the texts by number. Written out at build time as the script
// quilvarendos-protocol.js (window.QV.GROUP.name), so that the scripts hold
// none of them by hand.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qv {

struct ProtocolNumber {
    std::string_view group; // "VIEW"
    std::string_view name;  // "bandSize"
    int value;
};

std::span<const ProtocolNumber> page_protocol();

// quilvarendos-protocol.js.
std::string page_protocol_js();

} // namespace qv
