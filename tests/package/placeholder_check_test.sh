#!/usr/bin/env bash
# The package's placeholder check on small programs made here: a ".example" address is found
# wherever it sits, however many strings follow it (a reader cut off by an early match must not
# read as "clean"), and a program without one passes.
#
#   placeholder_check_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/package-checks.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strings as Windows programs keep their addresses: UTF-16LE, each ended by a zero.
wide() { printf '%s\0' "$@" | iconv -f UTF-8 -t UTF-16LE; }
# Far more strings than a pipe's buffer holds.
wide $(seq -f 'filler%g' 20000) > "$work/filler"

{ wide MZ "https://www.tessarin.example/vornetta"; cat "$work/filler"; } > "$work/first.exe"
{ wide MZ; cat "$work/filler"; wide "HTTPS://API.TESSARIN.EXAMPLE/api.init.php"; } > "$work/last.exe"
{ wide MZ; cat "$work/filler"; wide "https://www.tessarin.test/vornetta"; cat "$work/filler"; } > "$work/clean.exe"

status=0
for program in first last; do
  if placeholder_free "$work/$program.exe" 2>/dev/null; then
    echo "placeholder_check_test: $program.exe holds a placeholder and passed" >&2
    status=1
  fi
done
if ! placeholder_free "$work/clean.exe"; then
  echo "placeholder_check_test: clean.exe holds none and was refused" >&2
  status=1
fi
if placeholder_free "$work/missing.exe" 2>/dev/null; then
  echo "placeholder_check_test: a program that cannot be read passed" >&2
  status=1
fi
[ $status -eq 0 ] && echo "placeholder_check_test: a placeholder is found wherever it sits"
exit $status
