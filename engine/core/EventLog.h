// The events record: one JSON object a line, in the order things happened.
// Every SDK call and callback, audio play and host call is written here for the harness.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

class EventLog {
  public:
    using Listener = std::function<void(const Json& record)>;

    // Writes {"t": seconds, "sdk": sdk, "call": call, ...fields} (fields keep their order).
    static void Record(std::string_view sdk, std::string_view call,
                       const Json& fields = Json::object());

    // Whether a record would reach anyone (an open file or a listener): callers whose fields
    // cost something to build skip them when nothing reads the record.
    static bool Active();

    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Closes the file; false with ERROR set when a record could not be written (a full disk).
    static bool CloseFile(std::string& error);
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
