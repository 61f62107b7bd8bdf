/*
 * Sends a replay to a board over HTTP and boils its answer down to one line and an exit code. The
 * command-line path checks the options and reads the file before any network use, then prints the
 * result; send_to_board itself prints nothing. One curl handle carries the POST and any polling
 * after it, and both kinds of request share the answer buffer, the status and the error text.
 */
#include "platform/native/submit.h"

#include <curl/curl.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "driver/run_end.h"
#include "platform/native/console.h"
#include "platform/native/files.h"

namespace qv {

namespace {

constexpr size_t MAX_REPLAY_BYTES = 64 * 1024; // what a board takes
constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;

// Returning less than was offered makes curl fail with a write error, so an answer over the limit
// ends as a failed request, not as a cut one. Exactly 64 KiB still passes.
size_t keep_answer(char* data, size_t size, size_t n, void* user) {
    auto* answer = static_cast<std::string*>(user);
    if (answer->size() + size * n > MAX_ANSWER_BYTES) return 0; // ends the transfer
    answer->append(data, size * n);
    return size * n;
}

// A missing or null field gives "". Strings come without quotes and other values as JSON text, so
// both "12" and 12 read as 12.
std::string text_field(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

} // namespace

int submit_to_board(const Options& o) {
    if (!o.board_url || !o.board_name) {
        print_error("--submit needs --board URL and --name NAME (try --help)");
        return EXIT_USAGE;
    }
    std::string replay;
    std::string error;
    if (!read_bounded_file(*o.submit_path, MAX_REPLAY_BYTES, "replay file", replay, error)) {
        print_error(error);
        return EXIT_USAGE;
    }
    const BoardReply reply = send_to_board(*o.board_url, *o.board_name, replay);
    // A game the board took still exits with EXIT_FAILED if its line could not be printed.
    if (reply.exit_code == EXIT_OK) return print_line(reply.line) ? EXIT_OK : EXIT_FAILED;
    print_error(reply.reached ? reply.line
                              : reply.line + " (the game stays in " + *o.submit_path + ")");
    return reply.exit_code;
}

BoardReply send_to_board(const std::string& url, const std::string& board_name,
                         const std::string& replay) {
    BoardReply reply;
    // Fills the shared reply as well as returning it, so request can drop the result and its
    // caller returns reply.
    const auto failed = [&reply](std::string line, bool reached) {
        reply.exit_code = EXIT_FAILED;
        reply.reached = reached;
        reply.line = std::move(line);
        return reply;
    };
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return failed("cannot send to the board: libcurl did not start", false);
    CURL* c = curl.get();
    const std::unique_ptr<char, void (*)(void*)> name(
        curl_easy_escape(c, board_name.data(), static_cast<int>(board_name.size())), curl_free);
    std::string base = url;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    char curl_error[CURL_ERROR_SIZE] = "";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_list(headers,
                                                                         curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
    // Keeps curl from using signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curl_error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_answer);
    std::string answer;
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    long status = 0;
    // One request: false (and the message printed) when no board answered.
    const auto request = [&](const std::string& url, bool post) {
        answer.clear();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        if (post) {
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
            // curl doesn't copy these bytes, so replay must outlive the transfer; the size is
            // given because a replay may hold NUL bytes.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, replay.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(replay.size()));
        } else {
            // Puts the handle back to GET after the POST.
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        }
        // An HTTP error such as 404 is no failure here: it counts as an answer and is sorted by
        // status further down.
        if (const CURLcode rc = curl_easy_perform(c); rc != CURLE_OK) {
            failed("cannot reach the board at " + base + ": " +
                       (curl_error[0] ? curl_error : curl_easy_strerror(rc)),
                   false);
            return false;
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        return true;
    };
    if (!request(base + "/api/v1/games?name=" + (name ? name.get() : ""), true)) return reply;
    // With exceptions off, bad JSON gives a discarded value, tested below.
    nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    // A busy board queues the game for its verifiers: wait for the answer.
    for (int tries = 0; status == 202 && j.is_object() && j.contains("job") && tries < 30;
         ++tries) {
        if (!request(base + "/api/v1/jobs/" + text_field(j, "job") + "?wait=1", false))
            return reply;
        const nlohmann::json job = nlohmann::json::parse(answer, nullptr, false);
        if (!job.is_object() || job.value("status", "") != "done") continue;
        // A finished job carries the game's own code and answer. They replace status and j, so the
        // code below treats a queued game like one answered at once.
        status = job.value("code", 0L);
        j = job.value("answer", nlohmann::json());
    }
    if (status == 202)
        return failed("the board at " + base + " has not proved the game yet: try again later",
                      true);
    if (j.is_discarded() || !j.is_object())
        return failed("the board at " + base + " answered " + std::to_string(status) +
                          " without its JSON: is it a quilvarendos board?",
                      true);
    if (status == 200 || status == 201) {
        std::string line = "entry " + text_field(j, "id") + " on " + base + ": score " +
                           text_field(j, "score") + ", " + text_field(j, "mode") + " " +
                           text_field(j, "speed");
        if (j.value("ranked", false))
            line += ", rank " + text_field(j, "rank");
        else
            line += ", not ranked (" + text_field(j, "not_ranked_because") + ")";
        if (status == 200) line += " (it was there already)";
        reply.exit_code = EXIT_OK;
        reply.reached = true;
        reply.line = printable(line);
        return reply;
    }
    // 503 and 429 mean the game may be sent again later and keep EXIT_FAILED; another code, such
    // as 400, is a refusal and becomes EXIT_USAGE.
    const bool not_now = status >= 500 || status == 429;
    failed("the board " + std::string(not_now ? "cannot take" : "refused") + " the game (" +
               std::to_string(status) + "): " + printable(text_field(j, "error")),
           true);
    if (!not_now) reply.exit_code = EXIT_USAGE;
    return reply;
}

} // namespace qv
