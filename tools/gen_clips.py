#!/usr/bin/env python3
"""Writes content/models/clips/<set>.json: keyframe clips for the part-built animals.

Gaits come from per-kind parameters (cycle time, footfall phases, swing, knee lift, bob) and the
model's own proportions (read from content/models/<kind>.json); action clips are short pose
sequences. Keys are offsets from each part's rest pose, so they suit any size of model.

    python3 tools/gen_clips.py            # rewrites every set
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MODELS = os.path.join(ROOT, "content", "models")
OUT = os.path.join(MODELS, "clips")

PATHS = {"body": "body", "neck": "body/neck", "head": "body/neck/head",
         "jaw": "body/neck/head/jaw", "ear_l": "body/neck/head/ear_l",
         "ear_r": "body/neck/head/ear_r"}
for leg in ("fl", "fr", "bl", "br"):
    PATHS[f"{leg}_up"] = f"body/leg_{leg}_upper"
    PATHS[f"{leg}_lo"] = f"body/leg_{leg}_upper/leg_{leg}_lower"
for i in range(4):
    PATHS[f"tail_{i}"] = "body/" + "/".join(f"tail_{k}" for k in range(i + 1))

FRONT, HIND = ("fl", "fr"), ("bl", "br")


def r3(v):
    return [round(x, 3) + 0.0 for x in v]


class Clip:
    def __init__(self, length, wrap):
        self.length, self.wrap, self.tracks = length, wrap, {}

    def key(self, part, kind, t, value):
        keys = self.tracks.setdefault(PATHS[part], {}).setdefault(kind, [])
        keys.append([round(t, 4), r3(value)])

    def json(self):
        return {"length": self.length, "wrapMode": self.wrap, "tracks": self.tracks}


def cycle(length, steps, wrap, fn):
    """A looping clip sampled at `steps` even keys; fn(phase 0..1) -> {part: (rot, pos)}."""
    clip = Clip(length, wrap)
    for i in range(steps + 1):
        u = i / steps
        for part, (rot, pos) in fn(u % 1.0).items():
            if rot is not None:
                clip.key(part, "rotation", u * length, rot)
            if pos is not None:
                clip.key(part, "position", u * length, pos)
    return clip


def posed(length, wrap, frames):
    """Pose keys: frames = [(time, {part: rot or (rot, pos)})]; parts hold their last pose
    between frames they are not named in, and start from rest."""
    parts = sorted({p for _, f in frames for p in f})
    clip = Clip(length, wrap)
    last = {p: ((0, 0, 0), None) for p in parts}
    for t, frame in frames:
        for p in parts:
            if p in frame:
                v = frame[p]
                last[p] = (v[0], v[1]) if isinstance(v[0], (tuple, list)) else (v, None)
            rot, pos = last[p]
            clip.key(p, "rotation", t, rot)
            if pos is not None or p == "body":
                clip.key(p, "position", t, pos if pos is not None else (0, 0, 0))
    return clip


def sin(u, k=1.0, phase=0.0):
    return math.sin(2 * math.pi * (k * u - phase))


def cos(u, k=1.0, phase=0.0):
    return math.cos(2 * math.pi * (k * u - phase))


def proportions(kind):
    with open(os.path.join(MODELS, kind + ".json")) as f:
        model = json.load(f)
    parts = {p["name"]: p for p in model["parts"]}
    scale = model.get("scale", 1.0)
    body = parts["body"]
    lower = parts["leg_bl_lower"]
    leg = abs(lower["offset"][1]) + lower["size"][1]
    return {"hip": body["offset"][1] * scale, "leg": leg * scale,
            "width": body["size"][0] * scale, "height": body["size"][1] * scale,
            "length": body["size"][2] * scale}


# Quadrupeds ------------------------------------------------------------------------------------

def gait(g, dims, tail=True):
    """A symmetric or gallop gait. Foot forward is a negative pitch of the upper leg."""
    def pose(u):
        out = {}
        for leg in FRONT + HIND:
            front = leg in FRONT
            swing = g["swing_f"] if front else g["swing_h"]
            knee = g["knee_f"] if front else g["knee_h"]
            w = u - g["phase"][leg]
            lift = max(0.0, cos(w)) ** 1.5  # the knee folds while the foot travels forward
            out[f"{leg}_up"] = ((-swing * sin(w) + g.get("lean", 0.0) * (1 if front else -1), 0, 0),
                                None)
            out[f"{leg}_lo"] = ((knee * lift, 0, 0), None)
        k = g["bob_per_cycle"]
        pitch = g["pitch"] * sin(u, 1, g.get("pitch_phase", 0.0))
        out["body"] = ((pitch, g.get("roll", 0.0) * sin(u), 0),
                       (0, -g["bob"] * dims["hip"] * cos(u, k), 0))
        out["neck"] = ((-0.7 * pitch + g["nod"] * sin(u, k, 0.1), 0, 0), None)
        out["head"] = ((-0.3 * g["nod"] * sin(u, k, 0.1), 0, 0), None)
        if tail:
            for i in range(4):
                out[f"tail_{i}"] = ((g.get("tail_lift", 0.0) * (1 if i == 0 else 0.3) +
                                     0.5 * g["tail"] * sin(u, k, 0.2 + 0.12 * i),
                                     g["tail"] * sin(u, 1, 0.15 * i), 0), None)
        return out
    return cycle(g["period"], g.get("steps", 16), "Loop", pose)


def idle(dims, look=14.0, tail=10.0, has_tail=True):
    def pose(u):
        out = {"body": ((0.6 * sin(u, 2), 0, 0), (0, 0.006 * dims["hip"] * sin(u, 2), 0)),
               "neck": ((2.0 * sin(u, 1, 0.3), look * sin(u), 0), None),
               "head": ((3.0 * sin(u, 2), 0.4 * look * sin(u, 1, 0.1), 2.0 * sin(u, 1, 0.2)), None),
               # A quick twitch of one ear near the end of each breath cycle.
               "ear_l": ((0, 0, 18.0 * max(0.0, sin(u, 1, 0.55)) ** 8), None),
               "ear_r": ((0, 0, -6.0 * max(0.0, sin(u, 2, 0.1)) ** 6), None)}
        if has_tail:
            for i in range(4):
                out[f"tail_{i}"] = ((3.0 * sin(u, 2, 0.1 * i), tail * sin(u, 1, 0.12 * i), 0), None)
        return out
    return cycle(4.0, 16, "Loop", pose)


def hurt(dims):
    back = -0.08 * dims["length"]
    return posed(0.45, "Once", [
        (0.0, {"body": (0, 0, 0), "neck": (0, 0, 0), "head": (0, 0, 0), "ear_l": (0, 0, 0),
               "ear_r": (0, 0, 0), "fl_up": (0, 0, 0), "fr_up": (0, 0, 0)}),
        (0.08, {"body": ((-9, 0, 6), (0, 0.02 * dims["hip"], back)), "neck": (-22, 12, 0),
                "head": (-12, 10, 8), "ear_l": (-45, 0, 0), "ear_r": (-45, 0, 0),
                "fl_up": (-15, 0, 0), "fr_up": (-10, 0, 0)}),
        (0.2, {"body": ((-4, 0, 3), (0, 0, back * 0.6)), "neck": (-10, 6, 0), "head": (-5, 5, 3)}),
        (0.45, {"body": ((0, 0, 0), (0, 0, 0)), "neck": (0, 0, 0), "head": (0, 0, 0),
                "ear_l": (0, 0, 0), "ear_r": (0, 0, 0), "fl_up": (0, 0, 0), "fr_up": (0, 0, 0)}),
    ])


def death(dims, has_tail=True):
    drop = -(dims["hip"] - 0.5 * dims["width"])
    rest = {"body": ((0, 0, 0), (0, 0, 0)), "neck": (0, 0, 0), "head": (0, 0, 0), "jaw": (0, 0, 0)}
    for leg in FRONT + HIND:
        rest[f"{leg}_up"] = (0, 0, 0)
        rest[f"{leg}_lo"] = (0, 0, 0)
    stagger = {"body": ((-6, 0, 12), (0, -0.1 * dims["hip"], 0)), "neck": (-15, -10, 0),
               "fl_lo": (40, 0, 0), "fr_lo": (30, 0, 0)}
    down = {"body": ((4, 0, 88), (0, drop, 0)), "neck": (25, 0, -10), "head": (15, 0, 0),
            "jaw": (14, 0, 0), "fl_up": (-25, 0, -8), "fl_lo": (20, 0, 0),
            "fr_up": (-15, 0, 6), "fr_lo": (30, 0, 0), "bl_up": (20, 0, -6),
            "bl_lo": (-10, 0, 0), "br_up": (30, 0, 6), "br_lo": (-20, 0, 0)}
    if has_tail:
        rest.update({f"tail_{i}": (0, 0, 0) for i in range(4)})
        down.update({"tail_0": (35, 10, 0), "tail_1": (10, 8, 0), "tail_2": (5, 6, 0),
                     "tail_3": (5, 4, 0)})
    return posed(1.2, "ClampForever", [(0.0, rest), (0.3, stagger), (0.85, down),
                                       (1.2, dict(down, body=((0, 0, 90), (0, drop, 0))))])


def sleep(dims, has_tail=True):
    lie = -(dims["hip"] - 0.55 * dims["height"])

    def pose(u):
        breath = sin(u, 1)
        out = {"body": ((-2, 0, 0), (0, lie + 0.012 * dims["hip"] * breath, 0)),
               "neck": ((32 + 1.5 * breath, 18, 0), None), "head": ((12, 10, 6), None),
               "ear_l": ((-20, 0, 0), None), "ear_r": ((-20, 0, 0), None),
               "fl_up": ((-80, 0, 0), None), "fl_lo": ((10, 0, 0), None),
               "fr_up": ((-76, 0, 0), None), "fr_lo": ((14, 0, 0), None),
               "bl_up": ((-65, 0, -10), None), "bl_lo": ((125, 0, 0), None),
               "br_up": ((-65, 0, 10), None), "br_lo": ((125, 0, 0), None)}
        if has_tail:
            for i in range(4):
                out[f"tail_{i}"] = ((8 if i == 0 else 0, 28 + 2 * breath, 0), None)
        return out
    return cycle(4.0, 8, "Loop", pose)


def eat(dims):
    def pose(u):
        chew = max(0.0, sin(u, 4))
        return {"body": ((6, 0, 0), (0, -0.06 * dims["hip"], 0)),
                "neck": ((48 + 4 * sin(u, 2), 4 * sin(u), 0), None),
                "head": ((18 - 6 * chew, 0, 3 * sin(u, 2)), None),
                "jaw": ((22 * chew, 0, 0), None),
                "fl_up": ((-12, 0, 0), None), "fr_up": ((-8, 0, 0), None),
                "fl_lo": ((16, 0, 0), None), "fr_lo": ((12, 0, 0), None)}
    return cycle(1.6, 16, "Loop", pose)


def jump(dims):
    """The wind-up crouch (the take-off waits for it: 0.12 s), the stretch off the ground, the
    tuck in the air and the reach for the landing."""
    crouch = -0.25 * dims["leg"]
    return posed(0.9, "Once", [
        (0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
        (0.12, {"body": ((5, 0, 0), (0, crouch, 0)), "bl_up": (-36, 0, 0), "br_up": (-36, 0, 0),
                "bl_lo": (66, 0, 0), "br_lo": (66, 0, 0), "fl_up": (-14, 0, 0),
                "fr_up": (-14, 0, 0), "fl_lo": (42, 0, 0), "fr_lo": (42, 0, 0), "neck": (14, 0, 0),
                "tail_0": (14, 0, 0)}),
        (0.28, {"body": ((-22, 0, 0), (0, 0, 0)), "bl_up": (45, 0, 0), "br_up": (42, 0, 0),
                "bl_lo": (-10, 0, 0), "br_lo": (-8, 0, 0), "fl_up": (-65, 0, 0),
                "fr_up": (-60, 0, 0), "fl_lo": (-5, 0, 0), "fr_lo": (0, 0, 0), "neck": (-8, 0, 0),
                "tail_0": (-25, 0, 0)}),
        (0.52, {"body": ((0, 0, 0), (0, 0, 0)), "bl_up": (-25, 0, 0), "br_up": (-25, 0, 0),
                "bl_lo": (65, 0, 0), "br_lo": (65, 0, 0), "fl_up": (-40, 0, 0),
                "fr_up": (-40, 0, 0), "fl_lo": (70, 0, 0), "fr_lo": (70, 0, 0), "neck": (0, 0, 0),
                "tail_0": (-10, 0, 0)}),
        (0.75, {"body": ((12, 0, 0), (0, 0, 0)), "fl_up": (-30, 0, 0), "fr_up": (-28, 0, 0),
                "fl_lo": (0, 0, 0), "fr_lo": (0, 0, 0), "bl_up": (-10, 0, 0), "br_up": (-10, 0, 0),
                "bl_lo": (30, 0, 0), "br_lo": (30, 0, 0), "neck": (-12, 0, 0)}),
        (0.9, {"body": ((0, 0, 0), (0, 0, 0)), "fl_up": (0, 0, 0), "fr_up": (0, 0, 0),
               "fl_lo": (0, 0, 0), "fr_lo": (0, 0, 0), "bl_up": (0, 0, 0), "br_up": (0, 0, 0),
               "bl_lo": (0, 0, 0), "br_lo": (0, 0, 0), "neck": (0, 0, 0), "tail_0": (0, 0, 0)}),
    ])


def dodge(dims, way):
    """A quick roll out of harm's way: crouch, tumble toward `way`, land and stand."""
    L, crouch = dims["length"], -0.25 * dims["leg"]
    lean = {"Left": ((0, 0, 70), (-0.35 * L, 0.05, 0)), "Right": ((0, 0, -70), (0.35 * L, 0.05, 0)),
            "Forward": ((-40, 0, 0), (0, 0.08, 0.4 * L)), "Back": ((35, 0, 0), (0, 0.05, -0.35 * L))}
    tuck = {"fl_up": (-50, 0, 0), "fr_up": (-50, 0, 0), "fl_lo": (80, 0, 0), "fr_lo": (80, 0, 0),
            "bl_up": (-40, 0, 0), "br_up": (-40, 0, 0), "bl_lo": (75, 0, 0), "br_lo": (75, 0, 0),
            "neck": (25, 0, 0), "tail_0": (20, 0, 0)}
    rest = {p: (0, 0, 0) for p in tuck}
    return posed(0.5, "Once", [
        (0.0, {"body": ((0, 0, 0), (0, 0, 0)), **rest}),
        (0.1, {"body": ((5, 0, 0), (0, crouch, 0)), **tuck}),
        (0.25, {"body": lean[way], **tuck}),
        (0.4, {"body": ((0, 0, 0), (0, crouch * 0.5, 0)), **rest}),
        (0.5, {"body": ((0, 0, 0), (0, 0, 0)), **rest}),
    ])


def back_to_rest(frames, length):
    parts = {p for _, f in frames for p in f}
    end = {p: ((0, 0, 0), (0, 0, 0)) if p == "body" else (0, 0, 0) for p in parts}
    return frames + [(length, end)]


def attack(style, dims):
    L, H = dims["length"], dims["hip"]
    if style == "swipe":  # rear a little, right paw up, swipe across, recover
        length = 0.8
        frames = [(0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
                  (0.2, {"body": ((-14, 0, -4), (0, 0.05 * H, -0.04 * L)), "fr_up": (-95, 15, 0),
                         "fr_lo": (40, 0, 0), "fl_up": (-10, 0, 0), "neck": (-6, 8, 0),
                         "jaw": (15, 0, 0), "ear_l": (-30, 0, 0), "ear_r": (-30, 0, 0)}),
                  (0.34, {"body": ((-6, 8, 4), (0, 0.02 * H, 0.08 * L)), "fr_up": (-40, -30, 0),
                          "fr_lo": (5, 0, 0), "neck": (4, -6, 0), "jaw": (25, 0, 0)}),
                  (0.5, {"body": ((-2, 2, 0), (0, 0, 0.04 * L)), "fr_up": (-10, -10, 0),
                         "fr_lo": (10, 0, 0), "jaw": (5, 0, 0)})]
    elif style == "bite":  # gather low, lunge hard with the haunches up, snap shut, settle
        # The whole body drives forward and the tail flies up, so the bite reads from behind.
        length = 0.75
        frames = [(0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
                  (0.16, {"body": ((6, 0, 0), (0, -0.1 * H, -0.1 * L)), "neck": (-12, 0, 0),
                          "bl_up": (-22, 0, 0), "br_up": (-22, 0, 0), "bl_lo": (38, 0, 0),
                          "br_lo": (38, 0, 0), "fl_lo": (15, 0, 0), "fr_lo": (15, 0, 0),
                          "ear_l": (-40, 0, 0), "ear_r": (-40, 0, 0), "tail_0": (12, 0, 0)}),
                  (0.32, {"body": ((12, 0, 0), (0, 0.05 * H, 0.38 * L)), "neck": (24, 0, 0),
                          "head": (-14, 0, 0), "jaw": (40, 0, 0), "bl_up": (42, 0, 0),
                          "br_up": (40, 0, 0), "bl_lo": (-8, 0, 0), "br_lo": (-8, 0, 0),
                          "fl_up": (-45, 0, 0), "fr_up": (-40, 0, 0), "tail_0": (-30, 0, 0)}),
                  (0.4, {"jaw": (2, 0, 0), "head": (8, 8, 0)}),
                  (0.55, {"body": ((3, 0, 0), (0, 0, 0.16 * L)), "neck": (8, 0, 0),
                          "head": (0, -8, 0), "fl_up": (-10, 0, 0), "fr_up": (-10, 0, 0),
                          "tail_0": (-8, 0, 0)})]
    elif style == "pounce":  # crouch, spring up and forward with the forepaws out, land
        length = 1.0
        frames = [(0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
                  (0.25, {"body": ((6, 0, 0), (0, -0.22 * H, -0.05 * L)), "bl_up": (-35, 0, 0),
                          "br_up": (-35, 0, 0), "bl_lo": (60, 0, 0), "br_lo": (60, 0, 0),
                          "fl_up": (-15, 0, 0), "fr_up": (-15, 0, 0), "fl_lo": (40, 0, 0),
                          "fr_lo": (40, 0, 0), "neck": (12, 0, 0), "tail_0": (-15, 0, 0),
                          "ear_l": (-35, 0, 0), "ear_r": (-35, 0, 0)}),
                  (0.5, {"body": ((-25, 0, 0), (0, 0.45 * H, 0.6 * L)), "bl_up": (50, 0, 0),
                         "br_up": (48, 0, 0), "bl_lo": (-5, 0, 0), "br_lo": (-5, 0, 0),
                         "fl_up": (-100, 0, 0), "fr_up": (-100, 0, 0), "fl_lo": (-10, 0, 0),
                         "fr_lo": (-10, 0, 0), "neck": (-10, 0, 0), "jaw": (30, 0, 0),
                         "tail_0": (-30, 0, 0)}),
                  (0.7, {"body": ((18, 0, 0), (0, -0.1 * H, 0.75 * L)), "fl_up": (-45, 0, 0),
                         "fr_up": (-45, 0, 0), "fl_lo": (30, 0, 0), "fr_lo": (30, 0, 0),
                         "bl_up": (-10, 0, 0), "br_up": (-10, 0, 0), "bl_lo": (35, 0, 0),
                         "br_lo": (35, 0, 0), "neck": (25, 0, 0), "jaw": (8, 0, 0)}),
                  (0.85, {"body": ((4, 0, 0), (0, 0, 0.35 * L)), "neck": (8, 0, 0)})]
    elif style == "butt":  # antlers or horns: lower the head and drive forward
        length = 0.8
        frames = [(0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
                  (0.25, {"body": ((-8, 0, 0), (0, 0.04 * H, -0.08 * L)), "neck": (-15, 0, 0),
                          "fl_up": (-30, 0, 0), "fl_lo": (45, 0, 0)}),
                  (0.42, {"body": ((10, 0, 0), (0, -0.03 * H, 0.18 * L)), "neck": (50, 0, 0),
                          "head": (25, 0, 0), "fl_up": (10, 0, 0), "fl_lo": (0, 0, 0),
                          "bl_up": (25, 0, 0), "br_up": (25, 0, 0)}),
                  (0.55, {"neck": (30, 8, 0), "head": (5, 10, 0)})]
    elif style == "toss":  # tusks: charge in low and hook the head up
        length = 0.7
        frames = [(0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
                  (0.18, {"body": ((5, 0, 0), (0, -0.05 * H, 0.05 * L)), "neck": (25, 0, 0),
                          "head": (12, 0, 0)}),
                  (0.32, {"body": ((-6, 0, 0), (0, 0.03 * H, 0.2 * L)), "neck": (-20, -15, 0),
                          "head": (-18, -10, 0), "jaw": (20, 0, 0), "bl_up": (28, 0, 0),
                          "br_up": (28, 0, 0)}),
                  (0.45, {"neck": (-5, 5, 0), "head": (0, 5, 0), "jaw": (5, 0, 0)})]
    elif style == "kick":  # rabbit: drop the front, thump both hind feet back
        length = 0.5
        frames = [(0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
                  (0.12, {"body": ((14, 0, 0), (0, -0.1 * H, 0)), "neck": (-10, 0, 0),
                          "bl_up": (-25, 0, 0), "br_up": (-25, 0, 0), "bl_lo": (50, 0, 0),
                          "br_lo": (50, 0, 0)}),
                  (0.22, {"body": ((18, 0, 0), (0, 0.05 * H, 0)), "bl_up": (75, 0, 0),
                          "br_up": (75, 0, 0), "bl_lo": (-20, 0, 0), "br_lo": (-20, 0, 0),
                          "ear_l": (-50, 0, 0), "ear_r": (-50, 0, 0)}),
                  (0.35, {"body": ((6, 0, 0), (0, 0, 0)), "bl_up": (20, 0, 0),
                          "br_up": (20, 0, 0), "bl_lo": (10, 0, 0), "br_lo": (10, 0, 0)})]
    elif style == "rear":  # bear: rise on the hind legs and bring both forepaws down
        length = 1.1
        frames = [(0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
                  (0.35, {"body": ((-42, 0, 0), (0, 0.25 * H, -0.1 * L)), "fl_up": (-70, 0, -15),
                          "fr_up": (-75, 0, 15), "fl_lo": (-30, 0, 0), "fr_lo": (-30, 0, 0),
                          "bl_up": (-30, 0, 0), "br_up": (-30, 0, 0), "bl_lo": (25, 0, 0),
                          "br_lo": (25, 0, 0), "neck": (30, 0, 0), "jaw": (35, 0, 0)}),
                  (0.55, {"body": ((-30, 0, 0), (0, 0.22 * H, -0.08 * L)), "jaw": (40, 0, 0),
                          "head": (-10, 0, 0)}),
                  (0.75, {"body": ((8, 0, 0), (0, -0.04 * H, 0.15 * L)), "fl_up": (-20, 0, 0),
                          "fr_up": (-20, 0, 0), "fl_lo": (20, 0, 0), "fr_lo": (20, 0, 0),
                          "bl_up": (0, 0, 0), "br_up": (0, 0, 0), "bl_lo": (0, 0, 0),
                          "br_lo": (0, 0, 0), "neck": (20, 0, 0), "jaw": (10, 0, 0),
                          "head": (0, 0, 0)}),
                  (0.9, {"body": ((3, 0, 0), (0, 0, 0.06 * L))})]
    else:
        raise ValueError(style)
    return posed(length, "Once", back_to_rest(frames, length))


# Kinds -----------------------------------------------------------------------------------------

LATERAL = {"bl": 0.0, "fl": 0.25, "br": 0.5, "fr": 0.75}
ROTARY = {"bl": 0.0, "br": 0.12, "fr": 0.5, "fl": 0.62}
TRANSVERSE = {"bl": 0.0, "br": 0.1, "fl": 0.55, "fr": 0.65}
TROT = {"fl": 0.0, "br": 0.0, "fr": 0.5, "bl": 0.5}
BOUND = {"bl": 0.0, "br": 0.04, "fl": 0.5, "fr": 0.56}


def walk_params(period, swing=22, knee=35, bob=0.015, nod=4, tail=10):
    return dict(period=period, phase=LATERAL, swing_f=swing, swing_h=swing, knee_f=knee,
                knee_h=knee, bob=bob, bob_per_cycle=2, pitch=1.5, nod=nod, tail=tail, roll=1.5)


def run_params(period, phase, swing=40, knee=60, bob=0.04, pitch=8, nod=3, tail=14, lift=0):
    return dict(period=period, phase=phase, swing_f=swing, swing_h=swing * 1.1, knee_f=knee,
                knee_h=knee * 0.9, bob=bob, bob_per_cycle=1, pitch=pitch, pitch_phase=0.25,
                nod=nod, tail=tail, tail_lift=lift)


KINDS = {
    # set name: (model kind, walk, run, attacks)
    "big_cat": ("snow_leopard", walk_params(1.1, swing=24, knee=40, nod=5, tail=14),
                run_params(0.5, ROTARY, swing=45, knee=65, pitch=9, tail=18, lift=-10),
                ["swipe", "bite", "pounce"]),
    # Cubs: the leopard's model with a quicker, bouncier step and a playful pounce first.
    "cub": ("snow_leopard", walk_params(0.8, swing=26, knee=42, bob=0.03, nod=7, tail=20),
            run_params(0.38, ROTARY, swing=50, knee=70, bob=0.07, pitch=12, tail=24, lift=5),
            ["pounce", "swipe"]),
    "deer": ("deer", walk_params(1.0, swing=20, knee=45, nod=6),
             run_params(0.55, TRANSVERSE, swing=42, knee=70, bob=0.05, pitch=10, lift=-20),
             ["butt"]),
    "ibex": ("ibex", walk_params(0.95, swing=20, knee=40, nod=5),
             run_params(0.5, TRANSVERSE, swing=40, knee=65, bob=0.05, pitch=9, lift=-15),
             ["butt"]),
    "boar": ("boar", walk_params(0.8, swing=20, knee=30, nod=3, tail=15),
             run_params(0.36, TROT, swing=34, knee=45, bob=0.03, pitch=3, tail=20), ["toss"]),
    "rabbit": ("rabbit", dict(walk_params(0.6, swing=18, knee=30, nod=3, tail=4), phase=BOUND,
                              bob=0.05, bob_per_cycle=1, pitch=6),
               run_params(0.34, BOUND, swing=42, knee=55, bob=0.09, pitch=14, tail=5), ["kick"]),
    "bear": ("bear", walk_params(1.3, swing=20, knee=30, bob=0.012, nod=4, tail=5),
             run_params(0.62, ROTARY, swing=34, knee=50, bob=0.035, pitch=6, tail=6), ["rear"]),
    "wolf": ("wolf", walk_params(0.9, swing=24, knee=40, nod=4, tail=10),
             run_params(0.45, ROTARY, swing=44, knee=62, pitch=8, tail=12, lift=-8), ["bite"]),
    "wild_dog": ("wild_dog", walk_params(0.85, swing=24, knee=40, nod=4, tail=12),
                 run_params(0.42, ROTARY, swing=44, knee=62, pitch=8, tail=14, lift=-5), ["bite"]),
}


def quadruped_set(name, kind, walk, run, attacks):
    dims = proportions(kind)
    clips = {"Idle": idle(dims), "Walk": gait(walk, dims), "Run": gait(run, dims),
             "Hurt": hurt(dims), "Death": death(dims), "Eat": eat(dims), "Sleep": sleep(dims),
             "Jump": jump(dims)}
    for i, style in enumerate(attacks):
        clips["Attack" if i == 0 else f"Attack{i + 1}"] = attack(style, dims)
    if name == "big_cat":
        for way in ("Forward", "Left", "Right", "Back"):
            clips["Dodge" + way] = dodge(dims, way)
    return {"models": [kind], "clips": {k: v.json() for k, v in sorted(clips.items())}}


# The soldier: fl / fr are the arms, bl / br the legs; it holds a rifle in both hands.

def soldier_set():
    dims = proportions("soldier")

    def walker(period, swing, knee, arm, bob, lean):
        def pose(u):
            out = {"body": ((lean, 4 * sin(u), 0), (0, -bob * cos(u, 2), 0)),
                   "neck": ((-lean * 0.5, -3 * sin(u), 0), None)}
            for leg, ph in (("bl", 0.0), ("br", 0.5)):
                w = u - ph
                out[f"{leg}_up"] = ((-swing * sin(w), 0, 0), None)
                out[f"{leg}_lo"] = ((knee * max(0.0, cos(w)) ** 1.5, 0, 0), None)
            for armname, ph in (("fl", 0.5), ("fr", 0.0)):
                out[f"{armname}_up"] = ((-arm * sin(u - ph) - 10, 0, 0), None)
                out[f"{armname}_lo"] = ((-15 - 5 * sin(u - ph), 0, 0), None)
            return out
        return cycle(period, 16, "Loop", pose)

    idle_clip = cycle(4.0, 16, "Loop", lambda u: {
        "body": ((0.8 * sin(u, 2), 3 * sin(u), 0), (0, 0.004 * sin(u, 2), 0)),
        "neck": ((2 * sin(u, 1, 0.2), 20 * sin(u), 0), None),
        "fl_up": ((-25, 0, 0), None), "fr_up": ((-30, 0, 0), None),
        "fl_lo": ((-50 + 2 * sin(u, 2), 0, 0), None), "fr_lo": ((-45, 0, 0), None)})
    aim = {"fl_up": (-80, 10, 0), "fr_up": (-85, -5, 0), "fl_lo": (-10, 0, 0),
           "fr_lo": (-25, 0, 0), "neck": (5, 0, 0)}
    attack_clip = posed(0.9, "Once", back_to_rest([
        (0.0, {"body": ((0, 0, 0), (0, 0, 0))}),
        (0.25, dict(aim, body=((0, -8, 0), (0, 0, 0)))),
        (0.45, dict(aim, body=((0, -8, 0), (0, 0, 0)))),
        (0.5, {"body": ((-5, -8, 0), (0, 0, -0.03)), "fl_up": (-95, 10, 0),
               "fr_up": (-100, -5, 0)}),  # recoil
        (0.65, dict(aim, body=((0, -8, 0), (0, 0, 0))))], 0.9))
    hurt_clip = posed(0.45, "Once", back_to_rest([
        (0.0, {"body": ((0, 0, 0), (0, 0, 0)), "neck": (0, 0, 0)}),
        (0.1, {"body": ((-12, 10, 0), (0, 0, -0.06)), "neck": (-15, 0, 0), "fl_up": (-40, 0, -20),
               "fr_up": (-35, 0, 20), "fl_lo": (-30, 0, 0), "fr_lo": (-30, 0, 0)}),
        (0.25, {"body": ((-5, 4, 0), (0, 0, -0.03)), "neck": (-5, 0, 0)})], 0.45))
    fall = -(dims["hip"] - 0.15)
    death_clip = posed(1.3, "ClampForever", [
        (0.0, {"body": ((0, 0, 0), (0, 0, 0)), "neck": (0, 0, 0), "bl_up": (0, 0, 0),
               "br_up": (0, 0, 0), "bl_lo": (0, 0, 0), "br_lo": (0, 0, 0), "fl_up": (0, 0, 0),
               "fr_up": (0, 0, 0)}),
        (0.35, {"body": ((-10, 0, 0), (0, -0.35 * dims["hip"], 0)), "bl_up": (-50, 0, 0),
                "br_up": (-40, 0, 0), "bl_lo": (90, 0, 0), "br_lo": (80, 0, 0),
                "fl_up": (-60, 0, -30), "fr_up": (-50, 0, 30), "neck": (-20, 0, 0)}),
        (0.9, {"body": ((-88, 0, 0), (0, fall, -0.25)), "bl_up": (-15, 0, -5),
               "br_up": (-5, 0, 8), "bl_lo": (20, 0, 0), "br_lo": (10, 0, 0),
               "fl_up": (-150, 0, -40), "fr_up": (-160, 0, 35), "neck": (-10, 25, 0)}),
        (1.3, {"body": ((-90, 0, 0), (0, fall, -0.25))}),
    ])
    clips = {"Idle": idle_clip, "Walk": walker(1.05, 24, 40, 14, 0.02, 2),
             "Run": walker(0.66, 38, 75, 30, 0.04, 10), "Attack": attack_clip,
             "Hurt": hurt_clip, "Death": death_clip}
    return {"models": ["soldier"], "clips": {k: v.json() for k, v in sorted(clips.items())}}


def write(name, data):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w") as f:
        # One key per line keeps diffs of regenerated clips readable.
        f.write("{\n")
        f.write(f'  "models": {json.dumps(data["models"])},\n  "clips": {{\n')
        clip_lines = []
        for cname, clip in data["clips"].items():
            lines = [f'    {json.dumps(cname)}: {{"length": {clip["length"]}, '
                     f'"wrapMode": {json.dumps(clip["wrapMode"])}, "tracks": {{']
            tracks = []
            for path_, channels in clip["tracks"].items():
                chans = []
                for kind, keys in channels.items():
                    chans.append(f'        {json.dumps(kind)}: {json.dumps(keys, separators=(",", ":"))}')
                tracks.append(f"      {json.dumps(path_)}: {{\n" + ",\n".join(chans) + "\n      }")
            lines.append(",\n".join(tracks))
            lines.append("    }}")
            clip_lines.append("\n".join(lines))
        f.write(",\n".join(clip_lines))
        f.write("\n  }\n}\n")
    json.load(open(path))  # what was written must read back
    print("wrote", os.path.relpath(path, ROOT))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (kind, walk, run, attacks) in KINDS.items():
        write(name, quadruped_set(name, kind, walk, run, attacks))
    write("soldier", soldier_set())


if __name__ == "__main__":
    main()
