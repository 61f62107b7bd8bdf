// The page's scripts hold no number of the module's by hand: they read them
// from quilvarendos-protocol.js, which the build writes from the headers
// (page_protocol.h). A number typed into a script, or a name the build does
// not write, fails here; so does a function the build exports that
// web_exports.h does not declare, or the other way round.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/web/page_protocol.h"
#include "test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Without its strings and its comment: what is left of a line is code.
std::string code_of(const std::string& line) {
    static const std::regex strings(R"('(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*"|`(?:[^`\\]|\\.)*`)");
    std::string code = std::regex_replace(line, strings, "''");
    const size_t comment = code.find("//");
    if (comment != std::string::npos) code.resize(comment);
    const size_t start = code.find_first_not_of(' ');
    if (start != std::string::npos && (code.compare(start, 2, "/*") == 0 || code[start] == '*'))
        return "";
    return code;
}

// What in `script` looks like a number of the module's written by hand, or
// a protocol name the build does not write; one finding a line.
std::vector<std::string> findings(const std::string& name, const std::string& script) {
    std::map<std::string, std::set<std::string>> known;
    for (const ProtocolNumber& n : page_protocol())
        known[std::string(n.group)].insert(std::string(n.name));
    // An index other than 0 written as a number: v[12], r[at + 2].
    static const std::regex index(
        R"([\w\)\]]\s*\[[^\[\]]*\b(?:[1-9]\d*|0[xX][0-9a-fA-F]+)\b[^\[\]]*\])");
    // A bit mask written as a number: s & 4, held |= 16.
    static const std::regex mask(R"([&|]=?\s*\d|\d\s*[&|])");
    // A table of numbers: { left: 1, right: 2 }.
    static const std::regex table(R"(\w+\s*:\s*-?\d+\s*,\s*\w+\s*:\s*-?\d+)");
    // A number under a name of its own: const RESTART = 2.
    static const std::regex constant(R"(\bconst\s+[A-Z][A-Z_0-9]*\s*=\s*-?\d)");
    static const std::regex group_alias(R"(\bconst\s+(\w+)\s*=\s*QV\.(\w+)\s*;)");
    static const std::regex use(R"(\b(\w+)\.(\w+)\b)");
    // The Gamepad API's standard layout: the browser's numbers, not the module's.
    static const std::regex browser_table(R"(\bconst BUTTON\s*=)");

    std::vector<std::string> out;
    std::map<std::string, std::string> aliases = {{"", ""}}; // alias -> group
    std::vector<std::string> lines = test::lines_of(script);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = name + ":" + std::to_string(i + 1) + ": ";
        std::string code = code_of(lines[i]);
        std::smatch m;
        if (std::regex_search(code, m, group_alias)) aliases[m[1]] = m[2];
        // Whole words of logic are not masks.
        code = std::regex_replace(code, std::regex(R"(&&|\|\|)"), " and ");
        // Nor is a bit whose place is counted: 1 << i.
        code = std::regex_replace(code, std::regex(R"(\b1\s*<<\s*[A-Za-z_]\w*)"), " bit ");
        if (std::regex_search(code, index)) out.push_back(where + "an index as a number");
        if (std::regex_search(code, constant)) out.push_back(where + "a named number");
        if (std::regex_search(code, mask)) out.push_back(where + "a bit mask as a number");
        if (std::regex_search(code, table) && !std::regex_search(code, browser_table))
            out.push_back(where + "a table of numbers");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), use);
             it != std::sregex_iterator(); ++it) {
            std::string group = (*it)[1], member = (*it)[2];
            if (group == "QV") {
                if (!known.count(member)) out.push_back(where + "QV." + member + " is not written");
                continue;
            }
            const auto a = aliases.find(group);
            if (a == aliases.end() || group.empty()) continue;
            if (!known[a->second].count(member))
                out.push_back(where + group + "." + member + " (QV." + a->second +
                              ") is not written");
        }
        // QV.GROUP.member written out in full.
        static const std::regex full(R"(\bQV\.(\w+)\.(\w+)\b)");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), full);
             it != std::sregex_iterator(); ++it)
            if (!known[(*it)[1]].count((*it)[2]))
                out.push_back(where + "QV." + std::string((*it)[1]) + "." + std::string((*it)[2]) +
                              " is not written");
    }
    return out;
}

TEST(PageProtocol, ScriptsUseOnlyTheNumbersTheBuildWrites) {
    const fs::path web = fs::path(QV_SOURCE_DIR) / "src/platform/web";
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(web)) {
        if (entry.path().extension() != ".js") continue;
        ++scripts;
        const std::string name = entry.path().filename().string();
        for (const std::string& f : findings(name, test::read_file(entry.path().string())))
            ADD_FAILURE() << f;
    }
    EXPECT_GE(scripts, 4);
}

TEST(PageProtocol, HandWrittenNumbersAndUnknownNamesAreFound) {
    const struct {
        const char* line;
        const char* finding;
    } cases[] = {
        {"const w = v[VIEW.screen + 1];", "an index as a number"},
        {"const size = new Int32Array(b, p, 107)[38];", "an index as a number"},
        {"if (r & 2) showPrompt();", "a bit mask as a number"},
        {"held |= 16;", "a bit mask as a number"},
        {"const TOUCH = { left: 1, right: 2, fire: 4 };", "a table of numbers"},
        {"const RESTART = 2;", "a named number"},
        {"const x = QV.VIEW.bandCount;", "QV.VIEW.bandCount is not written"},
        {"const y = QV.SPEED;", "QV.SPEED is not written"},
        {"const V = QV.VIEW;\nconst n = V.rows;", "V.rows (QV.VIEW) is not written"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> f = findings("t.js", c.line);
        ASSERT_EQ(f.size(), 1u) << c.line;
        EXPECT_NE(f[0].find(c.finding), std::string::npos) << c.line << ": " << f[0];
    }
    // What a script may write: the first of a list, logic, a string's digits,
    // a comment's, the browser's own numbers.
    const char* fine = "const a = e.files[0];\n"
                       "if (x && y || z) go(QV.PAGE.restart);\n"
                       "say('10 & 20 | 30'); // v[3] & 4\n"
                       "const BUTTON = { a: 0, back: 8, start: 9 };\n";
    EXPECT_TRUE(findings("t.js", fine).empty());
}

// The file the build writes: each group on its line, each number as the
// headers have it.
TEST(PageProtocol, TheWrittenScriptHoldsEveryNumber) {
    const std::vector<std::string> lines = test::lines_of(page_protocol_js());
    for (const ProtocolNumber& n : page_protocol()) {
        const std::string group = "    " + std::string(n.group) + ": Object.freeze({ ";
        const std::string item = " " + std::string(n.name) + ": " + std::to_string(n.value);
        int found = 0;
        for (const std::string& line : lines)
            if (line.starts_with(group) && (line.find(item + ",") != std::string::npos ||
                                            line.find(item + " })") != std::string::npos))
                ++found;
        EXPECT_EQ(found, 1) << n.group << "." << n.name;
    }
    EXPECT_EQ(lines.back(), "});");
}

// The names build.sh hands em++ as EXPORTED_FUNCTIONS, as it writes them
// (_qv_open): every `exports="..."` line, a backslash going on to the next.
std::set<std::string> build_exports(const std::string& script) {
    const std::string joined = std::regex_replace(script, std::regex(R"(\\\n)"), "");
    static const std::regex assignment(R"re(^exports="([^"]*)")re");
    std::set<std::string> names;
    for (const std::string& line : test::lines_of(joined)) {
        std::smatch m;
        if (!std::regex_search(line, m, assignment)) continue;
        std::istringstream list(m[1].str());
        for (std::string name; std::getline(list, name, ',');)
            if (name != "$exports") names.insert(name);
    }
    return names;
}

// The functions web_exports.h declares, with the underscore em++ gives them.
std::set<std::string> header_exports(const std::string& header) {
    static const std::regex declared(R"(\b(qv_\w+)\s*\()");
    std::set<std::string> names;
    for (const std::string& line : test::lines_of(header)) {
        const std::string code = line.substr(0, line.find("//"));
        for (auto it = std::sregex_iterator(code.begin(), code.end(), declared);
             it != std::sregex_iterator(); ++it)
            names.insert("_" + (*it)[1].str());
    }
    return names;
}

// One list of the module's functions: an export build.sh names that the
// header does not declare (or one declared that the build leaves out) fails
// here, not in a browser; so does a script calling a function not exported.
TEST(PageProtocol, TheBuildExportsWhatTheHeaderDeclares) {
    const fs::path web = fs::path(QV_SOURCE_DIR) / "src/platform/web";
    std::set<std::string> built = build_exports(test::read_file((web / "build.sh").string()));
    const std::set<std::string> declared =
        header_exports(test::read_file((web / "web_exports.h").string()));
    // The C library's, which the page's scripts use for the heap.
    for (const char* runtime : {"_malloc", "_free"})
        EXPECT_EQ(built.erase(runtime), 1u) << runtime << " is not exported";
    EXPECT_GE(declared.size(), 50u);
    for (const std::string& name : built)
        if (!declared.count(name))
            ADD_FAILURE() << "build.sh exports " << name
                          << ", which web_exports.h does not declare";
    for (const std::string& name : declared)
        if (!built.count(name))
            ADD_FAILURE() << "web_exports.h declares " << name.substr(1)
                          << ", which build.sh does not export as " << name;

    static const std::regex called(R"(\b_qv_\w+)");
    for (const auto& entry : fs::directory_iterator(web)) {
        if (entry.path().extension() != ".js") continue;
        const std::string script = test::read_file(entry.path().string());
        for (auto it = std::sregex_iterator(script.begin(), script.end(), called);
             it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(built.count(it->str())) << entry.path().filename().string() << " calls "
                                                << it->str() << ", which build.sh does not export";
    }
}

} // namespace
} // namespace qv
