// The end-of-game dialog: shows the score (and for a loss the best score, which it raises in
// the preference store) and freezes the game's time while it is up.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "framework/BaseUIDialog.h"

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
};

}  // namespace GameBird
