/*
 * Drives one Dunk game as a state machine over a row of hoop groups. Start builds the row and
 * shows the tap guide; PlayGame sets PLAYING, and StopGame leaves it, rebuilding the row and, on a
 * loss, opening the dialog until Retry returns to IDLE. The spawn counter and x offset are shared
 * by SpawnHoles, which resets them, and SpawnNextHole, which carries on from them. The play number
 * ties a delayed death and its feedback to a single play. The ways out of the game run as
 * callbacks of an ad request.
 */
#include "games/dunk/DunkGameController.h"

#include "ads/AdsManager.h"
#include "audio/AudioController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/host/HostActivity.h"
#include "framework/AppConstants.h"
#include "framework/NavigationComponent.h"
#include "games/bird/DialogRetry.h"
#include "games/dunk/DialogTapDunk.h"
#include "games/dunk/DunkDisapearRegion.h"
#include "games/dunk/DunkPlayer.h"
#include "games/dunk/GroupFollowPlayer.h"
#include "games/dunk/GroupHole.h"
#include "shell/GameFeedback.h"
#include "shell/ScreenSwitches.h"
#include "shell/SoarySelectionController.h"

ENGINE_REGISTER(GameDunk::DunkGameController);

namespace GameDunk {

// Only the wiring and the row's settings are visited; state, score and play number are not.
void DunkGameController::VisitFields(engine::FieldVisitor& v) {
    v.Field("navScene", navScene);
    v.Field("txtScore", txtScore);
    v.Field("bird", bird);
    v.Field("disapearRegion", disapearRegion);
    v.Field("holeRoot", holeRoot);
    v.Field("holeCount", holeCount);
    v.Field("spaceBetweenHole", spaceBetweenHole);
    v.Field("holeInstances", holeInstances);
    v.Field("dialogLose", dialogLose);
    v.Field("dialogTap", dialogTap);
    v.Field("btnSound", btnSound);
    v.Field("btnMusic", btnMusic);
    v.Field("soarySelection", soarySelection);
    v.Field("holeMinPosition", holeMinPosition);
    v.Field("holeMaxPosition", holeMaxPosition);
    v.Field("groupFollowPlayer", groupFollowPlayer);
    v.Field("feedback", feedback);
}

void DunkGameController::VisitOperations(engine::OperationVisitor& v) {
    v.Op("TapToPlay", [this] { TapToPlay(); });
    v.Op("PlayGame", [this] { PlayGame(); });
    v.Op("SpawnNextHole", [this] { SpawnNextHole(); });
    v.Op("Win", [this] { Win(); });
    v.Op("TriggerBirdDie", [this] { TriggerBirdDie(); });
    v.Op("OnToggleMusic", [this] { OnToggleMusic(); });
    v.Op("OnToggleSound", [this] { OnToggleSound(); });
    v.Op("OnClickRetry", [this] { OnClickRetry(); });
    v.Op("OnClickHome", [this] { OnClickHome(); });
    v.Op("ClickBackActivity", [this] { ClickBackActivity(); });
}

// The guide comes after the row and hides the score label. The audio switches are read last, and
// the buttons are drawn from them.
void DunkGameController::Start() {
    engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    SpawnHoles();
    ShowTapGuide(true);
    ValidateSettingAudio();
}

// PLAYING can also be set through SetGameState, without TapToPlay, so the guide is checked on
// every update.
void DunkGameController::Update() {
    if (gameState_ == GameState::PLAYING && dialogTap->IsVisible()) dialogTap->ShowDialog(false);
}

void DunkGameController::OnDestroy() {
    engine::Time::SetTimeScale(1.0f);
    // The audio controller may already be gone while the app shuts down.
    ScreenSwitches::StopMusicQuietly();
}

// ---------------------------------------------------------------- the play

void DunkGameController::TapToPlay() {
    if (gameState_ != GameState::PLAYING) {
        groupFollowPlayer->EnableFollow(true);
        ShowTapGuide(false);
        const int index = soarySelection->GetSelectPosition();
        engine::Log::Info("Index: " + std::to_string(index));
        bird->ChangeBird(index);
    }
    bird->TapBird();
}

// The region's colliders are on only from here until StopGame switches them off.
void DunkGameController::PlayGame() {
    gameState_ = GameState::PLAYING;
    EnableDisapearRegion();
}

void DunkGameController::EnableDisapearRegion() {
    disapearRegion->EnableColliders(true);
}

// Any state but SUCCESS counts as a loss. Both branches rebuild the row, the losing one through
// Lose.
void DunkGameController::StopGame(GameState state) {
    // The play has ended: a delayed death still waiting has nothing left to end.
    StopRoutine(deathRoutine_);
    deathRoutine_ = {};
    gameState_ = state;
    disapearRegion->EnableColliders(false);
    if (state == GameState::SUCCESS) {
        RegeneratePositionHole();
    } else {
        Lose();
    }
}

void DunkGameController::GainScore() {
    ++gameScore_;
    if (switches_.sound) PlaySound(AppConstants::SOUND_BIRD_GAIN_POINT, false);
    ValidateScoreText();
}

// The score 7 gives "07" and 12 gives "12".
std::string DunkGameController::FormatScore(int score) {
    return score <= 9 ? "0" + std::to_string(score) : std::to_string(score);
}

void DunkGameController::ValidateScoreText() {
    txtScore->SetText(FormatScore(gameScore_));
}

void DunkGameController::Win() {
    RegeneratePositionHole();
}

// SignalDeath does nothing here when the delayed death has already signalled this play; a loss
// that comes straight through StopGame gets its feedback now.
void DunkGameController::Lose() {
    SignalDeath();
    RegeneratePositionHole();
    dialogLose->ShowDialog(true);
}

// FAIL is set at once, so SpawnNextHole adds no groups during the delay; the row and the dialog
// wait for StopGame.
void DunkGameController::TriggerBirdDie() {
    gameState_ = GameState::FAIL;
    StartDelayedDeath();
}

void DunkGameController::SignalDeath() {
    // One hit per play: a delayed death has had it at its contact already.
    if (signalledPlay_ == play_ + 1) return;
    signalledPlay_ = play_ + 1;
    if (feedback) feedback->OnDeath();
}

// Further contacts while a death is pending are ignored, so they neither restart the wait nor
// signal again.
void DunkGameController::StartDelayedDeath() {
    if (IsRunning(deathRoutine_)) return;
    // The player hears and sees the death at the contact, not when the dialog comes.
    SignalDeath();
    deathRoutine_ = StartRoutine(IDelayBirdDie(play_));
}

engine::Routine DunkGameController::IDelayBirdDie(std::uint64_t play) {
    co_await engine::WaitForSeconds{DEATH_DELAY};
    // Cleared before StopGame, which stops whatever routine the handle names and would otherwise
    // stop this one while it is running.
    deathRoutine_ = {};
    // A death started in play 3 finds play_ at 4 after a Retry and ends nothing.
    if (play == play_) StopGame(GameState::FAIL);
}

// Readies the next play but spawns nothing, since StopGame has rebuilt the row already. Raising
// play_ also lets SignalDeath fire once more.
void DunkGameController::Retry() {
    // A delayed death of the play that ended must not reach the next one.
    StopRoutine(deathRoutine_);
    deathRoutine_ = {};
    ++play_;
    txtScore->SetEnabled(true);
    dialogLose->ShowDialog(false);
    gameScore_ = 0;
    ValidateScoreText();
    gameState_ = GameState::IDLE;
    bird->ResetRigibody();
    bird->MoveToDefaultPosition();
    ShowTapGuide(true);
}

// The guide and the score label are never shown together: one is switched on as the other goes
// off.
void DunkGameController::ShowTapGuide(bool show) {
    dialogTap->ShowDialog(show);
    txtScore->entity().SetActive(!show);
}

void DunkGameController::PlaySound(int soundIndex, bool loop) {
    if (AudioController* audio = AudioController::I()) audio->PlaySound(soundIndex, 0, loop);
}

// ---------------------------------------------------------------- the row of groups

DunkGameController::SpawnPlan DunkGameController::PlanSpawn(int n) {
    const auto tiltDraw = [] {
        return engine::Random::RoundHalfEven(engine::Random::Range(0.0f, 1.0f)) == 1;
    };
    // 1 gives a pair, 2 a three: the result is the type itself.
    const auto pairDraw = [] {
        return engine::Random::RoundHalfEven(engine::Random::Range(1.0f, 2.0f));
    };
    // 1 a pair, 2 a three, 3 a moving hoop, 4 the other moving hoop.
    const auto mixedDraw = [] {
        // Rounding gives the end values half the width of the middle ones: 1.0 to 1.5 becomes 1,
        // 1.5 to 2.5 becomes 2, 2.5 to 3.5 becomes 3 and the rest 4.
        return engine::Random::RoundHalfEven(engine::Random::Range(1.0f, 4.0f));
    };

    const bool tilt = n >= 15 && tiltDraw();
    // The rows of the plan: a pair or three at 10, 14 and 18; a mixed group at 20, 24 and every
    // fourth number from 28 on (tilted from 25 on when it moves); a single hoop otherwise,
    // tilted by the tilt draw (never below 15, since the draw is made from 15 on).
    const bool pairRow = n == 10 || n == 14 || n == 18;
    const bool mixedRow = n == 20 || n == 24 || (n >= 25 && n % 4 == 0);
    SpawnPlan plan;
    if (pairRow) {
        plan.type = pairDraw();
    } else if (mixedRow) {
        plan.type = mixedDraw();
        plan.moving = plan.type >= GroupHole::HOLE_TYPE_MOVING;
        plan.tilted = n >= 25 && plan.moving && tilt;
    } else {
        plan.tilted = tilt;
    }
    return plan;
}

// The division is between integers: a spacing of 4 shifts by 1, and a spacing below 3 by nothing.
int DunkGameController::ShiftX(int type, int space) {
    const bool shifted =
        type == GroupHole::HOLE_TYPE_GROUP_2 || type == GroupHole::HOLE_TYPE_MOVING;
    return shifted ? space / 3 : 0;
}

// A destroyed child can still be listed under the root, so those on their way out are skipped. Use
// the pointers at once: RegeneratePositionHole destroys these groups.
std::vector<GroupHole*> DunkGameController::Groups() const {
    std::vector<GroupHole*> out;
    if (!holeRoot) return out;
    for (auto& child : holeRoot->children()) {
        if (child->IsDestroying()) continue;
        if (auto* group = child->GetBehaviour<GroupHole>()) out.push_back(group);
    }
    return out;
}

// The type is used directly as the index into holeInstances, so the order of the templates there
// matters. Every failure is logged and returns null.
GroupHole* DunkGameController::CloneGroup(int type) {
    if (type < 0 || type >= static_cast<int>(holeInstances.size()) ||
        !holeInstances[static_cast<std::size_t>(type)]) {
        engine::Log::Error("DunkGameController: holeInstances has no group template for type " +
                           std::to_string(type) + "; the group is skipped");
        return nullptr;
    }
    if (!SpawnMarkersSet("the group is skipped")) return nullptr;
    const engine::TemplateRef& tmpl = holeInstances[static_cast<std::size_t>(type)];
    engine::Entity* clone = engine::World::Get().Instantiate(tmpl, holeRoot.get());
    if (clone == nullptr) {
        // The loader has already said what is wrong with the template.
        engine::Log::Error("DunkGameController: the group template '" + tmpl.name +
                           "' could not be made; the group is skipped");
        return nullptr;
    }
    GroupHole* group = clone->GetBehaviour<GroupHole>();
    if (group == nullptr) {
        engine::Log::Error("DunkGameController: the group template '" + tmpl.name +
                           "' has no GroupHole; the group is skipped");
        // Without this the useless clone would stay under holeRoot as a child that Groups never
        // reports.
        engine::World::Get().Destroy(clone);
    }
    return group;
}

// Names only the first marker found missing, in the order root, minimum, maximum.
bool DunkGameController::SpawnMarkersSet(const std::string& skipped) const {
    if (holeRoot && holeMinPosition && holeMaxPosition) return true;
    engine::Log::Error(std::string("DunkGameController: ") +
                       (!holeRoot          ? "holeRoot"
                        : !holeMinPosition ? "holeMinPosition"
                                           : "holeMaxPosition") +
                       " is not set; " + skipped);
    return false;
}

// Restarts the numbering, so the plan begins again at 1. The loop leaves the offset one spacing
// past the last slot, ready for SpawnNextHole: with the root at x 0, spacing 4, 20 groups and no
// shifts, that is 80.
void DunkGameController::SpawnHoles() {
    currentSpawnIndex_ = 0;
    // One line for the whole row when a marker is missing, not one for each of its groups.
    if (!SpawnMarkersSet("no group is spawned")) return;
    offsetXSpawnHole_ = holeRoot->transform().position().x;
    for (int i = 0; i < holeCount; ++i) {
        SpawnAHole();
        offsetXSpawnHole_ += static_cast<float>(spaceBetweenHole);
    }
}

void DunkGameController::SpawnAHole() {
    const int n = ++currentSpawnIndex_;
    const SpawnPlan plan = PlanSpawn(n);
    GroupHole* group = CloneGroup(plan.type);
    // The number stays used up and the caller still advances by one spacing, so a failed group
    // leaves a gap in the row.
    if (group == nullptr) return;
    const float y = engine::Random::Range(holeMinPosition->transform().position().y,
                                          holeMaxPosition->transform().position().y);
    const int shift = ShiftX(plan.type, spaceBetweenHole);
    // With the root at x 0, spacing 4 and no earlier shift, a shifted group 10 stands at 36 + 1 =
    // 37 and group 11 at 41.
    const float x = offsetXSpawnHole_ + static_cast<float>(shift);
    const float z = holeRoot->transform().position().z;
    group->spawnNumber = n;
    group->holeType = plan.type;
    group->StartSpawn({x, y, z}, plan.moving, plan.tilted);
    // Every later group keeps its spacing from the shifted one.
    offsetXSpawnHole_ += static_cast<float>(shift);
}

// Outside PLAYING the call is dropped, not queued.
void DunkGameController::SpawnNextHole() {
    if (gameState_ != GameState::PLAYING) return;
    SpawnAHole();
    offsetXSpawnHole_ += static_cast<float>(spaceBetweenHole);
}

// Random heights and types are drawn afresh, so the new row differs from the old one. Without a
// root nothing is destroyed, and SpawnHoles logs the missing marker.
void DunkGameController::RegeneratePositionHole() {
    if (holeRoot) {
        auto& world = engine::World::Get();
        const auto& children = holeRoot->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) world.Destroy(it->get());
    }
    SpawnHoles();
}

// ---------------------------------------------------------------- music and sound

void DunkGameController::ValidateSettingAudio() {
    switches_.Read();
    PlayMusicIfNeccessary();
    ValidateButtonMusic();
    ValidateButtonSound();
}

void DunkGameController::PlayMusicIfNeccessary() {
    switches_.PlayMusicIfOn();
}

void DunkGameController::ValidateButtonMusic() {
    switches_.ShowMusic(*btnMusic);
}

void DunkGameController::ValidateButtonSound() {
    switches_.ShowSound(*btnSound);
}

void DunkGameController::OnToggleMusic() {
    switches_.ToggleMusic();
    ValidateButtonMusic();
    PlayMusicIfNeccessary();
}

// GainScore checks the same switch, so the change counts from the next point on.
void DunkGameController::OnToggleSound() {
    switches_.ToggleSound();
    ValidateButtonSound();
}

// ---------------------------------------------------------------- leaving the game

void DunkGameController::OnClickRetry() {
    // The callback may run after this controller is gone; the handle then tests false and nothing
    // happens.
    engine::Handle<DunkGameController> self(this);
    ShowAds([self] {
        if (self) self->Retry();
    });
}

void DunkGameController::OnClickHome() {
    engine::Handle<DunkGameController> self(this);
    ShowAds([self] {
        if (!self) return;
        // Looked up before anything is unloaded; with no home screen the host takes over.
        Quill::NavigationScene* home =
            Quill::NavigationComponent::GetLastNavigationSceneBySceneName("Home");
        if (home == nullptr) {
            self->ClickBackActivity();
            return;
        }
        // The current scene is unloaded before the home root is switched on.
        self->navScene->UnloadCurrent();
        home->SetRootSceneActive(true);
    });
}

void DunkGameController::ShowAds(std::function<void()> action) {
    AdsManager::ShowInterAds([action = std::move(action)] { action(); }, ADS_POSITION, false);
}

void DunkGameController::ClickBackActivity() {
    engine::HostActivity::Call("onBackClick");
}

}  // namespace GameDunk
