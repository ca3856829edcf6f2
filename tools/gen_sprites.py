#!/usr/bin/python3
"""Render every sprite into assets/sprites/ and write sprites.json.

Usage: /usr/bin/python3 tools/gen_sprites.py [name ...]
With names, only those sprites are re-rendered (the manifest is always
written complete)."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art_birds  # noqa: E402
import art_ui  # noqa: E402
import art_world as aw  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")

# name -> (render function, ppu, pivot, border)
SPRITES = {}


def sprite(name, fn, ppu=100, pivot=(0.5, 0.5), border=(0, 0, 0, 0)):
    SPRITES[name] = (fn, ppu, pivot, border)


# --- birds (world, ppu 200) and carousel cards (UI)
for k in range(6):
    for f in range(3):
        sprite(f"bird_{k}_{f}", lambda k=k, f=f: art_birds.bird_frame(k, f), 200, art_birds.BIRD_PIVOT)
    sprite(f"skin_{k}", lambda k=k: art_birds.skin_card(k))

# --- obstacles (ppu 200)
sprite("pipe_body", aw.pipe_body, 200)
sprite("pipe_cap", aw.pipe_cap, 200)
sprite("space_pillar_body", aw.space_pillar_body, 200)
sprite("space_pillar_cap", aw.space_pillar_cap, 200)

# --- backgrounds & ground strips
sprite("bg_sky", aw.bg_sky, 100)
sprite("ground", aw.ground, 200, (0.5, 1.0))
sprite("bg_space", aw.bg_space, 100)
sprite("ground_space", aw.ground_space, 200, (0.5, 1.0))
sprite("ceiling_space", aw.ceiling_space, 200, (0.5, 0.0))

# --- dunk
sprite("hoop_back", lambda: aw.hoop_part("back"), 200, aw.HOOP_PIVOT)
sprite("hoop_front", lambda: aw.hoop_part("front"), 200, aw.HOOP_PIVOT)
sprite("hoop_full", lambda: aw.hoop_part("full"), 200, aw.HOOP_PIVOT)
sprite("bg_dunk", aw.bg_dunk, 100)
sprite("dunk_wall", aw.dunk_wall, 200)
sprite("dunk_ceiling", aw.dunk_ceiling, 200)
sprite("move_line", aw.move_line, 200)
sprite("perfect_star", aw.perfect_star, 200)
sprite("spark", aw.spark, 200)

# --- UI (1080x1920 reference canvas; ppu 100 is nominal there)
sprite("btn_play", art_ui.btn_play)
sprite("btn_retry", art_ui.btn_retry)
sprite("btn_home", art_ui.btn_home)
sprite("btn_text_red", lambda: art_ui.text_button(art_ui.RED))
sprite("btn_text_green", lambda: art_ui.text_button(art_ui.GREEN))
sprite("btn_music_on", lambda: art_ui.round_icon_button(art_ui.note_mask, True))
sprite("btn_music_off", lambda: art_ui.round_icon_button(art_ui.note_mask, False))
sprite("btn_sound_on", lambda: art_ui.round_icon_button(art_ui.speaker_mask, True))
sprite("btn_sound_off", lambda: art_ui.round_icon_button(
    lambda cv, cx, cy, s, g: art_ui.speaker_mask(cv, cx, cy, s, g, waves=False), False))
sprite("arrow_left", lambda: art_ui.arrow(True))
sprite("arrow_right", lambda: art_ui.arrow(False))
sprite("ad_overlay_close", art_ui.ad_close)
sprite("dialog_panel", art_ui.dialog_panel, border=(64, 64, 64, 64))
sprite("panel_score", art_ui.panel_score, border=(44, 44, 44, 44))
sprite("title_soary", art_ui.title_soary)
sprite("title_home", art_ui.title_home)
sprite("title_space", art_ui.title_space)
sprite("title_dunk", art_ui.title_dunk)
sprite("game_over", art_ui.game_over)
sprite("tap_guide", art_ui.tap_guide)
sprite("medal_best", art_ui.medal_best)
sprite("badge_new_best", art_ui.badge_new_best)
sprite("home_card_bird", art_ui.home_card_bird)
sprite("home_card_space", art_ui.home_card_space)
sprite("home_card_dunk", art_ui.home_card_dunk)
sprite("splash_logo", art_ui.splash_logo)
sprite("white", art_ui.white)
sprite("ad_banner_sample", art_ui.ad_banner_sample)
sprite("ad_interstitial_sample", art_ui.ad_interstitial_sample)


def main(names):
    os.makedirs(OUT, exist_ok=True)
    manifest = {}
    for name, (fn, ppu, pivot, border) in SPRITES.items():
        path = os.path.join(OUT, name + ".png")
        if not names or name in names:
            img = fn()
            # PNG text chunks/timestamps are not written, so output is byte-stable.
            img.save(path, optimize=True)
            print(f"{name:24s} {img.width}x{img.height}")
        manifest[name] = {
            "file": name + ".png",
            "pivot": [round(pivot[0], 4), round(pivot[1], 4)],
            "ppu": ppu,
            "border": list(border),
        }
    with open(os.path.join(OUT, "sprites.json"), "w") as f:
        json.dump(manifest, f, indent=2, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main(set(sys.argv[1:]))
