// The one registered instance of each manager: a duplicate removes itself and leaves the
// registered one in place, and the managers live in the scene that survives loads.
#include <string>

#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BeaconManager.h"
#include "analytics/TracelysManual.h"

namespace adstest {
namespace {

class RegistrationTest : public ServicesTest {
  protected:
    // A scene for new entities to join, so that surviving loads means moving out of it.
    void LoadGameScene() {
        std::string error;
        ASSERT_NE(world->LoadSceneFromJson("Game", Json::parse(R"({"entities": []})"), error),
                  nullptr)
            << error;
    }
    // Two managers of type T in a scene: the second removes itself, the first stays the
    // registered INSTANCE and moves to the scene that survives loads.
    template <class T>
    void ExpectOneRegistered(const engine::Handle<T>& instance) {
        LoadGameScene();
        Frames(1);
        T* first = Make<T>("First");
        Make<T>("Second");
        Frames(2);
        EXPECT_EQ(world->FindEntity("Second"), nullptr) << "the duplicate removed itself";
        EXPECT_EQ(instance.get(), first) << "and left the first registered";
        EXPECT_EQ(first->entity().scene(), world->dontDestroyScene());
        NewWorld();
    }
};

TEST_F(RegistrationTest, ADuplicateManagerRemovesItselfAndKeepsTheFirstRegistered) {
    {
        SCOPED_TRACE("AdsManager");
        ExpectOneRegistered<AdsManager>(AdsManager::instance);
    }
    {
        SCOPED_TRACE("AdnetManager");
        ExpectOneRegistered<AdnetManager>(AdnetManager::instance);
    }
    {
        SCOPED_TRACE("AnalyticsManager");
        ExpectOneRegistered<AnalyticsManager>(AnalyticsManager::instance);
    }
    {
        SCOPED_TRACE("BeaconManager");
        ExpectOneRegistered<BeaconManager>(BeaconManager::instance);
    }
}

TEST_F(RegistrationTest, AttributionSurvivesSceneLoads) {
    LoadGameScene();
    Frames(1);
    auto* tracelys = Make<TracelysManual>("Tracelys");
    ASSERT_NE(tracelys->entity().scene(), world->dontDestroyScene());
    Frames(1);
    EXPECT_EQ(tracelys->entity().scene(), world->dontDestroyScene());
}

}  // namespace
}  // namespace adstest
