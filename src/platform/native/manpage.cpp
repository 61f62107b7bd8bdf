/*
 * Builds a manual page as one string of roff source and writes it to a file. manual_page emits the
 * title, NAME and SYNOPSIS, then walks the help sections in their order, sending prose and item
 * texts through roff_text and terms through term_text. Body text reaches put_escaped one character
 * at a time, while quoted macro arguments only lose their double quotes. No state is kept between
 * calls, and the page is complete in memory before the output file is opened.
 */
#include "platform/native/manpage.h"

#include <cstdio>

#include "driver/version.h"

namespace qv {

namespace {

bool is_alnum(char c) {
    // Compares ASCII ranges by hand, so the locale has no say and a negative char (a byte of a
    // UTF-8 sequence) is simply false.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}

// One character of `text` at `i`, escaped for roff; in an option
// (`option`) every dash is a minus sign.
void put_escaped(std::string& out, std::string_view text, size_t i, bool option = false) {
    const char c = text[i];
    if (c == '\\') {
        out += "\\e";
    } else if (c == '-') {
        // A hyphen needs a letter or digit before it and a lowercase letter after it: "well-known"
        // keeps its hyphen, while "A-Z", "x-1" and a dash at either end of the text get a minus
        // sign.
        const bool hyphen = !option && i > 0 && is_alnum(text[i - 1]) && i + 1 < text.size() &&
                            is_lower(text[i + 1]);
        out += hyphen ? "-" : "\\-";
    } else {
        out += c;
    }
}

std::string escaped(std::string_view text) {
    std::string out;
    // The first character decides for the whole text, so the inner dash of "--clip-size" is a
    // minus sign too.
    const bool option = !text.empty() && text[0] == '-';
    for (size_t i = 0; i < text.size(); ++i)
        put_escaped(out, text, i, option);
    return out;
}

std::string font(std::string_view f, std::string_view text) {
    // The closing \fR selects roman, not the font in use before, so these calls cannot be nested.
    return "\\f" + std::string(f) + escaped(text) + "\\fR";
}

// A term: options in bold and their arguments in italics ("--keys
// SCRIPT|@FILE"), or names in bold ("Left, Right").
std::string term_text(std::string_view term, bool option_terms) {
    std::string out;
    while (!term.empty()) {
        // Without a blank find gives npos, which min turns into the length, so the last word takes
        // all that is left. "--keys SCRIPT|@FILE" becomes \fB\-\-keys\fR \fISCRIPT|@FILE\fR.
        const size_t blank = std::min(term.find(' '), term.size());
        std::string_view word = term.substr(0, blank);
        const bool comma = !word.empty() && word.back() == ',';
        if (comma) word.remove_suffix(1);
        // The empty test must come before word[0]: two blanks in a row, or a lone comma, leave an
        // empty word.
        const bool literal = !option_terms || word.empty() || word[0] == '-';
        out += font(literal ? "B" : "I", word);
        if (comma) out += ',';
        term.remove_prefix(blank);
        if (!term.empty()) {
            out += ' ';
            term.remove_prefix(1);
        }
    }
    return out;
}

// The synopsis: lowercase words are placeholders (italics), other words are
// typed as they stand (bold), brackets and blanks are plain.
std::string synopsis_text(std::string_view synopsis) {
    std::string out;
    size_t i = 0;
    while (i < synopsis.size()) {
        if (!is_alnum(synopsis[i]) && synopsis[i] != '-') {
            put_escaped(out, synopsis, i++);
            continue;
        }
        const size_t start = i;
        bool lower = true;
        // A dash does not end a word or make it literal, so "key-file" is one italic placeholder.
        // A digit or a capital makes the whole word bold.
        for (; i < synopsis.size() && (is_alnum(synopsis[i]) || synopsis[i] == '-'); ++i)
            lower = lower && (is_lower(synopsis[i]) || synopsis[i] == '-');
        out += font(lower ? "I" : "B", synopsis.substr(start, i - start));
    }
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (is_lower(c)) c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A macro's argument in double quotes (which it may not contain).
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s)
        if (c != '"') out += c;
    return out + "\"";
}

void put_paragraphs(std::string& out, std::string_view prose) {
    bool first = true;
    while (!prose.empty()) {
        const size_t end = prose.find('\n');
        // .PP goes only between paragraphs, since the caller's heading or .PP has opened the
        // first: "a\nb" gives a, .PP, b.
        if (!first) out += ".PP\n";
        out += roff_text(prose.substr(0, end)) + '\n';
        first = false;
        // npos + 1 would wrap to 0 and remove nothing, so the loop would never end; hence the
        // separate case for the last paragraph.
        prose.remove_prefix(end == std::string_view::npos ? prose.size() : end + 1);
    }
}

// The title man prints at the top of every page of `section`.
std::string_view manual_title(std::string_view section) {
    if (section == "1") return "User Commands";
    if (section == "6") return "Games";
    if (section == "8") return "System Administration";
    return "";
}

} // namespace

std::string roff_text(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const bool word_start = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(';
        if (word_start && text[i] == '-') {
            // The option up to the blank or punctuation that ends it.
            size_t end = std::min(text.find(' ', i), text.size());
            // Several marks can be trimmed: "--keys)." leaves "--keys" in bold and ")." plain. The
            // bound i + 1 keeps the first dash, so a lone "-" survives.
            while (end > i + 1 &&
                   std::string_view(",;:.)").find(text[end - 1]) != std::string_view::npos)
                --end;
            out += font("B", text.substr(i, end - i));
            i = end;
            continue;
        }
        put_escaped(out, text, i++);
    }
    // A line starting with a dot or an apostrophe would be a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string manual_page(const HelpPage& page, std::string_view section, std::string_view version) {
    std::string out = ".\\\" The manual page of " + std::string(page.name) +
                      ", made from its --help text by make_manpage.\n";
    // The empty third argument is the date, so the page's text does not change with the day it is
    // built.
    out += ".TH " + quoted(upper(page.name)) + " " + std::string(section) + " \"\" " +
           quoted(std::string(page.name) + " " + std::string(version)) + " " +
           quoted(manual_title(section)) + "\n";
    out += ".SH NAME\n" + escaped(page.name) + " \\- " + escaped(page.summary) + "\n";
    out += ".SH SYNOPSIS\n.B " + escaped(page.name) + "\n" + synopsis_text(page.synopsis) + "\n";
    for (const HelpSection& s : page.sections) {
        // A section without a man_name becomes a subsection (.SS) of whatever .SH came before it,
        // so the order of page.sections matters.
        if (!s.man_name.empty())
            out += ".SH " + quoted(s.man_name) + "\n";
        else
            out += ".SS " + quoted(s.title) + "\n";
        put_paragraphs(out, s.prose);
        for (const HelpItem& item : s.items) {
            // .TP takes the next line as the tag and what follows as its indented body, so a term
            // has to stay on one line.
            out += ".TP\n" + term_text(item.term, s.option_terms) + "\n";
            out += roff_text(item.text) + "\n";
        }
        if (!s.after.empty()) {
            // .PP ends the indentation of the last item, which the closing prose would otherwise
            // join.
            out += ".PP\n";
            put_paragraphs(out, s.after);
        }
    }
    return out;
}

int write_manual_page_main(int argc, char** argv, const HelpPage& page) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT SECTION\n", argc > 0 ? argv[0] : "make_manpage");
        return 2;
    }
    const std::string text = manual_page(page, argv[2], GAME_VERSION);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a short write. Its result counts because
    // buffered bytes may reach the disk, and fail, only then.
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}

} // namespace qv
