// The program entry of this system hands over to the Windows-style entry routine. The demo
// takes no command-line options: --help answers as every tool does, any other argument is
// refused with a usage line rather than ignored. Started where there is no data/ folder, it
// plays from the run directory beside it.
#include "app/main_window.h"
#include "app/run_directory.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: demo\nPlays the show in a full-screen window (about three minutes; Escape or closing the\n"
                    "window ends it earlier). It takes no options and needs a display and a sound device.\n");
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "demo: takes no options (got '%s')\nusage: demo\n", argv[1]);
        return 2;
    }
    enterRunDirectoryIfNoData("demo");
    return WinMain(nullptr, nullptr, nullptr, 1);
}
