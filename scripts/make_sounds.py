#!/usr/bin/env python3
"""Synthesises the game's sound clips into content/assets/audio (mono, 16-bit).

Everything is made from sines, a few harmonics and a fixed-seed noise source, so running it
again gives the same files byte for byte. Run from anywhere:  python3 scripts/make_sounds.py
"""

import json
import math
import os
import struct
import wave

RATE = 22050
MUSIC_RATE = 11025  # the loop is soft and low; half the rate keeps the file small
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "assets")
OUT = os.path.join(ROOT, "audio")


class Noise:
    """A small fixed-seed generator, so the noise is the same on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def silence(seconds, rate=RATE):
    return [0.0] * int(seconds * rate)


def env(t, attack, decay):
    """Fast attack, exponential decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(freq, seconds, attack=0.005, decay=0.2, harmonics=((1, 1.0),), rate=RATE, sweep=None):
    """A note with harmonics; `sweep` (end frequency) glides the pitch exponentially."""
    n = int(seconds * rate)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = freq if sweep is None else freq * (sweep / freq) ** (t / seconds)
        phase += 2 * math.pi * f / rate
        s = sum(a * math.sin(phase * h) for h, a in harmonics)
        out.append(s * env(t, attack, decay))
    return out


def noise(seconds, decay, seed, smooth=0.0, attack=0.002, rate=RATE):
    """Noise through a one-pole low-pass (`smooth` 0..1, higher is darker)."""
    g = Noise(seed)
    n = int(seconds * rate)
    out = []
    y = 0.0
    for i in range(n):
        t = i / rate
        y = smooth * y + (1 - smooth) * g.next()
        out.append(y * env(t, attack, decay))
    return out


def mix(*parts, offsets=None):
    offsets = offsets or [0.0] * len(parts)
    length = max(int(o * RATE) + len(p) for p, o in zip(parts, offsets))
    out = [0.0] * length
    for p, o in zip(parts, offsets):
        start = int(o * RATE)
        for i, s in enumerate(p):
            out[start + i] += s
    return out


def scale(part, gain):
    return [s * gain for s in part]


def fade_out(part, seconds, rate=RATE):
    n = min(len(part), int(seconds * rate))
    out = list(part)
    for i in range(n):
        out[len(out) - n + i] *= 1 - i / n
    return out


def write(name, samples, rate=RATE, peak=0.8):
    top = max(1e-9, max(abs(s) for s in samples))
    gain = peak / top
    frames = bytearray()
    for s in samples:
        v = math.tanh(s * gain * 1.2) / math.tanh(1.2)  # gentle saturation, no hard clips
        frames += struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767))
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    return path


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


BELL = ((1, 1.0), (2.01, 0.35), (3.02, 0.18), (4.2, 0.08))
SQUAREISH = ((1, 1.0), (3, 0.3), (5, 0.12))
WARM = ((1, 1.0), (2, 0.25), (3, 0.08))


def clips():
    c = {}
    # A crowd member crushed: a crunchy noise burst on a low thump.
    c["crush"] = mix(noise(0.22, 0.05, 11, smooth=0.3), tone(95, 0.25, decay=0.07, sweep=55))
    # Food: a bright rising pop.
    c["fruitEat"] = mix(tone(520, 0.14, decay=0.05, harmonics=WARM, sweep=1100),
                        scale(noise(0.03, 0.01, 5, smooth=0.5), 0.3))
    # A skull hitting the ground: a hollow knock.
    c["skullHitSound"] = mix(tone(210, 0.2, decay=0.05, harmonics=((1, 1), (2.7, 0.4))),
                             scale(noise(0.02, 0.006, 7), 0.6))
    # Defeat: three falling notes, the last one drooping.
    c["levelFail"] = mix(tone(note(-2), 0.32, decay=0.2, harmonics=SQUAREISH),
                         tone(note(-4), 0.32, decay=0.2, harmonics=SQUAREISH),
                         tone(note(-6), 0.7, decay=0.35, harmonics=SQUAREISH, sweep=note(-8)),
                         offsets=[0.0, 0.3, 0.6])
    # Diamonds: a sparkling bell arpeggio.
    c["diamond"] = mix(*(tone(note(n), 0.4, decay=0.15, harmonics=BELL) for n in (19, 23, 26, 31)),
                       offsets=[0.0, 0.05, 0.1, 0.15])
    # An explosion: a dark boom with a noisy tail.
    c["blastSound"] = mix(noise(0.8, 0.22, 13, smooth=0.85), tone(70, 0.6, decay=0.2, sweep=35),
                          scale(noise(0.1, 0.03, 17, smooth=0.2), 0.5))
    # The mouth swallowing: a gulp gliding down.
    c["eatSound"] = mix(tone(420, 0.22, attack=0.01, decay=0.09, harmonics=WARM, sweep=140),
                        scale(tone(260, 0.12, decay=0.04, sweep=120), 0.5), offsets=[0.0, 0.08])
    # Buttons: a short soft click-blip.
    c["button"] = mix(tone(1320, 0.07, attack=0.001, decay=0.02, harmonics=WARM),
                      scale(noise(0.01, 0.003, 3), 0.3))
    # A hit: a thud with a short whoosh before it.
    c["hitSound"] = mix(scale(noise(0.12, 0.05, 19, smooth=0.6, attack=0.05), 0.5),
                        tone(140, 0.25, decay=0.08, harmonics=WARM, sweep=80),
                        offsets=[0.0, 0.08])
    # The tutorial: a gentle two-note chime.
    c["tutorialSound"] = mix(tone(note(7), 0.5, decay=0.25, harmonics=BELL),
                             tone(note(12), 0.6, decay=0.3, harmonics=BELL), offsets=[0.0, 0.18])
    # Upgrades: a rising power-up run.
    c["effect"] = mix(*(tone(note(n), 0.18, decay=0.08, harmonics=SQUAREISH)
                        for n in (0, 4, 7, 12, 16)),
                      offsets=[0.0, 0.07, 0.14, 0.21, 0.28])
    # Cages breaking: a metallic clang over a burst.
    c["metalExplode"] = mix(tone(310, 0.7, decay=0.25,
                                 harmonics=((1, 1), (2.76, 0.6), (5.4, 0.4), (8.93, 0.25))),
                            noise(0.4, 0.12, 23, smooth=0.5))
    # A throw: a whoosh rising and falling.
    g = Noise(29)
    whoosh = []
    y = 0.0
    n = int(0.35 * RATE)
    for i in range(n):
        t = i / n
        k = 0.95 - 0.6 * math.sin(math.pi * t)  # brighter in the middle
        y = k * y + (1 - k) * g.next()
        whoosh.append(y * math.sin(math.pi * t) ** 2)
    c["throwSound"] = whoosh
    # A chest opening: a low creak, then a sparkle.
    creak = tone(110, 0.35, attack=0.05, decay=0.2, harmonics=((1, 1), (2, 0.5), (3, 0.4)),
                 sweep=160)
    c["chestOpenSound"] = mix(creak, *(tone(note(n), 0.35, decay=0.12, harmonics=BELL)
                                       for n in (24, 28, 31)),
                              offsets=[0.0, 0.3, 0.36, 0.42])
    # Coins: the classic two-step ring.
    c["coinSound"] = mix(tone(note(14), 0.09, attack=0.001, decay=0.2, harmonics=SQUAREISH),
                         tone(note(19), 0.3, attack=0.001, decay=0.12, harmonics=SQUAREISH),
                         offsets=[0.0, 0.08])
    return {k: fade_out(v, 0.01) for k, v in c.items()}


def music():
    """Two bars at 150 bpm that loop seamlessly: bass, chords and a small lead."""
    beat = 0.4
    length = int(8 * beat * MUSIC_RATE)
    out = [0.0] * length

    def add(freq, start, seconds, gain, harmonics, decay):
        n = int(seconds * MUSIC_RATE)
        s0 = int(start * MUSIC_RATE)
        for i in range(n):
            t = i / MUSIC_RATE
            a = env(t, 0.01, decay) * (1 - i / n)  # every note ends inside its slot
            v = sum(h_a * math.sin(2 * math.pi * freq * h * t) for h, h_a in harmonics)
            out[(s0 + i) % length] += gain * a * v

    chords = [(-9, -5, -2), (-9, -5, -2), (-7, -4, 0), (-7, -4, 0),
              (-4, 0, 3), (-4, 0, 3), (-5, -2, 2), (-5, -2, 2)]
    bass = [-21, -21, -19, -19, -16, -16, -17, -14]
    lead = [3, None, 7, 5, 8, None, 7, 3]
    for b in range(8):
        t = b * beat
        add(note(bass[b]), t, beat * 0.9, 0.5, WARM, 0.25)
        for n in chords[b]:
            add(note(n), t + beat * 0.5, beat * 0.45, 0.12, WARM, 0.12)
        if lead[b] is not None:
            add(note(lead[b] + 12), t, beat * 0.8, 0.18, BELL, 0.2)
        # A soft tick on every beat.
        g = Noise(100 + b)
        for i in range(int(0.02 * MUSIC_RATE)):
            out[(int(t * MUSIC_RATE) + i) % length] += 0.08 * g.next() * (1 - i / (0.02 * MUSIC_RATE))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    assets = {}
    for name, samples in clips().items():
        write(name, samples)
        assets[name] = {"file": "audio/" + name + ".wav"}
    write("bgMusic", music(), rate=MUSIC_RATE, peak=0.6)
    assets["bgMusic"] = {"file": "audio/bgMusic.wav"}
    with open(os.path.join(ROOT, "audio.json"), "w") as f:
        json.dump({"kind": "clip", "assets": assets}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
