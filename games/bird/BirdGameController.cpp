/*
 * Takes a round from IDLE through PLAYING to FAIL and rebuilds the pipe row as it goes. A tap
 * reaches the bird, which calls back into PlayGame; the bird's contacts then raise the score or
 * call StopGame, which resets the strip, lays a new row and opens the loss dialog. Retry leads
 * back to IDLE on the row that the loss has already laid. Retry and Home go through an ad first,
 * so their work runs in callbacks that may outlive this object.
 */
#include "games/bird/BirdGameController.h"

#include "ads/AdsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/host/HostActivity.h"
#include "framework/NavigationComponent.h"
#include "games/bird/BirdController.h"
#include "games/bird/DialogRetry.h"
#include "games/bird/DialogTap.h"
#include "games/bird/PipeRoot.h"
#include "shell/GameFeedback.h"
#include "shell/ScreenSwitches.h"
#include "shell/SoarySelectionController.h"

ENGINE_REGISTER(GameBird::BirdGameController);

namespace GameBird {

void BirdGameController::VisitFields(engine::FieldVisitor& v) {
    v.Field("navScene", navScene);
    v.Field("bird", bird);
    v.Field("txtScore", txtScore);
    v.Field("pipes", pipes);
    v.Field("pipe", pipe);
    v.Field("pipeCount", pipeCount);
    v.Field("spaceBetweenPipe", spaceBetweenPipe);
    v.Field("pipeSpeed", pipeSpeed);
    v.Field("levelDifficultScaleEasy", levelDifficultScaleEasy);
    v.Field("levelDifficultScaleHard", levelDifficultScaleHard);
    v.Field("rangeSpawns", rangeSpawns);
    v.Field("dialogLose", dialogLose);
    v.Field("dialogTap", dialogTap);
    v.Field("soarySelection", soarySelection);
    v.Field("btnSound", btnSound);
    v.Field("btnMusic", btnMusic);
    v.Field("pipeMinSpawnPosition", pipeMinSpawnPosition);
    v.Field("pipeMaxSpawnPosition", pipeMaxSpawnPosition);
    v.Field("feedback", feedback);
}

void BirdGameController::VisitOperations(engine::OperationVisitor& v) {
    v.Op("TapToPlay", [this] { TapToPlay(); });
    v.Op("OnToggleMusic", [this] { OnToggleMusic(); });
    v.Op("OnToggleSound", [this] { OnToggleSound(); });
    v.Op("OnClickRetry", [this] { OnClickRetry(); });
    v.Op("OnClickHome", [this] { OnClickHome(); });
    v.Op("ClickBackActivity", [this] { ClickBackActivity(); });
}

void BirdGameController::Start() {
    SpawnPipes();
    ShowTapGuide(true);
    ValidateSettingAudio();
}

void BirdGameController::Update() {
    // A round can also begin without TapToPlay, by a direct TapBird or SetGameState; the guide is
    // closed then too.
    if (gameState_ == GameState::PLAYING && dialogTap->IsVisible()) dialogTap->ShowDialog(false);
}

void BirdGameController::OnDestroy() {
    // The time scale is global and would carry over into the next screen.
    engine::Time::SetTimeScale(1.0f);
    // The audio controller may already be gone while the app shuts down.
    ScreenSwitches::StopMusicQuietly();
}

// ---------------------------------------------------------------- the play

void BirdGameController::TapToPlay() {
    txtScore->SetEnabled(true);
    // TapBird turns IDLE into PLAYING, so the guide and the skin have to be settled before it.
    // Later taps of the round skip this and only flap.
    if (gameState_ != GameState::PLAYING) {
        ShowTapGuide(false);
        const int index = soarySelection->GetSelectPosition();
        engine::Log::Info("Index: " + std::to_string(index));
        bird->ChangeBird(index);
    }
    bird->TapBird();
}

void BirdGameController::PlayGame() {
    gameState_ = GameState::PLAYING;
    pipes->StartMoving(pipeSpeed);
}

void BirdGameController::StopGame(GameState state) {
    gameState_ = state;
    pipes->Reset();
    // Any state other than SUCCESS counts as a loss. Both branches lay a new row.
    if (state == GameState::SUCCESS) {
        RegeneratePositionPipe();
    } else {
        Lose();
    }
}

bool BirdGameController::GainScore() {
    ++gameScore_;
    ValidateScoreText();
    return false;
}

void BirdGameController::Win() {
    RegeneratePositionPipe();
}

void BirdGameController::Lose() {
    if (feedback) feedback->OnDeath();
    RegeneratePositionPipe();
    dialogLose->ShowDialog(true);
}

void BirdGameController::Retry() {
    dialogLose->ShowDialog(false);
    gameScore_ = 0;
    ValidateScoreText();
    gameState_ = GameState::IDLE;
    // Without gravity or speed the bird stays where the tween takes it, until the first tap in
    // IDLE turns gravity on again.
    bird->ResetRigibody();
    bird->MoveToDefaultPosition();
    ShowTapGuide(true);
}

std::string BirdGameController::FormatScore(int score) {
    return score <= 9 ? "0" + std::to_string(score) : std::to_string(score);
}

void BirdGameController::ValidateScoreText() {
    txtScore->SetText(FormatScore(gameScore_));
}

void BirdGameController::ShowTapGuide(bool show) {
    dialogTap->ShowDialog(show);
    txtScore->entity().SetActive(!show);
}

// ---------------------------------------------------------------- the row of pipes

Pipe* BirdGameController::ClonePair() {
    engine::Entity* clone = engine::World::Get().Instantiate(pipe, &pipes->entity());
    Pipe* pair = clone != nullptr ? clone->GetBehaviour<Pipe>() : nullptr;
    if (pair == nullptr) {
        engine::Log::Error("BirdGameController: the pipe template '" + pipe.name + "' has no Pipe");
        // The clone is already a child of the strip, so it is removed rather than left standing in
        // the row.
        if (clone != nullptr) engine::World::Get().Destroy(clone);
        return nullptr;
    }
    pair->rangeSpawns = rangeSpawns;
    return pair;
}

// Lays pipeCount pairs from offset 0 and leaves currentOffsetPipe_ at the next free place, where
// SpawnNextPipe continues. With 10 pairs spaced 4 apart they stand at 0, 4 and so on to 36, and
// the next goes to 40. A failed clone ends the row early.
void BirdGameController::SpawnPipes() {
    listPipe_.clear();
    currentOffsetPipe_ = 0.0f;
    float offset = 0.0f;
    for (int i = 0; i < pipeCount; ++i) {
        Pipe* pair = ClonePair();
        if (pair == nullptr) return;
        pair->transform().Translate({offset, 0.0f, 0.0f});
        const float r = engine::Random::Range(0.0f, 1.0f);
        // The scale sets how far the level may drop below 1.2: with 0.5 it lies between 0.7 and
        // 1.2.
        pair->SetSpaceLevel(1.2f - r * levelDifficultScaleEasy);
        listPipe_.emplace_back(pair);
        offset += spaceBetweenPipe;
        currentOffsetPipe_ = offset;
    }
}

void BirdGameController::SpawnNextPipe() {
    Pipe* pair = ClonePair();
    if (pair == nullptr) return;
    pair->transform().Translate({currentOffsetPipe_, 0.0f, 0.0f});
    const float r = engine::Random::Range(0.0f, 1.0f);
    // Pairs added after the first row use the hard scale: with 0.55 the level can drop to 0.65.
    pair->SetSpaceLevel(1.2f - r * levelDifficultScaleHard);
    listPipe_.emplace_back(pair);
    currentOffsetPipe_ += spaceBetweenPipe;
}

void BirdGameController::RegeneratePositionPipe() {
    auto& world = engine::World::Get();
    // The loop walks the live child list, so it relies on Destroy leaving the children in place
    // for now. Old and new pairs therefore share the strip for a while, and code that walks it has
    // to skip those being destroyed; listPipe_ holds just the new ones.
    for (auto& child : pipes->entity().children()) world.Destroy(child.get());
    SpawnPipes();
}

// ---------------------------------------------------------------- music and sound

void BirdGameController::ValidateSettingAudio() {
    // Read comes first, since the music and both buttons go by the switches it fills.
    switches_.Read();
    PlayMusicIfNeccessary();
    ValidateButtonMusic();
    ValidateButtonSound();
}

void BirdGameController::PlayMusicIfNeccessary() {
    switches_.PlayMusicIfOn();
}

void BirdGameController::ValidateButtonMusic() {
    switches_.ShowMusic(*btnMusic);
}

void BirdGameController::ValidateButtonSound() {
    switches_.ShowSound(*btnSound);
}

void BirdGameController::OnToggleMusic() {
    switches_.ToggleMusic();
    ValidateButtonMusic();
    PlayMusicIfNeccessary();
}

void BirdGameController::OnToggleSound() {
    switches_.ToggleSound();
    ValidateButtonSound();
}

// ---------------------------------------------------------------- leaving the game

namespace {

// The app opens in this game, so its first Home finds no home screen registered: once this
// scene has gone, the scene "Home" loads additively and its own navigation root registers.
void LoadHomeOnceUnloaded(std::shared_ptr<engine::AsyncOperation> unload) {
    // Each posted call looks once and posts another until the unload is done, so the main thread
    // is not held up. The lambda owns the shared operation and uses nothing of the controller,
    // which goes away with its scene.
    engine::World::Get().Post([unload] {
        if (unload->isDone) {
            engine::World::Get().LoadSceneAdditive("Home");
        } else {
            LoadHomeOnceUnloaded(unload);
        }
    });
}

}  // namespace

void BirdGameController::OnClickRetry() {
    // The ad may end after this object is gone. The handle then reads as none, where a captured
    // this would dangle.
    engine::Handle<BirdGameController> self(this);
    ShowAds([self] {
        if (self) self->Retry();
    });
}

void BirdGameController::OnClickHome() {
    engine::Handle<BirdGameController> self(this);
    ShowAds([self] {
        if (!self) return;
        // Taken before UnloadCurrent, while the entity is still sure to have its scene; it is used
        // only when no Home screen is registered.
        engine::Scene* own = self->entity().scene();
        self->navScene->UnloadCurrent();
        if (Quill::NavigationScene* home =
                Quill::NavigationComponent::GetLastNavigationSceneBySceneName("Home")) {
            home->SetRootSceneActive(true);
        } else {
            LoadHomeOnceUnloaded(engine::World::Get().UnloadSceneAsync(own));
        }
    });
}

void BirdGameController::ShowAds(std::function<void()> action) {
    // ACTION must not be empty, as calling an empty std::function throws.
    AdsManager::ShowInterAds([action = std::move(action)] { action(); }, ADS_POSITION, false);
}

void BirdGameController::ClickBackActivity() {
    engine::HostActivity::Call("onBackClick");
}

}  // namespace GameBird
