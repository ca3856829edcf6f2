/*
 * Loads animator controllers from JSON and samples their clips at a given time. A static object
 * registers the loader with Assets at program start; a load reads the JSON and hands it to
 * FromJson, which returns either a complete controller or null with an error. A Reader checks the
 * input piece by piece and keeps the first problem it meets. Clips are read before states because
 * a state stores its clip as an index into them, and links between states are checked once all the
 * states are known. Sampling relies on the time order of keys that the Reader enforces.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <set>

#include "engine/core/Assets.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

// Scans the whole list and keeps the last key that has started, so of several keys at one time the
// last wins. With keys at 0 and 0.2, time 0.1 gives the first and time 0.2 the second. A time
// before the first key still gives the first key; only an empty list gives null.
template <class V>
const Keyframe<V>* KeyAtOrBefore(const std::vector<Keyframe<V>>& keys, float time) {
    if (keys.empty()) return nullptr;
    const Keyframe<V>* found = &keys.front();
    for (const auto& k : keys) {
        if (k.time <= time) found = &k;
    }
    return found;
}

// Blends linearly between the two keys around the time and holds the first and last values outside
// them. With value 1 at 0 and 3 at 0.5, time 0.25 gives t = 0.5 and the result 2. An empty track
// gives no value, which a caller can tell apart from a key whose value is zero.
template <class V>
std::optional<V> Interpolate(const std::vector<Keyframe<V>>& keys, float time) {
    if (keys.empty()) return std::nullopt;
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Getting here means the time is not before key i - 1, so with this strict test key i is
        // later than key i - 1 and the division below never has a zero divisor. Two inner keys at
        // the same time therefore make a jump instead of a blend.
        if (time < keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            const float t = (time - a.time) / (b.time - a.time);
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

// Reads one controller file, reporting the first problem with its JSON path.
class Reader {
  public:
    Reader(const std::string& file, std::string& error) : file_(file), error_(error) {}

    // Later messages are dropped once one is stored, so an inner check's precise message survives
    // a general one from its caller. The string must be empty on entry for a message to be
    // recorded. Returns false so that a check can fail and report in one return statement.
    bool Fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + path + ": " + what;
        return false;
    }

    // Rejects unknown keys, so a misspelt optional key is an error and does not silently leave a
    // default in place. Required keys are not checked here; callers test for those themselves.
    bool Keys(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
        if (!j.is_object()) return Fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Keys that begin with two slashes are skipped, which lets a file carry notes.
            if (it.key().rfind("//", 0) == 0) continue;
            bool ok = false;
            std::string list;
            for (const char* k : known) {
                ok = ok || it.key() == k;
                if (!list.empty()) list += ", ";
                list += k;
            }
            if (!ok) return Fail(path + "/" + it.key(), "unknown key (known: " + list + ")");
        }
        return true;
    }

    // Times, speeds, scales and angles of an animation stay within this range.
    static constexpr double kMaxNumber = 1e6;

    // The range is tested as a double, before the narrowing to float. On failure the output keeps
    // its earlier value.
    bool Number(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) return Fail(path, "expected a number");
        const double v = j.get<double>();
        if (v < -kMaxNumber || v > kMaxNumber)
            return Fail(path, "expected a number from -1000000 to 1000000");
        out = static_cast<float>(v);
        return true;
    }

    // Reads one optional track: an absent one is fine and leaves the list empty. The value's key
    // and its reader come from the caller, so the sprite, vector and number tracks share the same
    // checks on time and order. A failure may leave earlier keys in the list, which does no harm
    // because FromJson then drops the whole controller.
    template <class V, class Fn>
    bool Track(const Json& clip, const char* key, const std::string& path,
               std::vector<Keyframe<V>>& out, const char* valueKey, Fn&& readValue) {
        if (!clip.contains(key)) return true;
        const Json& list = clip[key];
        const std::string p = path + "/" + key;
        if (!list.is_array()) return Fail(p, "expected an array of keys");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string kp = p + "/" + std::to_string(i);
            if (!Keys(list[i], kp, {"t", valueKey})) return false;
            Keyframe<V> k;
            // When the time is present but invalid, Number has already stored its own message and
            // the one below is ignored; it shows only when the time is absent.
            if (!list[i].contains("t") || !Number(list[i]["t"], kp + "/t", k.time))
                return Fail(kp + "/t", "expected the key's time t");
            if (!list[i].contains(valueKey))
                return Fail(kp, std::string("expected \"") + valueKey + "\"");
            if (!readValue(list[i][valueKey], kp + "/" + valueKey, k.value)) return false;
            // Equal times pass; only a step back is refused. Both sampling functions depend on
            // this order.
            if (!out.empty() && k.time < out.back().time)
                return Fail(kp + "/t", "keys must be in time order");
            out.push_back(std::move(k));
        }
        return true;
    }

    // Absent optional keys leave the defaults of AnimationClip: a length of 1 second, looping, and
    // empty tracks.
    bool Clip(const Json& j, const std::string& path, AnimationClip& clip) {
        if (!Keys(j, path, {"name", "length", "loop", "sprites", "scale", "rotation", "alpha"}))
            return false;
        // The test with contains must come first: the JSON is const here, and indexing a const
        // object needs the key to exist.
        if (!j.contains("name") || !j["name"].is_string())
            return Fail(path + "/name", "expected the clip's name");
        clip.name = j["name"].get<std::string>();
        if (j.contains("length")) {
            if (!Number(j["length"], path + "/length", clip.length)) return false;
            if (clip.length <= 0.0f) return Fail(path + "/length", "expected a length above 0");
        }
        if (j.contains("loop")) {
            if (!j["loop"].is_boolean()) return Fail(path + "/loop", "expected true or false");
            clip.loop = j["loop"].get<bool>();
        }
        // Sprites are loaded while the controller is parsed, and each key shares ownership of its
        // sprite. One missing sprite fails the whole controller. The loader's message goes into a
        // separate string so that it can be wrapped with the path of the key.
        auto sprite = [this](const Json& v, const std::string& p,
                             std::shared_ptr<const Sprite>& out) {
            if (!v.is_string()) return Fail(p, "expected a sprite name");
            std::string error;
            out = std::static_pointer_cast<const Sprite>(
                Assets::Load(typeid(Sprite), v.get<std::string>(), error));
            if (!out)
                return Fail(p, "missing sprite '" + v.get<std::string>() + "' (" + error + ")");
            return true;
        };
        // A single number scales x and y and leaves z at 1, so 0.5 becomes (0.5, 0.5, 1). An array
        // of two also gets z = 1: [2, 3] becomes (2, 3, 1).
        auto scale = [this](const Json& v, const std::string& p, Vec3& out) {
            if (v.is_number()) {
                float s = 0.0f;
                if (!Number(v, p, s)) return false;
                out = {s, s, 1.0f};
                return true;
            }
            if (v.is_array() && (v.size() == 2 || v.size() == 3) &&
                std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); })) {
                float xyz[3] = {0.0f, 0.0f, 1.0f};
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (!Number(v[i], p + "/" + std::to_string(i), xyz[i])) return false;
                }
                out = {xyz[0], xyz[1], xyz[2]};
                return true;
            }
            return Fail(p, "expected a number, [x, y] or [x, y, z]");
        };
        auto number = [this](const Json& v, const std::string& p, float& out) {
            return Number(v, p, out);
        };
        return Track(j, "sprites", path, clip.sprites, "sprite", sprite) &&
               Track(j, "scale", path, clip.scale, "value", scale) &&
               Track(j, "rotation", path, clip.rotation, "value", number) &&
               Track(j, "alpha", path, clip.alpha, "value", number);
    }

    // Needs the controller's clips to be filled in already, since the clip name is turned into an
    // index here. Of clips with the same name, the last is taken.
    bool State(const Json& j, const std::string& path, const AnimatorController& c,
               AnimatorState& state, std::string& clipName) {
        if (!Keys(j, path, {"name", "clip", "speed", "next"})) return false;
        if (!j.contains("name") || !j["name"].is_string())
            return Fail(path + "/name", "expected the state's name");
        state.name = j["name"].get<std::string>();
        if (!j.contains("clip") || !j["clip"].is_string())
            return Fail(path + "/clip", "expected a clip name");
        clipName = j["clip"].get<std::string>();
        for (std::size_t i = 0; i < c.clips.size(); ++i) {
            if (c.clips[i].name == clipName) state.clip = static_cast<int>(i);
        }
        if (state.clip < 0)
            return Fail(path + "/clip", "no clip named '" + clipName + "' in this controller");
        if (j.contains("speed") && !Number(j["speed"], path + "/speed", state.speed)) return false;
        // Only the type is checked here, because the named state may come later in the file.
        // FromJson checks that it exists.
        if (j.contains("next")) {
            if (!j["next"].is_string()) return Fail(path + "/next", "expected a state name");
            state.next = j["next"].get<std::string>();
        }
        return true;
    }

  private:
    // Both are references to the caller's strings, which must outlive the reader.
    const std::string& file_;
    std::string& error_;
};

// The name "bird" reads animations/bird.json. The full path is passed on only to name the file in
// error messages.
std::shared_ptr<const void> LoadController(const std::string& name, std::string& error) {
    const std::string relative = "animations/" + name + ".json";
    Json json;
    if (!Assets::ReadJson(relative, json, error)) return nullptr;
    return AnimatorController::FromJson(name, json, Assets::PathOf(relative), error);
}

struct RegisterAtStart {
    RegisterAtStart() { AnimatorController::RegisterLoader(); }
} g_register;

}  // namespace

std::shared_ptr<const Sprite> AnimationClip::SpriteAt(float time) const {
    const auto* k = KeyAtOrBefore(sprites, time);
    return k != nullptr ? k->value : nullptr;
}
std::optional<Vec3> AnimationClip::ScaleAt(float time) const {
    return Interpolate(scale, time);
}
std::optional<float> AnimationClip::RotationAt(float time) const {
    return Interpolate(rotation, time);
}
std::optional<float> AnimationClip::AlphaAt(float time) const {
    return Interpolate(alpha, time);
}

// The pointer goes into the controller's own vector, so it is good only while the controller lives
// and its states are not changed. FromJson refuses duplicate names, so the first match is the only
// one in a loaded controller.
const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    for (const auto& s : states) {
        if (s.name == stateName) return &s;
    }
    return nullptr;
}

const AnimationClip* AnimatorController::FindClip(const std::string& clipName) const {
    for (const auto& c : clips) {
        if (c.name == clipName) return &c;
    }
    return nullptr;
}

// The range check also covers the default index of -1, so a state without a clip gives null.
const AnimationClip* AnimatorController::ClipOf(const AnimatorState& state) const {
    return state.clip >= 0 && state.clip < static_cast<int>(clips.size()) ? &clips[state.clip]
                                                                          : nullptr;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const std::string& name,
                                                                       const Json& json,
                                                                       const std::string& file,
                                                                       std::string& error) {
    Reader r(file, error);
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    if (!r.Keys(json, "/", {"defaultState", "clips", "states"})) return nullptr;
    if (!json.contains("clips") || !json["clips"].is_array()) {
        r.Fail("/clips", "expected an array of clips");
        return nullptr;
    }
    for (std::size_t i = 0; i < json["clips"].size(); ++i) {
        AnimationClip clip;
        if (!r.Clip(json["clips"][i], "/clips/" + std::to_string(i), clip)) return nullptr;
        c->clips.push_back(std::move(clip));
    }
    if (!json.contains("states") || !json["states"].is_array() || json["states"].empty()) {
        r.Fail("/states", "expected an array of at least one state");
        return nullptr;
    }
    // Serves both to catch duplicate names and, once complete, to check the links and the default
    // state.
    std::set<std::string> names;
    for (std::size_t i = 0; i < json["states"].size(); ++i) {
        AnimatorState state;
        std::string clipName;
        const std::string path = "/states/" + std::to_string(i);
        if (!r.State(json["states"][i], path, *c, state, clipName)) return nullptr;
        if (!names.insert(state.name).second) {
            r.Fail(path + "/name", "duplicate state '" + state.name + "'");
            return nullptr;
        }
        c->states.push_back(std::move(state));
    }
    // A second pass, so that a state can name a later one or itself. An empty name means that no
    // state follows.
    for (std::size_t i = 0; i < c->states.size(); ++i) {
        if (!c->states[i].next.empty() && names.count(c->states[i].next) == 0) {
            r.Fail("/states/" + std::to_string(i) + "/next",
                   "no state named '" + c->states[i].next + "'");
            return nullptr;
        }
    }
    // The first state is the default unless the file names another. There is a first one because
    // an empty list was refused above.
    c->defaultState = c->states.front().name;
    if (json.contains("defaultState")) {
        if (!json["defaultState"].is_string() ||
            names.count(json["defaultState"].get<std::string>()) == 0) {
            r.Fail("/defaultState", "expected the name of one of the states");
            return nullptr;
        }
        c->defaultState = json["defaultState"].get<std::string>();
    }
    return c;
}

void AnimatorController::RegisterLoader() {
    Assets::RegisterLoader(typeid(AnimatorController), "animator controller", LoadController);
}

}  // namespace engine
