// Module gl: keyboard and mouse events in world coordinates.
#include "platform/RunError.h"
#include "platform/Terminal.h"
#include "graphics/input.h"
#include "plot/gl.h"

// ---------------------------------------------------------------------------
// Events

TCharSet CharSet(std::string_view Chars) {
  TCharSet S;
  for (char C : Chars) S.set(static_cast<unsigned char>(C));
  return S;
}

void MouseOn() {
  TRegisters R;
  R.AX = 1;
  MouseIntr(R);
}

void MouseOff() {
  TRegisters R;
  R.AX = 2;
  MouseIntr(R);
}

void GetPressInfo(std::uint16_t Button, std::uint16_t& Stat, std::uint16_t& Count, std::uint16_t& Horiz,
                  std::uint16_t& Vert) {
  TRegisters R;
  R.AX = 5;
  R.BX = Button;
  MouseIntr(R);
  Stat = R.AX;
  Count = R.BX;
  Horiz = R.CX;
  Vert = R.DX;
}

void WaitEvent(TEvent& Event) {
  // One key-at-a-time mode for the whole wait, not one per look at the keys.
  const TKeyModeScope KeyMode;
  for (;;) {
    if (KeyPressed()) {
      Event = TEvent{};
      Event.What = evKey;
      Event.Key = ReadKey();
      return;
    }
    if (MouseInstalled) {
      for (std::uint16_t Button = 0; Button <= 1; ++Button) {
        std::uint16_t Stat, Count, Horiz, Vert;
        GetPressInfo(Button, Stat, Count, Horiz, Vert);
        if (Count > 0) {
          Event = TEvent{};
          Event.What = Button == 0 ? evLeftButton : evRightButton;
          Event.X = RX(CheckRange16(Horiz));
          Event.Y = RY(CheckRange16(Vert));
          return;
        }
      }
    }
    if (WindowClosed()) {
      Event = TEvent{};
      Event.What = evClose;
      return;
    }
    // Nothing pending: block until a key or a press arrives.
    WaitForInput();
  }
}

bool Wait(const TCharSet& KeySet) {
  TEvent E;
  do {
    WaitEvent(E);
  } while (!(E.What == evKey && InSet(KeySet, E.Key)) && E.What != evClose);
  return E.What == evKey;
}
