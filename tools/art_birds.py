"""Bird characters: six skins, three flap frames each, plus carousel cards."""
import math

from drawlib import Canvas, darken, lighten, mix, intersect, subtract, union

# Body palette per skin: light / mid / dark body, belly, wing, outline, beak.
SKINS = [
    dict(name="sunny", light="#fff27a", mid="#f8c92a", dark="#e0961a", belly="#fff7d6",
         wing="#fffbe8", outline="#3b2412", beak="#f8762c", card=("#7fd6ff", "#3aa7e6")),
    dict(name="blaze", light="#ff8a6e", mid="#e8412f", dark="#a8231c", belly="#ffd9c4",
         wing="#ffe3d6", outline="#3a1010", beak="#ffb02e", card=("#ffd36e", "#ff9f3a")),
    dict(name="cool", light="#8fe1ff", mid="#3aa4f0", dark="#1f63b8", belly="#e2f6ff",
         wing="#f0fbff", outline="#0f2340", beak="#ffb23a", card=("#a6f0c6", "#3dc38a")),
    dict(name="leafy", light="#b8f27a", mid="#5cc83a", dark="#2f8a27", belly="#f1ffd2",
         wing="#f4ffe2", outline="#163512", beak="#ffcc33", card=("#ffe68a", "#ffb84d")),
    dict(name="bubble", light="#ffc2e6", mid="#ff7fc0", dark="#d2458f", belly="#fff0f8",
         wing="#fff4fb", outline="#4a1230", beak="#ff9a3c", card=("#c8b6ff", "#8f78f0")),
    dict(name="robo", light="#e6e0ff", mid="#a99be8", dark="#5e4fb0", belly="#d7e4f2",
         wing="#c9d2e6", outline="#1c1640", beak="#ffc93a", card=("#4a3f8f", "#231c55")),
]

# Flap frames: wing angle in degrees (positive lifts the wing tip).
WING_ANGLES = [38, 0, -34]

# Bird design space: body is 100 units wide centred on (0, 0).
OW = 4.2  # outline width in design units


def _rot(pts, ang, ox, oy):
    a = math.radians(ang)
    ca, sa = math.cos(a), math.sin(a)
    out = []
    for x, y in pts:
        dx, dy = x - ox, y - oy
        out.append((ox + dx * ca + dy * sa, oy - dx * sa + dy * ca))
    return out


def draw_bird(cv, cx, cy, s, k, frame):
    """Draw skin k, flap frame 0..2, body centre at (cx, cy), scale s px/unit."""
    sk = SKINS[k]
    robot = k == 5

    def P(x, y):
        return (cx + x * s, cy + y * s)

    def box(x0, y0, x1, y1):
        return (cx + x0 * s, cy + y0 * s, cx + x1 * s, cy + y1 * s)

    def pts(lst):
        return [P(x, y) for x, y in lst]

    ow = OW * s
    out = sk["outline"]

    # ---- pieces behind the body
    # tail feathers
    tail = [(-44, -10), (-66, -22), (-62, -6), (-72, 2), (-58, 8), (-64, 20), (-42, 12)]
    if robot:
        tail = [(-44, -8), (-64, -16), (-64, 14), (-44, 10)]
    tm = cv.shape(lambda g: cv.m_poly(pts(tail), g), cv.vgrad(cy - 22 * s, cy + 20 * s, [sk["mid"], sk["dark"]]),
                  out, ow)

    if k == 1:  # blaze: flame crest
        for (bx, tip, w) in ((-14, (-30, -68), 9), (0, (-6, -74), 10), (12, (18, -64), 8)):
            crest = [(bx - w, -34), tip, (bx + w, -36)]
            cv.shape(lambda g, c=crest: cv.m_poly(pts(c), g + 2 * s),
                     cv.vgrad(cy - 74 * s, cy - 34 * s, ["#ffd23a", "#ff6a2a"]), out, ow)
    if k == 3:  # leafy: two leaves on the head
        for ang, off in ((25, -8), (-20, 10)):
            leaf = []
            for i in range(24):
                t = 2 * math.pi * i / 24
                leaf.append((off + 9 * math.sin(t), -40 - 20 + 20 * math.cos(t) * 1.0))
            leaf = _rot(leaf, ang, off, -40)
            cv.shape(lambda g, l=leaf: cv.m_poly(pts(l), g), cv.vgrad(cy - 80 * s, cy - 40 * s, ["#9cf06a", "#2f9a2a"]),
                     out, ow)
    if robot:  # antenna
        cv.shape(lambda g: cv.m_line(pts([(-4, -40), (-8, -62)]), 5 * s, g), "#9aa3b8", out, ow)
        bm = cv.shape(lambda g: cv.m_circle(*P(-8, -66), 9 * s, g),
                      cv.rgrad(*P(-11, -69), 12 * s, ["#fff0f0", "#ff4d5e", "#b0142a"]), out, ow)
        cv.glow(bm, 8 * s, (255, 80, 100, 90))

    # ---- body
    if robot:
        body_mk = lambda g: cv.m_rrect(box(-50, -42, 50, 42), 30 * s, g)
    else:
        body_mk = lambda g: cv.m_ellipse(box(-50, -43, 50, 43), g)
    body = cv.shape(body_mk, cv.vgrad(cy - 43 * s, cy + 43 * s, [(0, sk["light"]), (0.45, sk["mid"]), (1, sk["dark"])]),
                    out, ow)
    # belly
    if robot:
        bel = cv.m_rrect(box(-18, 6, 46, 52), 18 * s)
        cv.paint(bel, cv.vgrad(cy, cy + 42 * s, [sk["belly"], darken(sk["belly"], 0.15)]), clip=body)
        # seam + rivets
        cv.paint(cv.m_line(pts([(-40, -4), (40, -4)]), 1.6 * s), darken(sk["dark"], 0.3), clip=body, opacity=0.6)
        for rx_, ry_ in ((-38, -30), (38, -30), (-38, 26)):
            cv.shape(lambda g, a=rx_, b=ry_: cv.m_circle(*P(a, b), 3 * s, g), lighten(sk["mid"], 0.4), darken(sk["dark"], 0.3), 1 * s)
    else:
        bel = cv.m_ellipse(box(-24, 2, 54, 60))
        cv.paint(bel, cv.vgrad(cy, cy + 43 * s, [sk["belly"], darken(sk["belly"], 0.12)]), clip=body)
    # soft shading: bottom shadow band & top gloss
    cv.inner_band(body, 0, -8 * s, (0, 0, 0, 55), blur=5 * s)
    gloss = cv.m_ellipse(box(-34, -36, 6, -18))
    cv.paint(cv.blur(gloss, 2.5 * s), (255, 255, 255, 150), clip=body)

    if k == 4:  # blush
        cv.paint(cv.blur(cv.m_ellipse(box(14, 6, 34, 16)), 2 * s), (255, 80, 140, 150), clip=body)

    # ---- eye
    ex, ey = 20, -14
    if k == 2:  # sunglasses
        strap = cv.m_line(pts([(-30, -20), (6, -16)]), 5 * s)
        cv.paint(strap, "#1b1b24", clip=body)
        gl = [(2, -28), (46, -28), (44, -12), (36, -2), (14, -2), (4, -12)]
        cv.shape(lambda g: cv.m_poly(pts(gl), g + 1 * s), cv.vgrad(cy - 28 * s, cy - 2 * s, ["#3a3f58", "#08080e"]),
                 out, ow * 0.8)
        glint = cv.m_poly(pts([(12, -24), (22, -24), (14, -8), (8, -12)]))
        cv.paint(glint, (255, 255, 255, 150))
    elif robot:
        vis = cv.shape(lambda g: cv.m_rrect(box(2, -30, 46, -2), 11 * s, g), cv.vgrad(cy - 30 * s, cy - 2 * s, ["#2a2e48", "#0b0d1c"]),
                       out, ow * 0.8)
        eye = cv.m_ellipse(box(22, -24, 36, -8))
        cv.glow(eye, 5 * s, (80, 240, 255, 160))
        cv.paint(eye, cv.rgrad(*P(28, -18), 9 * s, ["#ffffff", "#7ff5ff", "#1ab8e0"]))
        cv.paint(cv.m_line(pts([(8, -25), (16, -25)]), 2.2 * s), (255, 255, 255, 120))
    else:
        er = 17
        cv.shape(lambda g: cv.m_circle(*P(ex, ey), er * s, g), cv.vgrad(cy + (ey - er) * s, cy + (ey + er) * s, ["#ffffff", "#e6ecf2"]),
                 out, ow * 0.85)
        cv.paint(cv.m_ellipse(box(ex + 2, ey - 8, ex + 14, ey + 8)), "#1a1320")
        cv.paint(cv.m_circle(*P(ex + 6, ey - 3), 2.6 * s), "#ffffff")
        if k == 1:  # angry brow
            cv.paint(cv.m_line(pts([(2, -36), (34, -26)]), 6 * s), out)
        if k == 4:  # lashes
            for a in (-150, -125, -100):
                r0, r1 = er + 1, er + 8
                p0 = (ex + r0 * math.cos(math.radians(a)), ey + r0 * math.sin(math.radians(a)))
                p1 = (ex + r1 * math.cos(math.radians(a)), ey + r1 * math.sin(math.radians(a)))
                cv.paint(cv.m_line(pts([p0, p1]), 3 * s), out)

    # ---- beak (two lips)
    bk = sk["beak"]
    if robot:
        up = [(34, 2), (66, 8), (34, 16)]
        lo = [(34, 14), (58, 16), (34, 24)]
        cv.shape(lambda g: cv.m_poly(pts(lo), g), cv.vgrad(cy + 14 * s, cy + 24 * s, ["#c9ced9", "#7f8799"]), out, ow)
        cv.shape(lambda g: cv.m_poly(pts(up), g), cv.vgrad(cy + 2 * s, cy + 16 * s, ["#ffe27a", "#f0a21a"]), out, ow)
    else:
        lo = box(24, 12, 60, 26)
        cv.shape(lambda g: cv.m_rrect(lo, 7 * s, g), cv.vgrad(cy + 12 * s, cy + 26 * s, [darken(bk, 0.05), darken(bk, 0.3)]),
                 out, ow)
        up = box(26, 0, 68, 15)
        um = cv.shape(lambda g: cv.m_rrect(up, 7.5 * s, g), cv.vgrad(cy, cy + 15 * s, [lighten(bk, 0.35), bk]), out, ow)
        cv.paint(cv.m_line(pts([(34, 4), (58, 4)]), 2.2 * s), (255, 255, 255, 120), clip=um)

    # ---- wing
    sx, sy = -10, 6  # shoulder pivot
    ang = WING_ANGLES[frame]
    wing = []
    n = 28
    for i in range(n):
        t = 2 * math.pi * i / n
        x = -16 + 22 * math.cos(t)
        y = 12 * math.sin(t) * (0.55 + 0.45 * (1 + math.cos(t)) / 2)
        wing.append((sx + x, sy + y))
    wing = _rot(wing, ang, sx + 4, sy)
    wcol = sk["wing"]
    if robot:
        wing = _rot([(sx + 6, sy - 9), (sx - 34, sy - 7), (sx - 38, sy + 4), (sx - 30, sy + 11), (sx + 6, sy + 9)], ang, sx + 4, sy)
    wm = cv.shape(lambda g: cv.m_poly(pts(wing), g), cv.vgrad(cy + (sy - 16) * s, cy + (sy + 16) * s, [wcol, darken(wcol, 0.22)]),
                  out, ow)
    # feather lines
    for off in (-4, 4):
        fl = _rot([(sx - 28, sy + off * 0.9), (sx - 12, sy + off * 0.6)], ang, sx + 4, sy)
        cv.paint(cv.m_line(pts(fl), 1.8 * s), darken(wcol, 0.35), clip=wm, opacity=0.7)

    if k == 4:  # bow on top, drawn last so it sits on the head
        bx, by = -2, -42
        left = [(bx, by), (bx - 22, by - 14), (bx - 22, by + 10)]
        right = [(bx, by), (bx + 22, by - 14), (bx + 22, by + 10)]
        for wpts in (left, right):
            cv.shape(lambda g, w=wpts: cv.m_poly(pts(w), g + 2 * s),
                     cv.vgrad(cy + (by - 14) * s, cy + (by + 10) * s, ["#ff5fa8", "#d11d6e"]), out, ow)
        cv.shape(lambda g: cv.m_circle(*P(bx, by), 6 * s, g), "#ff86bf", out, ow)
        for dx_, dy_ in ((-14, -3), (14, -3)):
            cv.paint(cv.m_circle(*P(bx + dx_, by + dy_), 2.4 * s), (255, 255, 255, 200))
    return body


# Bird frame canvas (ppu 200): 0.80 x 0.70 world units; body ~0.55 units wide.
BIRD_W, BIRD_H = 160, 140
BIRD_SCALE = 1.06  # px per design unit -> body ~106 px = 0.53 units at ppu 200


def bird_frame(k, frame):
    cv = Canvas(BIRD_W, BIRD_H)
    # body centre slightly right of the canvas centre so tail/crest fit;
    # the pivot is set to the body centre.
    draw_bird(cv, BIRD_CX, BIRD_CY, BIRD_SCALE, k, frame)
    return cv.finish()


BIRD_CX, BIRD_CY = 80, 84
BIRD_PIVOT = (BIRD_CX / BIRD_W, 1 - BIRD_CY / BIRD_H)


def skin_card(k, size=220):
    sk = SKINS[k]
    cv = Canvas(size, size)
    pad = 10
    b = (pad, pad, size - pad, size - pad - 6)
    mk = lambda g: cv.m_rrect(b, 36, g)
    cv.shadow(mk(0), 0, 6, 5, (0, 0, 0, 80))
    card = cv.shape(mk, cv.vgrad(pad, size - pad, [lighten(sk["card"][0], 0.2), sk["card"][1]]), "#2a1c10", 5)
    # sun-burst rays
    rays = cv.new_mask()
    cxm, cym = size / 2, size / 2 - 4
    for i in range(12):
        a0 = math.radians(i * 30)
        a1 = math.radians(i * 30 + 13)
        poly = [(cxm, cym), (cxm + 200 * math.cos(a0), cym + 200 * math.sin(a0)),
                (cxm + 200 * math.cos(a1), cym + 200 * math.sin(a1))]
        rays = union(rays, cv.m_poly(poly))
    cv.paint(rays, (255, 255, 255, 40), clip=card)
    cv.paint(cv.blur(cv.m_circle(cxm, cym, 62), 18), (255, 255, 255, 110), clip=card)
    # inner white rim
    inner = subtract(cv.m_rrect(b, 36, -5), cv.m_rrect(b, 36, -10))
    cv.paint(inner, (255, 255, 255, 150))
    cv.inner_band(card, 0, -10, (0, 0, 0, 50), blur=5)
    # ground shadow under bird
    cv.paint(cv.blur(cv.m_ellipse((cxm - 50, cym + 62, cxm + 50, cym + 76)), 4), (0, 0, 0, 60), clip=card)
    draw_bird(cv, cxm - 2, cym + 14, 1.32, k, 1)
    return cv.finish()
