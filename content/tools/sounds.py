#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into content/sounds (WAV, mono, 16 bit).

Run from the repository root: python3 content/tools/sounds.py [--out=DIR]  (make_content.py runs it)
Every sound is a few oscillators, noise and envelopes, described below by its parameters, so that it
is tuned here instead of edited in a sound editor. Effects are scaled to a peak of EFFECT_PEAK and
loops to MUSIC_PEAK of full scale, the levels engine/audio/Mixdown.h mixes them at without clipping.
The noise comes from a seeded generator: the same script writes the same bytes.
"""
import array
import math
import os
import random
import struct

from game_constants import sounds

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
EFFECT_RATE, MUSIC_RATE = 22050, 16000
EFFECT_PEAK, MUSIC_PEAK = 0.5, 0.5
TAU = 2 * math.pi


def write_wav(path, samples, rate, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak * 32767 / top
    data = array.array("h", (int(round(s * scale)) for s in samples))
    if data.itemsize != 2 or struct.pack("=h", 1) != struct.pack("<h", 1):
        data.byteswap()
    body = data.tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(body))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + body)


class Voice:
    """A sum of parts over a fixed length; each part adds oscillator x envelope into the buffer."""

    def __init__(self, seconds, rate=EFFECT_RATE, seed=1):
        self.rate = rate
        self.buf = [0.0] * int(seconds * rate)
        self.rng = random.Random(seed)

    def tone(self, start, length, f0, f1=None, shape="sine", gain=1.0, attack=0.005, decay=None,
             vibrato=0.0, loop=False):
        """A pitched part from f0 to f1 Hz (exponential glide). decay: seconds to fall to 1/e
        (None: held, released over the last 20%). loop: no envelope at all, for a sound played
        over and over (give it a whole number of cycles, and of 6 Hz vibrato cycles, so the seam
        does not click)."""
        f1 = f0 if f1 is None else f1
        n0, n = int(start * self.rate), int(length * self.rate)
        phase = 0.0
        for i in range(min(n, len(self.buf) - n0)):
            t = i / self.rate
            u = i / max(1, n - 1)
            f = f0 * (f1 / f0) ** u * (1 + vibrato * math.sin(TAU * 6 * t))
            phase += f / self.rate
            p = phase % 1.0
            if shape == "sine":
                s = math.sin(TAU * p)
            elif shape == "square":
                s = 1.0 if p < 0.5 else -1.0
            elif shape == "saw":
                s = 2 * p - 1
            else:  # triangle
                s = 4 * abs(p - 0.5) - 1
            env = min(1.0, t / attack) if attack > 0 else 1.0
            env *= math.exp(-t / decay) if decay else min(1.0, (1 - u) / 0.2)
            self.buf[n0 + i] += gain * s * (1.0 if loop else env)

    def noise(self, start, length, gain=1.0, attack=0.002, decay=None, smooth0=0.0, smooth1=None):
        """Noise through a one-pole low-pass whose smoothing glides from smooth0 to smooth1
        (0: raw noise, near 1: a dull rumble)."""
        smooth1 = smooth0 if smooth1 is None else smooth1
        n0, n = int(start * self.rate), int(length * self.rate)
        y = 0.0
        for i in range(min(n, len(self.buf) - n0)):
            t = i / self.rate
            u = i / max(1, n - 1)
            a = smooth0 + (smooth1 - smooth0) * u
            y = a * y + (1 - a) * self.rng.uniform(-1, 1)
            env = min(1.0, t / attack) if attack > 0 else 1.0
            env *= math.exp(-t / decay) if decay else min(1.0, (1 - u) / 0.3) * min(1.0, u / 0.3 + 0.01)
            self.buf[n0 + i] += gain * y * env * (1 + 2 * a)  # smoother noise is quieter: make it up

    def samples(self):
        return self.buf


def note(name):
    """'A4' -> Hz."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


def effects():
    e = {}
    v = Voice(0.4)  # the blade comes out: a rising buzz
    v.tone(0, 0.4, 110, 440, "saw", 0.5, attack=0.02)
    v.tone(0, 0.4, 220, 880, "sine", 0.6, attack=0.02)
    e["SaberOpen"] = v
    v = Voice(0.5)  # charging: a steady hum, looped by the game while the charge grows
    v.tone(0, 0.5, 98, shape="saw", gain=0.35, vibrato=0.02, loop=True)    # 49 cycles
    v.tone(0, 0.5, 196, shape="sine", gain=0.6, vibrato=0.02, loop=True)   # 98 cycles
    e["SaberCharge"] = v
    v = Voice(0.6)  # full charge: a bright bell
    v.tone(0, 0.6, note("E6"), shape="sine", gain=1.0, decay=0.18)
    v.tone(0, 0.6, note("B6"), shape="sine", gain=0.5, decay=0.12)
    v.tone(0.06, 0.5, note("E7"), shape="sine", gain=0.3, decay=0.1)
    e["FullCharge"] = v
    v = Voice(0.35, seed=2)  # the spin: a whoosh opening up
    v.noise(0, 0.35, 1.0, smooth0=0.97, smooth1=0.75)
    v.tone(0, 0.35, 300, 600, "sine", 0.15)
    e["Spin"] = v
    v = Voice(0.3, seed=3)  # the throw: a whoosh closing down
    v.noise(0, 0.3, 1.0, smooth0=0.7, smooth1=0.96)
    v.tone(0, 0.3, 500, 200, "sine", 0.15)
    e["Throw"] = v
    v = Voice(0.18, seed=4)  # the catch: a thump and a click
    v.tone(0, 0.18, 180, 90, "sine", 1.0, decay=0.05)
    v.noise(0, 0.03, 0.5, decay=0.01)
    e["Catch"] = v
    v = Voice(0.15, seed=5)  # a hit on an enemy: a crunchy smack
    v.noise(0, 0.15, 1.0, decay=0.04, smooth0=0.3)
    v.tone(0, 0.15, 220, 110, "square", 0.4, decay=0.05)
    e["EnemyHit"] = v
    v = Voice(0.12)  # an enemy bursts into smaller ones: a quick upward blip
    v.tone(0, 0.12, 300, 1200, "triangle", 1.0, decay=0.06)
    e["SplitPop"] = v
    v = Voice(0.3)  # an enemy falls: a falling zap
    v.tone(0, 0.3, 660, 130, "square", 0.6, decay=0.12)
    v.tone(0, 0.3, 330, 65, "sine", 0.6, decay=0.12)
    e["Kill"] = v
    v = Voice(0.32)  # a group notices the player: two short beeps
    v.tone(0, 0.12, note("A5"), shape="square", gain=0.6)
    v.tone(0.16, 0.14, note("E5"), shape="square", gain=0.6)
    e["GroupAlert"] = v
    v = Voice(0.32)  # a coin: two quick rising notes
    v.tone(0, 0.07, note("B5"), shape="square", gain=0.5)
    v.tone(0.07, 0.25, note("E6"), shape="square", gain=0.5, decay=0.09)
    e["CoinPickUp"] = v
    v = Voice(0.12, seed=6)  # a gun shot: a short, hard burst
    v.noise(0, 0.12, 1.0, decay=0.03, smooth0=0.1, smooth1=0.6)
    v.tone(0, 0.12, 400, 80, "square", 0.3, decay=0.03)
    e["BulletShot"] = v
    v = Voice(0.25)  # a bullet sent back by the blade: a metallic ping
    v.tone(0, 0.25, 2000, shape="sine", gain=1.0, decay=0.07)
    v.tone(0, 0.25, 2730, shape="sine", gain=0.6, decay=0.05)
    v.tone(0, 0.25, 3610, shape="sine", gain=0.3, decay=0.04)
    e["BulletReflect"] = v
    v = Voice(0.55, seed=7)  # a rocket leaves: a rising hiss over a rumble
    v.noise(0, 0.55, 1.0, smooth0=0.95, smooth1=0.6)
    v.tone(0, 0.55, 60, 120, "saw", 0.3)
    e["MissileLaunch"] = v
    v = Voice(0.8, seed=8)  # a rocket bursts: a deep boom
    v.noise(0, 0.8, 1.0, decay=0.18, smooth0=0.8, smooth1=0.97)
    v.tone(0, 0.8, 90, 35, "sine", 0.8, decay=0.2)
    e["MissileBlast"] = v
    v = Voice(0.6, seed=9)  # confetti at the finish line: a crackle of small pops
    for k in range(9):
        at = 0.05 * k + v.rng.uniform(0, 0.03)
        v.noise(at, 0.04, 0.6, decay=0.008, smooth0=0.2)
        v.tone(at, 0.05, v.rng.uniform(900, 1800), shape="sine", gain=0.25, decay=0.015)
    e["Confetti"] = v
    v = Voice(1.1)  # the win: an arpeggio up to a held chord
    for k, n in enumerate(("C5", "E5", "G5")):
        v.tone(0.12 * k, 0.14, note(n), shape="square", gain=0.35)
    for n in ("C6", "G5", "E5"):
        v.tone(0.36, 0.74, note(n), shape="triangle", gain=0.5, decay=0.4)
    e["WinFanfare"] = v
    v = Voice(1.1)  # the loss: a slow fall of half steps
    for k, n in enumerate(("G4", "F#4", "F4", "E4")):
        v.tone(0.22 * k, 0.22 if k < 3 else 0.44, note(n), shape="triangle", gain=0.7, vibrato=0.01 * k)
    e["Loss"] = v
    v = Voice(0.25)  # a star is awarded: a pop and a sparkle
    v.tone(0, 0.06, 400, 900, "sine", 0.7, decay=0.02)
    v.tone(0.03, 0.22, note("G6"), shape="sine", gain=0.6, decay=0.07)
    e["StarPop"] = v
    v = Voice(0.04)  # one coin counted into the total
    v.tone(0, 0.04, note("C7"), shape="square", gain=0.5, decay=0.012)
    e["CoinTick"] = v
    v = Voice(0.06, seed=10)  # a button
    v.tone(0, 0.06, 1200, 700, "triangle", 0.8, decay=0.015)
    v.noise(0, 0.01, 0.3, decay=0.003)
    e["ButtonPress"] = v
    return e


def music_loop(bpm, chords, lead, seed, drums=True):
    """A loop of one bar per chord: bass on the beats, an arpeggio in eighths, a lead line and
    (optionally) a kick and hat; every note ends inside the loop, so it repeats without a seam."""
    beat = 60.0 / bpm
    bars = len(chords)
    v = Voice(bars * 4 * beat, rate=MUSIC_RATE, seed=seed)
    for b, chord in enumerate(chords):
        t0 = b * 4 * beat
        root = note(chord[0])
        for k in range(4):
            v.tone(t0 + k * beat, beat * 0.9, root / 2, shape="triangle", gain=0.6)
        for k in range(8):
            v.tone(t0 + k * beat / 2, beat * 0.45, note(chord[k % len(chord)]), shape="square", gain=0.12,
                   decay=beat * 0.25)
        if drums:
            for k in range(4):
                v.tone(t0 + k * beat, beat * 0.5, 120, 45, "sine", 0.7, decay=beat * 0.15)
                v.noise(t0 + k * beat + beat / 2, beat * 0.2, 0.12, decay=beat * 0.04)
    for start, length, n in lead:
        v.tone(start * beat, length * beat * 0.95, note(n), shape="triangle", gain=0.3, vibrato=0.004)
    return v


def music():
    menu = music_loop(96, [("A3", "C4", "E4"), ("F3", "A3", "C4"), ("C4", "E4", "G4"), ("G3", "B3", "D4")],
                      [(0, 2, "E5"), (2, 2, "C5"), (4, 4, "A4"), (8, 2, "G4"), (10, 2, "C5"), (12, 4, "B4")],
                      seed=11, drums=False)
    play = music_loop(128, [("A3", "C4", "E4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")],
                      [(0, 1, "A4"), (1, 1, "C5"), (2, 2, "E5"), (4, 1, "D5"), (5, 1, "C5"), (6, 2, "A4"),
                       (8, 2, "F4"), (10, 2, "A4"), (12, 2, "B4"), (14, 2, "D5")], seed=12)
    return {"MenuMusic": menu, "PlayMusic": play}


def write_all(root=None):
    root = root or ROOT
    made = effects()
    for name in sounds():
        if name not in made:
            raise KeyError("content/tools/sounds.py: no recipe for the sound %r of GameConstants.json" % name)
    for name, v in made.items():
        write_wav(os.path.join(root, "sounds", name + ".wav"), v.samples(), v.rate, EFFECT_PEAK)
    for name, v in music().items():
        write_wav(os.path.join(root, "sounds", "music", name + ".wav"), v.samples(), v.rate, MUSIC_PEAK)


if __name__ == "__main__":
    import sys
    out = None
    for a in sys.argv[1:]:
        if a.startswith("--out="):
            out = os.path.abspath(a[len("--out="):])
    write_all(out)
