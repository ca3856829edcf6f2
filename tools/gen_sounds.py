#!/usr/bin/python3
"""Synthesise all sound effects and music into assets/sounds/.

Usage: /usr/bin/python3 tools/gen_sounds.py
Effects and jingles: 16-bit PCM mono 44100 Hz. The background loop
(music_bg.wav) is 16-bit PCM mono 22050 Hz to keep it small."""
import math
import os
import random
import struct
import wave
from array import array

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
SR = 44100
TAU = 2 * math.pi


def write_wav(name, buf, sr=SR, peak=0.85):
    m = max(1e-9, max(abs(x) for x in buf))
    g = peak / m
    data = array("h", (int(max(-32767, min(32767, round(x * g * 32767)))) for x in buf))
    if struct.pack("=h", 1) != struct.pack("<h", 1):
        data.byteswap()
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(data.tobytes())
    print(f"{name:16s} {len(buf) / sr:.3f}s {sr}Hz")


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def fade_edges(buf, sr, ms=3):
    n = int(sr * ms / 1000)
    for i in range(min(n, len(buf))):
        k = i / n
        buf[i] *= k
        buf[-1 - i] *= k
    return buf


class Noise:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def __call__(self):
        return self.r.uniform(-1, 1)


def lowpass(buf, cutoff_fn, sr=SR):
    """One-pole low-pass; cutoff_fn(t) -> Hz."""
    y = 0.0
    out = []
    for i, x in enumerate(buf):
        fc = cutoff_fn(i / sr)
        a = 1 - math.exp(-TAU * fc / sr)
        y += a * (x - y)
        out.append(y)
    return out


def square(ph, duty=0.5):
    return 1.0 if (ph % 1.0) < duty else -1.0


def tri(ph):
    p = ph % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


# ------------------------------------------------------------------ effects
def flap():
    n = int(0.15 * SR)
    nz = Noise(1)
    raw = [nz() for _ in range(n)]
    filt = lowpass(raw, lambda t: 600 + 3000 * math.sin(math.pi * min(1, t / 0.15)))
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        env = min(1, t / 0.012) * math.exp(-t / 0.05)
        ph += (320 - 900 * t) / SR
        out.append(env * (0.9 * filt[i] + 0.35 * math.sin(TAU * ph)))
    return fade_edges(out, SR)


def score():
    n = int(0.3 * SR)
    out = [0.0] * n
    for start, f, dur in ((0.0, midi(83), 0.3), (0.075, midi(88), 0.225)):
        s0 = int(start * SR)
        for i in range(int(dur * SR)):
            t = i / SR
            env = min(1, t / 0.003) * math.exp(-t / 0.08)
            v = math.sin(TAU * f * t) + 0.3 * math.sin(TAU * 2 * f * t) + 0.12 * tri(f * t)
            if s0 + i < n:
                out[s0 + i] = out[s0 + i] * (0.35 if start else 1) + 0.5 * env * v
    return fade_edges(out, SR)


def swish():
    """The Dunk game's score: a net swish (band-passed noise sweeping down) and a bright ding."""
    n = int(0.42 * SR)
    nz = Noise(5)
    raw = [nz() for _ in range(n)]
    lo = lowpass(raw, lambda t: 5200 * math.exp(-t / 0.09) + 500)
    lo2 = lowpass(raw, lambda t: 900 * math.exp(-t / 0.09) + 120)
    out = []
    for i in range(n):
        t = i / SR
        env = min(1, t / 0.02) * math.exp(-t / 0.07)
        out.append(0.9 * env * (lo[i] - lo2[i]))
    f = midi(86)
    for i in range(int(0.3 * SR)):
        t = i / SR
        j = i + int(0.06 * SR)
        if j < n:
            env = min(1, t / 0.003) * math.exp(-t / 0.09)
            out[j] += 0.45 * env * (math.sin(TAU * f * t) + 0.25 * math.sin(TAU * 2 * f * t))
    return fade_edges(out, SR)


def hit():
    n = int(0.3 * SR)
    nz = Noise(3)
    raw = lowpass([nz() for _ in range(n)], lambda t: 1800 * math.exp(-t / 0.03) + 150)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        f = 40 + 110 * math.exp(-t / 0.04)
        ph += f / SR
        env = min(1, t / 0.002) * math.exp(-t / 0.09)
        out.append(env * (math.sin(TAU * ph) + 1.2 * raw[i] * math.exp(-t / 0.03)))
    return fade_edges(out, SR)


def click():
    n = int(0.05 * SR)
    nz = Noise(4)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        ph += (1700 - 9000 * t) / SR
        env = min(1, t / 0.001) * math.exp(-t / 0.012)
        out.append(env * (math.sin(TAU * ph) + 0.25 * nz() * math.exp(-t / 0.003)))
    return fade_edges(out, SR, 1)


def hammer():
    n = int(0.35 * SR)
    nz = Noise(5)
    raw = lowpass([nz() for _ in range(n)], lambda t: 5000)
    partials = [(523, 1.0, 0.12), (1347, 0.6, 0.08), (2131, 0.4, 0.05), (3390, 0.25, 0.03)]
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        v = sum(a * math.exp(-t / d) * math.sin(TAU * f * t) for f, a, d in partials) * 0.6
        ph += (60 + 140 * math.exp(-t / 0.02)) / SR
        v += 0.8 * math.sin(TAU * ph) * math.exp(-t / 0.06)
        v += 0.9 * raw[i] * math.exp(-t / 0.008)
        out.append(v * min(1, t / 0.001))
    return fade_edges(out, SR)


def hammer_miss():
    n = int(0.35 * SR)
    nz = Noise(6)
    raw = [nz() for _ in range(n)]
    filt = lowpass(raw, lambda t: 400 + 2600 * math.sin(math.pi * t / 0.35) ** 2)
    filt2 = lowpass(filt, lambda t: 3500)
    out = []
    for i in range(n):
        t = i / SR
        env = math.sin(math.pi * t / 0.35) ** 1.5
        out.append(env * (filt[i] - 0.6 * filt2[i]))
    return fade_edges(out, SR)


# ------------------------------------------------------------------ jingles
def render_notes(notes, total, sr, voice):
    """notes: (start_s, dur_s, midi, amp). voice(ph, t, dur) -> sample."""
    out = [0.0] * int(total * sr)
    for start, dur, note, amp in notes:
        f = midi(note)
        s0 = int(start * sr)
        for i in range(int((dur + 0.08) * sr)):
            if s0 + i >= len(out):
                break
            t = i / sr
            rel = 1.0 if t < dur else max(0.0, 1 - (t - dur) / 0.08)
            env = min(1, t / 0.005) * rel
            out[s0 + i] += amp * env * voice(f * t, t, dur)
    return out


def _chip(ph, t, dur):
    return 0.6 * square(ph, 0.25) * math.exp(-t / max(0.15, dur)) + 0.5 * tri(ph)


def music_success():
    notes = []
    seq = [72, 76, 79, 84, 79, 84, 88]
    for i, n in enumerate(seq):
        notes.append((i * 0.1, 0.09, n, 0.5))
    t0 = len(seq) * 0.1 + 0.05
    for n in (72, 76, 79, 84):
        notes.append((t0, 1.05, n, 0.3))
    notes.append((t0, 1.05, 48, 0.5))
    out = render_notes(notes, 2.0, SR, _chip)
    n = len(out)
    for i in range(n):
        t = i / SR
        if t > 1.6:
            out[i] *= max(0.0, 1 - (t - 1.6) / 0.4)
    return fade_edges(out, SR)


def music_fail():
    notes = []
    for i, n in enumerate((67, 66, 65)):
        notes.append((i * 0.32, 0.28, n, 0.5))
    notes.append((0.96, 0.7, 64, 0.5))
    notes.append((0.96, 0.7, 40, 0.5))
    notes.append((0.96, 0.7, 52, 0.25))

    def voice(ph, t, dur):
        # a sagging "wah" on the last note
        bend = 1 - 0.03 * max(0.0, t - 0.2) if dur > 0.5 else 1
        return 0.6 * square(ph * bend, 0.5) * math.exp(-t / 0.6) + 0.4 * tri(ph * bend)
    out = render_notes(notes, 2.0, SR, voice)
    for i in range(len(out)):
        t = i / SR
        if t > 1.55:
            out[i] *= max(0.0, 1 - (t - 1.55) / 0.45)
    return fade_edges(out, SR)


# ------------------------------------------------------------------ loop
MSR = 22050
STEP = 3000          # samples per 16th note (~110 BPM)
BARS = 8
LOOP = BARS * 16 * STEP

CHORDS = [(60, 64, 67), (55, 59, 62), (57, 60, 64), (53, 57, 60),
          (60, 64, 67), (55, 59, 62), (53, 57, 60), (55, 59, 62)]
H = None  # hold previous note
R = 0     # rest
MELODY = [
    [76, H, 79, H, 84, H, 79, 76],
    [74, H, 79, H, 83, 81, 79, H],
    [76, H, 81, H, 84, 83, 81, H],
    [77, H, 81, 79, 77, 76, 74, H],
    [76, 79, 84, 79, 76, 79, 84, 86],
    [83, H, 79, H, 74, H, 79, R],
    [81, H, 77, 81, 84, H, 81, H],
    [79, H, 83, H, 86, H, 83, 74],
]


def _add(buf, start, samples):
    n = len(buf)
    for i, v in enumerate(samples):
        buf[(start + i) % n] += v   # tails wrap to the start: seamless loop


def _tone(f, length, amp, wave_fn, decay=None, vib=0.0, release=0.02):
    out = []
    rel_n = int(release * MSR)
    ph = 0.0
    for i in range(length + rel_n):
        t = i / MSR
        env = min(1.0, t / 0.004)
        if decay:
            env *= 0.45 + 0.55 * math.exp(-t / decay)
        if i >= length:
            env *= 1 - (i - length) / rel_n
        fm = 1 + (vib * math.sin(TAU * 5.5 * t) if t > 0.12 else 0)
        ph += f * fm / MSR
        out.append(amp * env * wave_fn(ph))
    return out


def music_bg():
    buf = [0.0] * LOOP
    nz = Noise(9)
    bar_len = 16 * STEP
    for b in range(BARS):
        base = b * bar_len
        chord = CHORDS[b]
        # lead
        mel = MELODY[b]
        j = 0
        while j < 8:
            note = mel[j]
            k = j + 1
            while k < 8 and mel[k] is H:
                k += 1
            if note:
                _add(buf, base + j * 2 * STEP,
                     _tone(midi(note), (k - j) * 2 * STEP - 300, 0.22, lambda p: square(p, 0.25), decay=0.25, vib=0.006))
                # soft echo one 8th later
                _add(buf, base + (j + 1) * 2 * STEP,
                     _tone(midi(note), (k - j) * 2 * STEP - 300, 0.06, lambda p: square(p, 0.25), decay=0.15))
            j = k
        # bass: root / octave bounce on 8ths
        root = chord[0] - 24 if chord[0] >= 57 else chord[0] - 12
        for e in range(8):
            n = root + (12 if e % 2 else 0)
            _add(buf, base + e * 2 * STEP, _tone(midi(n), 2 * STEP - 400, 0.28, tri, decay=0.12))
        # arpeggio on 16ths
        for s in range(16):
            n = chord[s % 3] + 12
            _add(buf, base + s * STEP, _tone(midi(n), STEP - 600, 0.05, lambda p: square(p, 0.125), decay=0.03))
        # drums
        for beat in range(4):
            t0 = base + beat * 4 * STEP
            if beat % 2 == 0:
                kick = []
                ph = 0.0
                for i in range(int(0.15 * MSR)):
                    t = i / MSR
                    ph += (45 + 110 * math.exp(-t / 0.025)) / MSR
                    kick.append(0.55 * math.sin(TAU * ph) * math.exp(-t / 0.06) * min(1, t / 0.002))
                _add(buf, t0, kick)
            else:
                sn = []
                y = 0.0
                for i in range(int(0.14 * MSR)):
                    t = i / MSR
                    x = nz()
                    y += 0.6 * (x - y)
                    sn.append((0.22 * y + 0.1 * math.sin(TAU * 190 * t)) * math.exp(-t / 0.05) * min(1, t / 0.001))
                _add(buf, t0, sn)
            for off in (2, 6) if beat == 3 and b % 2 else (2,):
                hat = []
                prev = 0.0
                for i in range(int(0.035 * MSR)):
                    t = i / MSR
                    x = nz()
                    hat.append(0.08 * (x - prev) * math.exp(-t / 0.012))
                    prev = x
                _add(buf, t0 + off * STEP // 2 + STEP, hat)
    return buf


SOUNDS = {
    "flap": (flap, SR),
    "score": (score, SR),
    "swish": (swish, SR),
    "hit": (hit, SR),
    "click": (click, SR),
    "hammer": (hammer, SR),
    "hammer_miss": (hammer_miss, SR),
    "music_success": (music_success, SR),
    "music_fail": (music_fail, SR),
    "music_bg": (music_bg, MSR),
}


if __name__ == "__main__":
    for name, (fn, sr) in SOUNDS.items():
        write_wav(name, fn(), sr, peak=0.7 if name == "music_bg" else 0.85)
