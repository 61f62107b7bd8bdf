// Writes the board server's manual page, made from its --help text, at
// build time.
//   usage: qv_make_board_manpage OUT SECTION
#include "board/help.h"
#include "platform/native/manpage.h"

int main(int argc, char** argv) {
    return qv::write_manual_page_main(argc, argv, qv::board::help_page());
}
