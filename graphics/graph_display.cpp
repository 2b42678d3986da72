#include "graphics/graph_display.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/RunError.h"

namespace {
bool Unset(const char* Var) {
  const char* v = std::getenv(Var);
  return v == nullptr || *v == '\0';
}

void NoLogLine(void*, int, SDL_LogPriority, const char*) {}

// The pauses before the tries after the first: about a second in all.
constexpr int kRetryPausesMs[] = {50, 100, 250, 600};
}  // namespace

std::string ShowingDrivers() {
  std::string drivers = Unset("DISPLAY") ? "" : "x11";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!Unset("WAYLAND_DISPLAY") && (wayland[0] == '/' || !Unset("XDG_RUNTIME_DIR")))
    drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

bool StartVideoSubsystem() {
  if (Unset("SDL_LOGGING")) SDL_LogSetOutputFunction(NoLogLine, nullptr);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  // Only a display that is named may answer later.
  if (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY")) return false;
  for (const int pause : kRetryPausesMs) {
    if (std::strcmp(SDL_GetError(), "Out of memory") == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

// The choice of driver of the window (graph_window.cpp): a driver the
// environment names, or else only X11 or Wayland, never a console or
// offscreen driver that shows nothing.
bool GraphDisplayAvailable() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!Unset("SDL_VIDEODRIVER") && std::string(chosen) == "dummy") return true;
  // Only the drivers whose display is named: a Wayland attempt without
  // WAYLAND_DISPLAY writes its own complaints to standard error.
  const std::string drivers = ShowingDrivers();
  if (Unset("SDL_VIDEODRIVER") && drivers.empty()) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, Unset("SDL_VIDEODRIVER") ? drivers.c_str() : chosen);
  const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  SDL_ClearError();
  if (!wasUp && !StartVideoSubsystem()) {
    if (DisplayMemoryMissing()) HeapExhaustedError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  if (!wasUp) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  return name == "x11" || name == "wayland";
}

bool DisplayMemoryMissing() {
  if (std::strcmp(SDL_GetError(), "Out of memory") == 0) return true;
  constexpr std::size_t kConnection = 8 * 1024 * 1024;
  void* p = std::malloc(kConnection);
  std::free(p);
  return p == nullptr;
}

bool GraphWindowIsSeen() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen == nullptr || std::string(chosen) != "dummy";
}
