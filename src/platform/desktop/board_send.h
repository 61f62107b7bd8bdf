// The window's game sent to the world board without holding up the window:
// one send at a time on a thread of its own (the board client of
// --submit, platform/native/submit.h), its answer read by the loop for the
// title. No SDL.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "driver/options.h"

namespace qv {

class BoardSend {
  public:
    BoardSend() = default;
    ~BoardSend(); // waits for a send under way (the client's timeouts bound it)
    BoardSend(const BoardSend&) = delete;
    BoardSend& operator=(const BoardSend&) = delete;

    // Sends `replay` to the board at `url` as `name`; false while a send is
    // under way.
    bool start(const std::string& url, const std::string& name, const std::string& replay);
    // The line for the title: "sending to the board..." while it goes, then
    // the board's answer or why it could not be sent ("" before any).
    std::string line() const;
    // Sends `game` to the board of --board URL, or of the settings file
    // (board_config.h), as --name NAME or the file's name; says why not
    // when it cannot.
    void send_game(const Options& opts, const std::string& game);
    // Whether a board's address is set, by --board URL or the settings file.
    static bool address_set(const Options& opts);
    // Says `text` in place of a send's line (nothing to send, no board set).
    void say(std::string text);
    // Another game has started: the line is gone, and the answer to a send
    // still under way is not shown with it.
    void forget();

  private:
    std::thread thread_;
    mutable std::mutex mutex_;
    bool busy_ = false;
    uint64_t game_ = 0; // which game the line is about
    std::string line_;
};

} // namespace qv
