// The --services file, the build settings file and the masking of build settings.
#include <fstream>

#include "ads_support.h"

namespace adstest {
namespace {

// Loads settings from text or from a file and checks both the error text and the settings in force
// afterwards. A text that loads overlays the defaults key by key. A refused one returns false,
// fills the error with the source name, the key path and the expected form, and leaves the old
// settings standing. Service settings and build settings are shared by the whole process, so tests
// of the first reset them and tests of the second start by loading the sample file.
TEST(ServicesSettings, KeysLeftOutKeepTheirDefaults) {
    services::ResetSettings();
    std::string error;
    // Merging works on single keys, not whole objects: fill becomes 0.25 while load_seconds beside
    // it keeps 1.0, and rewarded, which the text leaves out, keeps its default error.
    ASSERT_TRUE(services::LoadSettingsText(
        R"({"network": false, "mediation": {"interstitial": {"fill": 0.25}}, "remoteconfig": {"values": {"capping_ads": 7}}})",
        "services.json", error))
        << error;
    const auto& s = services::CurrentSettings();
    EXPECT_FALSE(s.network);
    EXPECT_DOUBLE_EQ(s.mediation.interstitial.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.mediation.interstitial.load_seconds, 1.0);
    EXPECT_EQ(s.mediation.rewarded.error, "No fill");
    EXPECT_EQ(s.remoteconfig.outcome, "success");
    EXPECT_DOUBLE_EQ(s.remoteconfig.values.at("capping_ads"), 7);
    // The network flag is now off for the whole process, so it is put back before another test
    // reads it.
    services::ResetSettings();
}

TEST(ServicesSettings, BadFilesNameTheKeyAndWhatWasExpected) {
    struct Case {
        // A string rather than a literal, because the last row builds its text at run time.
        std::string text;
        const char* error;
    };
    // The rows separate the stages of a load. 1e999 does not fit a double, so the parser refuses
    // it, while 1e300 parses and fails the range check. 300 open brackets pass the nesting limit
    // of 256 before a missing end could matter.
    const Case cases[] = {
        {R"({"mediation": {"interstitial": {"fill": "high"}}})",
         "services.json: mediation.interstitial.fill: expected a number"},
        {R"({"mediation": {"interstitial": {"fill": 2}}})",
         "services.json: mediation.interstitial.fill: expected a number from 0 to 1"},
        {R"({"netwrok": true})", "services.json: netwrok: unknown key"},
        {R"({"adnetwork": {"app_open": {"colour": 1}}})",
         "services.json: adnetwork.app_open.colour: unknown key"},
        {R"({"network": 1})", "services.json: network: expected true or false"},
        {R"({"analytics": {"dependency_checks": ["fine"]}})",
         "services.json: analytics.dependency_checks[0]: expected a status name"},
        {R"({"remoteconfig": {"outcome": "great"}})",
         "services.json: remoteconfig.outcome: expected one of"},
        {R"({"remoteconfig": {"values": {"capping_ads": "15"}}})",
         "services.json: remoteconfig.values.capping_ads: expected a number"},
        {R"({"attribution": {"conversion_data": {}}})",
         "services.json: attribution.conversion_data: expected a string"},
        {R"([1])", "services.json: (top level): expected an object"},
        {R"({"network": tru})", "services.json: not valid JSON"},
        {R"({"mediation": {"init_seconds": 1e999}})",
         "services.json: not valid JSON: number overflow parsing '1e999' at line 1, column 36"},
        {R"({"mediation": {"init_seconds": 1e300}})",
         "services.json: mediation.init_seconds: expected a number from 0 to 86400"},
        {R"({"attribution": {"seconds": -1}})",
         "services.json: attribution.seconds: expected a number from 0 to 86400"},
        {R"({"mediation": {"banner": {"revenue": 1e6}}})",
         "services.json: mediation.banner.revenue: expected a number from 0 to 1000"},
        {R"({"remoteconfig": {"values": {"capping_ads": 1e300}}})",
         "services.json: remoteconfig.values.capping_ads: expected a number from -1e+09 to 1e+09"},
        {std::string(300, '['), "services.json: not valid JSON: nested deeper than 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A reset for each row makes network start as true, which the last check of the loop
        // relies on.
        services::ResetSettings();
        std::string error;
        EXPECT_FALSE(services::LoadSettingsText(c.text, "services.json", error));
        // rfind with position 0 matches only at the start, so this is a prefix test. A row may
        // stop early, as "expected one of" does before the list of names.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(services::CurrentSettings().network) << "a bad file changes nothing";
    }
    std::string error;
    // For a file, the path itself stands where the source name stood, and here the whole message
    // is compared.
    EXPECT_FALSE(services::LoadSettingsFile("/nonexistent/services.json", error));
    EXPECT_EQ(error, "/nonexistent/services.json: cannot open the services file");
}

TEST(BuildSettings, TheSampleFileHasTheExpectedForms) {
    std::string error;
    ASSERT_TRUE(services::LoadBuildSettingsFile(services::DefaultBuildSettingsPath(), error))
        << error;
    const auto& b = services::Build();
    // Only lengths are compared, so a failure prints a number and not the key.
    EXPECT_EQ(b.HubSdkKey.size(), 86u);
    EXPECT_EQ(b.InterstitialAdUnitId.size(), 16u);
    EXPECT_EQ(b.AttributionDevKey.size(), 22u);
    // These three units may be left empty and the file still loads. Joining them in one condition
    // also keeps their values out of a failure message.
    EXPECT_TRUE(b.RewardedAdUnitId.empty() && b.BannerAdUnitId.empty() && b.MrecAdUnitId.empty());
}

TEST(BuildSettings, AWrongFormNamesTheKeyButNeverTheValue) {
    std::string error;
    ASSERT_TRUE(services::LoadBuildSettingsFile(services::DefaultBuildSettingsPath(), error));
    // Starting from the parsed sample leaves one wrong key at a time, so the error can only be
    // about that key.
    nlohmann::json json =
        nlohmann::json::parse(std::ifstream(services::DefaultBuildSettingsPath()));
    json["InterstitialAdUnitId"] = "zz-secret-zz";
    EXPECT_FALSE(services::LoadBuildSettingsText(json.dump(), "build_settings.json", error));
    // Comparing the whole message proves that the refused value is not quoted anywhere in it.
    EXPECT_EQ(error, "build_settings.json: InterstitialAdUnitId: expected 16 hexadecimal digits");
    json.erase("InterstitialAdUnitId");
    EXPECT_FALSE(services::LoadBuildSettingsText(json.dump(), "build_settings.json", error));
    EXPECT_EQ(error.rfind("build_settings.json: InterstitialAdUnitId: missing", 0), 0u);
    // Both refused loads leave the 16-digit unit from the first load in place.
    EXPECT_EQ(services::Build().InterstitialAdUnitId.size(), 16u) << "the settings in force stay";
}

TEST(BuildSettings, RedactMasksEveryKey) {
    std::string error;
    ASSERT_TRUE(services::LoadBuildSettingsFile(services::DefaultBuildSettingsPath(), error));
    const auto& b = services::Build();
    // The keys to mask come from the build settings in force, so the sample must be loaded first.
    // A key's value gives way to its name in angle brackets, and the text around it is kept.
    EXPECT_EQ(services::Redact("unit " + b.InterstitialAdUnitId + " key " + b.HubSdkKey),
              "unit <InterstitialAdUnitId> key <HubSdkKey>");
    EXPECT_EQ(services::Redact("plain"), "plain");
}

}  // namespace
}  // namespace adstest
