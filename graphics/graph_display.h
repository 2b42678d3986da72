// Whether the graphics library can open its window here, asked before a
// program puts its first question, so that a person without a display learns
// it at once instead of after typing the grid size.
#pragma once

#include <string>

// True when a window can be opened: SDL_VIDEODRIVER=dummy (a window that
// opens unseen), or a video driver that shows windows starts (the one that
// SDL_VIDEODRIVER names, or else X11 where DISPLAY is set and Wayland where
// WAYLAND_DISPLAY is). The check starts SDL's video subsystem and stops it
// again; it does not open a window. Where neither DISPLAY nor
// WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set nothing is tried.
bool GraphDisplayAvailable();

// True when a window that InitGraph opens is seen by a person: any video
// driver but SDL_VIDEODRIVER=dummy, under which a window opens unseen.
bool GraphWindowIsSeen();

// The video drivers that can show a window here, as SDL's driver hint: "x11"
// where DISPLAY is set, "wayland" where WAYLAND_DISPLAY is and its socket can
// be found (an absolute path, or XDG_RUNTIME_DIR set: without it libwayland
// only complains on standard error), both joined by a comma; "" for none.
std::string ShowingDrivers();

// Starts SDL's video subsystem on the drivers its hint names. A display that
// does not answer at once (an X server under heavy load) is tried again a
// few times within about a second before it counts as missing; exhausted
// memory is not tried again. SDL's own log lines are kept from standard
// error unless SDL_LOGGING asks for them.
bool StartVideoSubsystem();

// After a display could not be opened: true when memory was the cause as far
// as the program can tell (SDL said "Out of memory", or the few MiB that a
// display connection takes, its libraries mapped and Xlib's and xcb's
// buffers, cannot be had now). A display that fails so is exhausted memory
// (203), not a missing display.
bool DisplayMemoryMissing();
