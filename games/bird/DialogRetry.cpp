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
}

void DialogRetry::OnShowUp() {
    BaseUIDialog::OnShowUp();
    InitDialogByType();
    // Everything on scaled time stands still while the dialog is up.
    engine::Time::SetTimeScale(0.0f);
}

void DialogRetry::OnHide() {
    BaseUIDialog::OnHide();
    engine::Time::SetTimeScale(1.0f);
}

void DialogRetry::InitDialogByType() {
    switch (dialogType) {
        case Type::DialogLose: {
            const int score = GetScore();
            const std::string key = GetKeyPrefHighScore();
            int best = engine::Prefs::GetInt(key, 0);
            if (score > best) {
                engine::Prefs::SetInt(key, score);
                best = score;
            }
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
