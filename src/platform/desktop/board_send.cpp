#include "platform/desktop/board_send.h"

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
    if (thread_.joinable()) thread_.join(); // the last send, finished
    const uint64_t game = game_;
    thread_ = std::thread([this, url, name, replay, game] {
        const BoardReply reply = send_to_board(url, name, replay);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (game == game_) line_ = reply.line;
        busy_ = false;
    });
    return true;
}

std::string BoardSend::line() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return line_;
}

void BoardSend::forget() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++game_;
    line_.clear();
}

void BoardSend::say(std::string text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!busy_) line_ = std::move(text);
}

} // namespace qv
