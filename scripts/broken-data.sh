#!/usr/bin/env bash
# usage: broken-data.sh DRIVER RES SCRIPT
# Starts the game (the driver running SCRIPT) on copies of the resource folder RES whose
# data/data.xml is missing, empty or malformed: each start must stop with exit code 1 and a
# message that names the file and what is wrong. Prints "ok" when all three do.
set -u
driver=$1 res=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
for kind in missing empty malformed; do
  dir="$work/$kind"
  mkdir -p "$dir/data"
  for f in "$res"/*; do [ "$(basename "$f")" = data ] || ln -s "$(realpath "$f")" "$dir/"; done
  for f in "$res"/data/*; do [ "$(basename "$f")" = data.xml ] || ln -s "$(realpath "$f")" "$dir/data/"; done
  case $kind in
    empty) : > "$dir/data/data.xml" ;;
    malformed) head -c -20 "$res/data/data.xml" > "$dir/data/data.xml" ;;  # its end cut off
  esac
  case $kind in
    missing) says="No such file or directory" ;;
    empty) says="the file is empty" ;;
    malformed) says="XmlParser: unclosed" ;;
  esac
  # A stuck start is a failure too, not a hung suite.
  timeout 60 "$driver" --quiet --res "$dir" --out "$work/out" "$script" > "$work/$kind.log" 2>&1
  rc=$?
  if [ $rc != 1 ] || ! grep -q "$dir/data/data.xml.*$says" "$work/$kind.log"; then
    echo "$kind data.xml: exit $rc, expected 1 and \"$says\" naming the file; the game said:"
    tail -5 "$work/$kind.log"
    fail=1
  else
    echo "$kind data.xml: $(grep "data.xml" "$work/$kind.log" | tail -1)"
  fi
done
[ $fail = 0 ] && echo ok
exit $fail
