/*
 * Drives one text label from two independent indices, one into the colours and one into the fonts.
 * Awake looks the label up when the scene data gives none; the setters use it unchecked, so it
 * must be set by then.
 */
#include "framework/GameStateGlyph.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(Quill::GameStateGlyph);

namespace Quill {

void GameStateGlyph::VisitFields(engine::FieldVisitor& v) {
    v.Field("txtMesh", txtMesh);
    v.Field("colors", colors);
    v.Field("fonts", fonts);
}

void GameStateGlyph::Awake() {
    if (!txtMesh) txtMesh.Reset(GetBehaviour<engine::Text>());
}

void GameStateGlyph::SetIndexState(int indexState) {
    // With 3 colours, 0 to 2 pass; 3 or -1 changes nothing.
    if (indexState < 0 || indexState >= static_cast<int>(colors.size())) return;
    txtMesh->SetColor(colors[static_cast<std::size_t>(indexState)]);
    currentColorIndex = indexState;
}

void GameStateGlyph::SetIndexFontState(int indexState) {
    if (indexState < 0 || indexState >= static_cast<int>(fonts.size())) return;
    txtMesh->SetFont(fonts[static_cast<std::size_t>(indexState)]);
    currentFontIndex = indexState;
}

void GameStateGlyph::SetText(const std::string& text) {
    txtMesh->SetText(text);
}

}  // namespace Quill
