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

// Two like targets, filled alike, and piece C of ART drawn into the plain one by the renderer
// with BLEND and MOD: the quick route draws into the other.
struct Drawn {
    Target plain{120, 100};
    Target quick{120, 100};
    Drawn(SDL_Surface* art, const Case& c, std::uint32_t seed, SDL_BlendMode blend,
          SDL_Color mod = {255, 255, 255, 255}) {
        Fill(plain, seed);
        Fill(quick, seed);
        SDL_Texture* t = SDL_CreateTextureFromSurface(plain.renderer, art);
        SDL_SetTextureBlendMode(t, blend);
        SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(t, mod.a);
        SDL_RenderCopyF(plain.renderer, t, &c.src, &c.dst);
        SDL_DestroyTexture(t);
    }
    bool Same() const { return SamePixels(plain.surface, quick.surface); }
};

SDL_Rect Whole(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
            static_cast<int>(r.h)};
}

TEST(RenderCopy, OpaquePiecesCopiedAndScaledCopiesGiveTheBlendedPixels) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    for (const bool opaque : {true, false}) {
        SDL_Surface* art = Noise(64, 48, 7, opaque);
        int index = 0;
        for (const Case& c : kCases) {
            SCOPED_TRACE(::testing::Message() << "case " << index++ << (opaque ? " opaque" : ""));
            Drawn drawn(art, c, 3, SDL_BLENDMODE_BLEND);
            SDL_Texture* b = SDL_CreateTextureFromSurface(drawn.quick.renderer, art);
            // The quick route: a kept scaled copy where one is made, a copy for opaque pixels.
            engine::PrescaledCache cache(drawn.quick.renderer);
            ASSERT_TRUE(cache.software());
            const SDL_BlendMode use = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (SDL_Texture* scaled = cache.Find(b, art, c.src, c.dst)) {
                SDL_SetTextureBlendMode(scaled, use);
                SDL_RenderCopyF(drawn.quick.renderer, scaled, nullptr, &c.dst);
            } else {
                SDL_SetTextureBlendMode(b, use);
                SDL_RenderCopyF(drawn.quick.renderer, b, &c.src, &c.dst);
            }
            EXPECT_TRUE(drawn.Same());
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
            Drawn drawn(art, c, 5, SDL_BLENDMODE_BLEND, mod);
            SDL_Texture* b = SDL_CreateTextureFromSurface(drawn.quick.renderer, art);
            const engine::PrescaledCache scaling(drawn.quick.renderer);
            engine::OpaqueCopyCache cache(drawn.quick.renderer,
                                          drawn.quick.surface->format->format);
            const bool crosses = scaling.TakesTemporary(c.src, c.dst);
            // Kept from the second frame that draws the piece.
            EXPECT_EQ(cache.Find(b, art, c.src, c.dst, mod, crosses), nullptr);
            cache.NextFrame();
            SDL_Texture* copy = cache.Find(b, art, c.src, c.dst, mod, crosses);
            ASSERT_NE(copy, nullptr);
            SDL_RenderCopyF(drawn.quick.renderer, copy, nullptr, &c.dst);
            EXPECT_TRUE(drawn.Same());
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
            Drawn drawn(art, c, 9, SDL_BLENDMODE_BLEND, mod);
            blend.Draw(*art, c.src, *drawn.quick.surface, Whole(c.dst), mod);
            EXPECT_TRUE(drawn.Same());
        }
        // Unblended at full colour: the scaled copy.
        Drawn drawn(art, c, 4, SDL_BLENDMODE_NONE);
        blend.Copy(*art, c.src, *drawn.quick.surface, Whole(c.dst));
        EXPECT_TRUE(drawn.Same()) << "copy, case " << index;
        ++index;
    }
    SDL_FreeSurface(art);
}

}  // namespace
