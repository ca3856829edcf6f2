/*
 * Finds a font's file by name and describes it as a Font asset without opening it; a static object
 * registers the loader at start-up.
 */
#include "engine/ui/Font.h"

#include <filesystem>

#include "engine/core/Assets.h"

namespace engine {
namespace {

std::shared_ptr<const void> LoadFont(const std::string& name, std::string& error) {
    // With both files present, the .ttf wins.
    for (const char* ext : {".ttf", ".otf"}) {
        const std::string path = Assets::PathOf("fonts/" + name + ext);
        // Taking an error code keeps a filesystem error from throwing; it counts as no file.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            auto font = std::make_shared<Font>();
            font->name = name;
            font->path = path;
            return font;
        }
    }
    error = Assets::PathOf("fonts/" + name + ".ttf") + ": cannot be read";
    return nullptr;
}

struct RegisterAtStart {
    RegisterAtStart() { Font::RegisterLoader(); }
} g_register;

}  // namespace

void Font::RegisterLoader() {
    Assets::RegisterLoader(typeid(Font), "font", LoadFont);
}

}  // namespace engine
