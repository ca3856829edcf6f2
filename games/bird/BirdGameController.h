// Runs the bird game in one scene: the play's state and score, the row of pipe pairs, the
// tap guide, the loss dialog, the music and sound switches and the ways out of a game.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "framework/GameState.h"
#include "framework/GameStateImage.h"
#include "framework/NavigationScene.h"
#include "games/bird/Pipe.h"
#include "shell/ScreenSwitches.h"

class GameFeedback;
class PipeRoot;
class SoarySelectionController;

namespace GameBird {

class BirdController;
class DialogRetry;
class DialogTap;

class BirdGameController : public engine::Behaviour {
    ENGINE_TYPE("BirdGameController")
  public:
    static constexpr const char* ADS_POSITION = "Bird Game Replay";

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- the play ---
    void TapToPlay();
    void PlayGame();
    void StopGame(GameState state);
    bool GainScore();
    void Win();
    void Lose();
    void Retry();
    void ValidateScoreText();
    void ShowTapGuide(bool show);
    // The in-play label's text: a leading zero below 10.
    static std::string FormatScore(int score);

    // --- the row of pipes ---
    void SpawnPipes();
    void SpawnNextPipe();
    void RegeneratePositionPipe();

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
    const std::vector<engine::Handle<Pipe>>& listPipe() const { return listPipe_; }
    float currentOffsetPipe() const { return currentOffsetPipe_; }

    engine::Handle<Quill::NavigationScene> navScene;
    engine::Handle<BirdController> bird;
    engine::Handle<engine::Text> txtScore;
    engine::Handle<PipeRoot> pipes;
    engine::TemplateRef pipe;
    int pipeCount = 10;
    float spaceBetweenPipe = 4.0f;
    float pipeSpeed = 3.0f;
    float levelDifficultScaleEasy = 0.5f;
    float levelDifficultScaleHard = 0.55f;
    std::vector<Pipe::RangeY> rangeSpawns;
    engine::Handle<DialogRetry> dialogLose;
    engine::Handle<DialogTap> dialogTap;
    engine::Handle<SoarySelectionController> soarySelection;
    engine::Handle<Quill::GameStateImage> btnSound;
    engine::Handle<Quill::GameStateImage> btnMusic;
    engine::Handle<engine::Entity> pipeMinSpawnPosition;
    engine::Handle<engine::Entity> pipeMaxSpawnPosition;
    // The sounds, flash and shake of a score and a death (none: a silent, still game).
    engine::Handle<GameFeedback> feedback;

  private:
    Pipe* ClonePair();

    GameState gameState_ = GameState::IDLE;
    int gameScore_ = 0;
    ScreenSwitches switches_;  // musicEnable, soundEnable
    std::vector<engine::Handle<Pipe>> listPipe_;
    float currentOffsetPipe_ = 0.0f;
};

}  // namespace GameBird
