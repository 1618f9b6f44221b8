#pragma once
// SDL's events into the input queue: the host hands in every event it polls, one call each.
// Keys by SDL key code (the keyboard layout's meaning, so 'a' is KeyCode::A wherever it sits),
// the pointer turned to the lower-left origin against Screen::height(), fingers from SDL's
// normalised coordinates to screen pixels, window focus. Main thread only.
union SDL_Event;

namespace alder {

// Queues what `event` means to the input area; false for an event it takes no notice of.
bool PushSdlEvent(const SDL_Event& event);

}  // namespace alder
