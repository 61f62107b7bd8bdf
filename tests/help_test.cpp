// The help text --help prints and the manual page made from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/best_games.h"
#include "driver/help.h"
#include "driver/options.h"
#include "platform/native/manpage.h"

namespace qv {
namespace {

// A final newline adds no empty line, but a blank line in the middle is kept as an empty string:
// "a\n\nb\n" gives "a", "" and "b". The checks for blank lines rely on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The options a term names: "--help, -h" names --help and -h.
std::set<std::string> options_in(std::string_view term) {
    // Splitting at blanks leaves arguments as words of their own, and these are dropped for lack
    // of a leading dash: "--clip FILE.gif" gives only --clip.
    std::set<std::string> names;
    std::istringstream in{std::string(term)};
    for (std::string word; in >> word;) {
        // A word read with >> is never empty, so back() is valid here. A lone comma becomes empty
        // after the pop, and word[0] then reads the terminating NUL, which is not a dash.
        if (word.back() == ',') word.pop_back();
        if (word[0] == '-') names.insert(word);
    }
    return names;
}

// Comparing whole sets catches both an option without help and help for an option that is gone. A
// set would hide an option described twice, so the insert result is checked too.
TEST(Help, DocumentsEveryOptionTheCommandLineKnowsAndNoOther) {
    std::set<std::string> documented;
    for (const HelpSection& s : help_page().sections) {
        if (!s.option_terms) continue;
        for (const HelpItem& item : s.items)
            for (const std::string& name : options_in(item.term))
                EXPECT_TRUE(documented.insert(name).second) << name << " twice";
    }
    std::set<std::string> known;
    for (std::string_view name : option_names())
        known.insert(std::string(name));
    EXPECT_EQ(documented, known);
}

// Checks the layout line by line, then compares words only, since line breaks and indents may fall
// anywhere.
TEST(Help, UsageFitsSeventyNineColumnsAndKeepsEveryWord) {
    const std::string text = usage_text();
    ASSERT_EQ(text.rfind("Usage: quilvarendos [S] [options]\n", 0), 0u) << text;
    ASSERT_EQ(text.back(), '\n');
    for (const std::string& line : lines_of(text)) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank: " << line;
    }
    // Wrapping only moves words: the text of every item is there, in order.
    std::istringstream words_in(text);
    std::vector<std::string> words;
    for (std::string w; words_in >> w;)
        words.push_back(w);
    for (const HelpSection& s : help_page().sections)
        for (const HelpItem& item : s.items) {
            std::istringstream item_in{std::string(item.text)};
            std::vector<std::string> want;
            for (std::string w; item_in >> w;)
                want.push_back(w);
            // The item's words must appear as one unbroken run. Each search starts from the top of
            // the text, so the order of the items among themselves is not checked.
            EXPECT_NE(std::search(words.begin(), words.end(), want.begin(), want.end()),
                      words.end())
                << item.term;
        }
}

// first_column is where the first line already stands when the text begins, and indent applies to
// the lines after it. With indent 3, column 5 and width 10, "aa bb" ends exactly at 5 + 5 = 10, so
// "cc" moves to the next line behind three blanks. The result does not include the first line's
// own offset.
TEST(Help, WrapBreaksAtBlanksAndIndentsTheFollowingLines) {
    struct Case {
        std::string_view text;
        size_t indent, first_column, width;
        std::string_view want;
    };
    const Case cases[] = {
        {"aa bb cc", 0, 0, 5, "aa bb\ncc\n"},         // a line exactly full
        {"aa bb cc", 0, 0, 4, "aa\nbb\ncc\n"},        // one column short
        {"aa bb cc", 3, 5, 10, "aa bb\n   cc\n"},     // the first line goes on from column 5
        {"abcdefgh ij", 2, 0, 4, "abcdefgh\n  ij\n"}, // a longer word stands alone
        {"  aa   bb  ", 0, 0, 20, "aa bb\n"},         // blanks collapse
        {"", 0, 0, 10, "\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_text(c.text, c.indent, c.first_column, c.width), c.want) << c.text;
}

// roff takes a line starting with a dot or an apostrophe as a request, so \& is put before it, and
// a backslash is written \e. Options become bold with \- for their dashes, while the hyphen in
// "start-up" stays plain. Punctuation around an option, such as the semicolon after "--mode WxH"
// or the parenthesis before a lone dash, stays outside the bold.
TEST(ManPage, EscapesWhatRoffWouldReadAsRequestsOrEscapes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {".TH looks like a request", "\\&.TH looks like a request"},
        {"'so does this", "\\&'so does this"},
        {"a back\\slash", "a back\\eslash"},
        {"a ring-shaped target", "a ring-shaped target"},
        {"start-up, 16-colour", "start-up, 16-colour"},
        {"NAME-XXXXXX.part", "NAME\\-XXXXXX.part"},
        {"with --mode WxH;", "with \\fB\\-\\-mode\\fR WxH;"},
        {"(- for standard output)", "(\\fB\\-\\fR for standard output)"},
        {"--opt=value; -- ends", "\\fB\\-\\-opt=value\\fR; \\fB\\-\\-\\fR ends"},
        {"--no-pause.", "\\fB\\-\\-no\\-pause\\fR."},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(roff_text(text), want) << text;
}

// Every line of a page is text or one of the requests the page means to use.
void expect_only_known_requests(const std::string& page) {
    // The last entry is roff's comment, .\" in the page itself.
    const std::set<std::string> known = {".TH", ".SH", ".SS", ".TP", ".PP", ".B", ".\\\""};
    for (const std::string& line : lines_of(page)) {
        if (line.empty()) {
            ADD_FAILURE() << "a blank line in the page";
            continue;
        }
        // Text that was escaped starts with a backslash, so it passes here as ordinary text.
        if (line[0] != '.' && line[0] != '\'') continue;
        // The request name runs to the first blank; without one, find gives npos and substr takes
        // the whole line.
        EXPECT_TRUE(known.count(line.substr(0, line.find(' '))) == 1) << line;
    }
}

TEST(ManPage, HasTheSectionsInOrderAndEveryItem) {
    const std::string page = manual_page(help_page(), "6", "9.8.7");
    expect_only_known_requests(page);
    EXPECT_NE(page.find(".TH \"QUILVARENDOS\" 6 \"\" \"quilvarendos 9.8.7\""), std::string::npos);
    EXPECT_NE(page.find(".SH NAME\nquilvarendos \\- a 16-colour arcade target game\n"),
              std::string::npos);
    // Carries the last match forward, so a heading that exists but comes too early is reported as
    // missing.
    size_t at = 0;
    for (std::string_view heading :
         {".SH NAME", ".SH SYNOPSIS", ".SH \"DESCRIPTION\"", ".SS \"Keys\"", ".SH \"OPTIONS\"",
          ".SH \"EXIT STATUS\"", ".SH \"FILES\""}) {
        const size_t found = page.find(std::string(heading) + "\n", at);
        ASSERT_NE(found, std::string::npos) << heading << " missing or out of order";
        at = found;
    }
    EXPECT_NE(page.find(".SH SYNOPSIS\n.B quilvarendos\n[\\fBS\\fR] [\\fIoptions\\fR]\n"),
              std::string::npos);
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-keys\\fR \\fISCRIPT|@FILE\\fR\n"), std::string::npos);
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-help\\fR, \\fB\\-h\\fR\n"), std::string::npos);
    EXPECT_NE(page.find(".TP\n\\fBLeft\\fR, \\fBRight\\fR\n"), std::string::npos);
    size_t items = 0;
    for (const HelpSection& s : help_page().sections)
        items += s.items.size();
    size_t tps = 0;
    // Counting the tags catches an item that is dropped or tagged twice, whatever its wording.
    for (size_t p = page.find(".TP\n"); p != std::string::npos; p = page.find(".TP\n", p + 1))
        ++tps;
    EXPECT_EQ(tps, items);
}

TEST(ManPage, TextThatLooksLikeRoffStaysText) {
    constexpr HelpItem items[] = {{"--x ARG", ".so /etc/passwd"}, {"'quoted'", "\\fBnot bold"}};
    const HelpSection sections[] = {
        {"", "DESCRIPTION", ".PP first\n'second", {}, ".SH after"},
        {"Options", "OPTIONS", "", items, "", true},
    };
    const HelpPage page = {"game", "a \"quoted\" game", "[x]", sections};
    const std::string text = manual_page(page, "6", "1");
    // Catches .so, which is not on the known list. An unescaped .PP would pass, as the page uses
    // that request itself, so the exact text is compared further down.
    expect_only_known_requests(text);
    EXPECT_NE(text.find("\\&.so /etc/passwd"), std::string::npos);
    EXPECT_NE(text.find("\\efBnot bold"), std::string::npos);
    // A newline inside a section's text starts a new paragraph, and the start of each paragraph is
    // escaped separately.
    EXPECT_NE(text.find("\\&.PP first\n.PP\n\\&'second\n"), std::string::npos);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Every key the window answers to and every output is in --help and the
// manual page (a key missing from the table would be missing from both).
TEST(Help, NamesTheClipKeyAndOptionsAndTheListSizeFromItsNumber) {
    // The text with its line breaks and indents as single blanks.
    std::string usage;
    // A newline counts as a blank, and a blank is kept only after a character that is not one, so
    // "F9\n   save" becomes "F9 save". Phrases can then be searched for wherever the help text was
    // wrapped.
    for (const char c : usage_text())
        if (!(c == ' ' || c == '\n') || (!usage.empty() && usage.back() != ' '))
            usage += c == '\n' ? ' ' : c;
    const std::string man = manual_page(help_page(), "6", "1.0.0");
    const struct {
        std::string term;
        std::string in_man;
    } terms[] = {
        {"F9", "\\fBF9\\fR"},
        {"F12", "\\fBF12\\fR"},
        {"--clip FILE.gif", "\\fB\\-\\-clip\\fR \\fIFILE.gif\\fR"},
        {"--clip-size WxH", "\\fB\\-\\-clip\\-size\\fR \\fIWxH\\fR"},
    };
    for (const auto& t : terms) {
        // The blanks on both sides keep a term from matching inside a longer word. The text's
        // final newline has become a blank, so even a term at the very end would match.
        EXPECT_NE(usage.find(" " + t.term + " "), std::string::npos) << t.term;
        EXPECT_NE(man.find("\n" + t.in_man + "\n"), std::string::npos) << t.in_man;
    }
    EXPECT_NE(usage.find("F9 save the last 30 seconds of play as an animated GIF"),
              std::string::npos)
        << usage;
    // The expected words are built from BEST_GAMES_KEPT, so a changed limit fails here if the help
    // text keeps the old number.
    EXPECT_NE(usage.find(count_in_words(BEST_GAMES_KEPT) + " per mode and speed"),
              std::string::npos)
        << usage;
}

} // namespace
} // namespace qv
