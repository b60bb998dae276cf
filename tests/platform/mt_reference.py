#!/usr/bin/python3
"""Reference draws of the generator, written from the algorithm alone, for the
table in random_test.cpp (not run by CTest): MT19937 twist and tempering over a
state seeded with state[0] = seed, state[i] = state[i-1] * 1664525 + 1013904223."""
import math
import random

N, M = 624, 397


def words(seed, count):
    s = int(math.trunc(seed)) % 2**32
    mt = [s]
    for i in range(1, N):
        mt.append((mt[-1] * 1664525 + 1013904223) % 2**32)
    out, index = [], N
    for _ in range(count):
        if index >= N:
            for i in range(N):
                y = (mt[i] & 0x80000000) | (mt[(i + 1) % N] & 0x7FFFFFFF)
                mt[i] = mt[(i + M) % N] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            index = 0
        y = mt[index]
        index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        out.append(y)
    return out


def cpython_words(seed, count):
    """The same draws from CPython's own twister, loaded with our seeded state."""
    mt = [int(math.trunc(seed)) % 2**32]
    for i in range(1, N):
        mt.append((mt[-1] * 1664525 + 1013904223) % 2**32)
    r = random.Random()
    r.setstate((3, tuple(mt + [N]), None))
    return [r.getrandbits(32) for _ in range(count)]


for seed in (0, 1, 5489, 4294967295, -1, 2.7, 4294967296 + 7):
    w = words(seed, 625)
    assert w == cpython_words(seed, 625)
    print(seed, [w[0], w[1], w[2], w[624]], repr(w[0] / 2**32))
