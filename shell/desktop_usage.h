// The desktop program's --help text, the same for both desktops.
#pragma once

namespace zp {

// Holds the whole help text as one string constant, which inline lets several source files include
// while sharing a single definition. Adjacent literals are joined with nothing between them, so
// each line carries its own \n, the last one included, and the doubled backslashes print as single
// ones. The text contains % signs, so it has to be printed as plain data and not as a printf
// format. It repeats facts that the code decides, such as the folders built by
// per_user_settings_folder and the meaning of FollowIncludes = 0, so a change there needs a
// matching change here.
inline constexpr char desktop_usage[] =
    "Usage: zarnetplus [FILE]\n"
    "\n"
    "Opens the Zarnet Plus window and shows the cross-reference report of the\n"
    "BASIC program FILE: how many functions, cfunctions, csubs, subroutines and\n"
    "fonts it defines, and every name it uses with its scope, type marker and\n"
    "the lines that refer to it. Load, a dropped file or dropped text analyse\n"
    "further programs; Save writes the report as a text file. A program with\n"
    "#INCLUDE lines is analysed whole, as zarnetplus-cli --follow-includes\n"
    "reads it (the settings' DriveRoot is what A:/ stands for; FollowIncludes\n"
    "= 0 analyses the loaded file alone).\n"
    "\n"
    "Only one instance runs per user: a later start hands FILE to the running\n"
    "window and ends. Parameters are joined with commas, so quote a path that\n"
    "holds spaces; relative names are taken from the current folder. A later\n"
    "start whose file the window does not take within about 10 s ends with\n"
    "exit status 1 and a message; without a display the program ends with\n"
    "exit status 2. Save never writes over a source of the reports shown.\n"
    "\n"
    "Keys: Ctrl+O Load, Ctrl+S Save, Ctrl+Q Quit; Ctrl+plus, Ctrl+minus and\n"
    "Ctrl+wheel change the report's font size (6 to 72 points).\n"
    "\n"
    "Settings are kept in ZarnetPlus.inf: for an installed program in the\n"
    "user's folder ($XDG_CONFIG_HOME/zarnetplus/, by default\n"
    "~/.config/zarnetplus/; %LOCALAPPDATA%\\ZarnetPlus\\ on Windows), else beside\n"
    "the program (see the manual page). The nearest .zarnetplus-keywords file\n"
    "in a program's folder or above it adds the commands of newer versions of\n"
    "the dialect to the keywords; the status line names it.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace zp
