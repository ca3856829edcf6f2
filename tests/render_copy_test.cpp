// The software renderer's shortcuts give the very pixels of its plain route: an opaque piece
// at full colour copied instead of blended, a scaled piece crossing the target's edge drawn
// from a kept scaled copy, an opaque piece at any colour drawn from its kept finished copy, and
// a scaled blend done over whole rows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "engine/render/OpaqueCopyCache.h"
#include "engine/render/PrescaledCache.h"
#include "engine/render/ScaledBlend.h"

namespace {

struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Target(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

SDL_Surface* Noise(int w, int h, std::uint32_t seed, bool opaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::mt19937 rng(seed);
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int i = 0; i < w * h; ++i) p[i] = rng() | (opaque ? s->format->Amask : 0u);
    return s;
}

void Fill(Target& t, std::uint32_t seed) {
    SDL_Surface* n = Noise(t.surface->w, t.surface->h, seed, false);
    SDL_BlitSurface(n, nullptr, t.surface, nullptr);
    SDL_FreeSurface(n);
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, 4 * a->w) != 0)
            return false;
    }
    return true;
}

struct Case {
    SDL_Rect src;
    SDL_FRect dst;
};
// Unscaled and scaled (down, up, uneven), inside the target and across each of its edges.
const Case kCases[] = {
    {{0, 0, 64, 48}, {10, 10, 64, 48}},   {{0, 0, 64, 48}, {-20, -7, 64, 48}},
    {{0, 0, 64, 48}, {5, 6, 31, 23}},     {{3, 2, 57, 41}, {7, 9, 100, 77}},
    {{0, 0, 64, 48}, {-13, 4, 96, 50}},   {{0, 0, 64, 48}, {80, 70, 47, 33}},
    {{5, 0, 20, 48}, {30, -40, 20, 150}}, {{0, 0, 64, 48}, {-5, -5, 130, 110}},
};

TEST(RenderCopy, OpaquePiecesCopiedAndScaledCopiesGiveTheBlendedPixels) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    for (const bool opaque : {true, false}) {
        SDL_Surface* art = Noise(64, 48, 7, opaque);
        int index = 0;
        for (const Case& c : kCases) {
            SCOPED_TRACE(::testing::Message() << "case " << index++ << (opaque ? " opaque" : ""));
            Target plain(120, 100);
            Target quick(120, 100);
            Fill(plain, 3);
            Fill(quick, 3);
            SDL_Texture* a = SDL_CreateTextureFromSurface(plain.renderer, art);
            SDL_Texture* b = SDL_CreateTextureFromSurface(quick.renderer, art);
            SDL_SetTextureBlendMode(a, SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(plain.renderer, a, &c.src, &c.dst);
            // The quick route: a kept scaled copy where one is made, a copy for opaque pixels.
            engine::PrescaledCache cache(quick.renderer);
            ASSERT_TRUE(cache.software());
            const SDL_BlendMode use = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (SDL_Texture* scaled = cache.Find(b, art, c.src, c.dst)) {
                SDL_SetTextureBlendMode(scaled, use);
                SDL_RenderCopyF(quick.renderer, scaled, nullptr, &c.dst);
            } else {
                SDL_SetTextureBlendMode(b, use);
                SDL_RenderCopyF(quick.renderer, b, &c.src, &c.dst);
            }
            EXPECT_TRUE(SamePixels(plain.surface, quick.surface));
            SDL_DestroyTexture(a);
            SDL_DestroyTexture(b);
        }
        SDL_FreeSurface(art);
    }
}

TEST(RenderCopy, KeptFinishedCopiesOfOpaquePiecesGiveTheBlendedPixels) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Surface* art = Noise(64, 48, 11, true);
    const SDL_Color colours[] = {{255, 255, 255, 255}, {207, 164, 92, 255}, {0, 0, 0, 255}};
    int index = 0;
    for (const Case& c : kCases) {
        for (const SDL_Color& mod : colours) {
            SCOPED_TRACE(::testing::Message() << "case " << index << " colour " << int{mod.r});
            Target plain(120, 100);
            Target quick(120, 100);
            Fill(plain, 5);
            Fill(quick, 5);
            SDL_Texture* a = SDL_CreateTextureFromSurface(plain.renderer, art);
            SDL_Texture* b = SDL_CreateTextureFromSurface(quick.renderer, art);
            SDL_SetTextureBlendMode(a, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(a, mod.r, mod.g, mod.b);
            SDL_RenderCopyF(plain.renderer, a, &c.src, &c.dst);
            const engine::PrescaledCache scaling(quick.renderer);
            engine::OpaqueCopyCache cache(quick.renderer, quick.surface->format->format);
            const bool crosses = scaling.TakesTemporary(c.src, c.dst);
            // Kept from the second frame that draws the piece.
            EXPECT_EQ(cache.Find(b, art, c.src, c.dst, mod, crosses), nullptr);
            cache.NextFrame();
            SDL_Texture* copy = cache.Find(b, art, c.src, c.dst, mod, crosses);
            ASSERT_NE(copy, nullptr);
            SDL_RenderCopyF(quick.renderer, copy, nullptr, &c.dst);
            EXPECT_TRUE(SamePixels(plain.surface, quick.surface));
            SDL_DestroyTexture(a);
            SDL_DestroyTexture(b);
        }
        ++index;
    }
    SDL_FreeSurface(art);
}

TEST(RenderCopy, ScaledBlendAndCopyGiveTheRenderersPixels) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Every alpha with every colour value somewhere, under every colour and alpha modulation.
    SDL_Surface* art = Noise(64, 48, 13, false);
    const SDL_Color mods[] = {{255, 255, 255, 255}, {207, 164, 92, 255}, {255, 255, 255, 128},
                              {10, 200, 255, 1},    {0, 0, 0, 255},      {255, 255, 255, 0}};
    const Case cases[] = {
        {{0, 0, 64, 48}, {5, 6, 31, 23}},   {{3, 2, 57, 41}, {7, 9, 100, 77}},
        {{0, 0, 64, 48}, {0, 0, 120, 100}}, {{5, 0, 20, 48}, {30, 2, 20, 95}},
        {{0, 0, 64, 48}, {80, 70, 40, 30}}, {{1, 1, 7, 5}, {3, 3, 113, 91}},
    };
    ASSERT_TRUE(engine::ScaledBlend::Handles(art->format->format, SDL_PIXELFORMAT_ARGB8888));
    engine::ScaledBlend blend;
    int index = 0;
    for (const Case& c : cases) {
        for (const SDL_Color& mod : mods) {
            SCOPED_TRACE(::testing::Message()
                         << "case " << index << " mod " << int{mod.r} << "," << int{mod.a});
            Target plain(120, 100);
            Target quick(120, 100);
            Fill(plain, 9);
            Fill(quick, 9);
            SDL_Texture* a = SDL_CreateTextureFromSurface(plain.renderer, art);
            SDL_SetTextureBlendMode(a, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(a, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(a, mod.a);
            SDL_RenderCopyF(plain.renderer, a, &c.src, &c.dst);
            const SDL_Rect dst{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y),
                               static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
            blend.Draw(*art, c.src, *quick.surface, dst, mod);
            EXPECT_TRUE(SamePixels(plain.surface, quick.surface));
            SDL_DestroyTexture(a);
        }
        // Unblended at full colour: the scaled copy.
        Target plain(120, 100);
        Target quick(120, 100);
        Fill(plain, 4);
        Fill(quick, 4);
        SDL_Texture* a = SDL_CreateTextureFromSurface(plain.renderer, art);
        SDL_SetTextureBlendMode(a, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(plain.renderer, a, &c.src, &c.dst);
        blend.Copy(*art, c.src, *quick.surface,
                   {static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                    static_cast<int>(c.dst.h)});
        EXPECT_TRUE(SamePixels(plain.surface, quick.surface)) << "copy, case " << index;
        SDL_DestroyTexture(a);
        ++index;
    }
    SDL_FreeSurface(art);
}

}  // namespace
