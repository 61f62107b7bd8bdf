// The words of the page's panel for replays and best games, and of its
// messages, in the languages of page_words.h. A message's {1} and {2} are
// what the script fills in (a file's name, a count, the browser's reason).
#pragma once

#include <string>
#include <string_view>

namespace qv {

struct PageWords;

// The texts qv_words hands the page, by number.
enum class PanelText : int {
    games_button,
    games_title,
    this_game,
    save,
    copy_link,
    open_replay,
    drop_hint,
    best_games,
    link_label,
    close_hint,
    watch,
    no_games_kept,
    checking_games,
    nothing_to_save,
    saved,
    nothing_to_share,
    no_links,
    link_copied,
    copy_below,
    link_failed,
    best_unreadable,
    best_damaged,
    no_storage,
    storage_full,
    kept_yours,
    kept_autopilot,
    source_file,
    source_link,
    source_kept,
    refused,
    too_large,
    cannot_read,
    link_damaged,
    unpacks_too_much,
    cannot_unpack,
    not_base64,
    replay_out_of_sync,
    replay_in_sync,
    replay_no_end_line,
    replay_stopped_after,
    replay_stopped,
    press_enter_to_play,
    link_too_long,
    best_dropped,
    kept_contended,
    count,
};

// The text `t` in the language of `w` with {1}, {2}, ... replaced by the
// pieces of `args`, which are separated by NULs; a piece not given is empty.
std::string panel_words(const PageWords& w, PanelText t, std::string_view args = {});

// `text` with {1}, {2}, ... replaced by the NUL-separated pieces of `args`.
std::string fill_pieces(std::string_view text, std::string_view args);

} // namespace qv
