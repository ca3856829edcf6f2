// The engine log: two levels, to SDL's log and to any extra sink (the --log file, tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
  public:
    using Sink = std::function<void(double seconds, LogLevel level, std::string_view text)>;

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Sinks get every line; the returned id removes one again.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Opens FILE as a sink writing "<seconds> <I|E> <text>" lines; false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Closes the file; false with ERROR set when a line could not be written (a full disk).
    static bool CloseFile(std::string& error);
    // SDL's own output can be silenced (tests, benchmarks).
    static void SetConsole(bool on);
    static int ErrorCount();
};

}  // namespace engine
