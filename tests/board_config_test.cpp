// The window's board settings (platform/native/board_config.*): the file's
// lines, its faults named by line, and where it lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/native/board_config.h"

namespace qv {
namespace {

// Comments, blank lines, spaces around key and value and a carriage return at the line's end are
// all dropped, while the spaces and the & inside the name stay.
TEST(BoardConfig, ReadsTheAddressAndTheName) {
    BoardConfig c;
    std::string error;
    ASSERT_TRUE(parse_board_config("# the world board\n\n  board = https://board.example.org/ \r\n"
                                   "name=Zoë & co\n",
                                   c, error))
        << error;
    EXPECT_EQ(c.url, "https://board.example.org/");
    EXPECT_EQ(c.name, "Zoë & co");
    // The same object is used again on purpose: an empty text must clear the address and name read
    // before, so a successful read replaces the settings and does not merge into them.
    ASSERT_TRUE(parse_board_config("", c, error));
    EXPECT_FALSE(c.url.has_value());
    EXPECT_FALSE(c.name.has_value());
}

TEST(BoardConfig, AFaultyFileIsRefusedByLineAndChangesNothing) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"board https://x", "line 1: expected board = URL or name = NAME"},
        {"\nboard = ftp://x", "line 2: bad board address 'ftp://x': expected http://... or "
                              "https://..."},
        {"board = board.example.org", "line 1: bad board address 'board.example.org': expected "
                                      "http://... or https://..."},
        {"name =   ", "line 1: name has no value"},
        {"name = a\tb", "line 1: a control character"},
        {"colour = red", "line 1: unknown setting 'colour' (board or name)"},
    };
    for (const auto& c : cases) {
        BoardConfig kept;
        // Set beforehand so that a refused text which had already touched the result would show.
        kept.url = "http://kept";
        std::string error;
        EXPECT_FALSE(parse_board_config(c.text, kept, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(kept.url, "http://kept");
    }
}

TEST(BoardConfig, LivesUnderTheConfigHome) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied before the first setenv, since changing the environment may invalidate the pointers
    // that getenv gave. Afterwards the pointers serve just to tell whether a variable was set at
    // all.
    const std::string saved_config = config ? config : "";
    const std::string saved_home = home ? home : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(board_config_path(), "/tmp/cfg/quilvarendos/board.conf");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not an absolute path: ignored
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(board_config_path(), "/home/p/.config/quilvarendos/board.conf");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(board_config_path(), "");
    // A variable that was unset at the start stays unset, rather than coming back as an empty one.
    if (config) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
    if (home) setenv("HOME", saved_home.c_str(), 1);
}

} // namespace
} // namespace qv
