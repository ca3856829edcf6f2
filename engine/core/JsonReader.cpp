/*
 * Turns JSON text or files into either the ordered or the sorted nlohmann type through one
 * templated path. A file is checked and read whole, then the library's event parser drives a
 * builder that fills a local root, which is moved to the caller only on success. The builder keeps
 * a stack of open containers and a slot for the value of the latest key, so it relies on each key
 * being followed at once by its value. Failures come back as false with a problem record, or with
 * an error text that starts with the path.
 */
#include "engine/core/JsonReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Keys of an object are searched one by one until it has this many, then through an index.
constexpr std::size_t kIndexFrom = 16;

// Builds the document from the parser's events. Objects of the ordered type append their
// keys at the end (the type's own insert searches every key first); a repeated key is found
// through an index of the object's keys, kept only while the object is being read.
template <class BasicJson>
class LinearBuilder {
  public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    LinearBuilder(BasicJson& root, JsonProblem& problem) : root_(root), problem_(problem) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(number_integer_t v) { return Value(v); }
    bool number_unsigned(number_unsigned_t v) { return Value(v); }
    bool number_float(number_float_t v, const string_t& /*text*/) { return Value(v); }
    bool string(string_t& v) { return Value(std::move(v)); }
    bool binary(binary_t& v) { return Value(std::move(v)); }

    bool start_object(std::size_t /*size*/) { return Open(BasicJson::object()); }
    bool start_array(std::size_t /*size*/) { return Open(BasicJson::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Leaves slot_ at the value this key names, for the next Value or Open to fill. The pointer is
    // good only until another key is appended here, as that may move the items.
    bool key(string_t& name) {
        Frame& f = stack_.back();
        auto& object = f.value->template get_ref<typename BasicJson::object_t&>();
        if constexpr (kOrdered) {
            slot_ = FindOrAppend(f, object, name);
        } else {
            // Creates a null for a new key and finds the old value for a repeated one, so the last
            // value wins in both document types.
            slot_ = &object[name];
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t byte, const std::string& token, const Exception& e) {
        problem_.byte = byte;
        problem_.token = token;
        // 406 is the library's id for a number too large to hold, such as 1e999.
        problem_.overflow = e.id == 406;
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (const auto close = what.find("] "); close != std::string::npos)
            what = what.substr(close + 2);
        // Cuts the library's own position, since line and column are worked out separately: the
        // sample above ends up as "syntax error ...". Messages without that prefix stay whole.
        if (const auto colon = what.find(": ");
            what.rfind("parse error", 0) == 0 && colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
        problem_.what = what;
        return false;
    }

  private:
    static constexpr bool kOrdered = std::is_same_v<BasicJson, nlohmann::ordered_json>;

    // The value pointer stays good while the frame is open, because the parent gains no further
    // element until this container is closed.
    struct Frame {
        BasicJson* value;
        std::unordered_map<std::string, std::size_t> index;  // from kIndexFrom keys on
    };

    template <class Object>
    BasicJson* FindOrAppend(Frame& f, Object& object, const std::string& name) {
        // The ordered object is a vector of pairs underneath; going through that base gives an
        // append without a search.
        auto& items = static_cast<typename Object::Container&>(object);
        if (items.size() < kIndexFrom) {
            for (auto& item : items) {
                if (item.first == name) return &item.second;
            }
        } else {
            // Built once, when the 17th key arrives and 16 items are present; from then on each
            // new key is added below. It stores positions, which survive the vector growing, where
            // pointers would not.
            if (f.index.empty()) {
                for (std::size_t i = 0; i < items.size(); ++i) f.index.emplace(items[i].first, i);
            }
            if (auto it = f.index.find(name); it != f.index.end()) return &items[it->second].second;
            // Must come before the append, while size() is still the position the new item will
            // take.
            f.index.emplace(name, items.size());
        }
        items.emplace_back(name, nullptr);
        return &items.back().second;
    }

    // Places V where the parser stands; answers where it went.
    template <class V>
    BasicJson* Place(V&& v) {
        // No container is open, so this is the document's outermost value, which may be a plain
        // number or string.
        if (stack_.empty()) {
            root_ = BasicJson(std::forward<V>(v));
            return &root_;
        }
        BasicJson* parent = stack_.back().value;
        if (parent->is_array()) {
            auto& array = parent->template get_ref<typename BasicJson::array_t&>();
            array.emplace_back(std::forward<V>(v));
            return &array.back();
        }
        *slot_ = BasicJson(std::forward<V>(v));
        // For {"a": 1, "b": 2, "a": 3} the ordered type keeps "a" first, now holding 3.
        return slot_;
    }
    template <class V>
    bool Value(V&& v) {
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(BasicJson container) {
        // Refused before anything is placed. Returning false stops the parser, and byte stays
        // unset, so this problem carries no line or column.
        if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            problem_.what = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        // Place runs before the push, so the container lands in its parent and not in itself.
        stack_.push_back({Place(std::move(container)), {}});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    BasicJson& root_;
    JsonProblem& problem_;
    std::vector<Frame> stack_;
    BasicJson* slot_ = nullptr;
};

void LocateByte(const std::string& text, JsonProblem& problem) {
    problem.line = 1;
    problem.column = 1;
    for (std::size_t i = 0; i + 1 < problem.byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++problem.line;
            problem.column = 1;
        } else {
            ++problem.column;
        }
    }
}

template <class BasicJson>
bool Parse(const std::string& text, BasicJson& out, JsonProblem& problem) {
    // Clears what an earlier parse left, since the tests below depend on empty fields.
    problem = {};
    BasicJson root;
    LinearBuilder<BasicJson> builder(root, problem);
    bool ok = false;
    try {
        ok = BasicJson::sax_parse(text, &builder);
    } catch (const nlohmann::json::exception& e) {
        // Catches library errors thrown outside the parse_error event, so callers see a false
        // result for these too.
        problem.what = e.what();
    }
    if (!ok) {
        if (problem.what.empty()) problem.what = "cannot be parsed";
        if (problem.byte > 0) LocateByte(text, problem);
        return false;
    }
    out = std::move(root);
    return true;
}

template <class BasicJson>
bool ReadFile(const std::string& path, BasicJson& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    JsonProblem problem;
    if (!Parse(text, out, problem)) {
        error = path + ":" + problem.Describe();
        return false;
    }
    return true;
}

}  // namespace

// Made to follow a path and a colon: "a.json" gives "a.json:3:5: not valid JSON (...)", or
// "a.json: not valid JSON (...)" when no line is known, hence the lone space.
std::string JsonProblem::Describe() const {
    const std::string place =
        line > 0 ? std::to_string(line) + ":" + std::to_string(column) + ": " : std::string(" ");
    return place + "not valid JSON (" + what + ")";
}

std::string JsonProblem::Explain() const {
    if (line == 0) return what;
    return what + " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Leaves text alone on failure, except when the file grew past the limit during the read: by then
// it has been replaced.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  std::size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    // Tested before opening, since opening a named pipe could block until a writer appears.
    if (!S_ISREG(st.st_mode)) {
        error = path + ": cannot be read: not a regular file";
        return false;
    }
    // Rejects a large file before any memory goes into reading it.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        error = path + ": too large (" + std::to_string(st.st_size) + " bytes; at most " +
                std::to_string(maxBytes) + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Only the input stream is tested. An empty file sets the fail flag on buffer, which copied
    // nothing, and so still succeeds with empty text.
    if (in.bad()) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    text = buffer.str();
    if (text.size() > maxBytes) {  // grew while being read
        error = path + ": too large (at most " + std::to_string(maxBytes) + " bytes)";
        return false;
    }
    return true;
}

// This form keeps keys in document order; the nlohmann::json one sorts them.
bool ParseJson(const std::string& text, nlohmann::ordered_json& out, JsonProblem& problem) {
    return Parse(text, out, problem);
}
bool ParseJson(const std::string& text, nlohmann::json& out, JsonProblem& problem) {
    return Parse(text, out, problem);
}
bool ReadJsonFile(const std::string& path, nlohmann::ordered_json& out, std::string& error) {
    return ReadFile(path, out, error);
}
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    return ReadFile(path, out, error);
}

// Appends without looking for the key, so the caller must know it is absent, or the object holds
// it twice. Throws a type error when the value passed is not an object.
void AppendKey(nlohmann::ordered_json& object, const std::string& key,
               nlohmann::ordered_json value) {
    auto& map = object.get_ref<nlohmann::ordered_json::object_t&>();
    static_cast<nlohmann::ordered_json::object_t::Container&>(map).emplace_back(key,
                                                                                std::move(value));
}

}  // namespace engine
