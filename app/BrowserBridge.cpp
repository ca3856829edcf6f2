// What the browser build shows the page (and the browser test): the state dump, the events
// record and where a button is, read through Module functions (app/web/pre.js).
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <set>
#include <string>

#include "engine/core/EventLog.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace {

std::string& EventLines() {
    static std::string lines;
    return lines;
}

// Every record from the start of the run, the first scene's included.
[[maybe_unused]] const int g_eventsListener =
    engine::EventLog::AddListener([](const engine::Json& record) {
        EventLines() += record.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
        EventLines() += '\n';
    });

}  // namespace

extern "C" {

// The --dump-state JSON of this moment ("null" before the world exists).
EMSCRIPTEN_KEEPALIVE const char* soary_dump_state() {
    static std::string text;
    text = engine::World::Exists() ? engine::World::Get().DumpState().dump(
                                         -1, ' ', false, engine::Json::error_handler_t::replace)
                                   : "null";
    return text.c_str();
}

// The page's back button: the back action, as Escape is.
EMSCRIPTEN_KEEPALIVE void soary_back() {
    if (engine::InputModule* input = engine::FindModule<engine::InputModule>()) input->Back();
}

// Whether the game is paused as an app in the background (the page hidden).
EMSCRIPTEN_KEEPALIVE int soary_app_paused() {
    return engine::World::Exists() && engine::World::Get().applicationPaused() ? 1 : 0;
}

// Whether the world stands frozen as a desktop window without focus does (the page's window
// lost the focus).
EMSCRIPTEN_KEEPALIVE int soary_focus_frozen() {
    return engine::World::Exists() && engine::World::Get().focusFrozen() ? 1 : 0;
}

// The centre of the active, interactable button named NAME as [x, y], fractions of the screen
// from its top left corner, or "null": where a click on the page reaches it.
EMSCRIPTEN_KEEPALIVE const char* soary_button_point(const char* name) {
    static std::string text;
    text = "null";
    if (!engine::World::Exists()) return text.c_str();
    for (engine::Button* b : engine::World::Get().FindObjectsOfType<engine::Button>(true)) {
        auto* rect = b->GetBehaviour<engine::RectTransform>();
        if (b->entity().name() != name || !b->IsInteractable() || rect == nullptr) continue;
        const auto corners = rect->GetWorldCorners();
        const float x = (corners[0].x + corners[2].x) * 0.5f / engine::Screen::width();
        const float y = 1.0f - (corners[0].y + corners[2].y) * 0.5f / engine::Screen::height();
        text = engine::Json::array({x, y}).dump();
        break;
    }
    return text.c_str();
}

// The world positions [x, y] of the active entities named NAME (those with a behaviour).
EMSCRIPTEN_KEEPALIVE const char* soary_entity_positions(const char* name) {
    static std::string text;
    engine::Json list = engine::Json::array();
    if (engine::World::Exists()) {
        std::set<const engine::Entity*> seen;
        engine::World::Get().ForEachBehaviour([&](engine::Behaviour& b) {
            const engine::Entity& e = b.entity();
            if (e.name() != name || !e.activeInHierarchy() || !seen.insert(&e).second) return;
            const engine::Vec3 p = e.transform().position();
            list.push_back(engine::Json::array({p.x, p.y}));
        });
    }
    text = list.dump();
    return text.c_str();
}

// The events record so far, JSON Lines as --events writes them.
EMSCRIPTEN_KEEPALIVE const char* soary_events() {
    return EventLines().c_str();
}
}

#endif
