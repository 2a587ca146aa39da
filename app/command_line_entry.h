#pragma once
// Entry of the command-line mode: the commands "run" and "table" of cli/,
// with the console of this process and the user's regional settings. It
// creates no application object and loads no GUI platform.
namespace stp::app {

int CommandLineEntry(int argc, char* argv[]);

}  // namespace stp::app
