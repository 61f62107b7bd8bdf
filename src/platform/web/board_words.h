// The words of the page's world board section, in the languages of
// page_words.h. A message's {1}, {2}, ... are what the script fills in (a
// rank, a score, the board's own reason, a player's name).
#pragma once

#include <string>
#include <string_view>

namespace qv {

struct PageWords;

// The texts qv_board_words hands the page, by number.
enum class BoardText : int {
    title,
    name_label,
    send,
    all_time,
    today,
    play_daily,
    heading,
    entry,
    empty,
    asking,
    unreachable,
    kept_for_later,
    not_now,
    sent,
    sent_again,
    not_ranked,
    refused,
    checking,
    name_needed,
    nothing_to_send,
    pending,
    send_pending,
    daily_info,
    daily_started,
    source_board,
    sending,
    mode_label,
    speed_label,
    count,
};

// The text `t` in the language of `w` with {1}, {2}, ... replaced by the
// NUL-separated pieces of `args`.
std::string board_words(const PageWords& w, BoardText t, std::string_view args = {});

} // namespace qv
