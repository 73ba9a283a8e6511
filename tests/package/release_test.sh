#!/usr/bin/env bash
# Packages the release as it is published: signed with a throwaway code-signing certificate (a
# test root made here, a signer under it, in a password-protected PKCS#12 file) and with the
# package managers' manifests. Unzips it and checks under Wine, with the test root trusted, that
# both programs verify and that a program with one byte changed does not; that the notices and
# the licence travel with them as the text files the About box opens; and that the manifests hold
# their formats' rules.
#
#   release_test.sh WINDOWS_BUILD_DIR   the windows build that has signature_probe.exe
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(
  cd "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Vornetta Package Test Root" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout root.key -out root.pem 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=Vornetta Package Test Signer" -keyout signer.key -out signer.csr 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' > signer.ext
  openssl x509 -req -in signer.csr -CA root.pem -CAkey root.key -CAcreateserial -days 30 -extfile signer.ext \
    -out signer.pem 2>/dev/null
  printf 'not-a-real-secret\n' > password
  openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile root.pem -passout file:password -out signer.pfx
  openssl x509 -in root.pem -outform DER -out root.cer
)

base=https://downloads.vornetta.test/releases
scripts/package --sign "$work/signer.pfx" --password-file "$work/password" --url "$base"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
mkdir "$work/unzipped"
unzip -q "dist/Vornetta-$version-x64.zip" -d "$work/unzipped"
# The files the About box opens beside the program, named in it as wide strings: each in the zip.
# (A string may run on from the bytes before it, so a name is looked for inside the strings.)
names=$(strings -a -el "$work/unzipped/vornetta.exe")
for file in THIRD-PARTY-NOTICES.txt LICENSE.txt; do
  [ -s "$work/unzipped/$file" ] || { echo "release_test: $file is not in the zip" >&2; exit 1; }
  grep -F "$file" <<<"$names" >/dev/null || { echo "release_test: vornetta.exe does not open $file" >&2; exit 1; }
done
cp "$work/unzipped/vornetta-cli.exe" "$work/altered.exe"
# "This program cannot be run in DOS mode" at 0x4E: covered by the signature's hash, never run.
printf 't' | dd of="$work/altered.exe" bs=1 seek=78 conv=notrunc status=none

# A prefix of the release build's own: the test root it trusts stays out of the tests' prefix,
# and this check can run while the tests use theirs.
prefix=build/release
trap 'scripts/wine-run --build "$prefix" --stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
probe() { scripts/wine-run --build "$prefix" --headless -- "$build/tests/signature_probe.exe" "$@"; }
probe "Z:$work/root.cer" "Z:$work/unzipped/vornetta.exe" "Z:$work/unzipped/vornetta-cli.exe"
if probe "Z:$work/root.cer" "Z:$work/altered.exe"; then
  echo "release_test: a program with a changed byte still verifies" >&2
  exit 1
fi
tests/package/check_manifests.py dist "dist/Vornetta-$version-x64.zip" "$base/Vornetta-$version-x64.zip"
echo "release_test: both programs verify, a changed byte does not, and the manifests hold"
