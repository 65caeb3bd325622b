#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds as 22.05 kHz mono 16-bit WAV files.

The sounds are synthesised, so they are ours and can be remade or tuned here: effects are a few
partials with a pitch glide and a soft attack and decay, the animals are voices made of harmonics
shaped by a mouth's resonances, and the tunes are soft plucked notes mixed round a loop so that
every tail carries on over the loop's end.

Every sound is written at one loudness, so that no sound jumps out of the others: one-shots at
ONE_SHOT_LOUDNESS, and the loops and tunes, which go on under everything else, a little lower at
LOOP_LOUDNESS. Loudness is a simple LUFS-like figure (see loudness()).

    scripts/make-sounds.py [FOLDER]          writes every sound (default content/sounds)
    scripts/make-sounds.py --check [FOLDER]  measures the files there; fails if one is off its level
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050

# Loudness in LU below full scale, and how far a file may stray from it.
ONE_SHOT_LOUDNESS = -16.0
LOOP_LOUDNESS = -19.0
TOLERANCE = 1.5
# Leveling never lets a sound's peak above this, so nothing clips on the way out.
HIGHEST_PEAK = 0.97
# Every sound ends on a fade this long, so none stops on a click.
END_FADE = 0.006


def fade_out(samples, seconds=END_FADE):
    count = min(len(samples), max(1, int(seconds * RATE)))
    for j in range(count):
        samples[len(samples) - count + j] *= (count - 1 - j) / count
    return samples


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
    return fade_out(samples)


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


def seamless(samples, seconds):
    """The last `seconds` faded into the first ones, and cut off: the end runs on into the start."""
    count = int(seconds * RATE)
    body = samples[: len(samples) - count]
    tail = samples[len(samples) - count :]
    for j in range(count):
        w = j / count
        body[j] = w * body[j] + (1.0 - w) * tail[j]
    return body


def noise(count, seed, smoothing):
    """`count` samples of white noise from `seed`, each with its low-passed copy (by `smoothing`)."""
    state = seed
    low = 0.0
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        white = state / 0x3FFFFFFF - 1.0
        low += smoothing * (white - low)
        yield white, low


def noisy_loop(seconds, seed, smoothing, bed, sprinkles):
    """A loop of noise, `bed(white, low)` a sample from the noise and its low-passed copy (by
    `smoothing`), with `sprinkles` [(start, sound, gain)] mixed in; none is cut by the loop's end."""
    overlap = 0.05
    count = int((seconds + overlap) * RATE)
    samples = [bed(white, low) for white, low in noise(count, seed, smoothing)]
    for start, sound, gain in sprinkles:
        for j, value in enumerate(sound[: count - start]):
            samples[start + j] += gain * value
    return seamless(samples, overlap)


def water(seconds, seed=11):
    """Running water that loops: soft noise with small bubbles."""
    step = int(seconds * RATE) // 9
    bubbles = [(k * step + (k * 37 % 11) * 40, tone(0.05, [(500 + 90 * (k * 5 % 7), 1.0)], glide=1.8, decay=50), 0.6)
               for k in range(9)]
    return noisy_loop(seconds, seed, 0.15, lambda white, low: 0.5 * low, bubbles)


# Animal voices: a buzzing source (many harmonics of a gliding pitch) shaped by the resonances of a
# mouth (formants), which open and close over the call.


def resonance(frequency, centre, width):
    return 1.0 / (1.0 + ((frequency - centre) / width) ** 2)


def voice(seconds, pitch, formants, harmonics=24, vibrato=(0.0, 5.0), breath=0.0, attack=0.05, release=0.15,
          seed=3):
    """`pitch(p)` and `formants(p)` give the pitch in Hz and [(centre, width, gain)] at progress p."""
    count = int(seconds * RATE)
    depth, rate = vibrato
    phase = 0.0
    state = seed
    low = 0.0
    samples = []
    for i in range(count):
        t = i / RATE
        p = i / count
        f0 = pitch(p) * (1.0 + depth * math.sin(2 * math.pi * rate * t))
        phase += 2 * math.pi * f0 / RATE
        shape = formants(p)
        value = 0.0
        for k in range(1, harmonics + 1):
            fk = k * f0
            if fk >= RATE / 2 - 500:
                break
            gain = sum(g * resonance(fk, c, w) for c, w, g in shape)
            value += gain * math.sin(k * phase) / math.sqrt(k)
        if breath:
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            low += 0.3 * ((state / 0x3FFFFFFF - 1.0) - low)
            value += breath * low
        envelope = min(1.0, t / attack) * min(1.0, (seconds - t) / release)
        samples.append(value * envelope)
    return fade_out(samples)


def glide(*points):
    """A curve through (progress, value) points, smooth between them."""

    def at(p):
        for (p0, v0), (p1, v1) in zip(points, points[1:]):
            if p <= p1:
                s = (p - p0) / (p1 - p0) if p1 > p0 else 1.0
                s = s * s * (3 - 2 * s)
                return v0 + (v1 - v0) * s
        return points[-1][1]

    return at


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def moo():
    """A cow: a low hum through a closed mouth that opens to a long 'ooo' and sinks at the end."""
    pitch = glide((0.0, 118.0), (0.25, 142.0), (0.7, 128.0), (1.0, 98.0))
    opening = glide((0.0, 280.0), (0.3, 620.0), (0.75, 560.0), (1.0, 380.0))
    return voice(1.5, pitch, lambda p: [(opening(p), 120.0, 1.0), (1100.0, 220.0, 0.35), (2400.0, 300.0, 0.08)],
                 harmonics=40, vibrato=(0.012, 4.5), breath=0.05, attack=0.18, release=0.35)


def cluck(rise, seconds=0.09, seed=5):
    pitch = glide((0.0, 420.0 * rise), (0.3, 470.0 * rise), (1.0, 330.0 * rise))
    return voice(seconds, pitch, lambda p: [(900.0, 250.0, 1.0), (1700.0, 300.0, 0.6), (2900.0, 400.0, 0.2)],
                 breath=0.2, attack=0.008, release=0.04, seed=seed)


def clucks():
    """Hens: three short clucks and a longer, higher 'baaak'."""
    bawk_pitch = glide((0.0, 520.0), (0.2, 640.0), (1.0, 470.0))
    bawk = voice(0.32, bawk_pitch, lambda p: [(1000.0, 260.0, 1.0), (1800.0, 300.0, 0.7), (3000.0, 400.0, 0.25)],
                 vibrato=(0.02, 18.0), breath=0.15, attack=0.01, release=0.12, seed=9)
    return (cluck(1.0) + silence(0.11) + cluck(0.95, seed=6) + silence(0.13) + cluck(1.05, seed=8)
            + silence(0.16) + bawk)


def peep(high, seconds):
    pitch = glide((0.0, 3300.0 * high), (0.35, 4100.0 * high), (1.0, 3000.0 * high))
    count = int(seconds * RATE)
    phase = 0.0
    samples = []
    for i in range(count):
        p = i / count
        phase += 2 * math.pi * pitch(p) / RATE
        envelope = math.sin(math.pi * p) ** 2
        samples.append(envelope * (math.sin(phase) + 0.12 * math.sin(2 * phase)))
    return samples


def peeps():
    """Chicks: three thin high peeps, the last one longest."""
    return peep(1.0, 0.11) + silence(0.09) + peep(1.04, 0.1) + silence(0.12) + peep(0.97, 0.16) + silence(0.03)


def neigh():
    """A horse's whinny: a high shaking call that falls, and a low snort to end it."""
    pitch = glide((0.0, 640.0), (0.12, 880.0), (0.5, 700.0), (1.0, 380.0))
    whinny = voice(1.1, pitch, lambda p: [(1200.0, 350.0, 1.0), (2300.0, 400.0, 0.45), (650.0, 200.0, 0.5)],
                   harmonics=16, vibrato=(0.06, 11.0), breath=0.12, attack=0.04, release=0.3, seed=4)
    snort = tone(0.22, [(140.0, 0.4), (95.0, 0.3)], glide=0.8, attack=0.02, decay=9, noise=0.9, seed=13)
    return whinny + silence(0.08) + snort


def crow():
    """A rooster: a short rising 'cock-a', a held 'doodle' and a long falling 'doo' at the top of his voice."""
    def call(seconds, low, high, end, seed):
        pitch = glide((0.0, low), (0.25, high), (0.8, high * 0.97), (1.0, end))
        return voice(seconds, pitch, lambda p: [(1100.0, 300.0, 1.0), (2000.0, 350.0, 0.6), (3200.0, 450.0, 0.2)],
                     harmonics=18, vibrato=(0.03, 14.0), breath=0.12, attack=0.015, release=0.08, seed=seed)
    return (call(0.13, 520.0, 600.0, 560.0, 21) + silence(0.05) + call(0.11, 560.0, 660.0, 620.0, 22)
            + silence(0.06) + call(0.2, 600.0, 760.0, 720.0, 23) + silence(0.04) + call(0.55, 700.0, 820.0, 520.0, 24))


def grain_pour(seconds, seed=17):
    """Grain running out of a sack, on a loop: a soft hiss full of tiny ticks."""
    step = int(seconds * RATE) // 60
    ticks = [(k * step + (k * 53 % 17) * 11, tone(0.012, [(2600 + 150 * (k * 7 % 9), 1.0)], decay=300), 0.5)
             for k in range(60)]
    return noisy_loop(seconds, seed, 0.35, lambda white, low: 0.25 * (white - low), ticks)


def munch():
    """A horse eating: three soft crunches, each a burst of low noise that dies at once."""
    bites = []
    for k, (pitch, seed) in enumerate(((260.0, 21), (230.0, 22), (280.0, 23))):
        bites += tone(0.08, [(pitch, 0.35)], glide=0.7, decay=45, noise=0.9, seed=seed) + silence(0.07 + 0.02 * k)
    return bites


def brush(seconds=0.8, strokes=2, seed=17):
    """Brushing a coat, looped: soft scratchy strokes whose swells meet at zero on the loop's end."""
    count = int(seconds * RATE)
    return [math.sin(math.pi * strokes * i / count) ** 2 * (white - low)
            for i, (white, low) in enumerate(noise(count, seed, 0.35))]


# The farm scenes' tunes: plucked notes on a loop of whole bars. Every note is mixed in with its
# whole tail, and a tail that runs past the loop's end comes round into its beginning, so the loop
# has no seam. Notes are (beat, length in beats, MIDI note); soft and in the middle of the range.


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def pluck(frequency, seconds, bright=0.25, decay=3.0):
    """A soft plucked note: a slow-ish attack, a gentle decay and a release to silence."""
    tail = 0.35
    count = int((seconds + tail) * RATE)
    samples = []
    for i in range(count):
        t = i / RATE
        value = (math.sin(2 * math.pi * frequency * t) + bright * math.sin(4 * math.pi * frequency * t)
                 + 0.3 * bright * math.sin(6 * math.pi * frequency * t))
        envelope = min(1.0, t / 0.012) * math.exp(-decay * t)
        if t > seconds:
            envelope *= 0.5 * (1 + math.cos(math.pi * (t - seconds) / tail))
        samples.append(value * envelope)
    return samples


def looped_tune(beats, tempo, voices):
    """`voices` is [(notes, gain, bright, decay)]; the loop is `beats` beats at `tempo` a minute."""
    beat = 60.0 / tempo
    count = int(round(beats * beat * RATE))
    mix = [0.0] * count
    for notes, gain, bright, decay in voices:
        for start, length, note in notes:
            at = int(round(start * beat * RATE))
            for j, value in enumerate(pluck(midi(note), length * beat, bright, decay)):
                mix[(at + j) % count] += gain * value
    return mix


def line(notes, start=0.0):
    """Notes [(length in beats, MIDI note or None for a rest)] one after another."""
    out = []
    at = start
    for length, note in notes:
        if note is not None:
            out.append((at, length, note))
        at += length
    return out


def bass(roots, beats_each, pattern):
    """A bass that plays `pattern` [(beat, length, interval)] over each root for `beats_each` beats."""
    out = []
    for i, root in enumerate(roots):
        for beat, length, interval in pattern:
            out.append((i * beats_each + beat, length, root + interval))
    return out


def crop_field_tune():
    """A bright walk in G over the fields, 16 beats."""
    top = line([(1, 67), (1, 71), (1, 74), (1, 71), (1, 72), (1, 76), (2, 74),
                (1, 71), (1, 74), (1, 69), (1, 71), (1, 67), (1, 69), (2, 67)])
    low = bass([43, 48, 50, 43], 4, [(0, 1.5, 0), (2, 1.5, 7)])
    return looped_tune(16, 104, [(top, 1.0, 0.25, 2.5), (low, 0.55, 0.1, 2.0)])


def farm_house_tune():
    """A cosy waltz in F at home, eight bars of three."""
    top = line([(2, 69), (1, 72), (2, 70), (1, 67), (2, 65), (1, 69), (3, 67),
                (2, 69), (1, 72), (2, 74), (1, 72), (2, 70), (1, 67), (3, 65)])
    low = bass([41, 46, 41, 48, 41, 46, 48, 41], 3, [(0, 1, 0), (1, 1, 7), (2, 1, 12)])
    return looped_tune(24, 126, [(top, 1.0, 0.2, 2.2), (low, 0.4, 0.05, 3.0)])


def cow_barn_tune():
    """A slow sway in D in the barn, low and warm, 16 beats."""
    top = line([(2, 62), (1, 66), (1, 69), (2, 71), (2, 69),
                (2, 66), (1, 64), (1, 66), (4, 62)])
    low = bass([38, 43, 45, 38], 4, [(0, 2, 0), (2, 2, 7)])
    return looped_tune(16, 84, [(top, 1.0, 0.15, 1.6), (low, 0.6, 0.05, 1.2)])


def hen_shed_tune():
    """Pecking in A in the hen shed: short high notes that hop about, 16 beats."""
    top = line([(0.5, 76), (0.5, 81), (0.5, 76), (0.5, None), (0.5, 73), (0.5, 76), (1, 78),
                (0.5, 76), (0.5, 73), (0.5, 71), (0.5, None), (1, 69), (1, None),
                (0.5, 73), (0.5, 76), (0.5, 78), (0.5, 76), (0.5, 73), (0.5, 71), (1, 73),
                (0.5, 71), (0.5, 69), (0.5, 71), (0.5, 73), (2, 69)])
    low = bass([45, 50, 45, 52], 4, [(0, 1, 0), (2, 1, 7)])
    return looped_tune(16, 112, [(top, 0.9, 0.3, 5.0), (low, 0.5, 0.1, 3.0)])


def hen_shed_outdoor_tune():
    """A sunny skip in E in the hen yard: a tune that flutters up and settles, 16 beats."""
    top = line([(0.5, 76), (0.5, 78), (1, 80), (0.5, 83), (0.5, 80), (1, 78),
                (0.5, 76), (0.5, 75), (0.5, 73), (0.5, 75), (2, 76),
                (0.5, 80), (0.5, 81), (1, 83), (0.5, 85), (0.5, 83), (1, 80),
                (0.5, 78), (0.5, 80), (0.5, 78), (0.5, 75), (2, 76)])
    low = bass([40, 45, 47, 40], 4, [(0, 1, 0), (1, 1, 7), (2, 1, 12), (3, 1, 7)])
    return looped_tune(16, 108, [(top, 0.9, 0.25, 3.5), (low, 0.45, 0.08, 3.0)])


def horse_stable_tune():
    """A gentle trot in C in the stable: long-short steps, 16 beats."""
    trot = [(0.75, 60), (0.25, 64), (0.75, 67), (0.25, 64), (1, 65), (1, 69),
            (0.75, 67), (0.25, 65), (0.75, 64), (0.25, 62), (2, 60),
            (0.75, 64), (0.25, 67), (0.75, 72), (0.25, 71), (1, 69), (1, 65),
            (0.75, 67), (0.25, 64), (0.75, 62), (0.25, 64), (2, 60)]
    top = line([(length, note + 12) for length, note in trot])
    low = bass([48, 53, 55, 48], 4, [(0, 0.75, 0), (1, 0.75, 7), (2, 0.75, 0), (3, 0.75, 7)])
    return looped_tune(16, 100, [(top, 1.0, 0.2, 2.8), (low, 0.45, 0.05, 4.0)])


def biquad(samples, b, a):
    b0, b1, b2 = (x / a[0] for x in b)
    a1, a2 = a[1] / a[0], a[2] / a[0]
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def k_weighting(samples):
    """The ear's weighting of loudness meters: a shelf of +4 dB above 1.5 kHz and a cut below 38 Hz."""
    w = 2 * math.pi * 1500.0 / RATE
    A = 10 ** (4.0 / 40)
    alpha = math.sin(w) / (2 * (1 / math.sqrt(2)))
    c = math.cos(w)
    shelf = ([A * ((A + 1) + (A - 1) * c + 2 * math.sqrt(A) * alpha), -2 * A * ((A - 1) + (A + 1) * c),
              A * ((A + 1) + (A - 1) * c - 2 * math.sqrt(A) * alpha)],
             [(A + 1) - (A - 1) * c + 2 * math.sqrt(A) * alpha, 2 * ((A - 1) - (A + 1) * c),
              (A + 1) - (A - 1) * c - 2 * math.sqrt(A) * alpha])
    w = 2 * math.pi * 38.0 / RATE
    alpha = math.sin(w) / (2 * 0.5)
    c = math.cos(w)
    high_pass = ([(1 + c) / 2, -(1 + c), (1 + c) / 2], [1 + alpha, -2 * c, 1 - alpha])
    return biquad(biquad(samples, *shelf), *high_pass)


def loudness(samples):
    """A LUFS-like loudness: K-weighted power in 100 ms blocks (half overlapping), averaged over the
    blocks within 10 dB of the whole sound's, as a loudness meter gates out the quiet parts. Blocks
    are short because most of the game's sounds are: a click lasts 70 ms."""
    weighted = k_weighting(samples)
    block = int(0.1 * RATE)
    hop = block // 2
    powers = []
    for start in range(0, max(1, len(weighted) - block + hop), hop):
        piece = weighted[start : start + block]
        powers.append(sum(x * x for x in piece) / block)
    powers = [p for p in powers if p > 1e-7]
    if not powers:
        return -100.0
    gate = sum(powers) / len(powers) / 10.0
    loud = [p for p in powers if p >= gate]
    return -0.691 + 10 * math.log10(sum(loud) / len(loud))


def write(path, samples, target):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 10 ** ((target - loudness(samples)) / 20)
    if gain * peak > HIGHEST_PEAK:
        sys.exit(f"{path.name}: at {target} LU its peak would be {gain * peak:.2f}; give it a lower level")
    frames = b"".join(struct.pack("<h", int(round(32767 * gain * s))) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def read(path):
    with wave.open(str(path), "rb") as source:
        if (source.getnchannels(), source.getsampwidth(), source.getframerate()) != (1, 2, RATE):
            raise ValueError(f"{path.name} is not mono 16-bit at {RATE} Hz")
        frames = source.readframes(source.getnframes())
    return [v / 32767 for (v,) in struct.iter_unpack("<h", frames)]


# Each sound with the level it is written at.
SOUNDS = {
    "tap": (ONE_SHOT_LOUDNESS, lambda: tone(0.09, [(880, 1.0), (1760, 0.3)], glide=1.2, decay=40)),
    "place": (ONE_SHOT_LOUDNESS, lambda: tone(0.22, [(330, 1.0), (495, 0.4)], glide=0.8, decay=18, noise=0.05)),
    "pop": (ONE_SHOT_LOUDNESS, lambda: tone(0.14, [(600, 1.0), (1200, 0.5)], glide=2.2, decay=25)),
    "chime": (ONE_SHOT_LOUDNESS, lambda: tone(0.6, [(1046.5, 1.0), (1568, 0.5), (2093, 0.25)], decay=5)),
    "whoosh": (ONE_SHOT_LOUDNESS, lambda: tone(0.35, [(220, 0.2)], glide=1.5, attack=0.1, decay=8, noise=0.8)),
    "music-box": (ONE_SHOT_LOUDNESS,
                  lambda: melody([523.25, 659.25, 784.0, 659.25, 587.33, 698.46, 880.0, 698.46], 0.25)),
    "click": (ONE_SHOT_LOUDNESS, lambda: tone(0.07, [(1400, 1.0), (2600, 0.4)], glide=0.7, decay=70, noise=0.3)),
    "water": (LOOP_LOUDNESS, lambda: water(1.0)),
    "cuckoo": (ONE_SHOT_LOUDNESS, lambda: tone(0.22, [(784, 1.0), (1568, 0.2)], decay=10)
               + tone(0.3, [(622.25, 1.0), (1244.5, 0.2)], decay=8)),
    "machine-hum": (LOOP_LOUDNESS, lambda: loop(1.0, [(110, 1.0), (220, 0.4), (330, 0.2)], wobble=4.0)),
    "conveyor-belt": (LOOP_LOUDNESS, lambda: loop(0.5, [(84, 1.0), (168, 0.5), (504, 0.15)], wobble=8.0)),
    "milk-pour": (ONE_SHOT_LOUDNESS,
                  lambda: tone(1.2, [(180, 0.3)], glide=1.6, attack=0.08, decay=2.5, noise=0.7)),
    "packing-magic": (ONE_SHOT_LOUDNESS, lambda: tone(0.18, [(1318.5, 1.0), (2637, 0.3)], decay=14)
                      + tone(0.18, [(1568, 1.0), (3136, 0.3)], decay=14)
                      + tone(0.5, [(2093, 1.0), (3136, 0.4)], decay=6)),
    "egg-crack": (ONE_SHOT_LOUDNESS,
                  lambda: tone(0.05, [(1800, 0.3)], decay=60, noise=0.9) + tone(0.06, [(1500, 0.3)], decay=50, noise=0.9)
                  + tone(0.3, [(1318.5, 1.0), (1975.5, 0.4)], glide=1.3, decay=10)),
    "door-shut": (ONE_SHOT_LOUDNESS,
                  lambda: tone(0.18, [(180, 1.0), (90, 0.6)], glide=0.7, decay=22, noise=0.25)),
    "door-open": (ONE_SHOT_LOUDNESS,
                  lambda: tone(0.3, [(240, 0.6), (360, 0.3)], glide=1.6, attack=0.03, decay=9, noise=0.15)
                  + tone(0.12, [(660, 1.0), (990, 0.3)], decay=25)),
    "title-music": (LOOP_LOUDNESS, lambda: tune(
        [523.25, 659.25, 784.0, 659.25, 880.0, 784.0, 659.25, 587.33, 523.25, 587.33, 659.25, 523.25],
        [130.81, 196.0, 174.61, 196.0, 130.81, 196.0],
        0.2,
    )),
    "moo": (ONE_SHOT_LOUDNESS, moo),
    "cluck": (ONE_SHOT_LOUDNESS, clucks),
    "peep": (ONE_SHOT_LOUDNESS, peeps),
    "neigh": (ONE_SHOT_LOUDNESS, neigh),
    "munch": (ONE_SHOT_LOUDNESS, munch),
    "brush": (LOOP_LOUDNESS, brush),
    "crop-field-music": (LOOP_LOUDNESS, crop_field_tune),
    "farm-house-music": (LOOP_LOUDNESS, farm_house_tune),
    "cow-barn-music": (LOOP_LOUDNESS, cow_barn_tune),
    "hen-shed-music": (LOOP_LOUDNESS, hen_shed_tune),
    "horse-stable-music": (LOOP_LOUDNESS, horse_stable_tune),
    "crow": (ONE_SHOT_LOUDNESS, crow),
    "grain-pour": (LOOP_LOUDNESS, lambda: grain_pour(1.0)),
    "hen-shed-outdoor-music": (LOOP_LOUDNESS, hen_shed_outdoor_tune),
}


def check(folder):
    """Every WAV in the folder is one of ours and within TOLERANCE of its level; prints the levels."""
    faults = []
    found = sorted(folder.glob("*.wav"))
    for path in found:
        name = path.stem
        if name not in SOUNDS:
            faults.append(f"{path.name} is not made here")
            continue
        target = SOUNDS[name][0]
        level = loudness(read(path))
        print(f"{path.name:24} {level:6.1f} LU (level {target})")
        if abs(level - target) > TOLERANCE:
            faults.append(f"{path.name} is at {level:.1f} LU, more than {TOLERANCE} from {target}")
    missing = sorted(set(SOUNDS) - {path.stem for path in found})
    faults += [f"{name}.wav is missing" for name in missing]
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    arguments = sys.argv[1:]
    checking = arguments[:1] == ["--check"]
    if checking:
        arguments = arguments[1:]
    folder = Path(arguments[0]) if arguments else Path(__file__).resolve().parent.parent / "content" / "sounds"
    if checking:
        sys.exit(check(folder))
    folder.mkdir(parents=True, exist_ok=True)
    for name, (target, make) in SOUNDS.items():
        write(folder / f"{name}.wav", make(), target)
