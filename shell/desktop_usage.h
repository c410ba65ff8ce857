// The desktop program's --help text, the same for both desktops.
#pragma once

namespace zp {

inline constexpr char desktop_usage[] =
    "Usage: zarnetplus [FILE]\n"
    "\n"
    "Opens the Zarnet Plus window and shows the cross-reference report of the\n"
    "BASIC program FILE: how many functions, cfunctions, csubs, subroutines and\n"
    "fonts it defines, and every name it uses with its scope, type marker and\n"
    "the lines that refer to it. Load, a dropped file or dropped text analyse\n"
    "further programs; Save writes the report as a text file.\n"
    "\n"
    "Only one instance runs per user: a later start hands FILE to the running\n"
    "window and ends. Parameters are joined with commas, so quote a path that\n"
    "holds spaces; relative names are taken from the current folder. A later\n"
    "start whose file the window does not take within about 10 s ends with\n"
    "exit status 1 and a message. Settings are kept in ZarnetPlus.inf in the\n"
    "data folder. The nearest .zarnetplus-keywords file in a program's folder\n"
    "or above it adds the commands of newer versions of the dialect to the\n"
    "keywords; the status line names it.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace zp
