#!/usr/bin/python3
"""Synthesises the two card sounds and encodes them as Ogg Vorbis with sox.

Usage: make_sounds.py SND_DIR

legen.ogg: one card laid down, a short snap.
misch.ogg: a deck riffled, about one second of quick snaps.
Every random draw comes from generators seeded with fixed numbers, so each
build writes the same samples."""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050


def snap(rng, length, brightness, loudness):
    """A burst of noise that fades fast, with a low knock under it: a card
    hitting the table. brightness (0..1) keeps more of the high hiss."""
    count = int(RATE * length)
    samples = []
    low = 0.0
    for i in range(count):
        t = i / RATE
        noise = rng.uniform(-1.0, 1.0)
        low += (noise - low) * (1.0 - brightness)  # a one-pole low pass
        hiss = noise * brightness + low * (1.0 - brightness) * 2.5
        knock = math.sin(2 * math.pi * 140 * t) * math.exp(-t * 90)
        envelope = math.exp(-t * 160) * min(1.0, i / 30)
        samples.append(loudness * (0.8 * hiss * envelope + 0.35 * knock))
    return samples


def card_laid():
    rng = random.Random(437)
    return snap(rng, 0.12, 0.55, 0.9) + [0.0] * int(RATE * 0.03)


def riffle():
    """About sixty snaps that come fast in the middle and slower at the ends,
    as the two halves of a deck fall together."""
    rng = random.Random(1984)
    length = 1.0
    out = [0.0] * int(RATE * (length + 0.1))
    t = 0.02
    while t < length:
        position = t / length
        gap = 0.010 + 0.020 * (2 * position - 1) ** 2
        burst = snap(rng, 0.03, rng.uniform(0.5, 0.8), rng.uniform(0.25, 0.45))
        start = int(t * RATE)
        for i, value in enumerate(burst):
            if start + i < len(out):
                out[start + i] += value
        t += gap * rng.uniform(0.8, 1.2)
    return out


def write_wav(path, samples, level):
    """16-bit mono WAV with the loudest sample at level (0..1) of full scale."""
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = level * 32767 / peak
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(round(s * scale))) for s in samples))


def encode(samples, level, target):
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "sample.wav")
        write_wav(wav, samples, level)
        temporary = target + ".tmp.ogg"
        # -R: sox's own random numbers repeat, so the Ogg bytes do too.
        subprocess.run(["sox", "-R", "-q", wav, "-C", "3", temporary], check=True)
        os.replace(temporary, target)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sounds.py SND_DIR")
    os.makedirs(sys.argv[1], exist_ok=True)
    encode(card_laid(), 0.8, os.path.join(sys.argv[1], "legen.ogg"))
    encode(riffle(), 0.6, os.path.join(sys.argv[1], "misch.ogg"))


main()
