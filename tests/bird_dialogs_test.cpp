// The loss dialogs' best scores, one key per variant, and the tap guide.
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIEventSystem.h"
#include "games/bird/DialogSoaryRetry.h"
#include "games/bird/DialogSpaceRetry.h"
#include "tests/bird_fixture.h"

using GameBird::DialogRetry;

class BirdDialogsTest : public testing_support::BirdSceneFixture {
  protected:
    // The score is set before the game stops, because the dialog that opens on a loss shows it and
    // compares it with the stored best.
    void Lose(int score) {
        game().SetGameScore(score);
        game().StopGame(GameState::FAIL);
    }
};

// With nothing stored the best counts as 0, and a score of 0 does not beat it, so the key is not
// even created. Both texts still read "0".
TEST_F(BirdDialogsTest, AFirstLossWithZeroWritesNothing) {
    Open();
    Lose(0);
    EXPECT_FALSE(engine::Prefs::HasKey("PREF_SOARY_BIRD_HS"));
    auto& d = *game().dialogLose;
    EXPECT_EQ(d.txtScoreDialog->text, "0");
    EXPECT_EQ(d.txtHighScore->text, "0");
}

// The three plays cover equal, lower and higher: 12 and 7 leave the stored 12 alone, 42 replaces
// it. Retry starts a new play between losses, so the dialog opens afresh each time.
TEST_F(BirdDialogsTest, OnlyAHigherScoreIsStoredAndShownAsTheBest) {
    Open();
    engine::Prefs::SetInt("PREF_SOARY_BIRD_HS", 12);
    Lose(12);
    EXPECT_EQ(engine::Prefs::GetInt("PREF_SOARY_BIRD_HS"), 12);
    game().Retry();
    Lose(7);
    EXPECT_EQ(engine::Prefs::GetInt("PREF_SOARY_BIRD_HS"), 12);
    EXPECT_EQ(game().dialogLose->txtScoreDialog->text, "7");
    EXPECT_EQ(game().dialogLose->txtHighScore->text, "12");
    game().Retry();
    Lose(42);
    EXPECT_EQ(engine::Prefs::GetInt("PREF_SOARY_BIRD_HS"), 42);
    EXPECT_EQ(game().dialogLose->txtHighScore->text, "42");
    EXPECT_FALSE(engine::Prefs::HasKey("PREF_SOARY_SPACE_HS"));
}

TEST_F(BirdDialogsTest, TheSpaceSceneKeepsItsOwnBest) {
    Open("SoarySpace");
    // The variant is checked by its type first, as the key that the best goes to depends on it.
    ASSERT_NE(dynamic_cast<GameBird::DialogSpaceRetry*>(game().dialogLose.get()), nullptr);
    engine::Prefs::SetInt("PREF_SOARY_BIRD_HS", 5);
    Lose(9);
    EXPECT_EQ(engine::Prefs::GetInt("PREF_SOARY_SPACE_HS"), 9);
    // 9 would beat the bird's 5 if the variants shared a key, so the unchanged 5 shows that they
    // do not.
    EXPECT_EQ(engine::Prefs::GetInt("PREF_SOARY_BIRD_HS"), 5);
}

TEST_F(BirdDialogsTest, HidingAHiddenDialogStillRestoresTime) {
    Open();
    // Time is frozen by hand while the dialog is hidden. If hiding returned early for a dialog
    // already hidden, the game would stay frozen.
    engine::Time::SetTimeScale(0.0f);
    ASSERT_FALSE(game().dialogLose->IsVisible());
    game().dialogLose->ShowDialog(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// One dialog is switched between types by hand. As a pause it keeps its old text and leaves the
// main score showing; as a win it fills in 30 and hides the main score. Neither stores a best,
// although 30 would beat the missing one.
TEST_F(BirdDialogsTest, APauseDialogFillsNothingButStillFreezesTime) {
    Open();
    auto& d = *game().dialogLose;
    d.dialogType = DialogRetry::Type::DialogPause;
    d.txtScoreDialog->SetText("keep");
    game().SetGameScore(30);
    d.ShowDialog(true);
    EXPECT_EQ(d.txtScoreDialog->text, "keep");
    EXPECT_TRUE(d.txtScoreMain->enabled());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(engine::Prefs::HasKey("PREF_SOARY_BIRD_HS"));
    d.dialogType = DialogRetry::Type::DialogWin;
    d.ShowDialog(true);
    EXPECT_EQ(d.txtScoreDialog->text, "30");
    EXPECT_FALSE(d.txtScoreMain->enabled());
    EXPECT_FALSE(engine::Prefs::HasKey("PREF_SOARY_BIRD_HS"));
}

TEST_F(BirdDialogsTest, TheTapGuideHidesTheBirdWhileItIsShown) {
    Open();
    auto& tap = *game().dialogTap;
    // The guide is already up when the scene opens, so the bird starts hidden without any call
    // from the test.
    EXPECT_FALSE(game().bird->spriteRenderer->enabled());
    tap.ShowDialog(false);
    EXPECT_TRUE(game().bird->spriteRenderer->enabled());
    // A hidden guide must not block raycasts, or it would go on catching taps meant for what lies
    // behind it.
    EXPECT_FALSE(tap.canvasGroup->blocksRaycasts);
    tap.ShowDialog(true);
    EXPECT_FALSE(game().bird->spriteRenderer->enabled());
    EXPECT_FLOAT_EQ(tap.canvasGroup->alpha, 1.0f);
}

// The badge needs a strictly higher score: 13 against a stored 12 shows it, 12 against 12 does
// not, and a first play that ends at 0 earns none.
TEST_F(BirdDialogsTest, TheNewBestBadgeShowsOnlyWhenThePlayBeatTheStoredBest) {
    Open();
    const struct {
        int stored, score;
        bool badge;
    } cases[] = {{0, 0, false}, {0, 3, true}, {12, 12, false}, {12, 7, false}, {12, 13, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " then " + std::to_string(c.score));
        // Written anew for every row, because a row that beats the best stores its own score:
        // after "0 then 3" the key would hold 3.
        engine::Prefs::SetInt("PREF_SOARY_BIRD_HS", c.stored);
        Lose(c.score);
        ASSERT_TRUE(game().dialogLose->newBestBadge);
        EXPECT_EQ(game().dialogLose->newBestBadge->activeSelf(), c.badge);
        game().Retry();
    }
}

TEST_F(BirdDialogsTest, TheDialogPopsInAndTakesInputOnlyAfterItsEntrance) {
    Open();
    Lose(4);
    auto& d = *game().dialogLose;
    engine::Entity* retry = world().FindEntity("Retry");
    ASSERT_NE(retry, nullptr);
    auto* button = retry->GetBehaviour<engine::Button>();
    EXPECT_FALSE(button->IsInteractable()) << "a late tap of the play must not land on Retry";
    EXPECT_LT(retry->transform().localScale().x, 0.2f) << "the buttons pop in from nothing";
    Seconds(0.3);  // real time: the game's time stands still behind the dialog
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(button->IsInteractable());
    // Together with the 0.3 s above this makes 0.45 s, so the entrance has to end between the two.
    // A change to its length must keep within those limits or move them.
    Seconds(0.15);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_FLOAT_EQ(retry->transform().localScale().x, 1.0f);
    ASSERT_EQ(engine::UIEventSystem::TapControl(), button) << "Space and Enter are Retry";
    d.ShowDialog(false);
    // The dialog gives the tap control back when it hides; otherwise the keys would go on pressing
    // Retry during play.
    EXPECT_NE(engine::UIEventSystem::TapControl(), button) << "and tap the game again after";
}

TEST_F(BirdDialogsTest, ADeathFlashesWhiteAndShakesTheCameraThenSettles) {
    Open();
    engine::Entity* camera = world().FindEntity("Main Camera");
    // A copy of the camera's place before the loss, since the shake moves the camera itself.
    const engine::Vec3 rest = camera->transform().position();
    auto* flash = world().FindEntity("DeathFlash")->GetBehaviour<engine::Image>();
    EXPECT_FLOAT_EQ(flash->color.a, 0.0f);
    Lose(1);
    Frames(3);
    EXPECT_GT(flash->color.a, 0.5f);
    EXPECT_NE(camera->transform().position(), rest) << "shaking";
    // The loss dialog has stopped the game's time by now, so the flash and the shake can only
    // finish if they run on real time.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(flash->color.a, 0.0f);
    // Compared exactly: the shake has to end by putting the camera back, not merely by fading out
    // near its old place.
    EXPECT_EQ(camera->transform().position(), rest) << "back where it stood";
}
