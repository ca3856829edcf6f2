// The end-of-game dialog: shows the score (and for a loss the best score, which it raises in
// the preference store) and freezes the game's time while it is up.
#pragma once

#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "framework/BaseUIDialog.h"
#include "screen/UUAnimation.h"

namespace GameBird {

class DialogRetry : public Quill::BaseUIDialog {
    ENGINE_TYPE("DialogRetry")
  public:
    enum class Type : int { None = 0, DialogWin = 1, DialogLose = 2, DialogPause = 3 };

    void VisitFields(engine::FieldVisitor& v) override;

    void OnShowUp() override;
    void OnHide() override;
    virtual int GetScore() { return 0; }
    virtual std::string GetKeyPrefHighScore() { return ""; }
    virtual std::string GetFormatScore(int score) { return std::to_string(score); }
    virtual std::string GetFormatHighScore(int score) { return std::to_string(score); }

    void InitDialogByType();

    Type dialogType = Type::None;
    engine::Handle<engine::Text> txtScoreDialog;
    engine::Handle<engine::Text> txtScoreMain;
    engine::Handle<engine::Text> txtHighScore;
    // Shown on a loss only when the play beat the stored best score.
    engine::Handle<engine::Entity> newBestBadge;
    // The entrance (a pop-in), started on every show; the buttons take no input until
    // inputDelaySeconds of real time have passed, so a late tap of the play that just ended
    // cannot land on them.
    std::vector<engine::Handle<UUAnimation>> entrance;
    float inputDelaySeconds = 0.4f;

  private:
    engine::TweenHandle inputGate_;
};

}  // namespace GameBird
