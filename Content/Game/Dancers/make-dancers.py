#!/usr/bin/env python3
# Makes the dancers: the body (Body.obj), the worn items fitted to it (Shirt.obj, Trousers.obj,
# Skirt.obj, Cap.obj) and, in ../Game.json, the bundles of the two bodies, the clips and the items
# (from the "body0" bundle to the "cap-01_cap" one): the skeleton, each mesh's bones and bind
# poses, the materials and the clips' keys. Each mesh is rounded pieces, one OBJ group per bone,
# weighted wholly to it. Run it from this folder after changing a dancer; the files it writes are
# kept in the tree.
import json
import math
import os

# The skeleton in its rest pose, with no rotation: (name, parent, place in the dancer, id). The
# left side is at negative x; the dancer faces +z. Every bone's name holds "Bip".
BONES = [
    ("Bip Hips", None, (0, 1.2, 0), "Hips"),
    ("Bip Spine", "Bip Hips", (0, 1.32, 0), "Spine"),
    ("Bip Chest", "Bip Spine", (0, 1.56, 0), "Chest"),
    ("Bip Neck", "Bip Chest", (0, 1.9, 0), "Neck"),
    ("Bip Head", "Bip Neck", (0, 2.0, 0), "Head"),
    ("Bip L Clavicle", "Bip Chest", (-0.07, 1.84, 0), "LClavicle"),
    ("Bip L UpperArm", "Bip L Clavicle", (-0.24, 1.84, 0), "LUpperArm"),
    ("Bip L Forearm", "Bip L UpperArm", (-0.28, 1.5, 0), "LForearm"),
    ("Bip L Hand", "Bip L Forearm", (-0.31, 1.2, 0), "LHand"),
    ("Bip R Clavicle", "Bip Chest", (0.07, 1.84, 0), "RClavicle"),
    ("Bip R UpperArm", "Bip R Clavicle", (0.24, 1.84, 0), "RUpperArm"),
    ("Bip R Forearm", "Bip R UpperArm", (0.28, 1.5, 0), "RForearm"),
    ("Bip R Hand", "Bip R Forearm", (0.31, 1.2, 0), "RHand"),
    ("Bip L Thigh", "Bip Hips", (-0.1, 1.13, 0), "LThigh"),
    ("Bip L Calf", "Bip L Thigh", (-0.1, 0.62, 0), "LCalf"),
    ("Bip L Foot", "Bip L Calf", (-0.1, 0.12, 0), "LFoot"),
    ("Bip L Toe0", "Bip L Foot", (-0.1, 0.04, 0.13), "LToe"),
    ("Bip R Thigh", "Bip Hips", (0.1, 1.13, 0), "RThigh"),
    ("Bip R Calf", "Bip R Thigh", (0.1, 0.62, 0), "RCalf"),
    ("Bip R Foot", "Bip R Calf", (0.1, 0.12, 0), "RFoot"),
    ("Bip R Toe0", "Bip R Foot", (0.1, 0.04, 0.13), "RToe"),
]
PLACE = {name: place for name, _, place, _ in BONES}
PARENT = {name: parent for name, parent, _, _ in BONES}
# The point accessories and effects hang on: the head's centre (a cap sits 0.24 above it).
HEAD_POINT = (0, 2.2, 0)
SIDES = 12


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, s):
    return tuple(x * s for x in a)


def norm(a):
    length = math.sqrt(sum(x * x for x in a))
    return scale(a, 1 / length)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


class Mesh:
    def __init__(self):
        self.vertices = []
        self.groups = []  # (bone, [faces])

    def ring_piece(self, bone, rings):
        """A closed piece of rings, each (centre, across x-ish, across z-ish, radius a, radius b)."""
        first = len(self.vertices)
        for centre, u, w, a, b in rings:
            for k in range(SIDES):
                angle = 2 * math.pi * k / SIDES
                self.vertices.append(add(centre, add(scale(u, a * math.cos(angle)), scale(w, b * math.sin(angle)))))
        faces = []
        for r in range(len(rings) - 1):
            for k in range(SIDES):
                a, b = first + r * SIDES + k, first + r * SIDES + (k + 1) % SIDES
                faces.append((a, b, b + SIDES, a + SIDES))
        for r, flip in ((0, True), (len(rings) - 1, False)):
            ring = [first + r * SIDES + k for k in range(SIDES)]
            faces.append(tuple(reversed(ring)) if flip else tuple(ring))
        self.groups.append((bone, faces))

    def capsule(self, bone, p0, p1, r0, r1, flat=1.0, caps=3):
        """Rounded ends about p0 and p1, radius r0 to r1; `flat` squeezes the depth."""
        axis = norm(sub(p1, p0))
        # Across the piece: the depth (z) where the piece does not run along it, else up.
        helper = (0, 0, 1) if abs(axis[2]) < 0.9 else (0, 1, 0)
        w = norm(sub(helper, scale(axis, sum(a * h for a, h in zip(axis, helper)))))
        u = norm(cross(w, axis))
        rings = []
        for i in range(caps, 0, -1):
            t = math.pi / 2 * i / (caps + 0.5)
            rings.append((add(p0, scale(axis, -r0 * math.sin(t))), u, w, r0 * math.cos(t), r0 * math.cos(t) * flat))
        rings.append((p0, u, w, r0, r0 * flat))
        rings.append((p1, u, w, r1, r1 * flat))
        for i in range(1, caps + 1):
            t = math.pi / 2 * i / (caps + 0.5)
            rings.append((add(p1, scale(axis, r1 * math.sin(t))), u, w, r1 * math.cos(t), r1 * math.cos(t) * flat))
        self.ring_piece(bone, rings)

    def ellipsoid(self, bone, centre, radii, steps=7):
        rings = []
        for i in range(1, steps):
            t = math.pi * i / steps
            y = -math.cos(t) * radii[1]
            rings.append((add(centre, (0, y, 0)), (1, 0, 0), (0, 0, 1), radii[0] * math.sin(t), radii[2] * math.sin(t)))
        self.ring_piece(bone, rings)

    def cone(self, bone, top, bottom, top_radii, bottom_radii):
        self.ring_piece(bone, [(top, (1, 0, 0), (0, 0, 1)) + top_radii, (bottom, (1, 0, 0), (0, 0, 1)) + bottom_radii])

    def bones(self):
        seen = []
        for bone, _ in self.groups:
            if bone not in seen:
                seen.append(bone)
        return seen

    def write(self, file, title):
        lines = ["# " + title + ", made by make-dancers.py: one group per bone.",
                 "# Written with x negated, as every OBJ file is read."]
        lines += ["v %.4f %.4f %.4f" % (-x, y, z) for x, y, z in self.vertices]
        for bone, faces in self.groups:
            lines.append("g " + group(bone))
            lines += ["f " + " ".join(str(i + 1) for i in face) for face in faces]
        with open(file, "w") as out:
            out.write("\n".join(lines) + "\n")


# An OBJ group's name has no spaces: the bone's with "_" for them.
def group(bone):
    return bone.replace(" ", "_")


def mirrored(side, point):
    return point if side == "L" else (-point[0], point[1], point[2])


# The body; `more` thickens every piece, so a worn item wraps the part it covers.
def limbs(mesh, side, more, pieces):
    at = lambda p: mirrored(side, p)
    bone = lambda part: "Bip %s %s" % (side, part)
    if "shoulder" in pieces:
        mesh.ellipsoid(bone("Clavicle"), at((-0.225, 1.84, 0)), (0.075 + more, 0.075 + more, 0.075 + more))
    if "upperArm" in pieces:
        mesh.capsule(bone("UpperArm"), at((-0.24, 1.84, 0)), at((-0.28, 1.52, 0)), 0.062 + more, 0.053 + more)
    if "sleeve" in pieces:
        mesh.capsule(bone("UpperArm"), at((-0.24, 1.84, 0)), at((-0.262, 1.66, 0)), 0.062 + more, 0.058 + more, caps=1)
    if "forearm" in pieces:
        mesh.capsule(bone("Forearm"), at((-0.28, 1.5, 0)), at((-0.31, 1.23, 0)), 0.05, 0.04)
    if "hand" in pieces:
        mesh.ellipsoid(bone("Hand"), at((-0.316, 1.12, 0.01)), (0.042, 0.085, 0.055))
    if "thigh" in pieces:
        mesh.capsule(bone("Thigh"), at((-0.1, 1.14, 0)), at((-0.1, 0.64, 0)), 0.095 + more, 0.07 + more)
    if "calf" in pieces:
        bottom = 0.16 if more else 0.15
        mesh.capsule(bone("Calf"), at((-0.1, 0.62, 0)), at((-0.1, bottom, 0)), 0.066 + more, 0.046 + more)
    if "foot" in pieces:
        mesh.capsule(bone("Foot"), at((-0.1, 0.065, -0.05)), at((-0.1, 0.05, 0.11)), 0.06, 0.05)
        mesh.capsule(bone("Toe0"), at((-0.1, 0.045, 0.12)), at((-0.1, 0.045, 0.19)), 0.045, 0.042, caps=2)


def body():
    mesh = Mesh()
    mesh.capsule("Bip Hips", (0, 1.08, 0), (0, 1.28, 0), 0.165, 0.155, flat=0.72)
    mesh.capsule("Bip Spine", (0, 1.28, 0), (0, 1.58, 0), 0.15, 0.165, flat=0.7)
    mesh.capsule("Bip Chest", (0, 1.55, 0), (0, 1.84, 0), 0.19, 0.185, flat=0.66)
    mesh.capsule("Bip Neck", (0, 1.86, 0), (0, 2.04, 0), 0.058, 0.055)
    mesh.ellipsoid("Bip Head", (0, 2.2, 0.01), (0.165, 0.235, 0.19))
    for side in "LR":
        limbs(mesh, side, 0, {"shoulder", "upperArm", "forearm", "hand", "thigh", "calf", "foot"})
    return mesh


def shirt():
    mesh = Mesh()
    mesh.capsule("Bip Spine", (0, 1.25, 0), (0, 1.58, 0), 0.175, 0.19, flat=0.72, caps=1)
    mesh.capsule("Bip Chest", (0, 1.55, 0), (0, 1.86, 0), 0.215, 0.205, flat=0.7)
    for side in "LR":
        limbs(mesh, side, 0.022, {"shoulder", "sleeve"})
    return mesh


def trousers():
    mesh = Mesh()
    mesh.capsule("Bip Hips", (0, 1.06, 0), (0, 1.3, 0), 0.19, 0.18, flat=0.74, caps=1)
    for side in "LR":
        limbs(mesh, side, 0.022, {"thigh", "calf"})
    return mesh


def skirt():
    mesh = Mesh()
    mesh.capsule("Bip Hips", (0, 1.08, 0), (0, 1.32, 0), 0.18, 0.17, flat=0.74, caps=1)
    mesh.cone("Bip Hips", (0, 1.16, 0), (0, 0.8, 0), (0.18, 0.14), (0.3, 0.26))
    return mesh


# The cap hangs on the head's point at the accessory scale 0.8: its crown from 0.3 up (0.24 above
# the point, the head's top) and its peak in front, both within the crown's width.
def cap():
    mesh = Mesh()
    mesh.ring_piece("cap", [((0, 0.3, 0), (1, 0, 0), (0, 0, 1), 0.25, 0.27), ((0, 0.52, 0), (1, 0, 0), (0, 0, 1), 0.24, 0.26),
                            ((0, 0.6, 0), (1, 0, 0), (0, 0, 1), 0.16, 0.17)])
    mesh.ring_piece("cap", [((0, 0.3, 0.12), (1, 0, 0), (0, 0, 1), 0.22, 0.32), ((0, 0.33, 0.12), (1, 0, 0), (0, 0, 1), 0.22, 0.32)])
    return mesh


# ---- clips ----

def quat(ex, ey, ez):
    """Degrees about x, y and z, turned in the order z, x, y."""
    def axis(a, v):
        h = math.radians(v) / 2
        q = [0.0, 0.0, 0.0, math.cos(h)]
        q[a] = math.sin(h)
        return q

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]
    return mul(mul(axis(1, ey), axis(0, ex)), axis(2, ez))


def mirror(pose):
    """The same pose with the sides swapped."""
    out = {}
    for key, value in pose.items():
        if key == "hips":
            out[key] = (-value[0], value[1], value[2])
            continue
        other = key.replace(" L ", " # ").replace(" R ", " L ").replace(" # ", " R ")
        out[other] = (value[0], -value[1], -value[2])
    return out


def path(bone):
    parts = [bone]
    while PARENT[parts[0]]:
        parts.insert(0, PARENT[parts[0]])
    return "/".join(parts)


def arms(side, upper, fore, hand=(0, 0, 0)):
    return {"Bip %s UpperArm" % side: upper, "Bip %s Forearm" % side: fore, "Bip %s Hand" % side: hand}


def legs(side, thigh, calf, foot=(0, 0, 0)):
    return {"Bip %s Thigh" % side: thigh, "Bip %s Calf" % side: calf, "Bip %s Foot" % side: foot}


def pose(*parts):
    out = {}
    for part in parts:
        out.update(part)
    return out


# A clip: (name, wrap mode, [(time, pose)], extra curves kept from the clips' first versions).
# A pose gives Euler angles (degrees) per bone and "hips" the hips' offset; a bone a clip moves
# anywhere gets a key at every time, at rest where that time's pose leaves it out.
def clips():
    rest = {}
    # The idles: breathing arms that swing a little to the front and back, and the chest's sway.
    idle0 = pose(arms("L", (-8, 0, 0), (-14, 0, 0)), arms("R", (6, 0, 0), (-8, 0, 0)), {"Bip Chest": (0, 0, 2.5)})
    idle1 = pose(arms("L", (-5, 0, 0), (-22, 0, 0)), arms("R", (-5, 0, 0), (-22, 0, 0)),
                 {"Bip Chest": (0, 0, -3), "Bip Head": (-4, 0, 0)})
    appearUp = pose(arms("L", (0, 0, -150), (0, 0, -20)), arms("R", (0, 0, 150), (0, 0, 20)))
    # Basic: a step to each side on the beat, the arm of that side swinging up and out.
    basicL = pose(arms("L", (-20, 0, -75), (0, 0, -50)), arms("R", (10, 0, 20), (-20, 0, 10)),
                  legs("L", (0, 0, -18), (10, 0, 0), (0, 0, 18)), legs("R", (0, 0, 8), (25, 0, 0), (0, 0, -8)),
                  {"Bip Chest": (0, 0, -8), "hips": (-0.06, -0.04, 0)})
    # Drill: jumping jacks, twice a second: arms over the head and feet apart, then back.
    drillOut = pose(arms("L", (0, 0, -155), (0, 0, -15)), arms("R", (0, 0, 155), (0, 0, 15)),
                    legs("L", (0, 0, -16), (0, 0, 0), (0, 0, 16)), legs("R", (0, 0, 16), (0, 0, 0), (0, 0, -16)),
                    {"hips": (0, 0.04, 0)})
    drillIn = pose(arms("L", (0, 0, -10), (-30, 0, 0)), arms("R", (0, 0, 10), (-30, 0, 0)),
                   legs("L", (-20, 0, 0), (40, 0, 0)), legs("R", (-20, 0, 0), (40, 0, 0)), {"hips": (0, -0.08, 0)})
    # Practice: slow waves, one arm up over the head while the other comes down.
    practiceL = pose(arms("L", (0, 0, -160), (0, 0, -25), (0, 0, -20)), arms("R", (0, 0, 30), (-30, 0, 0)),
                     legs("L", (-10, 0, 0), (25, 0, 0)), legs("R", (0, 0, 25), (0, 0, 0), (0, 0, -25)), {"Bip Chest": (0, 15, -6)})
    # Shuffle: a knee bends in turn as the hips drop towards it, elbows bent up and pumping.
    shuffleL = pose(arms("L", (0, 0, -50), (0, 0, -100)), arms("R", (0, 0, 20), (0, 0, 70)),
                    legs("L", (-35, 0, -10), (70, 0, 0), (-20, 0, 10)), legs("R", (0, 0, 10), (5, 0, 0), (0, 0, -10)),
                    {"Bip Chest": (0, 0, 6), "hips": (-0.03, -0.06, 0)})
    # Waltz: the arms held in a frame while the legs step round.
    waltzL = pose(arms("L", (-20, 0, -85), (0, 0, -60)), arms("R", (-40, 0, 45), (-40, 0, 0)),
                  legs("L", (-25, 0, -10), (20, 0, 0)), legs("R", (15, 0, 5), (10, 0, 0)))
    # Popping: hard angles held, the forearms at right angles.
    popA = pose(arms("L", (0, 0, -90), (0, 0, -90)), arms("R", (0, 0, 90), (0, 0, 90)), legs("L", (0, 0, -15), (0, 0, 0)))
    popB = pose(arms("L", (0, 0, -90), (0, 0, 90)), arms("R", (0, 0, 20), (-90, 0, 0)), legs("R", (-40, 0, 0), (60, 0, 0)))
    # Freestyle: arms thrown up in a V and down across, knees bending.
    freeUp = pose(arms("L", (0, 0, -140), (0, 0, 0)), arms("R", (0, 0, 140), (0, 0, 0)),
                  legs("L", (-20, 0, -8), (40, 0, 0)), legs("R", (-20, 0, 8), (40, 0, 0)), {"hips": (0, -0.08, 0)})
    freeAcross = pose(arms("L", (-80, 40, 0), (-30, 0, 0)), arms("R", (0, 0, 60), (0, 0, 80)),
                      legs("R", (-45, 0, 10), (50, 0, 0)))
    extra = {
        "Appear": [{"path": "Bip Hips", "class": "Transform", "property": "localRotation",
                    "keys": [{"time": 0, "value": [0, 0.0, 0, 1.0]}, {"time": 0.33, "value": [0, 0.866025, 0, 0.5]},
                             {"time": 0.67, "value": [0, 0.866025, 0, -0.5]}, {"time": 1, "value": [0, 0.0, 0, -1.0]}]}],
        "Waltz": [{"path": "Bip Hips", "class": "Transform", "property": "localRotation", "tangents": "linear",
                   "keys": [{"time": 0, "value": [0, 0, 0, 1.0]}, {"time": 1.6, "value": [0, 0.866025, 0, 0.5]},
                            {"time": 3.2, "value": [0, 0.866025, 0, -0.5]}, {"time": 4.8, "value": [0, 0, 0, -1.0]}]}],
        "Freestyle": [{"path": "Bip Hips", "class": "Transform", "property": "localRotation",
                       "keys": [{"time": 0, "value": [0, 0, 0, 1.0]}, {"time": 0.625, "value": [0, 0.21644, 0, 0.976296]},
                                {"time": 1.875, "value": [0, -0.21644, 0, 0.976296]}, {"time": 2.5, "value": [0, 0, 0, 1.0]}]}],
    }
    table = [
        ("Idle0", 2, [(0, rest), (1, idle0), (2, rest)]),
        ("Idle1", 2, [(0, rest), (1, idle1), (2, rest)]),
        ("Appear", 1, [(0, rest), (0.5, appearUp), (1, rest)]),
        ("Basic", 2, [(0, basicL), (0.25, rest), (0.5, mirror(basicL)), (0.75, rest), (1, basicL)]),
        ("Drill", 2, [(0, drillIn), (0.125, drillOut), (0.25, drillIn), (0.375, drillOut), (0.5, drillIn)]),
        ("Practice", 2, [(0, practiceL), (1, mirror(practiceL)), (2, practiceL)]),
        ("Shuffle", 2, [(0, shuffleL), (0.2, rest), (0.4, mirror(shuffleL)), (0.6, rest), (0.8, shuffleL)]),
        ("Waltz", 2, [(0, waltzL), (1.2, rest), (2.4, mirror(waltzL)), (3.6, rest), (4.8, waltzL)]),
        ("Popping", 2, [(0, popA), (0.2, popA), (0.25, popB), (0.45, popB), (0.5, mirror(popA)), (0.7, mirror(popA)),
                                   (0.75, mirror(popB)), (0.95, mirror(popB)), (1, popA)]),
        ("Freestyle", 2, [(0, rest), (0.625, freeUp), (1.25, freeAcross), (1.875, mirror(freeUp)),
                                       (2.5, rest)]),
    ]
    out = []
    for name, wrap, keys in table:
        moved = []
        for _, p in keys:
            for bone in p:
                if bone != "hips" and bone not in moved:
                    moved.append(bone)
        moved.sort(key=lambda b: [n for n, _, _, _ in BONES].index(b))
        curves = list(extra.get(name, []))
        linear = name == "Popping"
        if any("hips" in p for _, p in keys):
            hips = PLACE["Bip Hips"]
            curve = {"path": "Bip Hips", "class": "Transform", "property": "localPosition",
                     "keys": [{"time": t, "value": [round(v, 4) for v in add(hips, p.get("hips", (0, 0, 0)))]} for t, p in keys]}
            curves.append(curve)
        for bone in moved:
            curve = {"path": path(bone), "class": "Transform", "property": "localRotation"}
            if linear:
                curve["tangents"] = "linear"
            curve["keys"] = [{"time": t, "value": [round(v, 6) for v in quat(*p.get(bone, (0, 0, 0)))]} for t, p in keys]
            curves.append(curve)
        out.append((name, wrap, curves))
    return out


# ---- the description ----

def local_place(bone):
    parent = PARENT[bone]
    return [round(v, 4) for v in (sub(PLACE[bone], PLACE[parent]) if parent else PLACE[bone])]


def bindpose(bone):
    x, y, z = PLACE[bone]
    return [1, 0, 0, round(-x, 4), 0, 1, 0, round(-y, 4), 0, 0, 1, round(-z, 4), 0, 0, 0, 1]


def skeleton(prefix, bone):
    node = {"name": bone, "transform": {"id": prefix + dict((n, i) for n, _, _, i in BONES)[bone],
                                        "fields": {"m_LocalPosition": local_place(bone)}}}
    children = [skeleton(prefix, child) for child, parent, _, _ in BONES if parent == bone]
    if bone == "Bip Head":
        children.append({"name": "Head", "transform": {"fields": {"m_LocalPosition": [round(v, 4) for v in sub(HEAD_POINT, PLACE[bone])]}}})
    if bone == "Bip Hips":
        children.append({"name": "CameraTarget"})
    if children:
        node["children"] = children
    return node


def body_bundle(gender, colour, bones):
    prefix = "dancerBody%d" % gender
    return {
        "name": "body%d" % gender,
        "file": "CAB-body%d" % gender,
        "assets": [
            {"class": "Mesh", "id": prefix + "Mesh",
             "fields": {"m_Name": "Body", "obj": "Dancers/Body.obj", "groupBones": [group(b) for b in bones], "bindposes": [bindpose(b) for b in bones]}},
            {"class": "Material", "id": prefix + "Material", "shader": {"ref": "dancerShader"}, "properties": {"_Color": colour},
             "fields": {"m_Name": prefix + "Material"}},
            {"name": "Dancer", "id": prefix,
             "components": [{"class": "Animation", "fields": {"m_Animations": [], "m_PlayAutomatically": False}}],
             "children": [
                 skeleton(prefix, "Bip Hips"),
                 {"name": "Skin", "components": [{"class": "SkinnedMeshRenderer", "fields": {
                     "m_Mesh": {"ref": prefix + "Mesh"},
                     "m_Bones": [{"ref": prefix + dict((n, i) for n, _, _, i in BONES)[b]} for b in bones],
                     "m_Materials": [{"ref": prefix + "Material"}]}}]},
             ]},
        ],
        "main": {"ref": prefix},
        "names": {"Dancer": {"ref": prefix}},
    }


def clip_bundle(name, wrap, curves):
    clip_id = "dancerClip" + name
    return {
        "name": "clip" + name.lower(),
        "file": "CAB-clip" + name.lower(),
        "assets": [
            {"class": "AnimationClip", "id": clip_id, "fields": {"m_Name": name},
             "clip": {"sampleRate": 30, "wrapMode": wrap, "curves": curves}},
            {"name": name, "id": clip_id + "Holder",
             "components": [{"class": "Animation", "fields": {"m_Animation": {"ref": clip_id}, "m_Animations": [{"ref": clip_id}],
                                                              "m_PlayAutomatically": False}}]},
        ],
        "main": {"ref": clip_id + "Holder"},
        "names": {name: {"ref": clip_id + "Holder"}},
    }


def item_bundle(bundle, file, object_name, item_id, obj, colour, bones):
    return {
        "name": bundle,
        "file": file,
        "assets": [
            {"class": "Mesh", "id": item_id + "Mesh",
             "fields": {"m_Name": object_name, "obj": obj, "groupBones": [group(b) for b in bones], "bindposes": [bindpose(b) for b in bones]}},
            {"class": "Material", "id": item_id + "Material", "shader": {"ref": "dancerShader"}, "properties": {"_Color": colour},
             "fields": {"m_Name": item_id + "Material"}},
            {"name": object_name, "id": item_id, "components": [{"class": "SkinnedMeshRenderer", "fields": {
                "m_Mesh": {"ref": item_id + "Mesh"}, "m_Bones": [], "m_Materials": [{"ref": item_id + "Material"}]}}]},
            {"class": "MonoScript", "id": item_id + "ListScript",
             "fields": {"m_Name": "BoneNameList", "m_ClassName": "BoneNameList", "m_Namespace": "OrvunGame.Dancers",
                        "m_AssemblyName": "OrvunGame.dll"}},
            {"class": "MonoBehaviour", "id": item_id + "List",
             "fields": {"m_Script": {"ref": item_id + "ListScript"}, "m_Name": "AssetList", "names": bones}},
        ],
        "main": {"ref": item_id},
        "names": {object_name: {"ref": item_id}, "AssetList": {"ref": item_id + "List"}},
    }


def cap_bundle():
    return {
        "name": "cap-01_cap",
        "file": "CAB-cap-01-cap",
        "assets": [
            {"class": "Mesh", "id": "dancerItemCapMesh", "fields": {"m_Name": "cap", "obj": "Dancers/Cap.obj"}},
            {"class": "Material", "id": "dancerItemCapMaterial", "shader": {"ref": "dancerShader"},
             "properties": {"_Color": [0.9, 0.1, 0.1, 1]}, "fields": {"m_Name": "dancerItemCapMaterial"}},
            {"name": "cap", "id": "dancerItemCap",
             "components": [{"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "dancerItemCapMesh"}}},
                            {"class": "MeshRenderer", "fields": {"m_Materials": [{"ref": "dancerItemCapMaterial"}]}}]},
        ],
        "main": {"ref": "dancerItemCap"},
        "names": {"cap": {"ref": "dancerItemCap"}},
    }


def text(value, indent):
    """JSON as the description is laid out: a value on one line while it fits in 120 columns."""
    inline = json.dumps(value, separators=(", ", ": "))
    if len(inline) + indent <= 120 or not isinstance(value, (dict, list)) or not value:
        return inline
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + text(v, indent + 2) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + text(v, indent + 2) for v in value) + "\n" + " " * indent + "]"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    meshes = {"Body.obj": ("Body", body()), "Shirt.obj": ("Shirt", shirt()), "Trousers.obj": ("Trousers", trousers()),
              "Skirt.obj": ("Skirt", skirt()), "Cap.obj": ("Cap, hung on the head's point", cap())}
    for file, (title, mesh) in meshes.items():
        mesh.write(os.path.join(here, file), title)
    body_bones = meshes["Body.obj"][1].bones()
    shirt_bones = meshes["Shirt.obj"][1].bones()
    trouser_bones = meshes["Trousers.obj"][1].bones()
    skirt_bones = meshes["Skirt.obj"][1].bones()
    bundles = [body_bundle(0, [0.87, 0.66, 0.5, 1], body_bones), body_bundle(1, [0.95, 0.76, 0.64, 1], body_bones)]
    bundles += [clip_bundle(*clip) for clip in clips()]
    bundles += [
        item_bundle("top-m01_shirt", "CAB-top-m01-shirt", "shirt", "dancerItemTopM01Shirt", "Dancers/Shirt.obj", [0.2, 0.8, 0.3, 1],
                    shirt_bones),
        item_bundle("top-f01_blouse", "CAB-top-f01-blouse", "blouse", "dancerItemTopF01Blouse", "Dancers/Shirt.obj",
                    [0.95, 0.8, 0.2, 1], shirt_bones),
        item_bundle("legs-m01_trousers", "CAB-legs-m01-trousers", "trousers", "dancerItemLegsM01Trousers", "Dancers/Trousers.obj",
                    [0.35, 0.2, 0.1, 1], trouser_bones),
        item_bundle("legs-f01_skirt", "CAB-legs-f01-skirt", "skirt", "dancerItemLegsF01Skirt", "Dancers/Skirt.obj",
                    [0.5, 0.1, 0.6, 1], skirt_bones),
        cap_bundle(),
    ]
    block = ",\n".join("    " + text(b, 4) for b in bundles)
    description = os.path.join(here, "..", "Game.json")
    with open(description) as f:
        game = f.read()
    start = game.index('    {\n      "name": "body0"')
    end_marker = '"names": {"cap": {"ref": "dancerItemCap"}}\n    }'
    end = game.index(end_marker) + len(end_marker)
    with open(description, "w") as f:
        f.write(game[:start] + block + game[end:])


if __name__ == "__main__":
    main()
