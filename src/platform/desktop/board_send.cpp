/*
 * Sends a game on a worker thread while the window reads the progress as one line of text. The
 * mutex guards that line and the busy flag, which both threads touch. The flag admits one send at
 * a time, and a game counter ties an answer to the game it was sent for.
 */
#include "platform/desktop/board_send.h"

#include "platform/native/board_config.h"
#include "platform/native/submit.h"

namespace qv {

BoardSend::~BoardSend() {
    if (thread_.joinable()) thread_.join();
}

bool BoardSend::start(const std::string& url, const std::string& name, const std::string& replay) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (busy_) return false;
        busy_ = true;
        line_ = "sending to the board...";
    }
    // Assigning over a thread that is still joinable would terminate the program.
    if (thread_.joinable()) thread_.join(); // the last send, finished
    const uint64_t game = game_;
    thread_ = std::thread([this, url, name, replay, game] {
        const BoardReply reply = send_to_board(url, name, replay);
        const std::lock_guard<std::mutex> lock(mutex_);
        // If forget() raised the counter during the send, the answer is dropped, but the next send
        // is still let in.
        if (game == game_) line_ = reply.line;
        busy_ = false;
    });
    return true;
}

std::string BoardSend::line() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return line_;
}

void BoardSend::send_game(const Options& opts, const std::string& game) {
    if (game.empty()) return say("no game to send");
    BoardConfig c;
    std::string error;
    if (!read_board_config(c, error)) return say(error);
    // Address and name are chosen separately, so one may come from the options and the other from
    // the file.
    const std::optional<std::string> url = opts.board_url ? opts.board_url : c.url;
    const std::optional<std::string> name = opts.board_name ? opts.board_name : c.name;
    if (!url) return say("no board: --board URL, or board = URL in " + board_config_path());
    if (!name)
        return say("no name for the board: --name NAME, or name = NAME in " + board_config_path());
    start(*url, *name, game);
}

bool BoardSend::address_set(const Options& opts) {
    if (opts.board_url) return true;
    BoardConfig c;
    std::string error;
    return read_board_config(c, error) && c.url;
}

void BoardSend::forget() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++game_;
    line_.clear();
}

void BoardSend::say(std::string text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A send under way keeps its own line.
    if (!busy_) line_ = std::move(text);
}

} // namespace qv
