// The command line of soary (see the usage text in AppOptions.cpp).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::string scene;                   // empty: the build list's first scene
    std::optional<double> seconds;       // run length in seconds (simulated when headless)
    std::optional<std::int64_t> frames;  // run length in frames
    std::string script;
    bool autoplay = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::time_t> date;  // the instant the local clock starts at (headless)
    std::string dataDir;
    std::string services;
    std::string log;
    std::string events;
    std::string dumpState;
    std::string screenshot;
    bool help = false;
};

// Parses ARGS (without the program name). False with ERROR set on an unknown option or a
// bad value.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                      std::string& error);

// The usage text printed with command-line errors and for --help.
const char* UsageText();

// Reads an ISO 8601 date and time: YYYY-MM-DD, optionally followed by THH:MM[:SS] and a
// zone (Z or +HH:MM / -HH:MM). Without a zone the instant is local time.
bool ParseIsoDate(const std::string& text, std::time_t& out);

// The default start of the simulated clock: 2026-01-01 12:00:00 local time.
std::time_t DefaultHeadlessDate();
