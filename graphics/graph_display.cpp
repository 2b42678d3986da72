#include "graphics/graph_display.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {
bool Unset(const char* Var) {
  const char* v = std::getenv(Var);
  return v == nullptr || *v == '\0';
}
}  // namespace

// The choice of driver of the window (graph_window.cpp): a driver the
// environment names, or else only X11 or Wayland, never a console or
// offscreen driver that shows nothing.
bool GraphDisplayAvailable() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!Unset("SDL_VIDEODRIVER") && std::string(chosen) == "dummy") return true;
  if (Unset("SDL_VIDEODRIVER") && Unset("DISPLAY") && Unset("WAYLAND_DISPLAY")) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only the drivers whose display is named: a Wayland attempt without
  // WAYLAND_DISPLAY writes its own complaints to standard error.
  std::string drivers = Unset("DISPLAY") ? "" : "x11";
  if (!Unset("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, Unset("SDL_VIDEODRIVER") ? drivers.c_str() : chosen);
  const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  if (!wasUp) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  return name == "x11" || name == "wayland";
}

bool GraphWindowIsSeen() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen == nullptr || std::string(chosen) != "dummy";
}
