"""World art: obstacles, backgrounds, ground strips, dunk props, particles."""
import math
import random

from drawlib import Canvas, col, darken, lighten, mix, intersect, subtract, union, shift, SS


def wrap(cv, fn, x, *args):
    """Call fn at x, x-w and x+w so the result tiles horizontally."""
    for dx in (-cv.w, 0, cv.w):
        fn(x + dx, *args)


# ------------------------------------------------------------------ pipes
PIPE_OUT = "#2f3b1a"
PIPE_STOPS = [(0, "#4f8a1c"), (0.12, "#8fdc4a"), (0.22, "#c4f58a"), (0.32, "#8fdc4a"),
              (0.7, "#6cbf2e"), (0.9, "#4a8a1e"), (1, "#3c7418")]


def pipe_body(w=200, h=128):
    cv = Canvas(w, h)
    ow = 6
    cv.paint(cv.m_rect((0, 0, w, h)), PIPE_OUT)
    cv.paint(cv.m_rect((ow, 0, w - ow, h)), cv.hgrad(ow, w - ow, PIPE_STOPS))
    # thin light line and a darker groove for a moulded look
    cv.paint(cv.m_rect((w * 0.78, 0, w * 0.80, h)), (0, 0, 0, 35))
    cv.paint(cv.m_rect((w * 0.08, 0, w * 0.095, h)), (255, 255, 255, 60))
    return cv.finish()


def pipe_cap(w=232, h=100):
    cv = Canvas(w, h)
    ow = 6
    b = (ow, ow, w - ow, h - ow)
    m = cv.shape(lambda g: cv.m_rrect(b, 10, g), cv.hgrad(ow, w - ow, PIPE_STOPS), PIPE_OUT, ow)
    cv.inner_band(m, 0, 8, (255, 255, 255, 90), blur=2)
    cv.inner_band(m, 0, -14, (20, 50, 0, 80), blur=3)
    cv.paint(cv.m_rect((w * 0.78, ow, w * 0.80, h - ow)), (0, 0, 0, 35), clip=m)
    cv.paint(cv.m_rect((w * 0.08, ow, w * 0.095, h - ow)), (255, 255, 255, 60), clip=m)
    return cv.finish()


STEEL_OUT = "#121626"
STEEL = [(0, "#3b4562"), (0.12, "#8d9cc0"), (0.2, "#d8e2f5"), (0.3, "#93a3c6"),
         (0.65, "#6a7898"), (0.88, "#46506e"), (1, "#333b55")]


def space_pillar_body(w=200, h=200):
    cv = Canvas(w, h)
    ow = 6
    cv.paint(cv.m_rect((0, 0, w, h)), STEEL_OUT)
    inner = cv.m_rect((ow, 0, w - ow, h))
    cv.paint(inner, cv.hgrad(ow, w - ow, STEEL))
    # horizontal panel seam (tile boundary sits in the middle of a panel)
    for y in (h * 0.5,):
        cv.paint(cv.m_rect((ow, y - 3, w - ow, y + 1)), (10, 14, 30, 160))
        cv.paint(cv.m_rect((ow, y + 1, w - ow, y + 3)), (255, 255, 255, 60))
        for x in (24, w - 24):
            for yy in (y - 16, y + 18):
                cv.shape(lambda g, a=x, b=yy: cv.m_circle(a, b, 5, g), cv.rgrad(x - 2, yy - 2, 7, ["#f2f6ff", "#7d8aa8"]),
                         (10, 14, 30, 200), 1.5)
    # glowing energy channel
    ch = cv.m_rect((w * 0.5 - 10, 0, w * 0.5 + 10, h))
    cv.paint(ch, "#0c1430")
    core = cv.m_rect((w * 0.5 - 4, 0, w * 0.5 + 4, h))
    cv.paint(cv.blur(cv.m_rect((w * 0.5 - 8, 0, w * 0.5 + 8, h)), 4), (60, 230, 255, 200), clip=ch)
    cv.paint(core, (200, 255, 255, 230))
    return cv.finish()


def space_pillar_cap(w=232, h=100):
    cv = Canvas(w, h)
    ow = 6
    b = (ow, ow, w - ow, h - ow)
    m = cv.shape(lambda g: cv.m_rrect(b, 14, g), cv.hgrad(ow, w - ow, STEEL), STEEL_OUT, ow)
    # hazard band
    band = cv.m_rect((0, 36, w, 64))
    stripes = cv.new_mask()
    for x in range(-60, w + 60, 28):
        stripes = union(stripes, cv.m_poly([(x, 64), (x + 14, 64), (x + 42, 36), (x + 28, 36)]))
    cv.paint(band, "#ffcc22", clip=m)
    cv.paint(intersect(stripes, band), "#23202a", clip=m)
    cv.paint(subtract(cv.m_rect((0, 33, w, 67)), band), STEEL_OUT, clip=m)
    # lights
    for x in (30, w - 30):
        lm = cv.m_circle(x, 20, 6)
        cv.glow(lm, 6, (80, 240, 255, 200))
        cv.paint(lm, "#dfffff")
    cv.inner_band(m, 0, 6, (255, 255, 255, 100), blur=2)
    cv.inner_band(m, 0, -10, (0, 0, 0, 90), blur=3)
    return cv.finish()


# ------------------------------------------------------------------ clouds
def cloud_mask(cv, x, y, w, rnd):
    """A puffy cloud centred at x with its flat base at y."""
    m = cv.new_mask()
    n = 5
    for i in range(n):
        t = i / (n - 1)
        cx = x - w / 2 + w * t
        r = w * (0.16 + 0.12 * math.sin(math.pi * t)) * rnd.uniform(0.9, 1.15)
        m = union(m, cv.m_circle(cx, y - r * 0.7, r))
    m = union(m, cv.m_rrect((x - w / 2 - w * 0.08, y - w * 0.18, x + w / 2 + w * 0.08, y), w * 0.09))
    return m


def bg_sky(w=576, h=1024):
    rnd = random.Random(7)
    cv = Canvas(w, h)
    cv.paint(cv.new_mask(255), cv.vgrad(0, 700, ["#3fb3ea", "#78cff5", "#c4eeff"]))
    # sun glow
    cv.paint(cv.m_circle(410, 190, 150), cv.rgrad(410, 190, 150, [(0, (255, 250, 220, 200)), (0.35, (255, 245, 200, 90)), (1, (255, 255, 255, 0))]))
    cv.paint(cv.m_circle(410, 190, 46), (255, 252, 230, 255))
    # floating clouds
    for (x, y, cw) in ((110, 170, 170), (330, 330, 130), (520, 460, 150), (60, 520, 110)):
        def one(xx, yy=y, ww=cw, r=random.Random(int(x * 31 + y))):
            m = cloud_mask(cv, xx, yy, ww, r)
            cv.paint(m, "#ffffff", opacity=0.95)
            cv.inner_band(m, 0, -10, (170, 205, 235, 200), blur=5)
        wrap(cv, one, x)
    # cloud bank on the horizon
    bank_y = 650
    bank = cv.m_rect((0, bank_y, w, h))
    for i in range(0, w + 1, 36):
        r = 34 + 20 * math.sin(i * 2 * math.pi / w * 3) + 10 * math.sin(i * 2 * math.pi / w * 7 + 1)
        wrap(cv, lambda xx: None, i)
        for dx in (-w, 0, w):
            bank = union(bank, cv.m_circle(i + dx, bank_y + 10 - r * 0.2, r))
    cv.paint(bank, "#eafaff")
    cv.inner_band(bank, 0, -40, (190, 228, 245, 255), blur=14)
    # city skyline
    city = cv.new_mask()
    wins = cv.new_mask()
    x = 0
    while x < w:
        bw = rnd.randint(36, 64)
        bh = rnd.randint(70, 170)
        top = 800 - bh
        for dx in (-w, 0, w):
            city = union(city, cv.m_rect((x + dx, top, x + dx + bw, h)))
            if rnd.random() < 0.3:
                city = union(city, cv.m_rect((x + dx + bw * 0.4, top - 18, x + dx + bw * 0.48, top)))
        for wy in range(top + 12, 800, 18):
            for wx in range(x + 7, x + bw - 8, 12):
                if rnd.random() < 0.75:
                    for dx in (-w, 0, w):
                        wins = union(wins, cv.m_rect((wx + dx, wy, wx + dx + 6, wy + 9)))
        x += bw + rnd.randint(-6, 4)
    cv.paint(city, "#a6dde0")
    cv.paint(subtract(city, shift(city, 0, 3 * SS)), "#7cc0c4")
    cv.paint(wins, "#d9f6f2", clip=city)
    cv.inner_band(city, 3, 0, (255, 255, 255, 80))
    # bushes (two layers)
    for y0, c1, c2, amp, seed in ((790, "#8fe07a", "#5fbf4c", 26, 3), (830, "#6fd05a", "#3f9f34", 22, 5)):
        br = random.Random(seed)
        bush = cv.m_rect((0, y0 + 20, w, h))
        i = 0
        while i < w:
            r = br.randint(26, 44)
            for dx in (-w, 0, w):
                bush = union(bush, cv.m_circle(i + dx, y0 + 30 - r * 0.5, r))
            i += br.randint(30, 48)
        edge = subtract(cv.dilate(bush, 3), bush)
        cv.paint(edge, darken(c2, 0.35))
        cv.paint(bush, cv.vgrad(y0 - 20, y0 + 120, [c1, c2]))
        cv.inner_band(bush, 0, 6, (255, 255, 255, 70), blur=3)
    return cv.finish()


GRASS_OUT = "#3d2b1f"


def ground(w=400, h=240):
    rnd = random.Random(11)
    cv = Canvas(w, h)
    gy = 46  # grass/dirt boundary
    cv.paint(cv.m_rect((0, 0, w, 6)), GRASS_OUT)
    cv.paint(cv.m_rect((0, 6, w, gy)), "#7fd23a")
    stripes = cv.new_mask()
    period = 40
    for x in range(-period * 2, w + period * 2, period):
        stripes = union(stripes, cv.m_poly([(x, 6), (x + 20, 6), (x + 20 - 30, gy), (x - 30, gy)]))
    cv.paint(intersect(stripes, cv.m_rect((0, 6, w, gy))), "#a6ea5c")
    cv.paint(cv.m_rect((0, 6, w, 12)), (255, 255, 255, 70))
    cv.paint(cv.m_rect((0, gy - 8, w, gy)), "#5a9e24")
    cv.paint(cv.m_rect((0, gy, w, gy + 5)), "#6a5a2a")
    cv.paint(cv.m_rect((0, gy + 5, w, h)), cv.vgrad(gy + 5, h, ["#f0dc96", "#e2c27a", "#cfa45c"]))
    cv.paint(cv.m_rect((0, gy + 5, w, gy + 16)), (120, 90, 30, 60))
    # pebbles and speckles (wrapped)
    for _ in range(60):
        x, y = rnd.uniform(0, w), rnd.uniform(gy + 22, h - 6)
        r = rnd.uniform(1.5, 5)
        c = rnd.choice(["#c9a25e", "#b88c48", "#f7e6b0"])
        for dx in (-w, 0, w):
            if c == "#f7e6b0":
                cv.paint(cv.m_circle(x + dx, y, r * 0.6), c)
            else:
                m = cv.m_ellipse((x + dx - r * 1.4, y - r, x + dx + r * 1.4, y + r))
                cv.paint(m, c)
                cv.inner_band(m, 0, 1.5, (255, 255, 255, 90))
    return cv.finish()


# ------------------------------------------------------------------ space
def _stars(cv, rnd, n, y0=0, y1=None):
    y1 = cv.h if y1 is None else y1
    glow = cv.new_mask()
    dots = {}
    for _ in range(n):
        x, y = rnd.uniform(0, cv.w), rnd.uniform(y0, y1)
        r = rnd.choice([0.6, 0.8, 1.0, 1.0, 1.3, 1.8])
        a = rnd.choice([140, 190, 255])
        for dx in (-cv.w, 0, cv.w):
            if -10 < x + dx < cv.w + 10:
                if r > 1.2:
                    glow = union(glow, cv.m_circle(x + dx, y, r * 2.2))
                dots[a] = union(dots.get(a, cv.new_mask()), cv.m_circle(x + dx, y, r))
    cv.paint(cv.blur(glow, 2.5), (200, 220, 255, 110))
    for a, m in sorted(dots.items()):
        cv.paint(m, (255, 255, 255, a))


def _sparkle(cv, x, y, r, c=(255, 255, 255)):
    cv.paint(cv.blur(cv.m_circle(x, y, r * 0.5), r * 0.4), c + (200,))
    cv.paint(cv.m_poly([(x - r, y), (x, y - r * 0.12), (x + r, y), (x, y + r * 0.12)]), c + (230,))
    cv.paint(cv.m_poly([(x, y - r), (x + r * 0.12, y), (x, y + r), (x - r * 0.12, y)]), c + (230,))


def bg_space(w=576, h=1024):
    rnd = random.Random(21)
    cv = Canvas(w, h)
    cv.paint(cv.new_mask(255), cv.vgrad(0, h, ["#060818", "#120c33", "#2a1250", "#3b1760"]))
    # nebula clouds
    for (x, y, r, c) in ((120, 300, 220, (255, 60, 170, 70)), (460, 560, 260, (60, 160, 255, 70)),
                         (300, 820, 240, (170, 70, 255, 80)), (40, 700, 160, (40, 220, 220, 50)),
                         (520, 140, 170, (255, 120, 90, 45))):
        for dx in (-w, 0, w):
            cv.paint(cv.m_circle(x + dx, y, r), cv.rgrad(x + dx, y, r, [(0, c), (1, c[:3] + (0,))]))
    _stars(cv, rnd, 260)
    for _ in range(7):
        _sparkle(cv, rnd.uniform(20, w - 20), rnd.uniform(20, h - 200), rnd.uniform(6, 11))
    # ringed planet
    px, py, pr = 395, 300, 78
    ring_box = (px - 150, py - 30, px + 150, py + 30)
    back = cv.m_arc(ring_box, 180, 360, 12)
    cv.paint(back, (255, 214, 160, 170))
    planet = cv.m_circle(px, py, pr)
    cv.glow(planet, 16, (255, 140, 200, 70))
    cv.paint(planet, cv.vgrad(py - pr, py + pr, ["#ffd27a", "#ff8f6a", "#e0508a", "#8a2c8a"]))
    for by, bh, a in ((-30, 10, 50), (-4, 14, 40), (26, 8, 50)):
        cv.paint(cv.m_ellipse((px - pr, py + by, px + pr, py + by + bh)), (255, 255, 255, a), clip=planet)
    shade = subtract(planet, cv.m_circle(px - 22, py - 20, pr))
    cv.paint(cv.blur(shade, 6), (30, 10, 60, 170), clip=planet)
    cv.paint(cv.blur(cv.m_circle(px - 30, py - 34, 24), 10), (255, 255, 255, 110), clip=planet)
    front = subtract(cv.m_arc(ring_box, 0, 180, 12), cv.new_mask())
    cv.paint(front, cv.hgrad(px - 150, px + 150, ["#b07a5a", "#ffe2b0", "#d49a6a"]))
    cv.paint(cv.m_arc(ring_box, 0, 180, 3), (255, 255, 255, 90))
    # small moon
    mx, my, mr = 120, 150, 26
    moon = cv.m_circle(mx, my, mr)
    cv.paint(moon, cv.vgrad(my - mr, my + mr, ["#e9e6ff", "#9d98c8"]))
    for (cx, cy, r) in ((-8, -6, 6), (9, 6, 5), (-2, 13, 3.5), (10, -11, 3)):
        cm = cv.m_circle(mx + cx, my + cy, r)
        cv.paint(cm, (90, 80, 140, 110), clip=moon)
        cv.inner_band(cm, 0, -1.5, (255, 255, 255, 120))
    cv.paint(cv.blur(subtract(moon, cv.m_circle(mx - 8, my - 8, mr)), 3), (20, 10, 50, 150), clip=moon)
    # distant planet curve at the bottom, under the ground strip
    cv.paint(cv.m_ellipse((-300, 870, w + 300, 1500)), cv.vgrad(870, 1000, ["#5a3a9a", "#2a1a55"]))
    cv.paint(subtract(cv.m_ellipse((-300, 870, w + 300, 1500)), cv.m_ellipse((-300, 876, w + 300, 1506))),
             (160, 200, 255, 160))
    return cv.finish()


def _moon_strip(w, h, top_fn, stops, outline, seed, flip=False, crater_y=(40, 220)):
    rnd = random.Random(seed)
    cv = Canvas(w, h)
    pts = [(x, top_fn(x)) for x in range(0, w + 1, 4)]
    poly = pts + [(w, h + 10), (0, h + 10)]
    cv.paint(cv.m_poly(poly), outline)
    body = cv.m_poly([(x, y + 5) for x, y in pts] + [(w, h + 10), (0, h + 10)])
    cv.paint(body, cv.vgrad(0, h, stops))
    cv.inner_band(body, 0, 8, (255, 255, 255, 90), blur=3)
    for _ in range(14):
        x, y = rnd.uniform(0, w), rnd.uniform(*crater_y)
        r = rnd.uniform(8, 26)
        for dx in (-w, 0, w):
            m = cv.m_ellipse((x + dx - r, y - r * 0.42, x + dx + r, y + r * 0.42))
            cv.paint(m, (40, 30, 80, 70), clip=body)
            cv.paint(subtract(m, shift(m, 0, -3 * SS)), (255, 255, 255, 90), clip=body)
            cv.paint(subtract(m, shift(m, 0, 3 * SS)), (20, 10, 50, 90), clip=body)
    for _ in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(crater_y[0] - 10, h)
        for dx in (-w, 0, w):
            cv.paint(cv.m_circle(x + dx, y, rnd.uniform(1, 2.4)), (255, 255, 255, 50), clip=body)
    img = cv.finish()
    return img


def ground_space(w=400, h=240):
    def top(x):
        t = 2 * math.pi * x / w
        return 22 + 7 * math.sin(2 * t) + 4 * math.sin(5 * t + 1.3) + 2 * math.sin(11 * t + 0.4)
    return _moon_strip(w, h, top, ["#d8d2f0", "#a59dcc", "#6e6597", "#4a4270"], "#221c3e", 31)


def ceiling_space(w=400, h=160):
    def top(x):
        t = 2 * math.pi * x / w
        return 16 + 9 * math.sin(3 * t) + 5 * math.sin(7 * t + 2.1) + 3 * abs(math.sin(13 * t))
    from PIL import Image
    img = _moon_strip(w, h, top, ["#8a7fb0", "#5e5488", "#3a3160", "#261e45"], "#130e26", 41, crater_y=(40, 140))
    return img.transpose(Image.FLIP_TOP_BOTTOM)


# ------------------------------------------------------------------ dunk
HOOP_W, HOOP_H = 300, 260
HOOP_CX, HOOP_CY = 150, 56  # rim centre on the canvas
HOOP_RX, HOOP_RY = 118, 26
NET_CY, NET_RX, NET_RY = 196, 74, 14
HOOP_PIVOT = (HOOP_CX / HOOP_W, 1 - HOOP_CY / HOOP_H)
RIM_OUT = "#4a1606"


def _hoop(cv, part):
    """part: 'back' (far half of rim + back net) or 'front'."""
    rim_box = (HOOP_CX - HOOP_RX, HOOP_CY - HOOP_RY, HOOP_CX + HOOP_RX, HOOP_CY + HOOP_RY)
    n = 14

    def rim_pt(a, k=0.0):
        # k: 0 at rim, 1 at net bottom ring
        rx = HOOP_RX - 6 + (NET_RX - (HOOP_RX - 6)) * k
        ry = HOOP_RY - 2 + (NET_RY - (HOOP_RY - 2)) * k
        cy = HOOP_CY + (NET_CY - HOOP_CY) * k
        # slight inward belly in the middle of the net
        bulge = 1 - 0.08 * math.sin(math.pi * k)
        return (HOOP_CX + rx * bulge * math.cos(a), cy + ry * bulge * math.sin(a))

    is_back = part == "back"
    net = cv.new_mask()
    steps = 10
    for i in range(n):
        a0 = 2 * math.pi * i / n
        for sgn in (1, -1):
            line = [rim_pt(a0 + sgn * (math.pi / n) * (j / steps) * 3, j / steps) for j in range(steps + 1)]
            # classify by the facing of the strand's middle
            mid_a = a0 + sgn * (math.pi / n) * 1.5
            facing_back = math.sin(mid_a) < 0
            if facing_back == is_back:
                net = union(net, cv.m_line(line, 2.6))
    # bottom ring of the net
    ring = cv.m_arc((HOOP_CX - NET_RX * 0.92, NET_CY - NET_RY, HOOP_CX + NET_RX * 0.92, NET_CY + NET_RY),
                    180 if is_back else 0, 360 if is_back else 180, 3)
    net = union(net, ring)
    if is_back:
        cv.paint(cv.dilate(net, 1.2), (60, 60, 80, 160))
        cv.paint(net, "#c9cfdc")
    else:
        cv.paint(cv.dilate(net, 1.4), (40, 40, 60, 200))
        cv.paint(net, cv.vgrad(HOOP_CY, NET_CY, ["#ffffff", "#dfe5f0"]))
    # rim
    a0, a1 = (180, 360) if is_back else (0, 180)
    mk = lambda g: cv.m_arc(rim_box, a0, a1, 13, g)
    if is_back:
        m = cv.shape(mk, cv.vgrad(HOOP_CY - HOOP_RY - 7, HOOP_CY + 7, ["#d8501a", "#a8300e"]), RIM_OUT, 3.5)
    else:
        m = cv.shape(mk, cv.vgrad(HOOP_CY - 7, HOOP_CY + HOOP_RY + 7, ["#ffa04a", "#ff6a1a", "#d4420c"]), RIM_OUT, 3.5)
        cv.paint(cv.m_arc((rim_box[0], rim_box[1] - 4, rim_box[2], rim_box[3] - 4), 20, 160, 3), (255, 240, 200, 170), clip=m)
        # little hooks holding the net
        for i in range(1, 7):
            a = math.pi * i / 7
            x, y = HOOP_CX + HOOP_RX * math.cos(a), HOOP_CY + HOOP_RY * math.sin(a)
            cv.paint(cv.m_circle(x, y + 6, 2.5), "#ffd9a8")


def hoop_part(part):
    cv = Canvas(HOOP_W, HOOP_H)
    if part in ("back", "full"):
        _hoop(cv, "back")
    if part in ("front", "full"):
        _hoop(cv, "front")
    return cv.finish()


def bg_dunk(w=576, h=1024, fy=870):
    """The gym; FY: the canvas row of the top of the court band, the play's floor line.

    The scene's deadly Floor wall sits on that line (row 870 of 1024 is y -3.5 on a screen
    ten units tall), just above the banner strip; the band, the bleachers and the wooden
    floor under it are the court below the play."""
    rnd = random.Random(51)
    d = fy - 560  # everything from the wall stripes down sits this much lower
    cv = Canvas(w, h)
    cv.paint(cv.new_mask(255), cv.vgrad(0, 760 + d, ["#7fd0ff", "#bfe8ff", "#fff4dc"]))
    # big gym windows with light beams
    for i, x in enumerate((40, 230, 420)):
        wm = cv.m_rrect((x, 80, x + 116, 330), 20)
        cv.paint(cv.dilate(wm, 8), "#f4e2c0")
        cv.paint(cv.dilate(wm, 8), (0, 0, 0, 0))
        cv.shape(lambda g, m=wm, xx=x: cv.m_rrect((xx, 80, xx + 116, 330), 20, g),
                 cv.vgrad(80, 330, ["#e8fbff", "#9ad8ff"]), "#7a5a3a", 7)
        cv.paint(cv.m_rect((x + 55, 80, x + 61, 330)), "#7a5a3a")
        cv.paint(cv.m_rect((x, 200, x + 116, 206)), "#7a5a3a")
        cv.paint(cv.m_poly([(x + 14, 100), (x + 34, 100), (x + 14, 150)]), (255, 255, 255, 160))
        cv.paint(cv.m_poly([(x, 330), (x + 116, 330), (x + 190, 820 + d), (x - 40, 820 + d)]), (255, 255, 230, 35))
    # pennant string
    pts = [(x, 40 + 22 * math.sin(math.pi * x / w)) for x in range(0, w + 1, 8)]
    cv.paint(cv.m_line(pts, 2.5), "#6a4a2a")
    colours = ["#ff5a5a", "#ffc93a", "#4ac0ff", "#6ee06a", "#ff7fd0"]
    for i, x in enumerate(range(18, w, 44)):
        y = 40 + 22 * math.sin(math.pi * x / w)
        cv.shape(lambda g, xx=x, yy=y: cv.m_poly([(xx - 14, yy), (xx + 14, yy), (xx, yy + 34)], g),
                 colours[i % len(colours)], "#5a3a1a", 2)
    # wall stripe band, its top edge drawn as the floor line
    cv.paint(cv.m_rect((0, 560 + d, w, 600 + d)), "#ff6a4a")
    cv.paint(cv.m_rect((0, 560 + d, w, 566 + d)), "#a8321e")
    cv.paint(cv.m_rect((0, 566 + d, w, 570 + d)), (255, 255, 255, 90))
    cv.paint(cv.m_rect((0, 600 + d, w, 616 + d)), "#ffd24a")
    cv.paint(cv.m_rect((0, 616 + d, w, 640 + d)), "#3aa0ff")
    cv.paint(cv.m_rect((0, 640 + d, w, 760 + d)), cv.vgrad(640 + d, 760 + d, ["#ffe9c8", "#f3cf9c"]))
    # bleacher steps
    for i in range(4):
        y = 680 + d + i * 22
        cv.paint(cv.m_rect((0, y, w, y + 22)), mix("#c98a4a", "#8a5a2a", i / 3))
        cv.paint(cv.m_rect((0, y, w, y + 4)), (255, 255, 255, 70))
    # crowd blobs on the bleachers
    for i in range(40):
        x = rnd.uniform(0, w)
        y = 690 + d + rnd.randint(0, 3) * 22
        c = rnd.choice(colours + ["#ffffff", "#8a7aff"])
        cv.paint(cv.m_circle(x, y - 6, 7), mix(c, "#ffffff", 0.3), opacity=0.55)
        cv.paint(cv.m_rrect((x - 9, y, x + 9, y + 14), 6), c, opacity=0.55)
    # wooden floor
    wy = 770 + d
    cv.paint(cv.m_rect((0, wy - 6, w, wy)), "#6a3a1a")
    cv.paint(cv.m_rect((0, wy, w, h)), cv.vgrad(wy, h, ["#f6c27a", "#e09a4e", "#c27a34"]))
    y = wy
    k = 0
    while y < h:
        hh = 14 + k * 5
        cv.paint(cv.m_rect((0, y + hh - 2, w, y + hh)), (120, 60, 20, 90))
        off = rnd.uniform(0, 200)
        for x in range(int(off) % 180 - 180, w, 180):
            cv.paint(cv.m_rect((x, y, x + 2, y + hh)), (120, 60, 20, 70))
        y += hh
        k += 1
    # court line arc
    cv.paint(subtract(cv.m_ellipse((40, 840 + d, w - 40, 1120 + d)), cv.m_ellipse((48, 846 + d, w - 48, 1114 + d))),
             (255, 255, 255, 200))
    cv.paint(cv.m_rect((0, wy, w, wy + 30)), cv.vgrad(wy, wy + 30, [(0, (255, 240, 200, 160)), (1, (255, 240, 200, 0))]))
    return cv.finish()


def dunk_wall(w=120, h=256):
    cv = Canvas(w, h)
    cv.paint(cv.m_rect((0, 0, w, h)), "#1a2a5a")
    for y in (0, h / 2):
        m = cv.m_rrect((8, y + 5, w - 8, y + h / 2 - 5), 18)
        cv.paint(m, cv.hgrad(8, w - 8, ["#2a6ae0", "#5aa8ff", "#3a86f0", "#2258c0"]))
        cv.bevel(m, 8, light=(255, 255, 255, 110), dark=(0, 0, 40, 90))
        # stitching
        st = cv.new_mask()
        for sy in range(int(y) + 18, int(y + h / 2) - 14, 10):
            st = union(st, cv.m_rect((16, sy, 19, sy + 5)), cv.m_rect((w - 19, sy, w - 16, sy + 5)))
        cv.paint(st, (255, 255, 255, 110))
    cv.paint(cv.m_rect((0, 0, 4, h)), "#0e1838")
    cv.paint(cv.m_rect((w - 4, 0, w, h)), "#0e1838")
    return cv.finish()


def dunk_ceiling(w=256, h=96):
    """The padded beam along the top of the court; tiles sideways."""
    cv = Canvas(w, h)
    cv.paint(cv.m_rect((0, 0, w, h)), "#1a2a5a")
    for x in (0, w / 2):
        m = cv.m_rrect((x + 5, 6, x + w / 2 - 5, h - 14), 16)
        cv.paint(m, cv.vgrad(6, h - 14, ["#5aa8ff", "#3a86f0", "#2258c0"]))
        cv.bevel(m, 7, light=(255, 255, 255, 110), dark=(0, 0, 40, 90))
        st = cv.new_mask()
        for sx in range(int(x) + 18, int(x + w / 2) - 14, 10):
            st = union(st, cv.m_rect((sx, 14, sx + 5, 17)), cv.m_rect((sx, h - 25, sx + 5, h - 22)))
        cv.paint(st, (255, 255, 255, 110))
    cv.paint(cv.m_rect((0, h - 10, w, h)), "#ffd24a")
    cv.paint(cv.m_rect((0, h - 4, w, h)), "#0e1838")
    return cv.finish()


def move_line(w=64, h=32):
    """A dotted rail for a sliding hoop; tiles along its length."""
    cv = Canvas(w, h)
    c = h / 2
    cv.paint(cv.m_rrect((0, c - 4, w, c + 4), 4), (40, 30, 60, 110))
    for x in (w / 4, 3 * w / 4):
        cv.shape(lambda g, xx=x: cv.m_circle(xx, c, 7, g), "#ffd24a", "#5a3a1a", 2.5)
    return cv.finish()


def perfect_star(size=64):
    cv = Canvas(size, size)
    c = size / 2
    mk = lambda g: cv.m_star(c, c + 1, size * 0.44, size * 0.2, grow=g + 1)
    cv.glow(mk(0), 4, (255, 230, 80, 120))
    m = cv.shape(mk, cv.vgrad(4, size - 4, ["#fff7a0", "#ffd21a", "#ff9a0a"]), "#7a3a00", 3)
    cv.paint(cv.m_star(c - 3, c - 3, size * 0.18, size * 0.08), (255, 255, 255, 170), clip=m)
    return cv.finish()


def spark(size=32):
    cv = Canvas(size, size)
    c = size / 2
    cv.paint(cv.new_mask(255), cv.rgrad(c, c, c, [(0, (255, 255, 255, 255)), (0.25, (255, 255, 255, 230)),
                                                  (0.6, (255, 255, 255, 80)), (1, (255, 255, 255, 0))]))
    return cv.finish()
