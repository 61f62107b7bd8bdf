/*
 * Runs the board's HTTP server from binding the port to shutdown, and turns requests into calls on
 * the store and the verifier. A request first meets Routes::before, which sets common headers and
 * refuses unknown API paths and wrong methods; then a route's handler runs inside guarded, which
 * turns database errors into 503. Handlers check their input, call Store or Verifier and answer
 * mostly through send. The rate limit is counted in the store, not in memory. serve blocks the
 * stop signals before starting threads, so that one thread alone receives them.
 */
#include "board/server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/daily.h"
#include "board/jobs.h"
#include "driver/speeds.h"
#include "gfx/modes.h"

namespace qv::board {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Answers made here are JSON that must not be cached, since boards and job states change between
// two requests.
void send(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(a.json, "application/json; charset=utf-8");
}

// Takes the whole string or nothing: "12" gives 12, while "12a", " 12", "+12", an empty string and
// a number too big for 64 bits give nullopt. Both bounds are allowed values.
std::optional<int64_t> whole_number(const std::string& s, int64_t lo, int64_t hi) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Checks the shape and the ranges, not the calendar: 2024-13-01 is refused because 13 is over 12,
// but 2024-02-31 passes.
bool is_day(const std::string& s) {
    static const std::regex DAY(R"(\d{4}-\d{2}-\d{2})");
    if (!std::regex_match(s, DAY)) return false;
    const auto month = whole_number(s.substr(5, 2), 1, 12);
    const auto day = whole_number(s.substr(8, 2), 1, 31);
    return month && day;
}

// The listening socket takes up to this many connections waiting to be
// accepted (the library's own backlog is 5: a burst of clients would wait
// for retransmitted SYNs).
void widen_backlog(int port) {
    // The library keeps its socket to itself, so the descriptors are searched for a listening one
    // on this port. Descriptors 0 to 2 are the standard streams.
    for (int fd = 3; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t len = sizeof listening;
        sockaddr_storage addr{};
        socklen_t alen = sizeof addr;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0)
            continue;
        const int bound = addr.ss_family == AF_INET
                              ? ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port)
                              : ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
        // Calling listen again on a listening socket just changes its backlog, which the system
        // may cap lower.
        if (bound == port) listen(fd, 1024);
    }
}

// Holds references only, and the installed handlers capture this object, so it and all four
// arguments must outlive the serving.
class Routes {
  public:
    Routes(Store& store, const Rules& rules, const ServerConfig& config, Verifier& verifier)
        : store_(store), rules_(rules), config_(config), verifier_(verifier) {}

    void install(httplib::Server& s) {
        // Runs ahead of both the routes and the page's files, so a request it answers reaches
        // neither.
        s.set_pre_routing_handler(
            [this](const httplib::Request& q, httplib::Response& r) { return before(q, r); });
        // Taking a ContentReader leaves the body unread until post_game asks for it, so its header
        // checks can refuse a request without receiving the body.
        s.Post("/api/v1/games", [this](const httplib::Request& q, httplib::Response& r,
                                       const httplib::ContentReader& reader) {
            guarded(r, [&] { post_game(q, r, reader); });
        });
        s.Post("/api/v1/attempts", [this](const httplib::Request& q, httplib::Response& r) {
            guarded(r, [&] {
                // Attempts and games share one count per address: with a limit of 30, 10 attempts
                // leave room for 20 games in that minute.
                if (limited(q, r)) return;
                send(r, start_attempt(store_, rules_));
            });
        });
        s.Get("/api/v1/daily", [this](const httplib::Request&, httplib::Response& r) {
            guarded(r, [&] { send(r, todays_challenge(rules_)); });
        });
        s.Get("/api/v1/board", [this](const httplib::Request& q, httplib::Response& r) {
            guarded(r, [&] { get_board(q, r); });
        });
        // At most 18 digits fit an int64_t without overflow, so the later range check can refuse
        // only 0.
        s.Get(R"(/api/v1/games/(\d{1,18})\.qvr)",
              [this](const httplib::Request& q, httplib::Response& r) {
                  guarded(r, [&] { get_replay(q, r); });
              });
        s.Get(R"(/api/v1/jobs/(\d{1,18}))",
              [this](const httplib::Request& q, httplib::Response& r) {
                  guarded(r, [&] {
                      const auto id = whole_number(q.matches[1], 1, INT64_MAX);
                      send(r, id ? verifier_.job(*id, q.get_param_value("wait") == "1")
                                 : json_error(404, "no such job"));
                  });
              });
        // Fills in errors the library raised itself, such as no matching route. A body that is
        // already there came from a handler and is kept.
        s.set_error_handler([](const httplib::Request& q, httplib::Response& r) {
            if (q.path.rfind("/api/", 0) == 0 && r.body.empty())
                send(r, json_error(r.status, r.status == 404 ? "no such resource"
                                                             : "the request was refused"));
        });
        // Receives what guarded lets through, which is any exception but DbError. The client
        // learns nothing of its text.
        s.set_exception_handler(
            [](const httplib::Request&, httplib::Response& r, const std::exception_ptr&) {
                send(r, json_error(500, "internal error"));
            });
    }

  private:
    // The methods each path of the API takes: another is 405.
    httplib::Server::HandlerResponse before(const httplib::Request& q, httplib::Response& r) {
        r.set_header("X-Content-Type-Options", "nosniff");
        r.set_header("X-Frame-Options", "DENY");
        // The header is sent only when the request's Origin equals the configured one exactly;
        // other origins get no permission from the browser.
        if (config_.cors_origin && q.get_header_value("Origin") == *config_.cors_origin)
            r.set_header("Access-Control-Allow-Origin", *config_.cors_origin);
        if (q.path.rfind("/api/", 0) != 0) {
            if (q.method != "GET" && q.method != "HEAD") {
                r.set_header("Allow", "GET, HEAD");
                send(r, json_error(405, "the page takes only GET"));
                return httplib::Server::HandlerResponse::Handled;
            }
            // The page's own copy of this file says no board serves it; this
            // answer, ahead of the page's files, says one does.
            if (q.path != BOARD_PROBE_PATH) return httplib::Server::HandlerResponse::Unhandled;
            send(r, {200, R"({"board":true})"});
            return httplib::Server::HandlerResponse::Handled;
        }
        // Wider than the routes on purpose of the method check: /api/v1/games/abc passes here as a
        // GET, then matches no route and gets its 404 from the error handler.
        static const std::regex REPLAY(R"(/api/v1/(games|jobs)/[^/]*)");
        const char* allowed = q.path == "/api/v1/games" || q.path == "/api/v1/attempts" ? "POST"
                              : q.path == "/api/v1/board" || q.path == "/api/v1/daily" ||
                                      std::regex_match(q.path, REPLAY)
                                  ? "GET"
                                  : nullptr;
        // Has to come before the comparison below, since a std::string must not be compared with a
        // null pointer.
        if (!allowed) {
            send(r, json_error(404, "no such resource"));
            return httplib::Server::HandlerResponse::Handled;
        }
        if (q.method != allowed) {
            r.set_header("Allow", allowed);
            send(r, json_error(405, std::string("this resource takes only ") + allowed));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    template <class F>
    void guarded(httplib::Response& r, F&& f) {
        try {
            f();
        } catch (const DbError& e) {
            // The database's own message goes to the log; the client gets a general sentence
            // instead.
            std::fprintf(stderr, "quilvarendos-board: %s\n", e.what());
            send(r, json_error(503, e.unavailable ? "the board's database is unreachable: try "
                                                    "again later"
                                                  : "the board's database failed"));
        }
    }

    // A client can write X-Real-IP itself, so the header counts only when a proxy in front is
    // configured to set it.
    std::string address(const httplib::Request& q) const {
        if (config_.behind_proxy && q.has_header("X-Real-IP"))
            return q.get_header_value("X-Real-IP");
        return q.remote_addr;
    }

    // Whether the client has sent too many submissions this minute (then 429).
    bool limited(const httplib::Request& q, httplib::Response& r) {
        if (config_.rate_limit <= 0) return false;
        const int64_t now = now_ms();
        const int64_t n = store_.count_submission(
            address_hash(rules_.secret, day_text(now), address(q)), now / 60000);
        if (n <= config_.rate_limit) return false;
        // Seconds to the next whole minute, when a new count begins: at 45 seconds past, 60 - 45
        // gives 15. The result lies between 1 and 60.
        r.set_header("Retry-After", std::to_string(60 - now / 1000 % 60));
        send(r, json_error(429, "too many submissions from your address: at most " +
                                    std::to_string(config_.rate_limit) + " a minute"));
        return true;
    }

    // The order matters: headers and parameters are checked first, then the body is read under its
    // limits, and only a complete body counts towards the rate limit and reaches the verifier.
    void post_game(const httplib::Request& q, httplib::Response& r,
                   const httplib::ContentReader& reader) {
        const std::string type = q.get_header_value("Content-Type");
        // Compares prefixes, so "text/plain; charset=utf-8" is accepted. A request with no type at
        // all is accepted too.
        if (!type.empty() && type.rfind("application/octet-stream", 0) != 0 &&
            type.rfind("text/plain", 0) != 0)
            return send(r, json_error(415, "the body must be the replay's bytes "
                                           "(application/octet-stream or text/plain)"));
        if (!q.has_param("name")) return send(r, json_error(400, "name= is missing"));
        if (q.get_param_value_count("name") > 1 || q.get_param_value_count("token") > 1)
            return send(r, json_error(400, "name= and token= may be given once"));
        // A declared length that is too large or no number is refused before reading. A body sent
        // without a length is measured piece by piece below.
        if (q.has_header("Content-Length") &&
            whole_number(q.get_header_value("Content-Length"), 0, MAX_REPLAY_BYTES) == std::nullopt)
            return send(r, json_error(413, "a replay is at most 64 KiB"));
        std::string body;
        bool too_big = false;
        bool too_slow = false;
        // The read timeout starts anew with each read, so a client sending a few bytes at a time
        // would never meet it. This deadline covers the whole body, and is looked at whenever a
        // piece arrives.
        const auto deadline = Clock::now() + std::chrono::seconds(config_.request_deadline_s);
        const bool whole = reader([&](const char* data, size_t n) {
            // The assignment inside the negation sets the flag and returns false, which stops the
            // reader.
            if (Clock::now() > deadline) return !(too_slow = true);
            // Tested before appending, so body never grows past MAX_REPLAY_BYTES.
            if (body.size() + n > MAX_REPLAY_BYTES) return !(too_big = true);
            body.append(data, n);
            return true;
        });
        // The flags are looked at before whole, because stopping the reader makes whole false as
        // well and the client would get the less exact 400.
        if (too_big) return send(r, json_error(413, "a replay is at most 64 KiB"));
        if (too_slow) return send(r, json_error(408, "the body came too slowly"));
        if (!whole) return send(r, json_error(400, "the body was cut off or came too slowly"));
        if (limited(q, r)) return;
        // A missing token stays nullopt, which the verifier can tell from an empty one.
        std::optional<std::string> token;
        if (q.has_param("token")) token = q.get_param_value("token");
        const Answer a = verifier_.submit(body, q.get_param_value("name"), token);
        // A 202 means the game was queued. Its JSON must hold an integer "job", from which the
        // address to ask for the result is built.
        if (a.status == 202)
            r.set_header("Location",
                         "/api/v1/jobs/" +
                             std::to_string(nlohmann::json::parse(a.json)["job"].get<int64_t>()));
        send(r, a);
    }

    void get_board(const httplib::Request& q, httplib::Response& r) {
        BoardQuery b;
        b.mode = q.has_param("mode") ? q.get_param_value("mode") : "640x480";
        Mode m;
        std::string error;
        if (!parse_mode(b.mode, m, error)) return send(r, json_error(400, error));
        const std::string speed = q.has_param("speed") ? q.get_param_value("speed") : "normal";
        // A speed's name is tried first and a number second, with 0 meaning neither: speed=250
        // gives 250 frames a second, while speed=0 is out of range and ends in the 400 below.
        b.fps = speed_fps(speed);
        if (b.fps == 0) b.fps = static_cast<int>(whole_number(speed, 1, 1000).value_or(0));
        if (b.fps == 0)
            return send(r, json_error(400, "speed= is slow, normal, fast or frames a second"));
        if (q.has_param("day")) {
            b.day = q.get_param_value("day");
            if (!is_day(*b.day)) return send(r, json_error(400, "day= is YYYY-MM-DD"));
        }
        if (q.has_param("limit")) {
            const auto limit = whole_number(q.get_param_value("limit"), 1, 100);
            if (!limit) return send(r, json_error(400, "limit= is 1 to 100"));
            b.limit = static_cast<int>(*limit);
        }
        // The board is the most read answer: its entries are put together
        // here field by field (the numbers and dates as they are, each name
        // escaped by the JSON library) rather than built as a tree first.
        std::string out = R"({"entries":[)";
        for (const Entry& e : store_.board(b)) {
            // Only the first entry follows the '[', so a comma goes before each later one. An
            // empty board gives {"entries":[]}.
            if (out.back() != '[') out += ',';
            // Invalid UTF-8 in a name becomes a replacement character; by default dump would
            // throw, and one bad name would cost the whole board.
            out += R"({"id":)" + std::to_string(e.id) + R"(,"name":)" +
                   json(e.name).dump(-1, ' ', false, json::error_handler_t::replace) +
                   R"(,"score":)" + std::to_string(e.score) + R"(,"level":)" +
                   std::to_string(e.level) + R"(,"frames":)" + std::to_string(e.frames) +
                   R"(,"date":")" + e.date + R"("})";
        }
        out += "]}";
        send(r, {200, out});
    }

    void get_replay(const httplib::Request& q, httplib::Response& r) {
        const auto id = whole_number(q.matches[1], 1, INT64_MAX);
        const std::optional<std::string> replay = id ? store_.replay(*id) : std::nullopt;
        if (!replay) return send(r, json_error(404, "no such game"));
        // Reaching this line means id holds a value, since a replay is looked up only with a valid
        // one.
        r.set_header("Content-Disposition",
                     "attachment; filename=\"quilvarendos-" + std::to_string(*id) + ".qvr\"");
        r.set_content(*replay, "application/octet-stream");
    }

    Store& store_;
    const Rules& rules_;
    const ServerConfig& config_;
    Verifier& verifier_;
};

} // namespace

int serve(Store& store, const Rules& rules, const ServerConfig& config) {
    // SIGINT and SIGTERM are taken by a thread that stops the server.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // Threads inherit this mask, so it is set before the verifier and the server can start one.
    // sigwait also needs the signals blocked, or they would end the process instead.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; now the
    // write just fails.
    signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    const int threads = config.threads;
    server.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    // The submission's own reader refuses a body over MAX_REPLAY_BYTES with a 413;
    // the library's limit stops what comes beyond.
    server.set_payload_max_length(2 * MAX_REPLAY_BYTES);
    server.set_read_timeout(config.timeout_s, 0);
    server.set_write_timeout(config.timeout_s, 0);
    server.set_keep_alive_timeout(config.timeout_s);
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true); // else small answers wait for delayed ACKs (40 ms)
    Verifier verifier(store, rules, config.verifiers, config.queue_workers);
    // Declared after server and verifier, and alive until the end of serve, because the handlers
    // use it while requests run.
    Routes routes(store, rules, config, verifier);
    routes.install(server);
    server.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    if (config.page_dir && !server.set_mount_point("/", *config.page_dir)) {
        std::fprintf(stderr, "quilvarendos-board: --page %s is not a folder\n",
                     config.page_dir->c_str());
        return 2;
    }
    // Port 0 lets the system choose a free port, and port then holds the real number. Both ways of
    // failing end up as -1.
    const int port = config.port == 0 ? server.bind_to_any_port(config.host)
                     : server.bind_to_port(config.host, config.port) ? config.port
                                                                     : -1;
    if (port <= 0) {
        std::fprintf(stderr, "quilvarendos-board: cannot listen on %s:%d\n", config.host.c_str(),
                     config.port);
        return 1;
    }
    // Works only after binding, when the library's socket is already listening.
    widen_backlog(port);
    std::atomic<bool> stopped{false};
    // stops is copied, but server and stopped are references, so this thread is joined before
    // serve returns. stopped is set before stop(), so the flag is already true when listening ends
    // because of a signal.
    std::thread stopper([&server, &stopped, stops] {
        int sig = 0;
        sigwait(&stops, &sig);
        stopped = true;
        server.stop();
    });
    std::printf("listening on http://%s:%d\n", config.host.c_str(), port);
    // Into a pipe or file stdout is buffered, and a program waiting for this line would not see
    // it.
    std::fflush(stdout);
    const bool ok = server.listen_after_bind();
    // Every thread blocks SIGTERM but the one waiting for it.
    if (!stopped) kill(getpid(), SIGTERM);
    stopper.join();
    return ok || stopped ? 0 : 1;
}

} // namespace qv::board
