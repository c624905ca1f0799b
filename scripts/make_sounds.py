#!/usr/bin/env python3
"""Writes the game's sound effects and music loops into content/sounds/.

Everything is synthesised here from sine, triangle and noise voices with
simple envelopes, using only the standard library, so the sounds can be made
again on any machine: python3 scripts/make_sounds.py
The output is deterministic (fixed noise seed), so the committed WAVs only
change when this script does.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def note(name):
    """Frequency of a note such as 'A4' or 'C#5'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def envelope(i, n, attack, release):
    t = i / RATE
    left = (n - i) / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, left / release) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, volume=0.5, attack=0.01, release=0.1, shape="sine", slide=0.0):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq + slide * i / max(1, n)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:  # soft square
            v = math.tanh(3 * math.sin(phase))
        out.append(v * volume * envelope(i, n, attack, release))
    return out


def noise(seconds, volume=0.3, attack=0.005, release=0.1, smooth=0.0, rng=None):
    rng = rng or random.Random(7)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        v = rng.uniform(-1, 1)
        last = smooth * last + (1 - smooth) * v
        out.append(last * volume * envelope(i, n, attack, release))
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    length = max(int(o * RATE) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * length
    for track, offset in zip(tracks, offsets):
        start = int(offset * RATE)
        for i, v in enumerate(track):
            out[start + i] += v
    return out


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767))
                               for s in samples))
    print("wrote", os.path.relpath(path))


def melody(notes, beat, shape, volume, release=0.08):
    """A line of (note, beats) pairs; None rests."""
    tracks, offsets, t = [], [], 0.0
    for name, beats in notes:
        if name:
            tracks.append(tone(note(name), beats * beat, volume, 0.02, release, shape))
            offsets.append(t)
        t += beats * beat
    return mix(*tracks, offsets=offsets), t


def loop(parts, seconds):
    out = mix(*parts)
    n = int(seconds * RATE)
    out = (out + [0.0] * n)[:n]
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    write("click.wav", mix(tone(1200, 0.04, 0.5, 0.001, 0.03), noise(0.02, 0.2, 0.001, 0.015)))
    write("open.wav", mix(tone(180, 0.35, 0.4, 0.02, 0.2, "triangle", slide=120),
                          noise(0.3, 0.15, 0.01, 0.2, smooth=0.85)))
    write("pickup.wav", mix(tone(note("C5"), 0.12, 0.4), tone(note("E5"), 0.12, 0.4),
                            tone(note("G5"), 0.25, 0.4, release=0.2),
                            offsets=[0, 0.08, 0.16]))
    write("unlock.wav", mix(noise(0.06, 0.5, 0.001, 0.05, smooth=0.3),
                            tone(900, 0.08, 0.3, 0.001, 0.06, "square"),
                            noise(0.08, 0.4, 0.001, 0.06, smooth=0.3),
                            offsets=[0, 0.02, 0.18]))
    write("door.wav", mix(tone(110, 0.6, 0.5, 0.01, 0.4, "triangle", slide=-40),
                          noise(0.5, 0.2, 0.02, 0.4, smooth=0.95)))
    write("whoosh.wav", noise(0.45, 0.5, 0.15, 0.25, smooth=0.97))
    write("coin.wav", mix(tone(note("B5"), 0.08, 0.4, 0.002, 0.05, "square"),
                          tone(note("E6"), 0.35, 0.4, 0.002, 0.3, "square"),
                          offsets=[0, 0.07]))
    write("sparkle.wav", mix(*[tone(note(n), 0.18, 0.25, 0.003, 0.15)
                               for n in ("E6", "G6", "B6", "E7")],
                             offsets=[0, 0.05, 0.1, 0.15]))
    write("notify.wav", mix(tone(note("A5"), 0.6, 0.4, 0.002, 0.55),
                            tone(note("A6"), 0.4, 0.15, 0.002, 0.35)))

    # The refusal: a soft, low "uh-uh" for a tap that does nothing.
    write("refuse.wav", mix(tone(note("A3"), 0.09, 0.35, 0.005, 0.06, "triangle"),
                            tone(note("E3"), 0.15, 0.35, 0.005, 0.11, "triangle", slide=-15),
                            offsets=[0, 0.12]))

    # The island's own effects.
    write("drum.wav", mix(tone(90, 0.35, 0.7, 0.002, 0.3, "sine", slide=-40), noise(0.08, 0.3, 0.001, 0.07, smooth=0.6)))
    write("splash.wav", mix(noise(0.6, 0.5, 0.01, 0.5, smooth=0.7), tone(300, 0.2, 0.2, 0.01, 0.15, "sine", slide=-200)))
    write("gasp.wav", mix(noise(0.35, 0.4, 0.05, 0.2, smooth=0.5), tone(520, 0.3, 0.15, 0.05, 0.2, "triangle", slide=180)))
    write("fizz.wav", noise(0.5, 0.4, 0.005, 0.45, smooth=0.2))
    write("flame.wav", mix(noise(0.7, 0.45, 0.15, 0.4, smooth=0.9), tone(140, 0.6, 0.2, 0.2, 0.3, "triangle", slide=60)))
    write("book.wav", mix(noise(0.12, 0.4, 0.002, 0.1, smooth=0.8), tone(200, 0.1, 0.3, 0.002, 0.08, "triangle")))
    write("shelf.wav", mix(tone(70, 0.9, 0.5, 0.05, 0.5, "triangle", slide=-20), noise(0.8, 0.25, 0.05, 0.5, smooth=0.95)))
    write("chime.wav", mix(*[tone(note(n), 0.5, 0.3, 0.003, 0.45) for n in ("C5", "E5", "G5", "C6")],
                           offsets=[0, 0.08, 0.16, 0.24]))
    write("lamp.wav", mix(tone(note("A5"), 0.06, 0.4, 0.001, 0.05, "square"), noise(0.03, 0.2, 0.001, 0.02)))
    write("rainbow.wav", mix(*[tone(note(n), 0.6, 0.22, 0.01, 0.5) for n in ("C5", "D5", "E5", "G5", "A5", "C6", "E6")],
                             offsets=[i * 0.09 for i in range(7)]))
    write("bell.wav", mix(tone(note("E5"), 1.6, 0.4, 0.002, 1.5), tone(note("E6") * 1.01, 1.2, 0.15, 0.002, 1.1),
                          tone(note("B5"), 1.4, 0.12, 0.002, 1.3)))
    write("coin_yellow.wav", mix(tone(note("E6"), 0.18, 0.35, 0.002, 0.15, "square")))
    write("coin_red.wav", mix(tone(note("C4"), 0.22, 0.35, 0.002, 0.18, "square", slide=-60)))
    write("hint_buy.wav", mix(tone(note("G5"), 0.1, 0.35, 0.002, 0.08), tone(note("D6"), 0.3, 0.35, 0.002, 0.25),
                              offsets=[0, 0.08]))
    write("squeak.wav", mix(tone(1800, 0.08, 0.3, 0.005, 0.05, "sine", slide=600), tone(2200, 0.06, 0.2, 0.005, 0.04),
                            offsets=[0, 0.1]))

    # Music loops: a lead line over a held bass, each exactly one loop long.
    beat = 0.375
    lead, length = melody([("E4", 1), ("G4", 1), ("A4", 2), ("G4", 1), ("E4", 1), ("D4", 2),
                           ("E4", 1), ("G4", 1), ("B4", 2), ("A4", 2), (None, 2)],
                          beat, "triangle", 0.25, 0.2)
    bass = mix(*[tone(note(n), 4 * beat, 0.2, 0.05, 0.3) for n in ("A2", "F2", "C3", "E2")],
               offsets=[0, 4 * beat, 8 * beat, 12 * beat])
    write("menu_music.wav", loop([lead, bass], 16 * beat))
    pad = mix(*[tone(note(n), 3.0, 0.12, 0.8, 1.2) for n in ("D3", "A3", "F3", "C4")],
              offsets=[0, 0.2, 3.0, 3.2])
    drops, _ = melody([("D5", 2), (None, 2), ("A4", 2), (None, 4), ("F5", 2), (None, 4)],
                      0.375, "sine", 0.1, 0.3)
    write("game_music.wav", loop([pad, drops], 6.0))
    # Outdoors: waves (slow swelling noise) under a low drone.
    waves = mix(*[noise(2.4, 0.18, 1.0, 1.3, smooth=0.98, rng=random.Random(11 + k)) for k in range(3)],
                offsets=[0, 2.5, 5.0])
    drone = mix(tone(note("G2"), 7.5, 0.1, 1.5, 1.5), tone(note("D3"), 7.5, 0.06, 2.0, 2.0))
    write("sea_music.wav", loop([waves, drone], 7.5))
    # The voyage home: a brighter tune in a major key.
    tune, _ = melody([("C5", 1), ("E5", 1), ("G5", 2), ("E5", 1), ("D5", 1), ("C5", 2),
                      ("D5", 1), ("E5", 1), ("F5", 1), ("A5", 1), ("G5", 4)], 0.3, "triangle", 0.25, 0.15)
    low = mix(*[tone(note(n), 4 * 0.3, 0.18, 0.05, 0.3) for n in ("C3", "F3", "G3", "C3")],
              offsets=[0, 1.2, 2.4, 3.6])
    write("end_music.wav", loop([tune, low], 4.8))


if __name__ == "__main__":
    main()
