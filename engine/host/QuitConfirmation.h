// The desktop host's answer to the back action: a small confirmation drawn over the frozen
// game ("Quit" and "Keep playing"). Its entities come from the template "QuitConfirm" with
// the buttons "QuitConfirmQuit" and "QuitConfirmKeep". While it is up it holds the game still
// (World::SetTimeHeld) without touching the game's time scale; the input module gives it the
// keys and taps, and drags reach nothing under it.
#pragma once

namespace engine {

class QuitConfirmation {
  public:
    // Opens the confirmation; when it is already open, the app quits (a second back).
    static void BackAction();
    static void Open();
    static void Close();
    static bool IsOpen();
};

}  // namespace engine
