// The desktop host's answer to the back action: a small confirmation drawn over the frozen
// game ("Quit" and "Keep playing"). Its entities come from the template "QuitConfirm" with
// the buttons "QuitConfirmQuit" and "QuitConfirmKeep"; while it is up the game's time scale
// is 0, and closing it puts back the time scale it found (unless the game has set another).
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
