// The page's scripts hold no number of the module's by hand: they read them
// from quilvarendos-protocol.js, which the build writes from the headers
// (page_protocol.h). A number typed into a script, or a name the build does
// not write, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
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

} // namespace
} // namespace qv
