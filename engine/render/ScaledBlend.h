// The software renderer's scaled alpha blend (and unblended copy) of a sprite piece, done here
// over whole rows: the same nearest source pixel for each target pixel and the same integer
// arithmetic per channel as SDL's own blitter for that case (32-bit ABGR pieces onto a 32-bit
// ARGB target), so the very same pixels, but with fully transparent pixels skipped and fully
// opaque ones copied.
// The tests compare it against SDL on noise, every alpha and modulation included.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class ScaledBlend {
  public:
    // Whether a piece of PIECEFORMAT blended onto a target of TARGETFORMAT is handled.
    static bool Handles(Uint32 pieceFormat, Uint32 targetFormat);

    // Blends SOURCE of PIECE scaled to DST (whole inside TARGET, neither empty) modulated by
    // MOD (colour and alpha), as SDL_BlitScaled would with SDL_BLENDMODE_BLEND.
    void Draw(const SDL_Surface& piece, const SDL_Rect& source, SDL_Surface& target,
              const SDL_Rect& dst, SDL_Color mod);
    // Copies SOURCE of PIECE scaled to DST, as SDL_BlitScaled would with SDL_BLENDMODE_NONE at
    // full colour and alpha.
    void Copy(const SDL_Surface& piece, const SDL_Rect& source, SDL_Surface& target,
              const SDL_Rect& dst);

  private:
    // Fills columns_ and returns the 16.16 step between source rows.
    std::uint32_t Columns(const SDL_Rect& source, const SDL_Rect& dst);

    std::vector<int> columns_;  // the source column of each target column, kept between draws
};

}  // namespace engine
