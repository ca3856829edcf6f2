/*
 * Scales a rectangle of one surface into a rectangle of another by picking source pixels with
 * fixed-point steps, then copies or alpha-blends them. Both entry points first have the source
 * column of each target column computed into a table kept in the object, then walk the target row
 * by row through a shared row helper. Blending picks one of four compiled loops by whether the
 * modulation changes colour, alpha, both or neither. Neither entry point checks pixel formats, so
 * the caller asks about them first.
 */
#include "engine/render/ScaledBlend.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace engine {
namespace {

// Truncates instead of rounding: 128 * 128 = 16384 gives 64.
inline std::uint32_t Div255(std::uint32_t v) {
    return v / 255u;
}

// The source and target row of each target row, with the sizes read once (the loops write
// through pointers the compiler cannot tell apart from the rectangles).
struct Rows {
    const unsigned char* source;
    int sourcePitch;
    int sourceY;
    unsigned char* target;
    int targetPitch;
    int count;
    int width;
    std::uint32_t incy;

    // The target pointer already starts at the top-left pixel of dst, while the source pointer
    // stays at the surface's first pixel: Source adds the row offset, and the column table already
    // includes source.x.
    Rows(const SDL_Surface& piece, const SDL_Rect& from, SDL_Surface& into, const SDL_Rect& dst,
         std::uint32_t step)
        : source(static_cast<const unsigned char*>(piece.pixels)),
          sourcePitch(piece.pitch),
          sourceY(from.y),
          target(static_cast<unsigned char*>(into.pixels) +
                 static_cast<std::ptrdiff_t>(dst.y) * into.pitch +
                 static_cast<std::ptrdiff_t>(dst.x) * 4),
          targetPitch(into.pitch),
          count(dst.h),
          width(dst.w),
          incy(step) {}
    // SDL's stepping down the rows: 16.16 fixed point from the middle of the first step.
    const std::uint32_t* Source(int y) const {
        const std::uint32_t pos = incy / 2 + static_cast<std::uint32_t>(y) * incy;
        const int row = sourceY + static_cast<int>(pos >> 16);
        return reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(row) *
                                                                   sourcePitch);
    }
    std::uint32_t* Target(int y) const {
        return reinterpret_cast<std::uint32_t*>(target +
                                                static_cast<std::ptrdiff_t>(y) * targetPitch);
    }
};

}  // namespace

// The loops below take channels apart at fixed bit positions, so they are right for this pair of
// formats only.
bool ScaledBlend::Handles(Uint32 pieceFormat, Uint32 targetFormat) {
    return pieceFormat == SDL_PIXELFORMAT_ABGR8888 && targetFormat == SDL_PIXELFORMAT_ARGB8888;
}

// SDL's stepping: 16.16 fixed point from the middle of the first step.
std::uint32_t ScaledBlend::Columns(const SDL_Rect& source, const SDL_Rect& dst) {
    // With 2 source pixels over 4 target pixels the step is 32768, positions start at 16384, and
    // the columns are 0, 0, 1, 1. With 4 over 2 the step is 131072 and the columns are 1, 3. Since
    // the step is rounded down and starts at half, the last column stays inside the source. dst
    // must not be empty, as both sizes are divisors.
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
    const Rows rows(piece, source, target, dst, Columns(source, dst));
    // Taken only after Columns has run for rows, since its resize may move the table.
    const int* columns = columns_.data();
    for (int y = 0; y < rows.count; ++y) {
        const std::uint32_t* src = rows.Source(y);
        std::uint32_t* out = rows.Target(y);
        // ABGR to ARGB (red and blue change places): the bytes reversed and turned by one.
        for (int x = 0; x < rows.width; ++x)
            out[x] = std::rotr(__builtin_bswap32(src[columns[x]]), 8);
    }
}

namespace {

// One blend per pair of modulations, so that the pixel loop tests neither.
template <bool kTinted, bool kFaded>
void BlendRows(const Rows& rows, const int* columns, SDL_Color mod) {
    const std::uint32_t modR = mod.r, modG = mod.g, modB = mod.b, modA = mod.a;
    for (int y = 0; y < rows.count; ++y) {
        const std::uint32_t* src = rows.Source(y);
        std::uint32_t* out = rows.Target(y);
        for (int x = 0; x < rows.width; ++x) {
            const std::uint32_t s = src[columns[x]];
            std::uint32_t a = s >> 24;
            // Truncation can turn a faint pixel into nothing: alpha 3 at modulation 64 gives 192 /
            // 255 = 0, and the pixel is skipped below.
            if constexpr (kFaded) a = Div255(a * modA);
            if (a == 0) continue;  // leaves the target pixel as it is
            if constexpr (!kTinted && !kFaded) {
                if (a == 255) {  // the source pixel itself, red and blue swapped
                    out[x] = std::rotr(__builtin_bswap32(s), 8);
                    continue;
                }
            }
            std::uint32_t r = s & 0xffu;
            std::uint32_t g = (s >> 8) & 0xffu;
            std::uint32_t b = (s >> 16) & 0xffu;
            if constexpr (kTinted) {
                r = Div255(r * modR);
                g = Div255(g * modG);
                b = Div255(b * modB);
            }
            // Reached with 255 only in the tinted, unfaded loop: the plain loop has already copied
            // such pixels, and a fade below 255 keeps alpha at 254 or less.
            if (a == 255) {
                out[x] = 0xff000000u | (r << 16) | (g << 8) | b;
                continue;
            }
            r = Div255(r * a);
            g = Div255(g * a);
            b = Div255(b * a);
            const std::uint32_t d = out[x];
            // Each weighted source channel is at most a and each weighted target channel at most
            // 255 - a, so no sum passes 255 or carries into its neighbour. White at alpha 128 over
            // opaque black gives 128 per colour and 128 + 127 = 255 for alpha.
            const std::uint32_t k = 255u - a;
            const std::uint32_t dr = r + Div255(k * ((d >> 16) & 0xffu));
            const std::uint32_t dg = g + Div255(k * ((d >> 8) & 0xffu));
            const std::uint32_t db = b + Div255(k * (d & 0xffu));
            const std::uint32_t da = a + Div255(k * (d >> 24));
            out[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
        }
    }
}

}  // namespace

void ScaledBlend::Draw(const SDL_Surface& piece, const SDL_Rect& source, SDL_Surface& target,
                       const SDL_Rect& dst, SDL_Color mod) {
    const Rows rows(piece, source, target, dst, Columns(source, dst));
    const int* columns = columns_.data();
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255;
    const bool faded = mod.a != 255;
    if (tinted && faded) {
        BlendRows<true, true>(rows, columns, mod);
    } else if (tinted) {
        BlendRows<true, false>(rows, columns, mod);
    } else if (faded) {
        BlendRows<false, true>(rows, columns, mod);
    } else {
        BlendRows<false, false>(rows, columns, mod);
    }
}

}  // namespace engine
