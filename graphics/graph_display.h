// Whether the graphics library can open its window here, asked before a
// program puts its first question, so that a person without a display learns
// it at once instead of after typing the grid size.
#pragma once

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
