/*
 * Renders a label to a texture through SDL_ttf and draws it aligned in the entity's rectangle.
 * Draw strips the tags, works out the pixel sizes from the world scale and builds a key from what
 * affects the rendering. The texture is rendered again only when that key differs from
 * renderedKey_ or the render module has no texture for this label. The finished block is then
 * converted back to local units, placed and tinted.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(engine::Text);

namespace {

// Accepts the listed names, in lower case only, and #RRGGBB or #RRGGBBAA. On failure out is left
// untouched, so the caller keeps its colour.
bool ParseColour(const std::string& value, Color& out) {
    static const std::pair<const char*, Color> kNames[] = {
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}};
    for (const auto& [name, colour] : kNames) {
        if (value == name) {
            out = colour;
            return true;
        }
    }
    if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9)) return false;
    // Alpha starts at 255 because the six digit form fills only the first three entries.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < (value.size() - 1) / 2; ++i) {
        const std::string byte = value.substr(1 + i * 2, 2);
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
        // A pair with a character that is not a hex digit stops the parse early and rejects the
        // whole colour.
        if (end == nullptr || *end != '\0') return false;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

// A tag is "<name>", "</name>" or "<name=value>" with a name of letters.
bool ReadTag(const std::string& text, std::size_t at, std::size_t& end, std::string& name,
             std::string& value) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0) ++i;
    // A '<' not followed by a letter, as in "3 < 5", is no tag and stays in the text.
    if (i == nameStart) return false;
    name = text.substr(nameStart, i - nameStart);
    value.clear();
    if (i < text.size() && text[i] == '=') {
        const std::size_t valueStart = ++i;
        while (i < text.size() && text[i] != '>' && text[i] != '<') ++i;
        value = text.substr(valueStart, i - valueStart);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
    }
    // A tag that is not closed is refused here, and the caller then copies its '<' as plain text.
    if (i >= text.size() || text[i] != '>') return false;
    end = i + 1;
    return true;
}

}  // namespace

void Text::VisitFields(FieldVisitor& v) {
    v.Field("text", text);
    VisitGraphicFields(v);
    v.Field("font", font);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
    v.Field("richText", richText);
    v.Field("wrap", wrap);
    v.Field("outlineColor", outlineColor);
    v.Field("outlineWidth", outlineWidth);
}

void Text::Awake() {
    if (!font) font = Assets::Ref<Font>(Font::kDefaultName);
}

// "<color=red>Hi</color> 3 < 5" gives "Hi 3 < 5" and sets tagColor to red. Without a usable colour
// tag tagColor keeps the value it came with.
std::string Text::StripTags(const std::string& input, Color* tagColor) {
    std::string out;
    out.reserve(input.size());
    bool coloured = false;
    for (std::size_t i = 0; i < input.size();) {
        std::size_t end = 0;
        std::string name, value;
        if (input[i] == '<' && ReadTag(input, i, end, name, value)) {
            // Only the first colour that parses counts; later ones are removed like the other
            // tags.
            if (name == "color" && !coloured && tagColor != nullptr &&
                ParseColour(value, *tagColor))
                coloured = true;
            i = end;
            continue;
        }
        out += input[i++];
    }
    return out;
}

std::string Text::DisplayText() const {
    return richText ? StripTags(text) : text;
}

void Text::Draw(Painter& painter, float alpha) {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    // A font cleared after Awake falls back to the default here.
    if (!font) Awake();
    if (!font) return;
    Color tint = color;
    // A tag colour replaces the label's colour including its alpha, so the inherited alpha is
    // multiplied in afterwards.
    const std::string shown = richText ? StripTags(text, &tint) : text;
    tint.a *= alpha;
    if (shown.empty() || tint.a <= 0.0f) return;
    const float scale = std::fabs(transform().lossyScale().y);
    // Glyphs are rendered at their screen size: fontSize 36 at scale 1.5 is rendered at 54 pixels.
    // The absolute scale keeps a mirrored label at a positive size.
    const int pixelSize = static_cast<int>(std::lround(fontSize * scale));
    if (pixelSize < 1) return;
    const Rect local = rt->rect();
    const int wrapPixels =
        wrap ? std::max(0, static_cast<int>(local.w * std::fabs(transform().lossyScale().x))) : 0;
    // A thin outline on a scaled down label still gets one pixel.
    const int outlinePixels =
        outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
    // Anchors are numbered three to a row: MiddleRight, 5, gives column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;

    RenderModule& module = painter.module();
    // With an outline both colours are baked into the texture; without one it is white and
    // tinted when drawn, so colour changes need no new rendering.
    std::string key = shown + '\x1f' + font->path + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                      std::to_string(wrapPixels) + '\x1f' + std::to_string(column);
    // The tint's alpha is left out because it is applied at drawing, so fading an outlined label
    // reuses its texture.
    if (outlinePixels > 0) {
        key += '\x1f' + std::to_string(outlinePixels);
        for (float f : {tint.r, tint.g, tint.b, outlineColor.r, outlineColor.g, outlineColor.b,
                        outlineColor.a})
            key += ',' + std::to_string(math::ColorByte(f));
    }
    SDL_Texture* texture = module.CachedTexture(*this);
    if (texture == nullptr || key != renderedKey_) {
        TTF_Font* ttf = module.FontOf(font->path, pixelSize);
        if (ttf == nullptr) return;
        // The line alignment is a setting of the font, not of the render call, so it is set before
        // each rendering.
        TTF_SetFontWrappedAlign(ttf, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                     : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                   : TTF_WRAPPED_ALIGN_RIGHT);
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Color inner = outlinePixels > 0
                                    ? SDL_Color{math::ColorByte(tint.r), math::ColorByte(tint.g),
                                                math::ColorByte(tint.b), 255}
                                    : white;
        SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(ttf, shown.c_str(), inner,
                                                           static_cast<Uint32>(wrapPixels));
        if (body == nullptr) return;
        if (outlinePixels > 0) {
            // The outline is a wider rendering of the same text, laid beneath the body. The font
            // keeps this setting, so it goes back to 0 straight after, or the next text in this
            // font would come out thickened.
            TTF_SetFontOutline(ttf, outlinePixels);
            const SDL_Color edge{math::ColorByte(outlineColor.r), math::ColorByte(outlineColor.g),
                                 math::ColorByte(outlineColor.b), math::ColorByte(outlineColor.a)};
            SDL_Surface* outline = TTF_RenderUTF8_Blended_Wrapped(
                ttf, shown.c_str(), edge,
                // 0 means "break at newlines only": an outline must not turn it into a width.
                static_cast<Uint32>(wrapPixels > 0 ? wrapPixels + 2 * outlinePixels : 0));
            TTF_SetFontOutline(ttf, 0);
            // If the outline could not be rendered, the body is used alone.
            if (outline != nullptr) {
                // The outline adds its width on every side, so the body is shifted by that much to
                // sit in the middle.
                SDL_Rect at{outlinePixels, outlinePixels, body->w, body->h};
                // Blending lets the body's soft edges mix with the outline instead of replacing
                // it.
                SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(body, nullptr, outline, &at);
                SDL_FreeSurface(body);
                body = outline;
            }
        }
        texture = SDL_CreateTextureFromSurface(painter.renderer(), body);
        // The size is taken before the surface is freed, and later draws that reuse the texture
        // depend on it.
        renderedW_ = body->w;
        renderedH_ = body->h;
        SDL_FreeSurface(body);
        if (texture == nullptr) return;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        module.SetCachedTexture(*this, texture);
        // The key is stored only after success, so a failed rendering is tried again at the next
        // draw.
        renderedKey_ = key;
    }
    // Place the rendered block inside the rectangle by the alignment (local units).
    const float w = renderedW_ / std::max(scale, 1e-6f);
    const float h = renderedH_ / std::max(scale, 1e-6f);
    // At scale 2 a 120x40 pixel block is 60x20 units. In a 200x100 rectangle with a centred pivot,
    // the upper right anchor puts it at x = -100 + 200 - 60 = 40 and y = -50 + 100 - 20 = 30.
    const float x = column == 0   ? local.x
                    : column == 1 ? local.x + (local.w - w) * 0.5f
                                  : local.x + local.w - w;
    // Local y grows upwards, so the top row is the one that adds the height.
    const float y = row == 0   ? local.y + local.h - h
                    : row == 1 ? local.y + (local.h - h) * 0.5f
                               : local.y;
    ScreenQuad quad;
    if (!ScreenQuadOf({x, y, w, h}, quad)) return;
    // An outlined texture already holds its colours, so white leaves them as they are and only the
    // alpha applies.
    const Color draw = outlinePixels > 0 ? Color{1.0f, 1.0f, 1.0f, tint.a} : tint;
    painter.DrawTexture(
        texture, {0.0f, 0.0f, static_cast<float>(renderedW_), static_cast<float>(renderedH_)}, quad,
        draw);
}

}  // namespace engine
