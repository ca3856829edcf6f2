// A shown full-screen ad: an overlay entity "AdOverlay" over everything with a close button,
// the child entity "AdClose". In a window the ad stays until "AdClose" is clicked, which
// appears after a short countdown ("AdCountdown"); headless it closes by itself after the
// ad's show time (real seconds) unless "AdClose" is clicked first. Its close callback runs
// once. The overlay takes every click under it, so a click that closes it reaches nothing
// else. While any ad is up the game stands still under it (World::SetTimeHeld) and the back
// action is the ad's: it closes the ad once its close button shows, and is ignored before.
#pragma once

#include <functional>
#include <string>

namespace services {

class AdOverlay {
  public:
    // Opens an overlay for an ad of SDK and FORMAT; returns its id.
    static int Open(const std::string& sdk, const std::string& format, double showSeconds,
                    std::function<void()> onClose);
    // Closes overlay ID (nothing when it is already closed).
    static void Close(int id);
    // What a click on "AdClose" does: closes the topmost overlay.
    static void ClickClose();
    static bool IsOpen();
    // The back action while an ad is up: closes the topmost ad when its close button shows,
    // else does nothing. False (the back action is not the ad's) when no ad is up.
    static bool TakeBack();
};

// The host's short toast: an event of the host bridge and a short overlay text.
void ShowToast(const std::string& message);

}  // namespace services
