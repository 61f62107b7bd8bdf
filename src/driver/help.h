// The program's help: one text, shown by --help and turned into the manual
// page at build time. Each piece of text is written once, as a single line;
// the renderings wrap it (--help at 79 columns, the manual page by roff).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qv {

struct HelpItem {
    std::string_view term; // "--mode WxH", "Escape", "2"
    std::string_view text;
};

struct HelpSection {
    std::string_view title;    // the heading in --help; empty: the opening paragraphs
    std::string_view man_name; // the manual page's section; empty: a subsection of the one before
    std::string_view prose;    // paragraphs separated by '\n', before the items
    std::span<const HelpItem> items;
    std::string_view after;    // paragraphs after the items
    bool option_terms = false; // terms are options with arguments: "--keys SCRIPT|@FILE"
};

struct HelpPage {
    std::string_view name;    // the program
    std::string_view summary; // what it is, for the manual page's NAME line
    std::string_view
        synopsis; // the arguments: literal words, [optional] parts, lowercase placeholders
    std::span<const HelpSection> sections;
};

const HelpPage& help_page();

// --help: the usage line, the summary, then every section.
std::string usage_text();
std::string usage_text(const HelpPage& page);

// `text` broken into lines of at most `width` columns at blanks (a longer
// word stands alone): the first line goes on from column `first_column`
// (what stands before it is the caller's), each further one is indented to
// `indent`. Every line ends in '\n'.
std::string wrap_text(std::string_view text, size_t indent, size_t first_column, size_t width);

} // namespace qv
