// Verification when it backs up: a submission is played at once while one of
// `slots` verifications is free; otherwise it goes into the jobs table
// (answered 202 with its job) and a verifier takes it, in this process or in
// another sharing the database (PostgreSQL: FOR UPDATE SKIP LOCKED, so each
// job is taken by one).
#pragma once

#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "board/games.h"
#include "board/store.h"

namespace qv::board {

class Verifier {
  public:
    Verifier(Store& store, const Rules& rules, int slots, int workers);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    Answer submit(const std::string& replay, const std::string& name,
                  const std::optional<std::string>& token);
    // GET /api/v1/jobs/ID: {"status": "queued"}, or "done" with the answer;
    // with `wait`, not before it is done or some seconds have passed.
    Answer job(int64_t id, bool wait);

  private:
    void work();

    Store& store_;
    const Rules& rules_;
    std::counting_semaphore<1024> slots_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace qv::board
