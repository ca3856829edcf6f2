// Shared constants: sound indices, collision tags and preference keys.
#pragma once

class AppConstants {
  public:
    AppConstants() = delete;

    // Sound-effect cue group and clip of the flap.
    static constexpr int SFX_GROUP_SCREAM_CHICKEN = 0;
    static constexpr int SFX_SCREAM_CHICKEN = 0;
    static constexpr int SFX_HAMMER = 1;
    static constexpr int SFX_HAMMER_MISS = 2;
    // Sound cue group of the Dunk game's score.
    static constexpr int SOUND_BIRD_GAIN_POINT = 0;
    // Sound cue group of the hit on a death, and the sound-effect cue of a button's click.
    static constexpr int SOUND_HIT = 1;
    static constexpr int SFX_GROUP_CLICK = 1;
    static constexpr int SFX_CLICK = 0;
    // Music cue groups.
    static constexpr int MUSIC_SUCCESS = 0;
    static constexpr int MUSIC_FAIL = 1;
    static constexpr int MUSIC_CHICKEN_BG = 2;

    static constexpr const char* PREF_MUSIC = "PREF_MUSIC";
    static constexpr const char* PREF_SOUND = "PREF_SOUND";
    static constexpr const char* TAG_TARGET = "Target";
    static constexpr const char* PREF_SOARY_BIRD_HS = "PREF_SOARY_BIRD_HS";
    static constexpr const char* PREF_SOARY_SPACE_HS = "PREF_SOARY_SPACE_HS";
    static constexpr const char* PREF_BOUNCY_DUNK = "PREF_BOUNCY_DUNK";
    static constexpr const char* TAG_DISAPEAR_REGION = "disapear";
    static constexpr const char* TAG_TOILET_BOTTOM = "toilet_bottom";
    static constexpr const char* TAG_TOILET_TOP = "toilet_top";
    static constexpr const char* TAG_TOILET_BOUNDARY = "toilet_boundary";
    static constexpr const char* TAG_HOLE_BOUNDARY = "hole_boundary";
    static constexpr const char* TAG_HOLE = "hole";
};
