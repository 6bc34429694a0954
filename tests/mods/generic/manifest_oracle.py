"""Reads a generic mod manifest with tomllib and prints it as `zmod_probe manifest` does.

Usage: manifest_oracle.py MANIFEST
Python's reader knows nothing of the dialect's defaults, so they are filled in here as package authors read
them. [[external_rom]] entries follow the [[resource]] ones: keep them in that order in a manifest read here.
"""
import sys
import tomllib

KINDS = {"boolean": 0, "choice": 1, "integer": 2}


def text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def main():
    with open(sys.argv[1], "rb") as stream:
        doc = tomllib.load(stream)
    features, options = doc.get("feature", []), doc.get("option", [])
    resources = doc.get("resource", []) + doc.get("external_rom", [])
    print(f"ok id={doc['id']} version={doc['version']} name={doc['name']} targets={len(doc.get('target', []))} "
          f"features={len(features)} options={len(options)} resources={len(resources)}")
    for f in features:
        plugins = [p["id"] for p in doc.get("plugin", []) if p.get("feature") == f["id"] and "id" in p]
        requires = [piece.strip(" \t") for piece in f["requires"].split(",")] if "requires" in f else []
        print(f"feature {f['id']} group={f.get('group', 'General')} default={int(f.get('default_enabled', False))} "
              f"channel={f.get('channel', 'stable')} plugins={','.join(plugins)} requires={','.join(requires)}")
    for o in options:
        print(f"option {o['feature']}/{o['id']} kind={KINDS[o.get('type', 'boolean')]} "
              f"default={text(o.get('default', 'false'))} min={o.get('min', 0)} max={o.get('max', 1)} "
              f"step={o.get('step', 1)} choices={len(o.get('choice', []))}")
    for r in resources:
        is_file = r.get("format", "") in ("", "file")
        patterns = r.get("file_patterns", "") or ("*" if is_file else "")
        description = r.get("file_description", "") or ("Owner resource" if is_file else "")
        print(f"resource {r['feature']}/{r['id']} format={r.get('format', '')} patterns={patterns} "
              f"description={description} size={r.get('size', 0)} required={int(r.get('required', True))}")


if __name__ == "__main__":
    main()
