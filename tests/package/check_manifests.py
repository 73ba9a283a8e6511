#!/usr/bin/env python3
"""Checks the package managers' manifests that scripts/package --url writes against the rules of
their formats: the winget manifest set (schema 1.6.0: the version, installer and default-locale
manifests, their required fields, patterns and enumerations) and the Scoop manifest (JSON with
version, url, hash and bin), and that both name the zip by its address and SHA-256.

    check_manifests.py DIST ZIP URL
"""
import hashlib
import json
import pathlib
import re
import sys

import yaml

dist, zip_path, url = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
sha = hashlib.sha256(zip_path.read_bytes()).hexdigest()
errors = []


def check(condition, message):
    if not condition:
        errors.append(message)


# Patterns and enumerations of the winget 1.6.0 schemas.
IDENTIFIER = r"^[^\.\s\\/:\*\?\"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?\"<>\|\x01-\x1f]{1,32}){1,7}$"
VERSION = r"^[^\\/:\*\?\"<>\|\x01-\x1f]+$"
LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"
MANIFEST_VERSION = r"^(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])(\.(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])){2}$"
SHA256 = r"^[A-Fa-f0-9]{64}$"
URL = r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"}
NESTED_TYPES = {"msix", "msi", "appx", "exe", "inno", "nullsoft", "wix", "burn", "portable"}
ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}


def matches(pattern, value):
    return isinstance(value, str) and re.match(pattern, value) is not None


manifests = {}
for path in sorted((dist / "winget").glob("*.yaml")):
    document = yaml.safe_load(path.read_text(encoding="utf-8"))
    check(isinstance(document, dict), f"{path.name}: not a mapping")
    kind = document.get("ManifestType")
    check(kind not in manifests, f"{path.name}: a second {kind} manifest")
    manifests[kind] = document
    for key in ("PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion"):
        check(key in document, f"{path.name}: no {key}")
    check(matches(IDENTIFIER, document.get("PackageIdentifier")), f"{path.name}: PackageIdentifier")
    check(matches(VERSION, str(document.get("PackageVersion"))) and len(str(document.get("PackageVersion"))) <= 128,
          f"{path.name}: PackageVersion")
    check(matches(MANIFEST_VERSION, document.get("ManifestVersion")), f"{path.name}: ManifestVersion")

check(set(manifests) == {"version", "installer", "defaultLocale"}, f"winget: manifests {sorted(manifests)}")
version, installer, locale = (manifests.get(kind, {}) for kind in ("version", "installer", "defaultLocale"))
for document in (installer, locale):
    for key in ("PackageIdentifier", "PackageVersion", "ManifestVersion"):
        check(document.get(key) == version.get(key), f"winget: {key} differs between manifests")
check(matches(LOCALE, version.get("DefaultLocale")), "version: DefaultLocale")
check(locale.get("PackageLocale") == version.get("DefaultLocale"), "defaultLocale: PackageLocale")
for key, limit in (("Publisher", 256), ("PackageName", 256), ("License", 512), ("ShortDescription", 256)):
    value = locale.get(key)
    check(isinstance(value, str) and 0 < len(value) <= limit, f"defaultLocale: {key}")

check(installer.get("InstallerType") in INSTALLER_TYPES, "installer: InstallerType")
check(installer.get("InstallerType") == "zip", "installer: not a zip")
check(installer.get("NestedInstallerType") in NESTED_TYPES, "installer: NestedInstallerType")
nested = installer.get("NestedInstallerFiles")
check(isinstance(nested, list) and 1 <= len(nested) <= 1024, "installer: NestedInstallerFiles")
files = {entry.get("RelativeFilePath"): entry.get("PortableCommandAlias") for entry in nested or []}
check(files == {"vornetta.exe": "vornetta", "vornetta-cli.exe": "vornetta-cli"}, f"installer: files {files}")
entries = installer.get("Installers")
check(isinstance(entries, list) and len(entries) == 1, "installer: Installers")
for entry in entries or []:
    check(entry.get("Architecture") in ARCHITECTURES, "installer: Architecture")
    check(matches(URL, entry.get("InstallerUrl")) and entry.get("InstallerUrl") == url, "installer: InstallerUrl")
    check(matches(SHA256, entry.get("InstallerSha256")) and entry.get("InstallerSha256", "").lower() == sha,
          "installer: InstallerSha256")

scoop = json.loads((dist / "vornetta.json").read_text(encoding="utf-8"))
check(scoop.get("version") == str(version.get("PackageVersion")), "scoop: version")
check(scoop.get("license") == "MIT", "scoop: license")
check(isinstance(scoop.get("description"), str) and scoop["description"], "scoop: description")
check(scoop.get("bin") == ["vornetta.exe", "vornetta-cli.exe"], "scoop: bin")
check("checkver" not in scoop, "scoop: checkver")
x64 = scoop.get("architecture", {}).get("64bit", {})
check(x64.get("url") == url, "scoop: url")
check(x64.get("hash") == sha, "scoop: hash")

for error in errors:
    print(f"check_manifests: {error}", file=sys.stderr)
if not errors:
    print("check_manifests: winget and Scoop manifests hold the rules and name the zip")
sys.exit(1 if errors else 0)
