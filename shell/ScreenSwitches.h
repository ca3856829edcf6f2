// The music and sound switches of a screen: in-memory copies of the stored switches, the two
// buttons that show them, and the background music they start or stop. The home screen and
// both game controllers keep one each; their operations of the same names call these.
#pragma once

namespace Quill {
class GameStateImage;
}

class ScreenSwitches {
  public:
    // Both flags from the store: on exactly when the stored value is 1 (a missing key is 1).
    void Read();
    // The music button lit when music is on; otherwise dark, and the music source stopped.
    void ShowMusic(Quill::GameStateImage& button) const;
    void ShowSound(Quill::GameStateImage& button) const;
    // Flip the stored switch (not the in-memory flag) and take its new state.
    void ToggleMusic();
    void ToggleSound();
    // The games' background music (group 2, clip 0, looping) when music is on.
    void PlayMusicIfOn() const;
    // Stops the music source; any failure (the audio controller already gone at exit) is ignored.
    static void StopMusicQuietly();

    bool music = true;
    bool sound = true;
};
