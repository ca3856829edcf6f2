/*
 * Turns the words of the command line into an AppOptions. ParseCommandLine splits each word into a
 * name and an optional value, handles the plain switches itself and looks the rest up in a table
 * of setters. A setter parses, checks and stores its value; when it answers false, the text beside
 * it in the table tells the user what was expected. The number and date readers succeed only when
 * they consume the whole text, so trailing characters are an error.
 */
#include "app/AppOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// About eleven days of play: a run longer than this is a typo, not a test.
constexpr double kMaxRunSeconds = 1e6;

bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // The end pointer catches leftovers such as the "x" of "1.5x", errno catches overflow, and
    // isfinite turns away "inf" and "nan", which strtod accepts.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    // strtoull by itself skips leading spaces and takes a sign, turning "-1" into the largest
    // value. Asking for a digit first rules out both.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

// Reads exactly COUNT decimal digits at POS.
bool Digits(const std::string& s, std::size_t& pos, int count, int& out) {
    out = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        // On failure POS stays at the offending character and OUT holds a partial number, so
        // callers must give up and not use it.
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return false;
        out = out * 10 + (s[pos] - '0');
    }
    return true;
}

bool Expect(const std::string& s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

const char* UsageText() {
    return "usage: soary [--headless] [--scene NAME] [--seconds S | --frames N] [--script FILE]\n"
           "             [--autoplay] [--seed N] [--date ISO8601] [--data-dir DIR] [--services "
           "FILE]\n"
           "             [--log FILE] [--events FILE] [--dump-state FILE] [--screenshot FILE]\n"
           "\n"
           "  --headless         no window; every clock advances 1/60 s a frame\n"
           "  --scene NAME       open this scene of the build list first\n"
           "  --seconds S        stop after S seconds (headless default: 10)\n"
           "  --frames N         stop after N frames\n"
           "  --script FILE      lines of '<seconds> <command> [args]': tap, click <entity name>,\n"
           "                     drag <items>, pause, resume, back, shake, quit\n"
           "  --autoplay         the built-in player taps for you\n"
           "  --seed N           seed of the random generator\n"
           "  --date ISO8601     local date and time the headless clock starts at\n"
           "                     (default 2026-01-01T12:00:00)\n"
           "  --data-dir DIR     keep the preference store in DIR/prefs.json\n"
           "  --services FILE    settings of the simulated platform services (JSON)\n"
           "  --log FILE         write every log line to FILE\n"
           "  --events FILE      write the events record (JSON Lines) to FILE\n"
           "  --dump-state FILE  write the state of the world to FILE at exit (JSON)\n"
           "  --screenshot FILE  save the last frame to FILE (PNG) at exit\n";
}

// Reads left to right with one shared position: the date, then an optional time, then an optional
// zone. OUT is written only on success.
bool ParseIsoDate(const std::string& s, std::time_t& out) {
    std::tm tm{};
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(s, pos, 4, year) || !Expect(s, pos, '-') || !Digits(s, pos, 2, month) ||
        !Expect(s, pos, '-') || !Digits(s, pos, 2, day)) {
        return false;
    }
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
        ++pos;
        if (!Digits(s, pos, 2, hour) || !Expect(s, pos, ':') || !Digits(s, pos, 2, minute)) {
            return false;
        }
        // The comma operator steps over the colon before the seconds are read. Without a colon
        // they stay 0.
        if (pos < s.size() && s[pos] == ':' && (++pos, !Digits(s, pos, 2, second))) return false;
    }
    bool zoned = false;
    int offsetSeconds = 0;
    // Tested whether or not a time was given, so "2026-01-01Z" is midnight UTC.
    if (pos < s.size() && s[pos] == 'Z') {
        zoned = true;
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        const int sign = s[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!Digits(s, pos, 2, oh)) return false;
        // The colon is optional: "+02:00" and "+0200" both give 7200 seconds.
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (!Digits(s, pos, 2, om) || oh > 23 || om > 59) return false;
        zoned = true;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    }
    if (pos != s.size()) return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    // Reject days that do not exist (31 April) rather than rolling them over.
    std::tm check = tm;
    // Both calls rewrite CHECK in normal form, so 31 April comes back as 1 May and fails the
    // comparison below. timegm reads the fields as UTC, mktime as local time.
    const std::time_t normalised = zoned ? ::timegm(&check) : std::mktime(&check);
    if (check.tm_mday != day || check.tm_mon != month - 1) return false;
    // The fields were read as if they were UTC, so the zone's offset is taken off: 12:00+02:00
    // becomes 10:00 UTC.
    out = zoned ? normalised - offsetSeconds : normalised;
    return true;
}

std::time_t DefaultHeadlessDate() {
    std::time_t t = 0;
    // Has no zone, so the local clock reads noon on every machine while the instant itself depends
    // on the machine's time zone.
    ParseIsoDate("2026-01-01T12:00:00", t);
    return t;
}

bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    using Setter = std::function<bool(const std::string&)>;
    // The setter holds a reference to the option's field, so it must not outlive O; the table that
    // keeps it is local to this call.
    auto path = [](std::string& field) -> Setter {
        return [&field](const std::string& v) {
            field = v;
            // An empty value is refused, so "--scene=" is an error and does not mean the default
            // scene.
            return !v.empty();
        };
    };
    const std::map<std::string, std::pair<Setter, const char*>> valued = {
        {"--scene", {path(o.scene), "a scene name"}},
        {"--seconds",
         {[&o](const std::string& v) {
              double s = 0;
              if (!ParseDouble(v, s) || s < 0 || s > kMaxRunSeconds) return false;
              o.seconds = s;
              return true;
          },
          "a number of seconds from 0 to 1000000"}},
        {"--frames",
         {[&o](const std::string& v) {
              std::uint64_t n = 0;
              // The upper bound keeps the cast from giving a negative count, which RunFrames would
              // take as no limit.
              if (!ParseUnsigned(v, n) || n > static_cast<std::uint64_t>(INT64_MAX)) return false;
              o.frames = static_cast<std::int64_t>(n);
              return true;
          },
          "a whole number of frames >= 0"}},
        {"--script", {path(o.script), "a file name"}},
        {"--seed",
         {[&o](const std::string& v) {
              std::uint64_t n = 0;
              if (!ParseUnsigned(v, n)) return false;
              o.seed = n;
              return true;
          },
          "a whole number >= 0"}},
        {"--date",
         {[&o](const std::string& v) {
              std::time_t t = 0;
              if (!ParseIsoDate(v, t)) return false;
              o.date = t;
              return true;
          },
          "an ISO 8601 date and time such as 2026-01-01T12:00:00"}},
        {"--data-dir", {path(o.dataDir), "a directory"}},
        {"--services", {path(o.services), "a file name"}},
        {"--log", {path(o.log), "a file name"}},
        {"--events", {path(o.events), "a file name"}},
        {"--dump-state", {path(o.dumpState), "a file name"}},
        {"--screenshot", {path(o.screenshot), "a file name"}},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Split at the first '=', so "--log=a=b" has the value "a=b". A word without leading
        // dashes stays whole, for the error message to quote.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--headless" || name == "--autoplay" || name == "--help" || name == "-h") {
            // A value that is present but empty, as in "--headless=", is refused too.
            if (value) {
                error = name + " takes no value";
                return false;
            }
            if (name == "--headless") o.headless = true;
            if (name == "--autoplay") o.autoplay = true;
            if (name == "--help" || name == "-h") o.help = true;
            continue;
        }
        const auto it = valued.find(name);
        if (it == valued.end()) {
            error = name.rfind('-', 0) == 0 ? "unknown option " + name
                                            : "unexpected argument \"" + name + "\"";
            return false;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " expects " + it->second.second;
                return false;
            }
            // The next word is taken whatever it starts with, so in "--seed -1" the "-1" reaches
            // the setter and is refused there with the expected form.
            value = args[++i];
        }
        // An option given twice simply runs its setter twice, and the later value stands.
        if (!it->second.first(*value)) {
            error = name + " expects " + it->second.second + ", got \"" + *value + "\"";
            return false;
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (o.seconds && o.frames) {
        error = "--seconds and --frames cannot be used together";
        return false;
    }
    return true;
}
