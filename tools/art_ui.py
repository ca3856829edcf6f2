"""UI art for the 1080x1920 canvas: buttons, icons, panels, logos, cards, ads."""
import math
import random

from PIL import Image

from drawlib import (SS, BOLD, Canvas, col, darken, lighten, mix, intersect, subtract, union, shift,
                     text_logo)
import art_birds
import art_world

STUDIO_NAME = "SOARY GAMES"
UI_OUT = "#3a2212"

GREEN = ("#9cf05a", "#4cbf2a")
ORANGE = ("#ffd25a", "#ff8a1e")
BLUE = ("#8fdcff", "#2f8fe8")
YELLOW = ("#fff07a", "#ffbe1a")
GREY = ("#e2e4ea", "#9a9fae")
RED = ("#ff8a7a", "#e23b2e")


def place(cv, img, x, y, w=None, h=None):
    """Full-canvas RGBA layer holding img scaled to (w,h) output px at (x,y)."""
    w = img.width if w is None else w
    h = img.height if h is None else h
    layer = Image.new("RGBA", (cv.W, cv.H), (0, 0, 0, 0))
    layer.alpha_composite(img.resize((int(w * SS), int(h * SS)), Image.LANCZOS), (int(x * SS), int(y * SS)))
    return layer


def button_base(cv, box, r, face, outline=UI_OUT, depth=10, ow=6):
    """Chunky 3D button: drop shadow, outline, darker base, gradient face, gloss."""
    x0, y0, x1, y1 = box
    full = lambda g: cv.m_rrect((x0, y0, x1, y1), r, g)
    cv.shadow(full(ow), 0, 5, 5, (0, 0, 0, 80))
    cv.paint(full(ow), outline)
    cv.paint(full(0), darken(face[1], 0.28))
    top = (x0, y0, x1, y1 - depth)
    fm = cv.m_rrect(top, r)
    cv.paint(fm, cv.vgrad(y0, y1 - depth, [face[0], face[1]]))
    gloss = cv.m_rrect((x0 + r * 0.35, y0 + 6, x1 - r * 0.35, y0 + (y1 - depth - y0) * 0.45), r * 0.6)
    cv.paint(cv.blur(gloss, 2), (255, 255, 255, 95), clip=fm)
    cv.inner_band(fm, 0, 4, (255, 255, 255, 120), blur=1.5)
    return fm


def round_base(cv, size, face, outline=UI_OUT, depth=10, ow=6):
    pad = ow + 4
    return button_base(cv, (pad, pad, size - pad, size - pad), (size - 2 * pad) / 2, face, outline, depth, ow)


def icon(cv, mk, fill="#ffffff", outline=UI_OUT, ow=5):
    cv.shadow(mk(ow), 0, 4, 1.5, (0, 0, 0, 70))
    cv.paint(mk(ow), outline)
    m = mk(0)
    cv.paint(m, fill)
    cv.inner_band(m, 0, -5, (170, 190, 210, 255), blur=1.5)
    return m


# ------------------------------------------------------------------ icons
def tri_mask(cv, cx, cy, s, g):
    return cv.m_poly([(cx - s * 0.38, cy - s * 0.5), (cx + s * 0.55, cy), (cx - s * 0.38, cy + s * 0.5)], g + s * 0.08)


def retry_mask(cv, cx, cy, s, g):
    r = s * 0.34
    a1 = 320
    arc = cv.m_arc((cx - r, cy - r, cx + r, cy + r), 30, a1, s * 0.15, g)
    a = math.radians(a1)
    ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
    dx, dy = -math.sin(a), math.cos(a)      # direction of travel at the arc end
    nx, ny = math.cos(a), math.sin(a)       # radial
    hw, hl = s * 0.2, s * 0.24
    head = cv.m_poly([(ex + nx * hw, ey + ny * hw), (ex + dx * hl, ey + dy * hl), (ex - nx * hw, ey - ny * hw)],
                     g + s * 0.02)
    return union(arc, head)


def home_mask(cv, cx, cy, s, g):
    roof = cv.m_poly([(cx - s * 0.52, cy - s * 0.02), (cx, cy - s * 0.5), (cx + s * 0.52, cy - s * 0.02)], g + s * 0.05)
    body = cv.m_rrect((cx - s * 0.34, cy - s * 0.12, cx + s * 0.34, cy + s * 0.44), s * 0.06, g)
    m = union(roof, body)
    if g == 0:
        m = subtract(m, cv.m_rrect((cx - s * 0.1, cy + s * 0.12, cx + s * 0.1, cy + s * 0.5), s * 0.05))
    return m


def note_mask(cv, cx, cy, s, g):
    h1 = cv.m_ellipse((cx - s * 0.42, cy + s * 0.16, cx - s * 0.12, cy + s * 0.4), g)
    h2 = cv.m_ellipse((cx + s * 0.1, cy + s * 0.06, cx + s * 0.4, cy + s * 0.3), g)
    st1 = cv.m_rect((cx - s * 0.18, cy - s * 0.34, cx - s * 0.1, cy + s * 0.3), g)
    st2 = cv.m_rect((cx + s * 0.34, cy - s * 0.44, cx + s * 0.42, cy + s * 0.2), g)
    beam = cv.m_poly([(cx - s * 0.18, cy - s * 0.34), (cx + s * 0.42, cy - s * 0.46), (cx + s * 0.42, cy - s * 0.28),
                      (cx - s * 0.18, cy - s * 0.16)], g)
    return union(h1, h2, st1, st2, beam)


def speaker_mask(cv, cx, cy, s, g, waves=True):
    box = cv.m_rrect((cx - s * 0.44, cy - s * 0.14, cx - s * 0.2, cy + s * 0.14), s * 0.03, g)
    cone = cv.m_poly([(cx - s * 0.26, cy - s * 0.14), (cx + s * 0.04, cy - s * 0.4), (cx + s * 0.04, cy + s * 0.4),
                      (cx - s * 0.26, cy + s * 0.14)], g + s * 0.02)
    m = union(box, cone)
    if waves:
        for r in (s * 0.2, s * 0.38):
            m = union(m, cv.m_arc((cx + s * 0.04 - r, cy - r, cx + s * 0.04 + r, cy + r), -48, 48, s * 0.08, g))
    return m


def slash_mask(cv, cx, cy, s, g):
    return cv.m_line([(cx - s * 0.42, cy - s * 0.42), (cx + s * 0.42, cy + s * 0.42)], s * 0.12, g)


def chevron_mask(cv, cx, cy, s, g, left):
    d = -1 if left else 1
    return cv.m_line([(cx - d * s * 0.14, cy - s * 0.36), (cx + d * s * 0.2, cy), (cx - d * s * 0.14, cy + s * 0.36)],
                     s * 0.2, g)


def x_mask(cv, cx, cy, s, g):
    a = cv.m_line([(cx - s * 0.3, cy - s * 0.3), (cx + s * 0.3, cy + s * 0.3)], s * 0.14, g)
    b = cv.m_line([(cx + s * 0.3, cy - s * 0.3), (cx - s * 0.3, cy + s * 0.3)], s * 0.14, g)
    return union(a, b)


# ------------------------------------------------------------------ buttons
def rect_button(w, h, face, icon_fn):
    cv = Canvas(w, h)
    button_base(cv, (12, 10, w - 12, h - 14), 34, face)
    cx, cy, s = w / 2, (h - 14) / 2 + 2, min(w, h) * 0.5
    icon(cv, lambda g: icon_fn(cv, cx, cy, s, g))
    return cv.finish()


def btn_play():
    return rect_button(320, 180, GREEN, tri_mask)


def btn_retry():
    return rect_button(240, 160, ORANGE, retry_mask)


def btn_home():
    return rect_button(240, 160, BLUE, home_mask)


def text_button(face, w=380, h=160):
    """A button face like Retry's and Home's with room for a text label instead of an icon."""
    cv = Canvas(w, h)
    button_base(cv, (12, 10, w - 12, h - 14), 34, face)
    return cv.finish()


def round_icon_button(icon_fn, on=True, size=160, face=YELLOW):
    cv = Canvas(size, size)
    round_base(cv, size, face if on else GREY)
    cx, cy, s = size / 2, size / 2 - 3, size * 0.5
    icon(cv, lambda g: icon_fn(cv, cx, cy, s, g), fill="#ffffff" if on else "#f2f2f4")
    if not on:
        icon(cv, lambda g: slash_mask(cv, cx, cy, s, g), fill="#ff4a3a")
    return cv.finish()


def arrow(left):
    size = 140
    cv = Canvas(size, size)
    round_base(cv, size, ORANGE, depth=9)
    icon(cv, lambda g: chevron_mask(cv, size / 2 + (-4 if left else 4), size / 2 - 3, size * 0.5, g, left))
    return cv.finish()


def ad_close():
    size = 120
    cv = Canvas(size, size)
    m = cv.m_circle(size / 2, size / 2, size / 2 - 6)
    cv.shadow(m, 0, 3, 4, (0, 0, 0, 90))
    cv.paint(cv.m_circle(size / 2, size / 2, size / 2 - 4), (255, 255, 255, 220))
    cv.paint(m, (20, 20, 28, 210))
    cv.paint(x_mask(cv, size / 2, size / 2, size * 0.6, 0), "#ffffff")
    return cv.finish()


# ------------------------------------------------------------------ panels
PANEL_FACE = ("#fff6d8", "#f2dca0")


def panel(w, h, r, ow, inner_pad):
    """9-slice friendly panel: corners within r+ow+inner_pad, flat centre."""
    cv = Canvas(w, h)
    b = (ow + 2, ow + 2, w - ow - 2, h - ow - 6)
    mk = lambda g: cv.m_rrect(b, r, g)
    cv.paint(shift(mk(ow), 0, 4 * SS), (0, 0, 0, 70))
    cv.paint(mk(ow), "#4a2c14")
    m = cv.paint(mk(0), "#d9b26a")
    inner = cv.m_rrect((b[0] + inner_pad, b[1] + inner_pad, b[2] - inner_pad, b[3] - inner_pad - 4), r - inner_pad)
    cv.paint(inner, "#fff4d2")
    cv.paint(subtract(inner, shift(inner, 0, 5 * SS)), "#c49a52")
    cv.paint(subtract(m, shift(m, 0, 5 * SS)), (255, 250, 230, 200))
    return cv.finish()


def dialog_panel():
    return panel(900, 700, 48, 8, 18)


def panel_score():
    return panel(480, 240, 32, 6, 12)


# ------------------------------------------------------------------ logos
LOGO_FILL = [(0, "#fff6a0"), (0.5, "#ffc21a"), (1, "#ff7a0a")]


def title_soary():
    cv = Canvas(900, 300)
    text_logo(cv, "SOARY", 128, 450, 100, LOGO_FILL, ow=12, iw=7)
    text_logo(cv, "BIRD", 112, 450, 220, [(0, "#d8ffa0"), (0.5, "#7ee03a"), (1, "#2f9a1a")], ow=12, iw=7)
    art_birds.draw_bird(cv, 718, 200, 1.05, 0, 0)
    return cv.finish()


def title_space():
    cv = Canvas(900, 300)
    text_logo(cv, "SPACE", 128, 450, 100, [(0, "#ffffff"), (0.5, "#d8c8ff"), (1, "#8a6aff")], ow=12, iw=7)
    text_logo(cv, "SOAR", 112, 450, 220, [(0, "#c8f8ff"), (0.5, "#4ad8ff"), (1, "#1a6ae0")], ow=12, iw=7)
    for x, y, r in ((120, 70, 10), (170, 190, 6), (770, 60, 8), (820, 150, 5), (90, 250, 5)):
        cv.paint(cv.m_star(x, y, r * 2.2, r * 0.9), "#fff6c0")
    art_birds.draw_bird(cv, 760, 220, 0.95, 3, 0)
    return cv.finish()


def title_dunk():
    cv = Canvas(900, 300)
    text_logo(cv, "BIRD", 112, 450, 96, LOGO_FILL, ow=12, iw=7)
    text_logo(cv, "DUNK", 128, 450, 220, [(0, "#ffd9a0"), (0.5, "#ff8a2a"), (1, "#d8420c")], ow=12, iw=7)
    back, front = art_world.hoop_part("back"), art_world.hoop_part("front")
    hx, hy, hw = 640, 140, 200
    cv.paint(cv.new_mask(255), place(cv, back, hx, hy, hw, hw * 260 / 300))
    art_birds.draw_bird(cv, hx + hw / 2, hy + 20, 0.9, 3, 1)
    cv.paint(cv.new_mask(255), place(cv, front, hx, hy, hw, hw * 260 / 300))
    return cv.finish()


def title_home():
    cv = Canvas(900, 300)
    text_logo(cv, "SOARY", 130, 450, 104, LOGO_FILL, ow=12, iw=7)
    text_logo(cv, "HUB", 110, 450, 222, [(0, "#bff0ff"), (0.5, "#4ab8ff"), (1, "#1a6ae0")], ow=12, iw=7)
    art_birds.draw_bird(cv, 205, 214, 0.95, 1, 0)
    art_birds.draw_bird(cv, 695, 214, 0.95, 2, 2)
    return cv.finish()


def game_over():
    cv = Canvas(860, 220)
    text_logo(cv, "GAME OVER", 118, 430, 110, [(0, "#ffe0a0"), (0.5, "#ff8a3a"), (1, "#e2361a")], ow=12, iw=7)
    return cv.finish()


def tap_guide():
    w, h = 300, 420
    cv = Canvas(w, h)
    # tap ripples
    for r, a in ((46, 200), (70, 120)):
        cv.paint(cv.m_arc((150 - r, 78 - r, 150 + r, 78 + r), 200, 340, 7), (255, 255, 255, a))
    # hand pointing up
    out = "#3a3a48"
    fill = cv.vgrad(60, 300, ["#ffffff", "#e6e8f0"])
    parts = lambda g: union(
        cv.m_rrect((128, 70, 172, 230), 22, g),                       # index finger
        cv.m_rrect((112, 170, 232, 300), 42, g),                      # palm
        cv.m_rrect((168, 150, 206, 230), 19, g),                      # middle (folded)
        cv.m_rrect((198, 162, 234, 236), 18, g),                      # ring (folded)
        cv.m_poly([(120, 220), (84, 182), (96, 166), (140, 200)], g + 16),  # thumb
    )
    cv.shadow(parts(5), 0, 5, 4, (0, 0, 0, 80))
    cv.paint(parts(5), out)
    hm = cv.paint(parts(0), fill)
    for box in ((168, 150, 206, 230), (198, 162, 234, 236)):
        cv.paint(subtract(cv.m_rrect(box, 19, 2.5), cv.m_rrect(box, 19)), (60, 60, 80, 160), clip=hm)
    cv.paint(cv.m_rrect((136, 78, 150, 120), 7), (255, 255, 255, 255))
    cv.inner_band(hm, 0, -8, (160, 170, 190, 180), blur=3)
    # cuff
    cv.shape(lambda g: cv.m_rrect((120, 292, 228, 330), 10, g), cv.vgrad(292, 330, ["#ff7a5a", "#e2401e"]), out, 5)
    text_logo(cv, "TAP", 60, 160, 382, [(0, "#ffffff"), (1, "#ffe07a")], outline="#3a2212", ow=7, iw=0)
    return cv.finish()


def medal_best():
    w, h = 300, 240
    cv = Canvas(w, h)
    cx, cy = 150, 92
    # ribbon tails
    for sgn in (-1, 1):
        tail = [(cx + sgn * 20, cy + 40), (cx + sgn * 60, cy + 40), (cx + sgn * 66, cy + 130),
                (cx + sgn * 44, cy + 112), (cx + sgn * 26, cy + 132)]
        cv.shape(lambda g, t=tail: cv.m_poly(t, g), cv.vgrad(cy + 40, cy + 130, ["#5ab0ff", "#1a5ac8"]), UI_OUT, 5)
    # medal
    mk = lambda g: cv.m_circle(cx, cy, 76, g)
    cv.shadow(mk(5), 0, 5, 4)
    m = cv.shape(mk, cv.vgrad(cy - 76, cy + 76, ["#fff4a0", "#ffc21a", "#e0840a"]), UI_OUT, 5)
    ring = subtract(cv.m_circle(cx, cy, 62), cv.m_circle(cx, cy, 56))
    cv.paint(ring, (160, 80, 0, 130))
    star = lambda g: cv.m_star(cx, cy - 4, 46, 21, grow=g + 3)
    cv.paint(star(0), cv.vgrad(cy - 50, cy + 40, ["#fffbe0", "#ffd84a"]))
    cv.paint(subtract(star(0), shift(star(0), 0, -3 * SS)), (160, 80, 0, 160))
    cv.paint(cv.blur(cv.m_ellipse((cx - 54, cy - 66, cx + 10, cy - 30)), 5), (255, 255, 255, 110), clip=m)
    # banner
    bx0, bx1, by0, by1 = 24, 276, 148, 212
    for sgn in (-1, 1):
        x = bx0 if sgn < 0 else bx1
        end = [(x - sgn * 30, by0 + 12), (x + sgn * 14, by0 + 12), (x, (by0 + by1) / 2 + 12), (x + sgn * 14, by1 + 12),
               (x - sgn * 30, by1 + 12)]
        cv.shape(lambda g, e=end: cv.m_poly(e, g), "#b8201a", UI_OUT, 5)
    bm = cv.shape(lambda g: cv.m_rrect((bx0 + 6, by0, bx1 - 6, by1), 10, g), cv.vgrad(by0, by1, ["#ff6a5a", "#d82a1e"]),
                  UI_OUT, 5)
    cv.inner_band(bm, 0, 5, (255, 255, 255, 90), blur=1.5)
    text_logo(cv, "BEST", 46, 150, (by0 + by1) / 2 - 1, [(0, "#ffffff"), (1, "#ffe8a0")], outline="#5a0a06", ow=5, iw=0,
              shadow=False)
    return cv.finish()


def badge_new_best():
    w, h = 300, 240
    cv = Canvas(w, h)
    cx, cy = 150, 100
    burst = lambda g: cv.m_star(cx, cy, 104, 78, n=14, grow=g)
    cv.shadow(burst(5), 0, 5, 4)
    m = cv.shape(burst, cv.vgrad(cy - 104, cy + 104, ["#fff4a0", "#ffc21a", "#ff8a0a"]), UI_OUT, 5)
    cv.paint(cv.blur(cv.m_ellipse((cx - 70, cy - 84, cx + 10, cy - 40)), 6), (255, 255, 255, 120), clip=m)
    text_logo(cv, "NEW", 56, cx, cy - 26, [(0, "#ffffff"), (1, "#ffe8a0")], outline="#7a2a06", ow=6, iw=0,
              shadow=False)
    bx0, bx1, by0, by1 = 24, 276, 148, 212
    bm = cv.shape(lambda g: cv.m_rrect((bx0, by0, bx1, by1), 14, g), cv.vgrad(by0, by1, ["#ff6a5a", "#d82a1e"]),
                  UI_OUT, 5)
    cv.inner_band(bm, 0, 5, (255, 255, 255, 90), blur=1.5)
    text_logo(cv, "BEST", 46, cx, (by0 + by1) / 2 - 1, [(0, "#ffffff"), (1, "#ffe8a0")], outline="#5a0a06", ow=5,
              iw=0, shadow=False)
    return cv.finish()


# ------------------------------------------------------------------ home cards
def _card_frame(cv, w, h, bg_fn, label, label_col):
    b = (8, 8, w - 8, h - 14)
    mk = lambda g: cv.m_rrect(b, 34, g)
    cv.shadow(mk(6), 0, 6, 6, (0, 0, 0, 90))
    cv.paint(mk(6), UI_OUT)
    card = mk(0)
    bg_fn(card)
    # label ribbon
    lb = cv.m_rect((b[0], b[3] - 70, b[2], b[3]))
    cv.paint(lb, cv.vgrad(b[3] - 70, b[3], [lighten(label_col, 0.25), label_col]), clip=card)
    cv.paint(cv.m_rect((b[0], b[3] - 74, b[2], b[3] - 70)), UI_OUT, clip=card)
    text_logo(cv, label, 46, w / 2, b[3] - 36, [(0, "#ffffff"), (1, "#fff0b0")], outline=UI_OUT, ow=6, iw=0, shadow=False)
    # glossy frame highlight
    cv.paint(subtract(card, shift(card, 0, 6 * SS)), (255, 255, 255, 140))
    return card


def home_card_bird():
    w, h = 460, 300
    cv = Canvas(w, h)
    sky = art_world.bg_sky()

    def bg(card):
        cv.paint(card, place(cv, sky, -40, -330, 576 * 0.9, 1024 * 0.9), clip=card)
        pb, pc = art_world.pipe_body(), art_world.pipe_cap()
        for x, top_h, gap in ((250, 70, 120), (380, 20, 120)):
            pw = 70
            cv.paint(card, place(cv, pb.resize((pb.width, 400)), x, -10, pw, top_h + 10), clip=card)
            cv.paint(card, place(cv, pc, x - 5, top_h - 4, pw + 10, 30), clip=card)
            y2 = top_h + 26 + gap
            cv.paint(card, place(cv, pc, x - 5, y2, pw + 10, 30), clip=card)
            cv.paint(card, place(cv, pb.resize((pb.width, 400)), x, y2 + 26, pw, 200), clip=card)
        art_birds.draw_bird(cv, 130, 120, 0.95, 0, 0)
    _card_frame(cv, w, h, bg, "SOARY BIRD", "#4cbf2a")
    return cv.finish()


def home_card_space():
    w, h = 460, 300
    cv = Canvas(w, h)
    sp = art_world.bg_space()

    def bg(card):
        cv.paint(card, place(cv, sp, -60, -120, 576, 1024), clip=card)
        body, cap = art_world.space_pillar_body(), art_world.space_pillar_cap()
        for x, top_h, gap in ((260, 60, 130), (385, 10, 130)):
            pw = 66
            cv.paint(card, place(cv, body, x, top_h - 66, pw, 66), clip=card)
            cv.paint(card, place(cv, cap, x - 5, top_h - 4, pw + 10, 30), clip=card)
            y2 = top_h + 26 + gap
            cv.paint(card, place(cv, cap, x - 5, y2, pw + 10, 30), clip=card)
            cv.paint(card, place(cv, body, x, y2 + 26, pw, 66), clip=card)
        art_birds.draw_bird(cv, 130, 120, 0.95, 5, 2)
    _card_frame(cv, w, h, bg, "SPACE SOAR", "#7a4ae0")
    return cv.finish()


def home_card_dunk():
    w, h = 460, 300
    cv = Canvas(w, h)
    gym = art_world.bg_dunk()

    def bg(card):
        cv.paint(card, place(cv, gym, -20, -673, 576 * 0.9, 1024 * 0.9), clip=card)
        cv.paint(card, place(cv, art_world.dunk_wall().resize((120, 512)), w - 60, 0, 52, 260), clip=card)
        back, front = art_world.hoop_part("back"), art_world.hoop_part("front")
        hx, hy, hw = 230, 110, 200
        cv.paint(card, place(cv, back, hx, hy, hw, hw * 260 / 300), clip=card)
        art_birds.draw_bird(cv, hx + hw / 2, hy + 30, 0.85, 3, 1)
        cv.paint(card, place(cv, front, hx, hy, hw, hw * 260 / 300), clip=card)
        star = art_world.perfect_star()
        for sx, sy, ss in ((120, 60, 44), (70, 130, 30), (170, 150, 26)):
            cv.paint(card, place(cv, star, sx, sy, ss, ss), clip=card)
    _card_frame(cv, w, h, bg, "BIRD DUNK", "#ff7a1e")
    return cv.finish()


def splash_logo():
    size = 640
    cv = Canvas(size, size)
    cx, cy = 320, 250
    mk = lambda g: cv.m_circle(cx, cy, 190, g)
    cv.shadow(mk(10), 0, 8, 10, (0, 0, 0, 90))
    cv.paint(mk(10), "#ffffff")
    cv.paint(mk(4), UI_OUT)
    m = cv.paint(mk(0), cv.vgrad(cy - 190, cy + 190, ["#7fe0ff", "#2a8ae8", "#1a4ab8"]))
    # rays
    rays = cv.new_mask()
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 10)
        rays = union(rays, cv.m_poly([(cx, cy), (cx + 300 * math.cos(a0), cy + 300 * math.sin(a0)),
                                      (cx + 300 * math.cos(a1), cy + 300 * math.sin(a1))]))
    cv.paint(rays, (255, 255, 255, 30), clip=m)
    # nest
    nest = lambda g: cv.m_ellipse((cx - 120, cy + 50, cx + 120, cy + 150), g)
    cv.paint(cv.m_rect((0, 0, size, size)), (0, 0, 0, 0))
    art_birds.draw_bird(cv, cx - 6, cy - 8, 2.0, 0, 0)
    cv.paint(nest(5), UI_OUT, clip=m)
    nm = cv.paint(nest(0), cv.vgrad(cy + 50, cy + 150, ["#d8a060", "#8a5220"]), clip=m)
    for i in range(9):
        y = cy + 66 + i * 9
        cv.paint(cv.m_arc((cx - 130, y - 30, cx + 130, y + 30), 20 + i * 7, 160 - i * 5, 4), (90, 50, 15, 170), clip=nm)
    cv.paint(cv.blur(cv.m_ellipse((cx - 150, cy - 170, cx + 40, cy - 60)), 14), (255, 255, 255, 70), clip=m)
    text_logo(cv, STUDIO_NAME, 64, cx, 540, [(0, "#ffffff"), (1, "#ffe07a")], outline=UI_OUT, ow=9, iw=0)
    return cv.finish()


def white():
    return Image.new("RGBA", (4, 4), (255, 255, 255, 255))


# ------------------------------------------------------------------ ads
def _test_badge(cv, x, y, size):
    b = cv.shape(lambda g: cv.m_rrect((x, y, x + size * 3.3, y + size * 1.25), size * 0.3, g), "#ffdd33", "#1a1a1a",
                 size * 0.08)
    cv.paint(cv.m_text("TEST AD", size * 0.6, (x + size * 1.65, y + size * 0.64)), "#1a1a1a")


def _gem(cv, cx, cy, r, c):
    pts = [(cx - r, cy - r * 0.3), (cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8), (cx + r, cy - r * 0.3),
           (cx, cy + r)]
    m = cv.shape(lambda g: cv.m_poly(pts, g), cv.vgrad(cy - r, cy + r, [lighten(c, 0.5), c, darken(c, 0.35)]),
                 darken(c, 0.6), r * 0.08)
    cv.paint(cv.m_poly([(cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8), (cx + r * 0.25, cy - r * 0.3),
                        (cx - r * 0.25, cy - r * 0.3)]), (255, 255, 255, 110), clip=m)
    cv.paint(cv.m_poly([(cx - r * 0.25, cy - r * 0.3), (cx + r * 0.25, cy - r * 0.3), (cx, cy + r)]),
             (255, 255, 255, 50), clip=m)


def ad_banner_sample():
    w, h = 960, 150
    cv = Canvas(w, h, bg="#ffffff")
    cv.paint(cv.new_mask(255), cv.hgrad(0, w, ["#5a2ae0", "#b03ae8", "#ff5ab0"]))
    _gem(cv, 80, 75, 48, "#3af0ff")
    cv.paint(cv.m_text("Gem Galaxy Puzzle", 40, (150, 58), anchor="lm"), "#ffffff")
    cv.paint(cv.m_text("Sample banner - no real advertiser", 26, (150, 104), anchor="lm", font="DejaVuSans.ttf"),
             (255, 255, 255, 210))
    button_base(cv, (700, 30, 930, 124), 30, GREEN, depth=8, ow=4)
    text_logo(cv, "INSTALL", 34, 815, 72, [(0, "#ffffff"), (1, "#eaffd0")], outline="#1a4a0a", ow=4, iw=0, shadow=False)
    _test_badge(cv, 588, 14, 26)
    img = cv.finish().convert("RGB")
    return img


def ad_interstitial_sample():
    w, h = 1080, 1920
    rnd = random.Random(99)
    cv = Canvas(w, h, bg="#000000")
    cv.paint(cv.new_mask(255), cv.vgrad(0, h, ["#1a0a5a", "#5a1ab0", "#ff4a9a"]))
    rays = cv.new_mask()
    for i in range(18):
        a0, a1 = math.radians(i * 20), math.radians(i * 20 + 9)
        rays = union(rays, cv.m_poly([(540, 820), (540 + 2000 * math.cos(a0), 820 + 2000 * math.sin(a0)),
                                      (540 + 2000 * math.cos(a1), 820 + 2000 * math.sin(a1))]))
    cv.paint(rays, (255, 255, 255, 28))
    cv.paint(cv.m_circle(540, 820, 420), cv.rgrad(540, 820, 420, [(0, (255, 255, 255, 120)), (1, (255, 255, 255, 0))]))
    for _ in range(14):
        _gem(cv, rnd.uniform(80, 1000), rnd.uniform(420, 1300), rnd.uniform(40, 80),
             rnd.choice(["#3af0ff", "#ff4a6a", "#6aff5a", "#ffd23a", "#b06aff"]))
    _gem(cv, 540, 820, 230, "#3af0ff")
    text_logo(cv, "GEM GALAXY", 118, 540, 1440, [(0, "#fffbe0"), (0.5, "#ffd23a"), (1, "#ff8a1a")], ow=14, iw=8)
    cv.paint(cv.m_text("This is a sample advertisement.", 44, (540, 1560), font="DejaVuSans.ttf"), (255, 255, 255, 230))
    button_base(cv, (240, 1640, 840, 1800), 70, GREEN, depth=14, ow=8)
    text_logo(cv, "INSTALL", 80, 540, 1714, [(0, "#ffffff"), (1, "#eaffd0")], outline="#1a4a0a", ow=8, iw=0,
              shadow=False)
    # big unmistakable label
    _test_badge(cv, 280, 110, 160)
    cv.paint(cv.m_text("Sample ad for testing - not a real offer", 36, (540, 350), font="DejaVuSans.ttf"),
             (255, 255, 255, 220))
    return cv.finish().convert("RGB")
