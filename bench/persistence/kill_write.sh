#!/usr/bin/env bash
# Kills a writer of a large XML document at random moments of its write and
# checks that the file is afterwards always the whole old or the whole new
# document, and that no copy of a killed write remains once the file has been
# written again. Fails otherwise.
#   bench/persistence/kill_write.sh [kills] [helper]
# helper defaults to build/tests/persistence/xml_write_helper.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
kills="${1:-1000}"
helper="${2:-$root/build/tests/persistence/xml_write_helper}"
items=8000

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
target="$work/model.kvx"
fifo="$work/said"
mkfifo "$fifo" "$work/idle"
# A pipe nobody writes to: reading it with a timeout is a sleep without a fork.
exec 4<> "$work/idle"

# start_writer <file>: starts the helper writing the new document to file,
# with its output on descriptor 3; sets pid.
start_writer() {
  "$helper" "$1" new "$items" > "$fifo" &
  pid=$!
  exec 3< "$fifo"
}

# Reference documents, and how long a whole write takes (microseconds).
"$helper" "$work/new.kvx" new "$items" > /dev/null
"$helper" "$work/old.kvx" old "$items" > /dev/null
write_us=0
for _ in 1 2 3; do
  start_writer "$work/timing.kvx"
  read -r -u 3 _line   # "writing"
  start=$(date +%s%N)
  read -r -u 3 _line   # "written"
  end=$(date +%s%N)
  wait "$pid" || true
  exec 3<&-
  write_us=$(( write_us + (end - start) / 1000 ))
done
write_us=$(( write_us / 3 ))
window_us=$(( write_us * 11 / 10 + 1 ))

old=0 new=0 bad=0 copies=0
cp "$work/old.kvx" "$target"
for ((i = 0; i < kills; i++)); do
  start_writer "$target"
  read -r -u 3 _line   # "writing"
  printf -v delay '0.%06d' $(( (RANDOM * 32768 + RANDOM) % window_us ))
  read -r -t "$delay" -u 4 _ || true
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  exec 3<&-
  copies=$(( copies + $(find "$work" -name 'model.kvx.*' | wc -l) ))
  if cmp -s "$target" "$work/old.kvx"; then
    old=$((old + 1))
  elif cmp -s "$target" "$work/new.kvx"; then
    new=$((new + 1))
    cp "$work/old.kvx" "$target"
  else
    bad=$((bad + 1))
    cp "$work/old.kvx" "$target"
  fi
done
# A whole write after the kills removes the copies they left.
"$helper" "$target" new "$items" > /dev/null
leftovers=$(find "$work" -name 'model.kvx.*' | wc -l)

echo "write of $(stat -c %s "$work/new.kvx") bytes takes ${write_us} us; kills spread over ${window_us} us"
echo "$kills kills: $old left the old document, $new the new one, $bad neither;" \
  "$copies copies seen after a kill, $leftovers left after the next write"
[ "$bad" -eq 0 ] && [ "$leftovers" -eq 0 ]
