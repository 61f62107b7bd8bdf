// Writes the manual page, made from the --help text, at build time.
//   usage: make_manpage OUT SECTION
#include "driver/help.h"
#include "platform/native/manpage.h"

int main(int argc, char** argv) {
    return qv::write_manual_page_main(argc, argv, qv::help_page());
}
