// The home screen: the music and sound switches and the buttons that open the games. The
// games find this screen again through the navigation registry by its scene name, "Home".
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "framework/GameStateImage.h"
#include "framework/NavigationScene.h"
#include "shell/ScreenSwitches.h"

class HomeController : public engine::Behaviour {
    ENGINE_TYPE("HomeController")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;

    // Reads the stored switches into memory; the buttons keep the look the scene gave them.
    void ValidateSettingAudio();
    void OnToggleMusic();
    void ValidateButtonMusic();
    void OnToggleSound();
    void ValidateButtonSound();
    // Opens the game of move INDEX once the ad manager has had its chance at an interstitial.
    void OpenSceneByNavigationIndex(int index);
    void ShowAds(std::function<void()> action);
    // Hands the back action to the host activity, as the games do.
    void ClickBackActivity();

    bool musicEnable() const { return switches_.music; }
    bool soundEnable() const { return switches_.sound; }

    engine::Handle<Quill::NavigationScene> navScene;
    engine::Handle<Quill::GameStateImage> btnSound;
    engine::Handle<Quill::GameStateImage> btnMusic;

  private:
    ScreenSwitches switches_;  // musicEnable, soundEnable
};
