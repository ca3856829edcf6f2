#include "engine/render/ScaledBlend.h"

#include <cstdint>

namespace engine {
namespace {

inline std::uint32_t Div255(std::uint32_t v) {
    return v / 255u;
}

}  // namespace

bool ScaledBlend::Handles(Uint32 pieceFormat, Uint32 targetFormat) {
    return pieceFormat == SDL_PIXELFORMAT_ABGR8888 && targetFormat == SDL_PIXELFORMAT_ARGB8888;
}

// SDL's stepping: 16.16 fixed point from the middle of the first step.
std::uint32_t ScaledBlend::Columns(const SDL_Rect& source, const SDL_Rect& dst) {
    const auto incx = static_cast<std::uint32_t>((source.w << 16) / dst.w);
    columns_.resize(static_cast<std::size_t>(dst.w));
    std::uint32_t posx = incx / 2;
    for (int& column : columns_) {
        column = source.x + static_cast<int>(posx >> 16);
        posx += incx;
    }
    return static_cast<std::uint32_t>((source.h << 16) / dst.h);
}

void ScaledBlend::Copy(const SDL_Surface& piece, const SDL_Rect& source, SDL_Surface& target,
                       const SDL_Rect& dst) {
    const std::uint32_t incy = Columns(source, dst);
    std::uint32_t posy = incy / 2;
    const auto* base = static_cast<const unsigned char*>(piece.pixels);
    for (int y = 0; y < dst.h; ++y, posy += incy) {
        const int row = source.y + static_cast<int>(posy >> 16);
        const auto* src = reinterpret_cast<const std::uint32_t*>(base + row * piece.pitch);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(target.pixels) +
                                                     (dst.y + y) * target.pitch) +
                    dst.x;
        // ABGR to ARGB: red and blue change places.
        for (int x = 0; x < dst.w; ++x) {
            const std::uint32_t s = src[columns_[static_cast<std::size_t>(x)]];
            out[x] = (s & 0xff00ff00u) | ((s & 0xffu) << 16) | ((s >> 16) & 0xffu);
        }
    }
}

void ScaledBlend::Draw(const SDL_Surface& piece, const SDL_Rect& source, SDL_Surface& target,
                       const SDL_Rect& dst, SDL_Color mod) {
    const std::uint32_t incy = Columns(source, dst);
    const std::uint32_t modR = mod.r, modG = mod.g, modB = mod.b, modA = mod.a;
    const bool tinted = modR != 255 || modG != 255 || modB != 255;
    const bool faded = modA != 255;
    std::uint32_t posy = incy / 2;
    const auto* base = static_cast<const unsigned char*>(piece.pixels);
    for (int y = 0; y < dst.h; ++y, posy += incy) {
        const int row = source.y + static_cast<int>(posy >> 16);
        const auto* src = reinterpret_cast<const std::uint32_t*>(base + row * piece.pitch);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(target.pixels) +
                                                     (dst.y + y) * target.pitch) +
                    dst.x;
        for (int x = 0; x < dst.w; ++x) {
            const std::uint32_t s = src[columns_[static_cast<std::size_t>(x)]];
            std::uint32_t a = s >> 24;
            if (faded) a = Div255(a * modA);
            if (a == 0) continue;  // leaves the target pixel as it is
            std::uint32_t r = s & 0xffu;
            std::uint32_t g = (s >> 8) & 0xffu;
            std::uint32_t b = (s >> 16) & 0xffu;
            if (tinted) {
                r = Div255(r * modR);
                g = Div255(g * modG);
                b = Div255(b * modB);
            }
            if (a == 255) {
                out[x] = 0xff000000u | (r << 16) | (g << 8) | b;
                continue;
            }
            r = Div255(r * a);
            g = Div255(g * a);
            b = Div255(b * a);
            const std::uint32_t d = out[x];
            const std::uint32_t k = 255u - a;
            const std::uint32_t dr = r + Div255(k * ((d >> 16) & 0xffu));
            const std::uint32_t dg = g + Div255(k * ((d >> 8) & 0xffu));
            const std::uint32_t db = b + Div255(k * (d & 0xffu));
            const std::uint32_t da = a + Div255(k * (d >> 24));
            out[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
        }
    }
}

}  // namespace engine
