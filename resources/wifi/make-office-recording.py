#!/usr/bin/env python3
"""Writes office-scan.json: a replayed busy office for demonstrations and screenshots.

Every name and address is invented; the first three octets of each BSSID are registered vendor
prefixes so that the vendor column has something to show. Run it again after changing it:
    python3 resources/wifi/make-office-recording.py
"""
import json
import os
import random

from recordingfile import write_recording

rng = random.Random(20261216)

VENDORS = {
    "cisco": "f4:bd:9e", "aruba": "00:0b:86", "ubiquiti": "74:83:c2", "netgear": "38:94:ed",
    "tplink": "d0:37:45", "ruckus": "60:d0:2c", "fortinet": "ac:71:2e", "juniper": "94:f7:ad",
    "apple": "60:8b:0e", "samsung": "d0:d0:03", "avm": "98:9b:cb", "extreme": "88:7e:25",
    "meraki": "88:15:44", "asus": "04:92:26", "sonos": "54:2a:1b",
}


def freq(band, channel):
    return {0: 2407 + 5 * channel, 1: 5000 + 5 * channel, 2: 5950 + 5 * channel}[band]


networks = {}
plan = []  # (key, base rssi, first scan, last scan)


def add(key, ssid, vendor, serial, band, channel, width, security, phy, rssi, first=0, last=99, noise=None):
    bssid = "%s:%02x:%02x:%02x" % (VENDORS[vendor], (serial >> 16) & 255, (serial >> 8) & 255, serial & 255)
    entry = {"ssid": ssid, "bssid": bssid, "channel": channel, "band": band, "frequency": freq(band, channel),
             "width": width, "capability": 1 if security == [0] else 17, "security": security, "phy": phy}
    if noise is None:
        noise = -92 if band == 0 else -95
    entry["noise"] = noise
    networks[key] = entry
    plan.append((key, rssi, first, last))


# The office's own system: six access points with a radio in each band, and a guest network.
corp_24 = [1, 6, 11, 1, 6, 11]
corp_5 = [(36, 80), (52, 80), (100, 80), (116, 80), (149, 80), (44, 40)]
corp_6 = [(5, 160), (37, 160), (69, 160), (101, 80), (133, 80), (165, 80)]
corp_rssi = [-44, -57, -63, -69, -74, -79]
for i in range(6):
    add("corp%d-24" % i, "Lindqvist Works", "aruba", 0x10A0 + i * 16, 0, corp_24[i], 20, [9], [2, 3, 4, 6], corp_rssi[i] - 3)
    add("corp%d-5" % i, "Lindqvist Works", "aruba", 0x10A1 + i * 16, 1, corp_5[i][0], corp_5[i][1], [9, 12], [1, 4, 5, 6], corp_rssi[i])
    add("corp%d-6" % i, "Lindqvist Works", "aruba", 0x10A2 + i * 16, 2, corp_6[i][0], corp_6[i][1], [12], [6, 7], corp_rssi[i] - 6)
    add("guest%d" % i, "Lindqvist Guest", "aruba", 0x10A3 + i * 16, 1, corp_5[i][0], corp_5[i][1], [11], [1, 4, 5, 6], corp_rssi[i] - 1)

# Neighbours, devices and oddities.
add("cafe", "Café Tallinn", "tplink", 0x3301, 0, 6, 20, [4], [2, 3, 4], -71)
add("cafe5", "Café Tallinn 5G", "tplink", 0x3302, 1, 149, 80, [4, 11], [1, 4, 5], -78)
add("printer", "DIRECT-4F-Printer 3F", "samsung", 0x8812, 0, 11, 20, [4], [2, 3, 4], -66)
add("dental", "Harbourview Dental", "netgear", 0x2201, 0, 1, 40, [4], [2, 3, 4], -82)
add("dental5", "Harbourview Dental", "netgear", 0x2202, 1, 100, 160, [4, 11], [1, 4, 5, 6], -86)
add("studio", "Studio Nord", "avm", 0x4401, 1, 36, 80, [4, 11], [1, 4, 5, 6], -74)
add("studio24", "Studio Nord", "avm", 0x4402, 0, 11, 20, [4, 11], [2, 3, 4, 6], -77)
add("buero", "Büro Østerby", "asus", 0x5501, 1, 60, 40, [11], [1, 4, 5, 6], -80)
add("kaigi", "会議室 West", "ubiquiti", 0x6601, 1, 132, 80, [4], [1, 4, 5, 6], -83)
add("lobby", "<b>Lobby</b> & Co", "ubiquiti", 0x6602, 0, 6, 20, [0], [2, 3, 4], -75)
add("hotspot", "FreeHotspot", "ruckus", 0x7701, 0, 1, 20, [0], [2, 3, 4], -88)
add("iot", "LW-IoT", "fortinet", 0x9901, 0, 6, 20, [4], [2, 3, 4], -59)
add("lab6", "Basement Lab", "juniper", 0xAA01, 2, 53, 160, [11], [6, 7], -85)
add("oldlab", "Old Lab", "netgear", 0x2203, 0, 11, 20, [1], [2, 3], -90)
add("sonos", "", "sonos", 0xBB01, 0, 1, 20, [4], [2, 3, 4], -72)
add("hidden5", "", "meraki", 0xCC01, 1, 52, 80, [9], [1, 4, 5, 6], -79, first=5)
add("phone", "iPhone von Jana", "apple", 0xDD01, 0, 6, 20, [11], [2, 3, 4, 6], -61, first=3, last=10)
add("cast", "Meeting Room Cast", "extreme", 0xEE01, 1, 157, 20, [4], [1, 4, 5], -68, last=11)
add("wpa1", "ArchiveNet", "cisco", 0xFF01, 0, 3, 20, [2], [2, 3], -87)
add("meraki24", "Meraki Demo", "meraki", 0xCC02, 0, 11, 20, [4, 11], [2, 3, 4, 6], -84)
add("samsung6", "Galaxy Tab Hotspot", "samsung", 0x8813, 2, 21, 80, [11], [6], -80, first=8)

# Networks read from their beacons alone: no security or PHY list and no width are recorded, so the
# scanner shows what their information elements say. Their signal wobbles with a random sequence of
# their own, which keeps every other network of the recording as it was.
def element(eid, body):
    return "%02x%02x%s" % (eid, len(body) // 2, body)


def ssid_element(name):
    return element(0, name.encode("utf-8").hex() if isinstance(name, str) else name.hex())


RATES_5 = element(1, "8c129824b048606c")
HT_CAPS = element(45, "ef0917ffff" + "00" * 21)                      # 40 MHz capable
VHT_CAPS_160 = element(191, "36718003faff0000faff0000")             # 160 MHz capable
HE_CAPS_160 = element(255, "23" + "010000000000" + "0c" + "00" * 10 + "faff" * 4)


def ht_operation(primary, offset, any_width):
    return element(61, "%02x%02x" % (primary, offset | (4 if any_width else 0)) + "00" * 20)


def vht_operation(width, centre0, centre1=0):
    return element(192, "%02x%02x%02xfcff" % (width, centre0, centre1))


def rsn(akms, capabilities):
    body = "0100" "000fac04" "0100" "000fac04" + "%02x00" % len(akms) + "".join(akms) + "%02x00" % capabilities
    return element(48, body)


MFP_REQUIRED, MFP_CAPABLE = 0x40, 0x80
beacon_plan = []


def add_beacon(key, ssid, vendor, serial, band, channel, ies, rssi):
    bssid = "%s:%02x:%02x:%02x" % (VENDORS[vendor], (serial >> 16) & 255, (serial >> 8) & 255, serial & 255)
    entry = {"ssid": ssid, "bssid": bssid, "channel": channel, "band": band, "frequency": freq(band, channel),
             "capability": 17, "noise": -95, "ies": ssid_element(ssid) + ies}
    if isinstance(ssid, bytes):
        # Not UTF-8: the bytes go in "ssidHex", the text only names it for the reader of the file.
        entry["ssid"] = ssid.decode("latin-1")
        entry["ssidHex"] = ssid.hex()
    networks[key] = entry
    beacon_plan.append((key, rssi, 0, 99))


# Enhanced Open: opportunistic wireless encryption, open to join and encrypted on the air.
add_beacon("owe", "Harbour Café Open", "ruckus", 0x7702, 1, 44,
           RATES_5 + HT_CAPS + ht_operation(44, 0, False) + VHT_CAPS_160 + vht_operation(0, 0)
           + rsn(["000fac12"], MFP_REQUIRED | MFP_CAPABLE), -73)
# WPA3-Enterprise: 802.1X with SHA-256 and management-frame protection required, 80 MHz on 116-128.
add_beacon("wpa3ent", "Lindqvist Secure", "aruba", 0x1101, 1, 120,
           RATES_5 + HT_CAPS + ht_operation(120, 3, True) + VHT_CAPS_160 + vht_operation(1, 122)
           + HE_CAPS_160 + rsn(["000fac05"], MFP_REQUIRED | MFP_CAPABLE), -64)
# A VHT access point that could use 160 MHz but operates on 20 MHz of channel 48.
add_beacon("pods", "Meeting Pods", "netgear", 0x2204, 1, 48,
           RATES_5 + HT_CAPS + ht_operation(48, 0, False) + VHT_CAPS_160 + vht_operation(0, 0)
           + HE_CAPS_160 + rsn(["000fac02", "000fac08"], MFP_CAPABLE), -62)
# A name in an older single-byte encoding (Latin-1 "Büro Nord"), not UTF-8.
add_beacon("latin1", b"B\xfcro Nord", "avm", 0x4403, 1, 100,
           RATES_5 + HT_CAPS + ht_operation(100, 1, True) + rsn(["000fac02"], 0), -81)

# Each network is one radio with an address of its own: the office's serials 0x10A0 to 0x10F3 are
# taken by its six access points, so a second network on one address would merge two rows.
addresses = [n["bssid"] for n in networks.values()]
duplicates = sorted({a for a in addresses if addresses.count(a) > 1})
assert not duplicates, "BSSIDs used twice: %s" % ", ".join(duplicates)

SCANS = 18
FAILING = 9
scans = []
beacon_rng = random.Random(20261217)
for s in range(SCANS):
    if s == FAILING:
        scans.append({"error": {"domain": "com.tarvo.Brisken.wifi.error", "code": -3931,
                                "message": "The interface was busy and did not scan"}})
        continue
    entries = []
    for key, base, first, last in plan:
        if not (first <= s <= last):
            continue
        # Weak networks drop out of a scan now and then.
        if base < -84 and rng.random() < 0.2:
            continue
        entries.append({"ref": key, "rssi": int(base + rng.randint(-3, 3))})
    for key, base, first, last in beacon_plan:
        entries.append({"ref": key, "rssi": int(base + beacon_rng.randint(-3, 3))})
    scans.append(entries)

recording = {
    "interface": "replay0",
    "power": True,
    "mode": 1,
    "bands": [1, 2, 3],
    "remembered": ["Lindqvist Works"],
    "connected": {"ssid": "Lindqvist Works", "bssid": networks["corp0-5"]["bssid"], "txRate": 864.0},
    "address": "10.20.4.31",
    "networks": networks,
    "scans": scans,
}
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "office-scan.json")
write_recording(out, recording)
print("wrote", out, len(networks), "networks,", SCANS, "scans")
