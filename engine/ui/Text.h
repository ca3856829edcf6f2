// A text label over SDL2_ttf: the app's rich-text label. Simple tags are understood:
// <color=#RRGGBB> or <color=#RRGGBBAA> ... </color> tint the whole label with the first
// colour; <b>, <i>, <size=N> and any other <tag> are stripped.
#pragma once

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Where the text sits in its rectangle, row by row from the top.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

inline constexpr EnumName kTextAnchorNames[] = {
    {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
    {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
    {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
constexpr std::span<const EnumName> EnumNamesOf(TextAnchor) {
    return kTextAnchorNames;
}

class Text : public Graphic {
    ENGINE_TYPE("Text")
  public:
    // --- fields (scene JSON) ---
    std::string text;                                 // "text"
    FontRef font;                                     // "font": a font name (default DejaVuSans)
    int fontSize = 36;                                // "fontSize": canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;  // "alignment"
    bool richText = true;                             // "richText": read the tags
    bool wrap = true;                            // "wrap": break lines at the rectangle's width
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};  // "outlineColor"
    int outlineWidth = 0;                        // "outlineWidth": pixels at scale 1, 0 none
    // plus "color", "raycastTarget"

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Draw(Painter& painter, float alpha) override;

    void SetText(std::string t) { text = std::move(t); }
    void SetFont(FontRef f) { font = std::move(f); }
    void SetFontSize(int s) { fontSize = s; }

    // The text with the tags removed, and the colour of the first <color> tag if any.
    static std::string StripTags(const std::string& text, Color* tagColor = nullptr);
    // The text as drawn (tags stripped when richText).
    std::string DisplayText() const;

  private:
    std::string renderedKey_;  // what the cached texture shows
    int renderedW_ = 0;
    int renderedH_ = 0;
};

}  // namespace engine
