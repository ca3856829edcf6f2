// Switches the colour and the font of a text label by state indices.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace Quill {

class GameStateGlyph : public engine::Behaviour {
    ENGINE_TYPE("GameStateGlyph")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    // An index outside `colors` is ignored, so currentColorIndex keeps the last accepted value.
    virtual void SetIndexState(int indexState);
    // Checked against `fonts` alone, so the two lists may differ in length.
    virtual void SetIndexFontState(int indexState);
    void SetText(const std::string& text);
    int GetCurrentColorIndex() const { return currentColorIndex; }
    int GetCurrentFontIndex() const { return currentFontIndex; }

    engine::Handle<engine::Text> txtMesh;
    std::vector<engine::Color> colors;
    std::vector<engine::FontRef> fonts;
    // 0 until a setter accepts an index, although no colour has been applied to the label by then.
    int currentColorIndex = 0;
    int currentFontIndex = 0;
};

}  // namespace Quill
