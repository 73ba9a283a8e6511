#!/usr/bin/env bash
# Starts the catalogue probe as a new process, from outside, again and again: the way a user (or a
# test) starts a program. Its service read meets the task scheduler's first call on another
# thread, which under Wine now and then lost the service manager's handle (a few starts in a
# hundred, measured, before the read asked again on a new connection).
#   new_processes_list_services.sh PAIRS COMMAND...   COMMAND starts the probe
set -u
runs=$1
shift
# Their words go to files: through a pipe, Wine's console hands them over after the process ended.
words=$(mktemp -d)
trap 'rm -rf "$words"' EXIT
restarts=0

# A start that failed before the probe's first line ran died in Wine's own start-up, which under
# load now and then ends a new process with exit code 1 and no word: that start is made again,
# once. A probe that ran and failed fails the test.
finished() {
  local code=$1 file=$2
  shift 2
  if [ "$code" -ne 0 ] && ! grep -q "started" "$file" && [ "$restarts" -lt 3 ]; then
    restarts=$((restarts + 1))
    "$@" PlugPlay 2>"$file"
    code=$?
  fi
  return "$code"
}

# Two at a time, as a program often starts beside another.
for run in $(seq 1 "$runs"); do
  "$@" PlugPlay 2>"$words/first" & first=$!
  "$@" PlugPlay 2>"$words/second"; second=$?
  wait "$first"; first=$?
  finished "$first" "$words/first" "$@"; first=$?
  finished "$second" "$words/second" "$@"; second=$?
  if [ "$first" -ne 0 ] || [ "$second" -ne 0 ]; then
    echo "starts $run of $runs (exit codes $first and $second): a catalogue held no Plug and Play service"
    cat "$words/first" "$words/second"
    exit 1
  fi
done
echo "$runs pairs of starts, each with the services ($restarts started again after Wine's start-up ended them)"
