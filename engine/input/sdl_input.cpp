/*
 * Translates SDL events into the engine's key codes, button numbers and coordinates, and queues
 * them. PushSdlEvent picks by event type, the From helpers convert the values, and Push or
 * PushFinger fills an InputEvent for InputQueue. The input state does not change here; that waits
 * for the frame that applies the queue. The result says whether the event was recognised, which is
 * not always the same as queued.
 */
#include "engine/input/sdl_input.hpp"

#include <SDL.h>

#include "engine/core/app/screen.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/input/input_queue.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/utf8_chunks.hpp"

namespace alder {
namespace {

// Gives None for a key the engine has no code for. SDL's codes for the function, keypad and arrow
// keys lie far above 127, so the tests below cannot clash with the first one.
KeyCode FromSdlKey(SDL_Keycode sym) {
  // Below 128 SDL's key codes are the characters the keys type, as the engine's are.
  if (sym > 0 && sym < 128) {
    const auto key = static_cast<KeyCode>(sym);
    return KeyName(key).empty() ? KeyCode::None : key;
  }
  // SDL's F1 to F12 and F13 to F15 are two separate runs, so each is offset from its own start:
  // SDLK_F14 becomes F13 + 1.
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  if (sym >= SDLK_F13 && sym <= SDLK_F15)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (sym - SDLK_F13));
  // SDL places keypad 0 after 9, so the switch handles it; SDLK_KP_5 becomes Keypad1 + 4.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    case SDLK_KP_PERIOD:
      return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
      return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
      return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
      return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
      return KeyCode::KeypadEquals;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_NUMLOCKCLEAR:
      return KeyCode::Numlock;
    case SDLK_CAPSLOCK:
      return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK:
      return KeyCode::ScrollLock;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RGUI:
      return KeyCode::RightCommand;
    case SDLK_LGUI:
      return KeyCode::LeftCommand;
    case SDLK_MODE:
      return KeyCode::AltGr;
    case SDLK_HELP:
      return KeyCode::Help;
    case SDLK_PRINTSCREEN:
      return KeyCode::Print;
    case SDLK_SYSREQ:
      return KeyCode::SysReq;
    case SDLK_PAUSE:
      return KeyCode::Pause;
    // Two SDL keys share one code, so they act as one: while the first is down a press of the
    // other is ignored, and releasing either releases it.
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return KeyCode::Menu;
    case SDLK_CLEAR:
      return KeyCode::Clear;
    default:
      return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one, while here right is 1 and middle is 2, so
// subtracting 1 would swap them. Buttons with no number here give -1.
int FromSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

// SDL counts pixel rows from the top; row 0 here is the bottom one.
Vector2 FromWindowPixel(Sint32 x, Sint32 y) {
  // With a height of 600, SDL's row 0 becomes 599 and row 599 becomes 0.
  return {static_cast<float>(x), static_cast<float>(Screen::height() - 1 - y)};
}

void Push(InputEventKind kind, int code = 0, Vector2 at = {}, std::int64_t finger = 0) {
  InputEvent event;
  event.kind = kind;
  event.code = code;
  event.x = at.x;
  event.y = at.y;
  event.finger = finger;
  InputQueue::Push(event);
}

// The id must come out the same for down, motion and up, since the input state finds a live touch
// by it.
bool PushFinger(const SDL_TouchFingerEvent& finger, InputEventKind kind) {
  // One identity per finger across touch devices.
  const std::int64_t id =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(finger.touchId) << 40) ^
                                static_cast<std::uint64_t>(finger.fingerId));
  // SDL measures these fractions from the top left: on an 800 by 600 screen, (0.25, 0.25) becomes
  // (200, 450).
  const Vector2 at(finger.x * static_cast<float>(Screen::width()),
                   (1.0f - finger.y) * static_cast<float>(Screen::height()));
  Push(kind, 0, at, id);
  return true;
}

}  // namespace

bool PushSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode key = FromSdlKey(event.key.keysym.sym);
      if (key == KeyCode::None) return false;
      // Recognised but not queued: a repeat would only use up room in the frame's queue.
      if (event.type == SDL_KEYDOWN && event.key.repeat) return true;
      Push(event.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp,
           static_cast<int>(key));
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = FromSdlButton(event.button.button);
      if (button < 0) return false;
      // The button event below is queued without a position, so the move goes first and the press
      // is seen at the right place.
      Push(InputEventKind::MouseMove, 0, FromWindowPixel(event.button.x, event.button.y));
      Push(event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::MouseDown : InputEventKind::MouseUp,
           button);
      return true;
    }
    case SDL_MOUSEMOTION:
      Push(InputEventKind::MouseMove, 0, FromWindowPixel(event.motion.x, event.motion.y));
      return true;
    case SDL_MOUSEWHEEL: {
      // SDL reports the signs reversed when the direction is flipped; multiplying by -1 restores
      // the usual one, so 1.5 becomes -1.5.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Push(InputEventKind::Wheel, 0, {event.wheel.preciseX * flip, event.wheel.preciseY * flip});
      return true;
    }
    case SDL_FINGERDOWN:
      return PushFinger(event.tfinger, InputEventKind::TouchBegan);
    case SDL_FINGERMOTION:
      return PushFinger(event.tfinger, InputEventKind::TouchMoved);
    case SDL_FINGERUP:
      return PushFinger(event.tfinger, InputEventKind::TouchEnded);
    case SDL_TEXTINPUT:
      detail::PushTextEvents(event.text.text);
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Push(InputEventKind::FocusGained);
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Later key releases may go to another window, so the input state lets go of everything
        // held when it applies this.
        Push(InputEventKind::FocusLost);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace alder
