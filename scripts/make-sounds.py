#!/usr/bin/env python3
"""Writes the game's short effect sounds into content/sounds as 22.05 kHz mono WAV files.

The sounds are synthesised, so they are ours and can be remade or tuned here: each is a few
partials with a pitch glide and a soft attack and decay.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(seconds, partials, glide=1.0, attack=0.005, decay=6.0, noise=0.0, seed=7):
    samples = []
    state = seed
    phases = [0.0] * len(partials)
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        progress = i / count
        pitch = 1.0 + (glide - 1.0) * progress
        value = 0.0
        for k, (frequency, weight) in enumerate(partials):
            phases[k] += 2 * math.pi * frequency * pitch / RATE
            value += weight * math.sin(phases[k])
        if noise:
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            value += noise * (state / 0x3FFFFFFF - 1.0)
        envelope = min(1.0, t / attack) * math.exp(-decay * t)
        samples.append(value * envelope)
    return samples


def loop(seconds, partials, wobble=3.0):
    """A steady hum that repeats without a click: whole cycles of every partial and of the wobble."""
    count = int(seconds * RATE)
    samples = []
    for i in range(count):
        t = i / RATE
        value = sum(w * math.sin(2 * math.pi * f * t) for f, w in partials)
        samples.append(value * (0.8 + 0.2 * math.sin(2 * math.pi * wobble * t)))
    return samples


def melody(notes, step):
    """Plucked notes one after another; the last dies away before the loop comes round."""
    samples = []
    for frequency in notes:
        samples += tone(step, [(frequency, 1.0), (frequency * 2, 0.25)], decay=9)
    return samples


def tune(notes, bass, step):
    """A bouncy title tune over a plucked bass, one bass note to two of the tune; it loops on the beat."""
    top = melody(notes, step)
    low = []
    for frequency in bass:
        low += tone(2 * step, [(frequency, 1.0), (frequency * 3, 0.1)], decay=5)
    return [a + 0.6 * b for a, b in zip(top, low)]


def water(seconds, seed=11):
    """Running water that loops: soft noise with small bubbles, none of them cut by the loop's end."""
    count = int(seconds * RATE)
    samples = []
    state = seed
    low = 0.0
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        low += 0.15 * ((state / 0x3FFFFFFF - 1.0) - low)
        samples.append(0.5 * low)
    step = count // 9
    for k in range(9):
        bubble = tone(0.05, [(500 + 90 * (k * 5 % 7), 1.0)], glide=1.8, decay=50)
        start = k * step + (k * 37 % 11) * 40
        for j, value in enumerate(bubble):
            samples[start + j] += 0.6 * value
    return samples


def write(path, samples, gain=0.8):
    peak = max(1e-9, max(abs(s) for s in samples))
    frames = b"".join(struct.pack("<h", int(32767 * gain * s / peak)) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


SOUNDS = {
    "tap": lambda: tone(0.09, [(880, 1.0), (1760, 0.3)], glide=1.2, decay=40),
    "place": lambda: tone(0.22, [(330, 1.0), (495, 0.4)], glide=0.8, decay=18, noise=0.05),
    "pop": lambda: tone(0.14, [(600, 1.0), (1200, 0.5)], glide=2.2, decay=25),
    "chime": lambda: tone(0.6, [(1046.5, 1.0), (1568, 0.5), (2093, 0.25)], decay=5),
    "whoosh": lambda: tone(0.35, [(220, 0.2)], glide=1.5, attack=0.1, decay=8, noise=0.8),
    "music-box": lambda: melody([523.25, 659.25, 784.0, 659.25, 587.33, 698.46, 880.0, 698.46], 0.25),
    "click": lambda: tone(0.07, [(1400, 1.0), (2600, 0.4)], glide=0.7, decay=70, noise=0.3),
    "water": lambda: water(1.0),
    "cuckoo": lambda: tone(0.22, [(784, 1.0), (1568, 0.2)], decay=10) + tone(0.3, [(622.25, 1.0), (1244.5, 0.2)], decay=8),
    "machine-hum": lambda: loop(1.0, [(110, 1.0), (220, 0.4), (330, 0.2)], wobble=4.0),
    "conveyor-belt": lambda: loop(0.5, [(84, 1.0), (168, 0.5), (504, 0.15)], wobble=8.0),
    "milk-pour": lambda: tone(1.2, [(180, 0.3)], glide=1.6, attack=0.08, decay=2.5, noise=0.7),
    "packing-magic": lambda: tone(0.18, [(1318.5, 1.0), (2637, 0.3)], decay=14)
    + tone(0.18, [(1568, 1.0), (3136, 0.3)], decay=14)
    + tone(0.5, [(2093, 1.0), (3136, 0.4)], decay=6),
    "egg-crack": lambda: tone(0.05, [(1800, 0.3)], decay=60, noise=0.9) + tone(0.06, [(1500, 0.3)], decay=50, noise=0.9)
    + tone(0.3, [(1318.5, 1.0), (1975.5, 0.4)], glide=1.3, decay=10),
    "door-shut": lambda: tone(0.18, [(180, 1.0), (90, 0.6)], glide=0.7, decay=22, noise=0.25),
    "door-open": lambda: tone(0.3, [(240, 0.6), (360, 0.3)], glide=1.6, attack=0.03, decay=9, noise=0.15)
    + tone(0.12, [(660, 1.0), (990, 0.3)], decay=25),
    "title-music": lambda: tune(
        [523.25, 659.25, 784.0, 659.25, 880.0, 784.0, 659.25, 587.33, 523.25, 587.33, 659.25, 523.25],
        [130.81, 196.0, 174.61, 196.0, 130.81, 196.0],
        0.2,
    ),
}

if __name__ == "__main__":
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "sounds"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write(folder / f"{name}.wav", make())
