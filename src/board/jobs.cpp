/*
 * Runs submissions at once while a slot is free and queues the rest for worker threads. The
 * semaphore limits only the direct path; the workers take jobs from the store and pass them to the
 * same submit_game, then write the answer back for job() to read. The store is the real queue,
 * shared with other processes, and the condition variables merely shorten the waits within this
 * one. For that reason each wait has a time limit, and a missed notification costs a delay but
 * loses no job.
 */
#include "board/jobs.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "board/daily.h"

namespace qv::board {

namespace {

// A job taken this long ago by a verifier that never finished it (its
// process died) is taken again.
constexpr int64_t STALE_JOB_MS = 60000;
// How often an idle verifier looks for jobs other processes queued.
constexpr auto IDLE_LOOK = std::chrono::milliseconds(500);
// How long GET /api/v1/jobs/ID?wait=1 holds on to an unfinished job.
constexpr auto LONGEST_WAIT = std::chrono::seconds(10);

} // namespace

Verifier::Verifier(Store& store, const Rules& rules, int slots, int workers)
    : store_(store), rules_(rules), slots_(slots) {
    // The threads start here and use the mutex and both condition variables at once, so workers_
    // has to stay the last member declared: members are built in that order.
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

Verifier::~Verifier() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // A worker between its check and its wait can miss this call; it wakes after IDLE_LOOK at the
    // latest and sees the flag at the top of its loop. One that is proving a game finishes it
    // first, and the joins wait for that.
    queued_.notify_all();
    finished_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

Answer Verifier::submit(const std::string& replay, const std::string& name,
                        const std::optional<std::string>& token) {
    // Taken before anything else and stored with the job, so time spent in the queue does not
    // count against a daily game's slack.
    const int64_t arrived = now_ms();
    if (slots_.try_acquire()) {
        // Gives the slot back on every way out, including a DbError thrown by submit_game; a lost
        // slot would lower the limit for the rest of the run.
        struct Release {
            std::counting_semaphore<1024>& s;
            ~Release() { s.release(); }
        } release{slots_};
        return submit_game(store_, rules_, replay, name, token, arrived);
    }
    if (workers_.empty()) return json_error(503, "the board is busy: try again in a moment");
    const int64_t id = store_.queue_job({0, replay, name, token, arrived});
    queued_.notify_one();
    return {202, nlohmann::json{{"job", id}, {"status", "queued"}}.dump()};
}

Answer Verifier::job(int64_t id, bool wait) {
    std::optional<JobState> j = store_.job(id);
    // A job of this process's verifiers wakes the wait; another's is looked for.
    const auto until = std::chrono::steady_clock::now() + LONGEST_WAIT;
    // The store is asked again after each wake or every 100 ms, since a job finished by another
    // process does not notify this one. The lock covers only the wait, not the query.
    while (wait && j && !j->done && std::chrono::steady_clock::now() < until) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopping_) break;
            finished_.wait_for(lock, std::chrono::milliseconds(100));
        }
        j = store_.job(id);
    }
    if (!j) return json_error(404, "no such job");
    if (!j->done) return {200, nlohmann::json{{"job", id}, {"status", "queued"}}.dump()};
    // Parsed so that the answer is nested as JSON and not as a quoted string; with exceptions off,
    // bad text gives a discarded value instead of a throw. The HTTP status stays 200, and the
    // game's own status goes into "code".
    nlohmann::json answer = nlohmann::json::parse(j->json, nullptr, false);
    return {200,
            nlohmann::json{
                {"job", id}, {"status", "done"}, {"code", j->status}, {"answer", std::move(answer)}}
                .dump()};
}

void Verifier::work() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        std::optional<Job> job;
        try {
            job = store_.take_job(now_ms(), STALE_JOB_MS);
            if (job) {
                const Answer a = submit_game(store_, rules_, job->replay, job->name, job->token,
                                             job->arrived_ms);
                store_.finish_job(job->id, a.status, a.json);
                finished_.notify_all();
            }
        } catch (const DbError& e) {
            std::fprintf(stderr, "quilvarendos-board: a verifier: %s\n", e.what());
            // Forgetting the job sends the loop to the wait below, so a database that keeps
            // failing is not retried in a tight loop. A job already taken becomes available again
            // once STALE_JOB_MS has passed.
            job.reset();
        }
        // After a finished job the next one is looked for straight away, so a backlog is worked
        // off without pauses.
        if (job) continue;
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait_for(lock, IDLE_LOOK);
    }
}

} // namespace qv::board
