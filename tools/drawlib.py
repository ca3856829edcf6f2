"""Small drawing toolkit on top of Pillow used by the asset generator.

Everything is drawn on a supersampled canvas (SS times the output size) and
downscaled with a Lanczos filter when finished, which gives smooth,
antialiased edges. All coordinates passed to Canvas methods are in *output*
pixels; the canvas scales them internally.

Shapes are built as greyscale masks (255 = inside) and painted with a solid
colour or a full-canvas gradient image, so any shape can be filled with any
gradient and clipped by any other mask.
"""
import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 2  # supersampling factor

_HERE = os.path.dirname(os.path.abspath(__file__))
_FONT_DIRS = [
    os.path.join(_HERE, "..", "assets", "fonts"),
    "/usr/share/fonts/truetype/dejavu",
]


def font_path(name="DejaVuSans-Bold.ttf"):
    for d in _FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    raise FileNotFoundError(name)


BOLD = "DejaVuSans-Bold.ttf"


# ---------------------------------------------------------------- colours
def col(c, a=None):
    """'#rrggbb' / '#rrggbbaa' / (r,g,b) / (r,g,b,a) -> RGBA tuple."""
    if isinstance(c, str):
        s = c.lstrip("#")
        v = tuple(int(s[i:i + 2], 16) for i in range(0, len(s), 2))
    else:
        v = tuple(int(x) for x in c)
    if len(v) == 3:
        v = v + (255,)
    if a is not None:
        v = v[:3] + (int(a),)
    return v


def mix(c1, c2, t):
    a, b = col(c1), col(c2)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def lighten(c, t):
    c = col(c)
    return mix(c, (255, 255, 255, c[3]), t)


def darken(c, t):
    c = col(c)
    return mix(c, (0, 0, 0, c[3]), t)


def _stop_color(stops, t):
    """stops: list of (pos, colour) with pos in 0..1 ascending."""
    if t <= stops[0][0]:
        return col(stops[0][1])
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            u = 0.0 if p1 == p0 else (t - p0) / (p1 - p0)
            return mix(c0, c1, u)
    return col(stops[-1][1])


def _norm_stops(stops):
    if not isinstance(stops[0], tuple) or len(stops[0]) != 2 or isinstance(stops[0][0], str):
        n = len(stops)
        return [(i / (n - 1), c) for i, c in enumerate(stops)]
    return stops


def _lut(stops):
    stops = _norm_stops(stops)
    table = [_stop_color(stops, i / 255.0) for i in range(256)]
    return [[t[ch] for t in table] for ch in range(4)]


def colorize(lmask, stops):
    """Map an L image through a colour ramp -> RGBA."""
    lut = _lut(stops)
    return Image.merge("RGBA", [lmask.point(lut[ch]) for ch in range(4)])


_RADIAL = None


def _radial_base():
    global _RADIAL
    if _RADIAL is None:
        n = 256
        im = Image.new("L", (n, n))
        px = []
        for y in range(n):
            for x in range(n):
                d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) / (n / 2)
                px.append(min(255, int(d * 255)))
        im.putdata(px)
        _RADIAL = im
    return _RADIAL


# ---------------------------------------------------------------- masks
def shift(mask, dx, dy):
    out = Image.new(mask.mode, mask.size, 0)
    out.paste(mask, (int(round(dx)), int(round(dy))))
    return out


def union(*masks):
    m = masks[0]
    for x in masks[1:]:
        m = ImageChops.lighter(m, x)
    return m


def intersect(a, b):
    return ImageChops.multiply(a, b)


def subtract(a, b):
    return ImageChops.subtract(a, b)


def invert(m):
    return ImageChops.invert(m)


class Canvas:
    def __init__(self, w, h, bg=None):
        self.w, self.h = int(w), int(h)
        self.W, self.H = self.w * SS, self.h * SS
        self.img = Image.new("RGBA", (self.W, self.H), col(bg) if bg is not None else (0, 0, 0, 0))

    # -- helpers
    def s(self, v):
        return v * SS

    def new_mask(self, v=0):
        return Image.new("L", (self.W, self.H), v)

    def _pts(self, pts):
        return [(x * SS, y * SS) for x, y in pts]

    # -- mask builders (output-pixel coordinates)
    def m_ellipse(self, box, grow=0):
        m = self.new_mask()
        x0, y0, x1, y1 = box
        g = grow
        ImageDraw.Draw(m).ellipse([(x0 - g) * SS, (y0 - g) * SS, (x1 + g) * SS, (y1 + g) * SS], fill=255)
        return m

    def m_circle(self, cx, cy, r, grow=0):
        return self.m_ellipse((cx - r, cy - r, cx + r, cy + r), grow)

    def m_rrect(self, box, r, grow=0):
        m = self.new_mask()
        x0, y0, x1, y1 = box
        g = grow
        ImageDraw.Draw(m).rounded_rectangle(
            [(x0 - g) * SS, (y0 - g) * SS, (x1 + g) * SS, (y1 + g) * SS], radius=max(0, (r + g) * SS), fill=255)
        return m

    def m_rect(self, box, grow=0):
        return self.m_rrect(box, 0, grow)

    def m_poly(self, pts, grow=0):
        m = self.new_mask()
        d = ImageDraw.Draw(m)
        sp = self._pts(pts)
        d.polygon(sp, fill=255)
        if grow > 0:
            g = grow * SS
            d.line(sp + [sp[0]], fill=255, width=int(round(2 * g)), joint="curve")
            for x, y in sp:
                d.ellipse([x - g, y - g, x + g, y + g], fill=255)
        return m

    def m_line(self, pts, width, grow=0):
        m = self.new_mask()
        d = ImageDraw.Draw(m)
        sp = self._pts(pts)
        w = (width + 2 * grow) * SS
        d.line(sp, fill=255, width=int(round(w)), joint="curve")
        r = w / 2
        for x, y in (sp[0], sp[-1]):
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def m_arc(self, box, a0, a1, width, grow=0):
        """Thick arc along an ellipse, angles in degrees (0 = +x, clockwise, y down)."""
        x0, y0, x1, y1 = box
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        n = max(8, int(abs(a1 - a0) / 3))
        pts = [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        return self.m_line(pts, width, grow)

    def m_text(self, text, size, xy, font=BOLD, anchor="mm", stroke=0):
        m = self.new_mask()
        f = ImageFont.truetype(font_path(font), int(round(size * SS)))
        ImageDraw.Draw(m).text((xy[0] * SS, xy[1] * SS), text, font=f, fill=255, anchor=anchor,
                               stroke_width=int(round(stroke * SS)), stroke_fill=255)
        return m

    def m_star(self, cx, cy, r_out, r_in, n=5, rot=-90, grow=0):
        pts = []
        for i in range(2 * n):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rot + i * 180.0 / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return self.m_poly(pts, grow)

    def dilate(self, mask, r):
        """Approximate disc dilation by r output pixels."""
        out = mask
        rr = r * SS
        for frac in (1.0, 0.66, 0.33):
            n = max(8, int(rr * frac))
            n = min(n, 32)
            for i in range(n):
                a = 2 * math.pi * i / n
                out = ImageChops.lighter(out, shift(mask, rr * frac * math.cos(a), rr * frac * math.sin(a)))
        return out

    def blur(self, mask, r):
        return mask.filter(ImageFilter.GaussianBlur(r * SS))

    # -- gradients (full-canvas RGBA images)
    def vgrad(self, y0, y1, stops):
        stops = _norm_stops(stops)
        colm = Image.new("RGBA", (1, self.H))
        span = (y1 - y0) or 1
        colm.putdata([_stop_color(stops, min(1, max(0, (y / SS - y0) / span))) for y in range(self.H)])
        return colm.resize((self.W, self.H), Image.NEAREST)

    def hgrad(self, x0, x1, stops):
        stops = _norm_stops(stops)
        row = Image.new("RGBA", (self.W, 1))
        span = (x1 - x0) or 1
        row.putdata([_stop_color(stops, min(1, max(0, (x / SS - x0) / span))) for x in range(self.W)])
        return row.resize((self.W, self.H), Image.NEAREST)

    def rgrad(self, cx, cy, r, stops, ry=None):
        ry = r if ry is None else ry
        stops = _norm_stops(stops)
        out = Image.new("RGBA", (self.W, self.H), _stop_color(stops, 1.0))
        w, h = max(1, int(2 * r * SS)), max(1, int(2 * ry * SS))
        patch = colorize(_radial_base().resize((w, h), Image.BILINEAR), stops)
        out.paste(patch, (int((cx - r) * SS), int((cy - ry) * SS)))
        return out

    # -- painting
    def paint(self, mask, fill, clip=None, opacity=1.0):
        if clip is not None:
            mask = ImageChops.multiply(mask, clip)
        if isinstance(fill, Image.Image):
            layer = fill.copy()
        else:
            layer = Image.new("RGBA", (self.W, self.H), col(fill))
        a = ImageChops.multiply(layer.getchannel("A"), mask)
        if opacity < 1.0:
            a = a.point(lambda v: int(v * opacity))
        layer.putalpha(a)
        self.img.alpha_composite(layer)
        return mask

    def shape(self, mk, fill, outline=None, ow=0, clip=None):
        """mk(grow) -> mask. Paints the outline (grown mask) then the fill."""
        if outline is not None and ow > 0:
            self.paint(mk(ow), outline, clip=clip)
        m = mk(0)
        self.paint(m, fill, clip=clip)
        return m

    def shadow(self, mask, dx=0, dy=6, blur=6, color=(0, 0, 0, 90)):
        m = shift(mask, dx * SS, dy * SS)
        if blur:
            m = self.blur(m, blur)
        self.paint(m, color)

    def glow(self, mask, r, color):
        self.paint(self.blur(self.dilate(mask, r * 0.4), r), color)

    def inner_band(self, mask, dx, dy, color, blur=0, opacity=1.0):
        """Paint the part of mask not covered by mask shifted by (dx,dy): a
        band along the opposite edge (dy<0 -> bottom band, dy>0 -> top band)."""
        band = ImageChops.subtract(mask, shift(mask, dx * SS, dy * SS))
        if blur:
            band = self.blur(band, blur)
            band = ImageChops.multiply(band, mask)
        self.paint(band, color, opacity=opacity)

    def bevel(self, mask, depth, light=(255, 255, 255, 110), dark=(0, 0, 0, 60), blur=None):
        b = depth * 0.5 if blur is None else blur
        self.inner_band(mask, 0, -depth, dark, blur=b)
        self.inner_band(mask, 0, depth, light, blur=b)

    def paste(self, other, x, y):
        """Composite another Canvas (same SS) with its top-left at (x, y)."""
        self.img.alpha_composite(other.img, (int(round(x * SS)), int(round(y * SS))))

    def finish(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def text_logo(cv, text, size, cx, cy, fill_stops, outline="#3a1f0b", ow=10, inner="#ffffff", iw=5,
              font=BOLD, shadow=True, tracking=0):
    """Chunky outlined title text: drop shadow, dark outline, white inner
    outline, gradient fill and a soft top highlight."""
    m_fill = cv.m_text(text, size, (cx, cy), font=font)
    bbox = m_fill.getbbox() or (0, 0, cv.W, cv.H)
    y0, y1 = bbox[1] / SS, bbox[3] / SS
    m_out = cv.m_text(text, size, (cx, cy), font=font, stroke=ow + iw)
    if shadow:
        cv.shadow(m_out, 0, ow * 0.7, ow * 0.4, (0, 0, 0, 110))
    cv.paint(m_out, outline)
    if iw > 0:
        cv.paint(cv.m_text(text, size, (cx, cy), font=font, stroke=iw), inner)
    cv.paint(m_fill, cv.vgrad(y0, y1, fill_stops))
    # glossy top half
    top = cv.m_rect((0, 0, cv.w, (y0 + y1) / 2))
    cv.paint(intersect(m_fill, cv.blur(top, 2)), (255, 255, 255, 70))
    cv.inner_band(m_fill, 0, -size * 0.06, (0, 0, 0, 45))
    return m_out
