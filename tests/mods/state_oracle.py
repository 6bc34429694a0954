"""Reads a "state.toml" with tomllib and prints one line per package, feature and resource."""
import sys
import tomllib

with open(sys.argv[1], "rb") as f:
    doc = tomllib.load(f)
assert doc["format_version"] == 1
for package in doc.get("package", []):
    print(package["id"], package["version"])
for feature in doc.get("feature", []):
    values = " ".join(f"{k}={v!r}" for k, v in sorted(feature.get("values", {}).items()))
    print(feature["package_id"], feature["id"], feature["enabled"], values) if values else \
        print(feature["package_id"], feature["id"], feature["enabled"])
for resource in doc.get("resource", []):
    print(resource["package_id"], resource["id"], repr(resource["path"]), resource.get("imported", ""))
