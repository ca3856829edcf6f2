// Fonts are assets by name: "DejaVuSans-Bold" is assets/fonts/DejaVuSans-Bold.ttf. The render
// module opens each at the pixel sizes drawn.
#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace engine {

class Font {
  public:
    std::string name;
    std::string path;  // the .ttf file

    // Registers the asset loader for fonts (done by the render module's Install; safe to repeat).
    static void RegisterLoader();
    // The font used by labels that name none.
    static constexpr const char* kDefaultName = "DejaVuSans";
};

using FontRef = AssetRef<Font>;

}  // namespace engine
