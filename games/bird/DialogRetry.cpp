/*
 * Runs the show and hide cycle of a result dialog. Showing fills the texts for dialogType, starts
 * the entrance animations, locks the canvas group and sets the time scale to 0; hiding drops the
 * lock and sets the scale back to 1. Subclasses supply score, preference key and text formats
 * through virtual getters called during the show, so whatever those read must be ready before
 * OnShowUp.
 */
#include "games/bird/DialogRetry.h"

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(GameBird::DialogRetry);

namespace GameBird {

void DialogRetry::VisitFields(engine::FieldVisitor& v) {
    BaseUIDialog::VisitFields(v);
    v.Field("dialogType", dialogType);
    v.Field("txtScoreDialog", txtScoreDialog);
    v.Field("txtScoreMain", txtScoreMain);
    v.Field("txtHighScore", txtHighScore);
    v.Field("newBestBadge", newBestBadge);
    v.Field("entrance", entrance);
    v.Field("inputDelaySeconds", inputDelaySeconds);
}

void DialogRetry::OnShowUp() {
    BaseUIDialog::OnShowUp();
    InitDialogByType();
    for (auto& animation : entrance) {
        if (animation) animation->StartAnimation([] {});
    }
    // A gate left over from an earlier show would otherwise unlock the buttons too early in this
    // one.
    inputGate_.Kill();
    if (inputDelaySeconds > 0.0f) {
        canvasGroup->SetInteractable(false);
        engine::Handle<engine::CanvasGroup> group = canvasGroup;
        inputGate_ = engine::Tween::DelayedCall(inputDelaySeconds, [group] {
                         if (group) group->SetInteractable(true);
                     }).SetTarget(*this);
    }
    // Everything on scaled time stands still while the dialog is up.
    engine::Time::SetTimeScale(0.0f);
}

void DialogRetry::OnHide() {
    BaseUIDialog::OnHide();
    inputGate_.Kill();
    // Killing the gate also cancels its unlock, so a dialog hidden during the delay has to be
    // unlocked here.
    if (canvasGroup) canvasGroup->SetInteractable(true);
    engine::Time::SetTimeScale(1.0f);
}

void DialogRetry::InitDialogByType() {
    switch (dialogType) {
        case Type::DialogLose: {
            const int score = GetScore();
            const std::string key = GetKeyPrefHighScore();
            int best = engine::Prefs::GetInt(key, 0);
            // A tie is no new best: with 10 stored, a score of 10 writes nothing and hides the
            // badge, while 12 is stored and shown in both texts.
            const bool beaten = score > best;
            if (beaten) {
                engine::Prefs::SetInt(key, score);
                best = score;
            }
            if (newBestBadge) newBestBadge->SetActive(beaten);
            txtScoreDialog->SetText(GetFormatScore(score));
            txtHighScore->SetText(GetFormatHighScore(best));
            txtScoreMain->SetEnabled(false);
            break;
        }
        case Type::DialogWin:
            txtScoreDialog->SetText(GetFormatScore(GetScore()));
            txtScoreMain->SetEnabled(false);
            break;
        case Type::None:
        case Type::DialogPause:
            break;
    }
}

}  // namespace GameBird
