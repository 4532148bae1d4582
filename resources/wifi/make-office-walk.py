#!/usr/bin/env python3
"""Writes office-walk.json: a walk through the demonstration office plan, for measuring it.

The plan (resources/demo/office-plan.svg) is 30 m x 20 m. Six access points of the office hang
at fixed places; the walk goes along the corridor and through the rooms in 40 steps, and each
scan hears every radio with a signal that falls with the distance and with each wall crossed,
so the access points rise and fall as the walker passes them. Every name and address is
invented. Run it again after changing it:
    python3 resources/wifi/make-office-walk.py
"""
import math
import os
import random

from recordingfile import write_recording

rng = random.Random(20261218)

# Access points: name, position in metres, 2.4 GHz channel, 5 GHz channel and width.
APS = [
    ("Reception", (3.5, 3.0), 1, (36, 80)),
    ("Open Office West", (9.0, 14.5), 6, (52, 80)),
    ("Open Office East", (21.0, 14.5), 11, (100, 80)),
    ("Meeting", (15.0, 3.5), 1, (116, 80)),
    ("Kitchen", (26.5, 3.5), 6, (149, 80)),
    ("Lab", (26.5, 16.5), 11, (44, 40)),
]
PREFIX = "58:c1:7a"  # the office's own kit

# The route: corner points in metres, walked at an even pace in 40 steps.
# It goes through the doors: into the meeting room, the kitchen and the lab and back, then
# through the open office.
ROUTE = [(2.0, 8.5), (13.8, 8.5), (13.8, 3.0), (13.8, 8.5), (25.8, 8.5), (25.8, 3.5), (25.8, 8.5),
         (26.5, 8.5), (26.5, 16.0), (26.5, 8.5), (10.0, 8.5), (10.0, 14.5), (18.0, 14.5), (18.0, 17.0),
         (4.0, 17.0)]
SCANS = 40


def walk_points():
    lengths = [math.dist(a, b) for a, b in zip(ROUTE, ROUTE[1:])]
    total = sum(lengths)
    points = []
    for i in range(SCANS):
        target = total * i / (SCANS - 1)
        for (a, b), length in zip(zip(ROUTE, ROUTE[1:]), lengths):
            if target <= length or (a, b) == (ROUTE[-2], ROUTE[-1]):
                t = min(1.0, target / length) if length else 0.0
                points.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
                break
            target -= length
    return points


def walls_between(p, q):
    # The corridor runs along y = 6..11; rooms lie above and below it. Crossing from a room into
    # the corridor or the other side costs a wall each.
    def side(y):
        return 0 if y < 6 else (1 if y <= 11 else 2)
    return abs(side(p[1]) - side(q[1]))


def rssi(ap, at, band):
    # Log-distance path loss: the signal at 1 m, an exponent of 2.8 for an office, and each
    # wall on the way.
    distance = max(1.0, math.dist(ap, at))
    signal = (-45.0 if band == 1 else -38.0) - 28.0 * math.log10(distance)
    signal -= walls_between(ap, at) * (8.0 if band == 1 else 5.0)
    return int(round(signal + rng.uniform(-2.0, 2.0)))


networks = {}
for index, (name, _, channel24, (channel5, width5)) in enumerate(APS):
    for band, channel, width, freq in ((0, channel24, 20, 2407 + 5 * channel24),
                                       (1, channel5, width5, 5000 + 5 * channel5)):
        key = "ap%d-%s" % (index, "24" if band == 0 else "5")
        networks[key] = {"ssid": "Harbour Works", "bssid": "%s:%02x:%02x:%02x" % (PREFIX, 0x20, index, band),
                         "channel": channel, "band": band, "frequency": freq, "width": width,
                         "capability": 17, "security": [9, 12] if band == 1 else [9],
                         "phy": [1, 4, 5, 6] if band == 1 else [2, 3, 4, 6],
                         "noise": -95 if band == 1 else -92}

scans = []
for at in walk_points():
    entries = []
    for index, (_, position, _, _) in enumerate(APS):
        for band in (0, 1):
            signal = rssi(position, at, band)
            if signal < -90:
                continue
            entries.append({"ref": "ap%d-%s" % (index, "24" if band == 0 else "5"), "rssi": signal})
    scans.append(entries)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "office-walk.json")


recording = {
    "interface": "replay0", "power": True, "mode": 1, "bands": [1, 2], "remembered": ["Harbour Works"],
    "connected": {"ssid": "Harbour Works", "bssid": networks["ap0-5"]["bssid"], "txRate": 866.0},
    "address": "10.42.0.23", "networks": networks, "scans": scans,
}
write_recording(out, recording)
print("wrote", out, len(networks), "radios,", len(scans), "scans")
