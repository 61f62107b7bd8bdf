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
    challenge,
    source_challenge,
    race_scores,
    race_over,
    race_you_win,
    race_rival_wins,
    race_draw,
    race_out_of_sync,
    race_link_back,
    // The best games' list as the module shows it (web_best.cpp): its
    // headings, made of the mode, the pace and whose games they are...
    list_at_fps,       // "{1} at {2} fps"
    list_at_named_fps, // "{1} at {2} fps ({3})", {3} one of the speeds' names below
    list_unpaced,      // frames back to back
    speed_slow,        // the names of NAMED_SPEEDS (speeds.h), in its order
    speed_normal,
    speed_fast,
    list_yours,
    list_autopilots,
    not_counted, // the heading of the entries that do not count
    // ... and its rows: a game that counts, and one that does not, by why.
    row_counts,
    row_taken_over,
    kind_player, // what an entry says it is
    kind_autopilot,
    pushed_out, // {1}: how many games count (BEST_GAMES_KEPT, in panel_count's words)
    same_game,
    no_points,
    not_verified,
    count,
};

// The text `t` in the language of `w` with {1}, {2}, ... replaced by the
// pieces of `args`, which are separated by NULs; a piece not given is empty.
std::string panel_words(const PageWords& w, PanelText t, std::string_view args = {});

// `text` with {1}, {2}, ... replaced by the NUL-separated pieces of `args`.
std::string fill_pieces(std::string_view text, std::string_view args);

// A count as the panel's words write it: in words in English, as the native
// messages write it ("ten"), in figures in the other languages.
std::string panel_count(const PageWords& w, int n);

} // namespace qv
