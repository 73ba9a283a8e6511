# What scripts/package checks in each program it packs; sourced by it and by the package tests.

# The fixed file version (VS_FIXEDFILEINFO) of a Windows program, as Windows shows it and as the
# program sends it in "User-Version": the four numbers after the record's signature FEEF04BD.
file_version() {
  local hex at
  hex=$(od -An -v -tx1 "$1" | tr -d ' \n')
  at=$(grep -bo 'bd04effe' <<<"$hex" | awk -F: '$1 % 2 == 0 { print $1; exit }')
  [ -n "$at" ] || { echo "none"; return; }
  # Signature and structure version (8 bytes), then the version's high and low 32-bit words,
  # little-endian: minor, major, build, release as 16-bit numbers.
  local w=${hex:$((at + 16)):16}
  printf '%d.%d.%d.%d\n' "0x${w:6:2}${w:4:2}" "0x${w:2:2}${w:0:2}" "0x${w:14:2}${w:12:2}" "0x${w:10:2}${w:8:2}"
}

# Fails, saying why, when the program holds a placeholder ".example" address (its addresses are
# wide strings) or its strings cannot be read. They are read in full before the search: a search
# that stops at its first match cuts the reader off, and a reader that fails is no clean program.
placeholder_free() {
  local text
  if ! text=$(strings -a -el "$1"); then
    echo "package: cannot read the strings of $1" >&2
    return 1
  fi
  if grep -qi '\.example' <<<"$text"; then
    echo "package: $(basename "$1") holds a placeholder .example address" >&2
    return 1
  fi
}
