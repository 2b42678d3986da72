// The start from the desktop menu (--menu of probeview and probegame). The
// menu's entry runs the program in a terminal of its own, which closes as
// soon as the program ends and takes the session's reports with it. Started
// so, the program keeps a copy of its reports in a file of the session and
// runs watched by a process of its own (platform/Watch.h), which at the end,
// however it came, says how the program ended, names the file and waits for
// Enter before the terminal closes.
#pragma once

#include <string>

// The file for the session's reports: <data>/probe/<Program>-YYYYMMDD-HHMMSS.dat
// (-2, -3, ... added when taken), created empty, with the folders it needs;
// <data> is $XDG_DATA_HOME when it names an absolute path, else
// ~/.local/share. "" when none can be made, with the reason in <Why>.
std::string MakeSessionFile(const char* Program, std::string& Why);

// Runs <Run> watched, its reports copied to the session's file (the path it is
// given; "" when no file could be made). Returns <Run>'s status in the
// program; in the watching process the program's exit status, after the
// person pressed Enter. A session file left empty is removed.
int RunFromMenu(const char* Program, int (*Run)(const std::string& ReportCopy));
