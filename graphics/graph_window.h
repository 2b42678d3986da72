// The window side of the graphics library, for the event pump of the keyboard
// and mouse services (graphics/input.h). Only the platform's own code uses it.
#pragma once

#include <cstdint>

union SDL_Event;

// True while a window is open on a real display (X11 or Wayland); false when
// graphics is closed and under the dummy video driver, where nothing is shown
// and no window can deliver keys or button presses.
bool GraphWindowIsReal();
// SDL's id of the open window (0 when graphics is closed).
std::uint32_t GraphWindowId();
// The same for the window on a real display that stays on the screen between
// tasks, open or not (0 when there is none, under the dummy driver, or when
// the display connection broke).
std::uint32_t GraphKeptWindowId();
// Handles a window event of our window (exposed, resized, size changed,
// restored ...): the surface is shown again. Other events are ignored.
void GraphHandleWindowEvent(const SDL_Event& Event);
