"""Reads manifests with tomllib and compares them with what `modtool manifest` printed.

Usage: manifest_oracle.py MANIFEST PRINTED_JSON [MANIFEST PRINTED_JSON ...]
Prints "=" for each pair that agrees, or the manifest and both readings where they differ.
"""
import json
import sys
import tomllib


def text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def plugin_refs(doc, feature_id, owns_pack):
    refs = [{"id": p.get("id", ""), "when_option": p.get("when_option", ""), "when_value": p.get("when_value", "")}
            for p in doc.get("plugin", []) if p.get("feature") == feature_id]
    if owns_pack:
        refs.append({"id": "neszorvat.hd-pack", "when_option": "", "when_value": ""})
    return refs


def feature(doc, f):
    owns_pack = any(h.get("feature") == f.get("id") for h in doc.get("hd_pack", []))
    return {
        "id": f.get("id", ""), "name": f.get("name", ""), "description": f.get("description", ""),
        "group": f.get("group", "General"), "exclusive_group": f.get("exclusive_group", ""),
        "exclusive_groups": f.get("exclusive_groups", []), "requires": f.get("requires", []),
        "migrate_from_option": f.get("migrate_from_option", ""),
        "default_enabled": f.get("default_enabled", False), "experimental": f.get("experimental", False),
        "camera_controls": f.get("camera_controls", False),
        "plugins": plugin_refs(doc, f.get("id"), owns_pack),
    }


def option(o):
    return {
        "feature": o.get("feature", ""), "id": o.get("id", ""), "label": o.get("label", ""),
        "description": o.get("description", ""), "group": o.get("group", ""), "type": o.get("type", "boolean"),
        "default": text(o.get("default", "false")), "min": o.get("min", 0), "max": o.get("max", 1),
        "step": o.get("step", 1),
        "choices": [{"value": c.get("value", ""), "label": c.get("label", "")} for c in o.get("choice", [])],
    }


def external_rom(r):
    digests = r.get("normalized_sha1", [])
    return {
        "feature": r.get("feature", ""), "id": r.get("id", ""), "label": r.get("label", ""),
        "description": r.get("description", ""), "format": r.get("format", ""), "identity": r.get("identity", ""),
        "normalized_sha1": [digests] if isinstance(digests, str) else digests, "size": r.get("size", 0),
        "required": r.get("required", True), "shared": r.get("shared", False),
    }


def hd_pack(h):
    keys = ["feature", "directory", "patch", "patched_rom_crc32", "source", "resource_id", "label", "description",
            "artwork_provider"]
    pack = {key: h.get(key, "") for key in keys}
    pack["require_patch"] = h.get("require_patch", False)
    return pack


def package(doc):
    return {
        "format_version": doc.get("format_version", 0),
        **{key: doc.get(key, "") for key in ["id", "version", "name", "author", "description", "license"]},
        "targets": [{"game_id": t.get("game_id", ""), "rom_crc32": t.get("rom_crc32", "")} for t in doc.get("target", [])],
        "features": [feature(doc, f) for f in doc.get("feature", [])],
        "options": [option(o) for o in doc.get("option", [])],
        "external_roms": [external_rom(r) for r in doc.get("external_rom", [])],
        "hd_packs": [hd_pack(h) for h in doc.get("hd_pack", [])],
    }


def main():
    out = []
    for manifest, printed in zip(sys.argv[1::2], sys.argv[2::2]):
        with open(manifest, "rb") as f:
            expected = package(tomllib.load(f))
        with open(printed, "rb") as f:
            got = json.load(f)
        out.append("=" if expected == got else f"\n{manifest}\n{expected}\n{got}\n")
    sys.stdout.write("".join(out))


main()
