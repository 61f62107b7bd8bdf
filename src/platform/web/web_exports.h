// Every function the page's module exports to its scripts, once: the files
// that define them include this list, so a definition that strays from it is
// a compile error (the C linkage the scripts need keeps no types to check at
// link time), and the tests that drive the page natively include it too.
// build.sh's EXPORTED_FUNCTIONS names the same functions with a leading
// underscore (_qv_open); PageProtocol.* fails when the two lists differ.
// What each call takes and returns is told at its definition.
#pragma once

#include <cstdint>

extern "C" {

// ---- The game on the canvas (web_main.cpp; quilvarendos-page.js) ----
int qv_open(const char* query, int length);             // the URL's query; 0: see qv_message
int qv_start(uint32_t fallback_seed);                   // a game: PAGE_RUNNING, PAGE_ENDED
int qv_frame(double now_ms, int visible);               // an animation frame: PAGE_DRAW, ...
int qv_key(const char* key, int length, int modifiers); // key NUL code: PAGE_KEEP, ...
int qv_layout(int width, int height);                   // the canvas's device pixels
const int32_t* qv_view();                               // what to paint (web_page.h)
const uint32_t* qv_rgba();                              // the screen's R,G,B,A bytes
const char* qv_prompt();                                // the end line ("" while it runs)
const char* qv_message();                               // the last parameter or graphics error
const char* qv_hook_state();                            // the test hook's readings, as JSON
const char* qv_hook_crcs();
const char* qv_hook_key_log();

// ---- Words, touch, gamepads and the pause (web_main.cpp; page_input.h) ----
void qv_language(const char* languages, int length); // navigator.languages
const char* qv_text(int which);                      // PageText (page_words.h)
const int32_t* qv_regions(int width, int height, int touch, int panel_open); // page_regions.h
void qv_touch(int held, double now_ms);                                      // TOUCH_* bits held
int qv_touch_restart();                                                      // PAGE_RESTART
int qv_pad(int held, double stick_x, int connected, double now_ms);          // PAD_* bits held
void qv_visibility(int visible); // out of sight (0) or back
int qv_status();                 // STATUS_* bits

// ---- Keeping and sharing games (web_keep.cpp; quilvarendos-replays.js, -link.js) ----
int qv_watch(const char* text, int length, const char* source, int source_length);
int qv_watch_packed(const char* packed, int length, const char* source, int source_length);
const char* qv_pack(const char* text, int length); // the compact form of links
int qv_packed_length();
void qv_refuse_replay(const char* source, int source_length, const char* reason, int reason_length);
const char* qv_replay_text(); // the run on screen, qv_replay_length bytes
int qv_replay_length();
const char* qv_replay_name();
const char* qv_replay_note();    // a watched replay's out-of-sync line
const char* qv_replay_summary(); // as --headless prints it
const char* qv_replay_limits();  // JSON: maxReplayBytes, maxLinkChars
const char* qv_words(int which, const char* args, int length); // PanelText (panel_words.h)
const char* qv_link_problem(int link_chars);                   // "" when a link may be made

// ---- The best games (web_keep.cpp over web_best.cpp; quilvarendos-best.js) ----
void qv_best_clear();
void qv_best_add(int stored, const char* fields, int fields_length, const char* packed,
                 int packed_length);
int qv_best_work(); // a slice of the proofs; 1 while any is left
const char* qv_best_list();
int qv_best_candidate();
void qv_best_queue(const char* recording, int length);
const char* qv_best_offer(const char* recording, int length);

// ---- The world board (web_board.cpp; quilvarendos-board.js) ----
const char* qv_board_words(int which, const char* args, int length); // BoardText (board_words.h)
const char* qv_board_query();                                        // "mode=640x480&speed=normal"
const char* qv_board_choices();                                      // JSON: modes, speeds
int qv_challenge(uint32_t seed, const char* mode, int mode_length, const char* speed,
                 int speed_length);
void qv_challenge_over();
int qv_board_answered(int reached); // 1 when the end prompt changed
int qv_board_sent();                // 1 when the end prompt changed

// ---- Attract mode after the end (web_main.cpp over web_attract.cpp) ----
int qv_attract_tick(double now_ms);  // PAGE_DRAW, ATTRACT_WAIT, ATTRACT_SHOWING
int qv_attract_press(double now_ms); // PAGE_BACK when a kept game shown stopped
int qv_attract_follows();

// ---- The replay viewer and the key display (web_viewer.cpp; quilvarendos-viewer.js) ----
int qv_viewer_act(int action);    // a ViewerAction: VIEWER_* bits
int qv_viewer_seek(double frame); // VIEWER_* bits
const char* qv_viewer_state();    // JSON (page_viewer_json)
const char* qv_viewer_text(int which);

// ---- A challenge raced beside the player's game (web_keep.cpp over web_race.cpp) ----
int qv_race_packed(const char* packed, int length, const char* source, int source_length);
int qv_racing();
const uint32_t* qv_race_rgba(); // the challenge's screen, R,G,B,A
const char* qv_race_line();
const char* qv_race_summary();

// ---- Sound and what is read aloud (web_sound.cpp, web_announce.cpp) ----
int qv_sound_take(); // the frames' cues since the last call, into qv_sound_cues
int qv_sound_cut();  // 1 when a seek cut the sounds
const int32_t* qv_sound_cues();
int qv_sound_render(int event, int award, int rate_hz); // samples in qv_sound_samples
const float* qv_sound_samples();
int qv_sound_muted();
const char* qv_announce(); // for the live region, "" for nothing new

// ---- The settings section: sound, volume, palette (web_settings.cpp) ----
int qv_settings_read(const char* text, int length); // before qv_open; SETTINGS_BAD
const int32_t* qv_settings();                       // the SETTING_ places
void qv_set_muted(int muted);
void qv_set_volume(int volume); // 0..MAX_VOLUME
int qv_set_palette(int which);  // a place in ALL_PALETTES: PAGE_DRAW
const char* qv_settings_text(); // the text to keep
const char* qv_settings_words(int which);

// ---- The settings section's keys group (web_keys.cpp) ----
const char* qv_keys_text(int row, int which); // KEYS_LABEL, KEYS_SHOWN, KEYS_WAITING, KEYS_PAD
int qv_bind_key(int row, const char* key, int length, int modifiers); // KEY_BOUND, ...
int qv_bind_button(int row, int index); // a gamepad's standard button: KEY_BOUND, ...
void qv_default_keys();
const char* qv_keys_said(); // for the live region

} // extern "C"
