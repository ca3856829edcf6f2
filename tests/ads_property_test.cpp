// Over thousands of random schedules of SDK callbacks, every completion handed to ShowInterAds
// runs exactly once, and never before the request returns when an ad went to the SDK.
#include <random>

#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"

namespace adstest {
namespace {

class CompletionProperty : public ServicesTest {};

// Record of one ShowInterAds call. The completion writes runs and ranBeforeReturn; the test loop
// writes the other two once the call is back.
struct Request {
    int runs = 0;
    bool handedToSdk = false;
    bool ranBeforeReturn = false;
    bool returned = false;
};

TEST_F(CompletionProperty, EveryCompletionRunsExactlyOnce) {
    const char* const positions[] = {"Bird Game Replay", "Dunk Game", "Home"};
    constexpr int kSchedules = 2000;
    constexpr int kSteps = 40;
    int shownTotal = 0, requestsTotal = 0;
    for (int schedule = 0; schedule < kSchedules; ++schedule) {
        // The schedule number is the seed, so a failure message that names the schedule is enough
        // to replay it with the same standard library.
        std::mt19937 rng(static_cast<unsigned>(schedule));
        // True with probability p. Each call uses up random numbers, so adding or moving a draw
        // changes the rest of that schedule.
        auto chance = [&](double p) {
            return std::uniform_real_distribution<double>(0, 1)(rng) < p;
        };
        services::ResetSettings();
        auto& s = services::CurrentSettings();
        s.adnetwork.interstitial.fill = chance(0.5) ? 1.0 : 0.3;
        s.adnetwork.interstitial.display_fails = chance(0.2);
        // The bool counts as 0 or 1, so an interstitial stays up for either 0.5 or 3.5 seconds.
        s.adnetwork.interstitial.show_seconds = 0.5 + 3.0 * chance(0.5);
        s.network = chance(0.8);
        NewWorld();
        engine::Prefs::DeleteAll();
        FakeMediation& fake = UseFakeMediation();
        auto* config = Make<RemoteConfigControl>("RemoteConfig");
        config->capping_ads = std::uniform_int_distribution<int>(0, 3)(rng);
        Make<AnalyticsManager>("Analytics");
        Make<AdnetManager>("Adnet", [&](AdnetManager& a) { a.affectedToAOA = chance(0.5); });
        Make<AdsManager>("Ads");
        Frames(2);
        // Initialisation ends only when the test says so, here after the managers have had two
        // frames.
        fake.FinishInit();
        const std::string unit = AdsManager::InterstitialAdUnitId();

        // The completions hold raw Request pointers. Owning each one separately keeps its address
        // fixed when the vector grows, and the vector outlives the closing eight seconds in which
        // late completions run.
        std::vector<std::unique_ptr<Request>> requests;
        int showing = 0;  // shows that still owe hidden or display failed
        for (int step = 0; step < kSteps; ++step) {
            // Ten equal draws: a request takes two, letting time pass takes three (7 to 9), and
            // each other event takes one. An event whose condition fails leaves the step empty.
            switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
                case 0:
                case 1: {  // a request from one of the three positions
                    requests.push_back(std::make_unique<Request>());
                    Request* r = requests.back().get();
                    // The fake's show counter tells whether this request reached the SDK. A
                    // refused or backfilled request leaves it unchanged, and its completion may
                    // then run inside the call.
                    const int showsBefore = fake.interShows;
                    AdsManager::ShowInterAds(
                        [r] {
                            ++r->runs;
                            // returned is still false while ShowInterAds is on the stack, so this
                            // catches a completion that runs inside the call.
                            if (!r->returned) r->ranBeforeReturn = true;
                        },
                        positions[std::uniform_int_distribution<int>(0, 2)(rng)], chance(0.15));
                    r->returned = true;
                    r->handedToSdk = fake.interShows > showsBefore;
                    if (r->handedToSdk) {
                        ++showing;
                        ++shownTotal;
                    }
                    break;
                }
                case 2:  // a load ends
                    if (chance(0.6)) {
                        // Readiness is set before the callback, so a handler that asks at once
                        // already finds the ad ready.
                        fake.interReady[unit] = true;
                        fake.inter.loaded(unit, AdInfo{unit, "INTER", "Sim", "", 0.01});
                    } else {
                        fake.inter.loadFailed(unit, ErrorInfo{204, "No fill"});
                    }
                    break;
                case 3:  // what a shown ad reports while up
                    // Does not change showing, so the same ad can report these more than once
                    // before it ends.
                    if (showing > 0) {
                        fake.inter.displayed(unit, AdInfo{});
                        fake.inter.revenuePaid(unit, AdInfo{unit, "INTER", "Sim", "", 0.01});
                        if (chance(0.3)) fake.inter.clicked(unit, AdInfo{});
                    }
                    break;
                case 4:  // exactly one of hidden and display failed ends a show
                    if (showing > 0) {
                        --showing;
                        if (chance(0.7)) {
                            fake.inter.hidden(unit, AdInfo{});
                        } else {
                            fake.inter.displayFailed(unit, ErrorInfo{-23, "x"}, AdInfo{});
                        }
                    }
                    break;
                case 5:  // a stray callback the SDK should not send
                    // Comes whether or not an ad is up and leaves showing alone, so an ad that is
                    // up still gets its own ending later. A completion must not run twice because
                    // of it.
                    if (chance(0.2)) {
                        if (chance(0.5)) {
                            fake.inter.hidden(unit, AdInfo{});
                        } else {
                            fake.inter.displayFailed(unit, ErrorInfo{-23, "x"}, AdInfo{});
                        }
                    }
                    break;
                case 6:  // a trip to the background and back
                    world->SetApplicationPaused(true);
                    world->SetApplicationPaused(false);
                    break;
                default:
                    // The one branch that advances frames, by 1 to 120, so that waits and
                    // backfills progress between callbacks.
                    Frames(std::uniform_int_distribution<int>(1, 120)(rng));
                    break;
            }
        }
        // Pays the endings still owed: with showing at 3, hidden is sent three times. Otherwise
        // those completions would rightly not have run yet.
        for (; showing > 0; --showing) fake.inter.hidden(unit, AdInfo{});
        Seconds(8);  // every backfill and app-open ad has closed by itself
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const Request& r = *requests[i];
            // Stops at the first broken request, so its schedule and index are not buried under
            // later failures.
            ASSERT_EQ(r.runs, 1) << "schedule " << schedule << ", request " << i;
            ASSERT_FALSE(r.handedToSdk && r.ranBeforeReturn)
                << "schedule " << schedule << ", request " << i;
        }
        requestsTotal += static_cast<int>(requests.size());
    }
    // Guards against passing on nothing: more than 1000 shows must have gone to the SDK over the
    // 2000 schedules.
    EXPECT_GT(shownTotal, kSchedules / 2) << "the schedules show ads";
    RecordProperty("requests", requestsTotal);
    RecordProperty("mediation_shows", shownTotal);
    std::printf("[ property ] %d schedules, %d requests, %d mediation shows\n", kSchedules,
                requestsTotal, shownTotal);
}

}  // namespace
}  // namespace adstest
