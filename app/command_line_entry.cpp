#include "app/command_line_entry.h"

#include <unistd.h>

#include <iostream>

#include "cli/command_line.h"
#include "ui/regional_qt.h"

namespace stp::app {

int CommandLineEntry(int argc, char* argv[]) {
    // The same decimal separator and date format as the window: QLocale reads
    // them from the environment without an application object.
    cli::Console console{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, ui::SystemRegionalSettings()};
    return cli::CommandLineMain(argc, argv, console);
}

}  // namespace stp::app
