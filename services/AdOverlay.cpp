#include "services/AdOverlay.h"

#include <map>

#include "engine/core/Assets.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace services {
namespace {

struct Entry {
    std::function<void()> onClose;
    engine::Handle<engine::Entity> entity;
};

// The open overlays are the run's: a new world has none.
struct OverlayState {
    std::map<int, Entry> open;
    int nextId = 1;
};

std::map<int, Entry>& Overlays() {
    return engine::RunState<OverlayState>().open;
}

// The name under which a shown ad holds the game still.
constexpr const char* kHolder = "full-screen ad";

// As on a phone, where the ad covers the app: the game stands still while any ad is up.
void HoldGame(bool held) {
    if (engine::World::Exists()) engine::World::Get().SetTimeHeld(kHolder, held);
}

// The overlay's entities from their template (assets/templates/NAME.json), kept across scene
// loads; a bare entity when the template cannot be read.
engine::Entity* MakeOverlayEntity(const std::string& name) {
    auto& world = engine::World::Get();
    engine::Entity* root = nullptr;
    if (auto tmpl = engine::Assets::Get<engine::Template>(name)) root = world.Instantiate(*tmpl);
    if (root == nullptr) root = world.CreateEntity(name);
    if (root == nullptr) return nullptr;
    root->SetName(name);
    world.DontDestroyOnLoad(*root);
    return root;
}

}  // namespace

namespace {

constexpr int kCloseCountdownSeconds = 3;

// Whether ads are seen in a window (a player closes them) rather than headless.
bool Windowed() {
    const engine::RenderModule* render = engine::FindModule<engine::RenderModule>();
    return render != nullptr && !render->headless();
}

// Counts down on real time in the label, then swaps the label for the close button.
void CountDown(int id, engine::Handle<engine::Entity> root, int secondsLeft) {
    if (!root || Overlays().count(id) == 0) return;
    engine::Entity* countdown = root->transform().FindInDescendants("AdCountdown");
    engine::Entity* close = root->transform().FindInDescendants("AdClose");
    if (secondsLeft <= 0) {
        if (countdown != nullptr) countdown->SetActive(false);
        if (close != nullptr) close->SetActive(true);
        return;
    }
    if (countdown != nullptr) {
        if (engine::Entity* label = countdown->transform().FindInDescendants("AdCountdownText")) {
            if (auto* text = label->GetBehaviour<engine::Text>())
                text->SetText(std::to_string(secondsLeft));
        }
    }
    engine::World::Get().PostAfterRealtime(
        1.0, [id, root, secondsLeft] { CountDown(id, root, secondsLeft - 1); });
}

}  // namespace

int AdOverlay::Open(const std::string& sdk, const std::string& format, double showSeconds,
                    std::function<void()> onClose) {
    const int id = engine::RunState<OverlayState>().nextId++;
    Entry entry{std::move(onClose), {}};
    engine::Entity* countdownRoot = nullptr;
    if (engine::World::Exists()) {
        const bool windowed = Windowed();
        if (engine::Entity* root = MakeOverlayEntity("AdOverlay")) {
            engine::Entity* close = root->transform().FindInDescendants("AdClose");
            if (close == nullptr) close = engine::World::Get().CreateEntity("AdClose", root);
            engine::Button* button = close->GetBehaviour<engine::Button>();
            if (button == nullptr) button = close->AddBehaviour<engine::Button>();
            button->onClick.AddListener([id] { AdOverlay::Close(id); });
            entry.entity = root;
            if (windowed) {
                // A player closes the ad, once the countdown it shows has run out.
                close->SetActive(false);
                countdownRoot = root;
            } else {
                close->SetActive(true);
                if (engine::Entity* countdown = root->transform().FindInDescendants("AdCountdown"))
                    countdown->SetActive(false);
            }
        }
        // Headless nobody is there to close it: it closes by itself after its show time.
        if (!windowed)
            engine::World::Get().PostAfterRealtime(showSeconds, [id] { AdOverlay::Close(id); });
    }
    Overlays().emplace(id, std::move(entry));
    HoldGame(true);
    engine::EventLog::Record("host", "AdOverlay.open", {{"ad_sdk", sdk}, {"format", format}});
    if (countdownRoot != nullptr) CountDown(id, countdownRoot, kCloseCountdownSeconds);
    return id;
}

void AdOverlay::Close(int id) {
    auto it = Overlays().find(id);
    if (it == Overlays().end()) return;
    Entry entry = std::move(it->second);
    Overlays().erase(it);
    if (engine::World::Exists() && entry.entity) engine::World::Get().Destroy(entry.entity.get());
    if (Overlays().empty()) HoldGame(false);
    engine::EventLog::Record("host", "AdOverlay.close");
    if (entry.onClose) entry.onClose();
}

void AdOverlay::ClickClose() {
    if (Overlays().empty()) return;
    Close(Overlays().rbegin()->first);
}

bool AdOverlay::IsOpen() {
    return !Overlays().empty();
}

bool AdOverlay::TakeBack() {
    if (Overlays().empty()) return false;
    const auto top = Overlays().rbegin();
    const engine::Entity* root = top->second.entity.get();
    const engine::Entity* close =
        root != nullptr ? root->transform().FindInDescendants("AdClose") : nullptr;
    if (close == nullptr || close->activeInHierarchy()) {
        Close(top->first);
    } else {
        engine::Log::Info("AdOverlay: back ignored until the close button shows");
    }
    return true;
}

void ShowToast(const std::string& message) {
    engine::EventLog::Record("host", "Toast.makeText",
                             {{"text", message}, {"duration", "LENGTH_SHORT"}});
    engine::EventLog::Record("host", "Toast.show");
    if (!engine::World::Exists()) return;
    if (engine::Entity* toast = MakeOverlayEntity("Toast")) {
        if (engine::Entity* label = toast->transform().FindInDescendants("ToastText")) {
            if (auto* text = label->GetBehaviour<engine::Text>()) text->text = message;
        }
        // A short toast stays two seconds of real time, whatever the time scale.
        engine::Handle<engine::Entity> handle(toast);
        engine::World::Get().PostAfterRealtime(2.0, [handle] {
            if (handle) engine::World::Get().Destroy(handle.get());
        });
    }
}

}  // namespace services
