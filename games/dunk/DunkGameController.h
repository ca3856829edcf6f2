// Runs the Dunk game in one scene: the play's state and score, the plan by which hoop
// groups are spawned and respawned, the delayed death, the tap guide, the loss dialog, the
// music and sound switches and the ways out of a game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "framework/GameState.h"
#include "framework/GameStateImage.h"
#include "framework/NavigationScene.h"
#include "shell/ScreenSwitches.h"

class GameFeedback;
class SoarySelectionController;

namespace GameBird {
class DialogRetry;
}

namespace GameDunk {

class DialogTapDunk;
class DunkDisapearRegion;
class DunkPlayer;
class GroupFollowPlayer;
class GroupHole;

class DunkGameController : public engine::Behaviour {
    ENGINE_TYPE("DunkGameController")
  public:
    static constexpr const char* ADS_POSITION = "Dunk Game";
    // Seconds between a deadly hoop contact and the end of the play.
    static constexpr float DEATH_DELAY = 1.0f;
    static constexpr int TARGET_FRAME_RATE = 60;

    // What the plan decides for one spawn number.
    struct SpawnPlan {
        int type = 0;
        bool moving = false;
        bool tilted = false;
    };
    // The plan for spawn number N, making its random draws in their order: the tilt draw
    // first (from 15 on), then the pair or mixed draw where the number calls for one.
    static SpawnPlan PlanSpawn(int n);
    // How far right a group of TYPE is shifted, and every later group with it.
    static int ShiftX(int type, int spaceBetweenHole);
    // The in-play label's text: a leading zero below 10.
    static std::string FormatScore(int score);

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- the play ---
    void TapToPlay();
    void PlayGame();
    void EnableDisapearRegion();
    void StopGame(GameState state);
    void GainScore();
    void ValidateScoreText();
    void Win();
    void Lose();
    void TriggerBirdDie();
    // Starts the delayed death of the current play unless one is already pending.
    void StartDelayedDeath();
    void Retry();
    void ShowTapGuide(bool show);
    void PlaySound(int soundIndex, bool loop);

    // --- the row of groups ---
    void SpawnHoles();
    void SpawnAHole();
    void SpawnNextHole();
    void RegeneratePositionHole();

    // --- music and sound ---
    void ValidateSettingAudio();
    void PlayMusicIfNeccessary();
    void ValidateButtonMusic();
    void ValidateButtonSound();
    void OnToggleMusic();
    void OnToggleSound();
    bool isSoundEnable() const { return switches_.sound; }

    // --- leaving the game ---
    void OnClickRetry();
    void OnClickHome();
    void ShowAds(std::function<void()> action);
    void ClickBackActivity();

    GameState gameState() const { return gameState_; }
    void SetGameState(GameState s) { gameState_ = s; }
    int gameScore() const { return gameScore_; }
    void SetGameScore(int s) { gameScore_ = s; }
    bool musicEnable() const { return switches_.music; }
    bool soundEnable() const { return switches_.sound; }
    int currentSpawnIndex() const { return currentSpawnIndex_; }
    float offsetXSpawnHole() const { return offsetXSpawnHole_; }
    bool deathPending() const { return IsRunning(deathRoutine_); }
    // The live groups under holeRoot, in child order.
    std::vector<GroupHole*> Groups() const;

    engine::Handle<Quill::NavigationScene> navScene;
    engine::Handle<engine::Text> txtScore;
    engine::Handle<DunkPlayer> bird;
    engine::Handle<DunkDisapearRegion> disapearRegion;
    engine::Handle<engine::Entity> holeRoot;
    int holeCount = 20;
    int spaceBetweenHole = 4;
    std::vector<engine::TemplateRef> holeInstances;
    engine::Handle<GameBird::DialogRetry> dialogLose;
    engine::Handle<DialogTapDunk> dialogTap;
    engine::Handle<Quill::GameStateImage> btnSound;
    engine::Handle<Quill::GameStateImage> btnMusic;
    engine::Handle<SoarySelectionController> soarySelection;
    engine::Handle<engine::Entity> holeMinPosition;
    engine::Handle<engine::Entity> holeMaxPosition;
    engine::Handle<GroupFollowPlayer> groupFollowPlayer;
    // The hit sound, flash and shake of a death (none: a silent, still game).
    engine::Handle<GameFeedback> feedback;

  private:
    engine::Routine IDelayBirdDie(std::uint64_t play);
    // The hit sound, flash and shake of a death, through feedback.
    void SignalDeath();
    // The group template for TYPE and the height range, or an error naming what is missing.
    GroupHole* CloneGroup(int type);
    // Logs which spawn marker is missing, saying what is skipped for it.
    bool SpawnMarkersSet(const std::string& skipped) const;

    GameState gameState_ = GameState::IDLE;
    int gameScore_ = 0;
    int currentSpawnIndex_ = 0;
    float offsetXSpawnHole_ = 0.0f;
    ScreenSwitches switches_;  // musicEnable, soundEnable
    // One delayed death at a time, and only for the play it was started in.
    engine::RoutineHandle deathRoutine_;
    std::uint64_t play_ = 0;
    // play_ + 1 once the death of this play has had its feedback; 0 before any.
    std::uint64_t signalledPlay_ = 0;
};

}  // namespace GameDunk
