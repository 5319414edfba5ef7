#!/usr/bin/env bash
# Writes the room table's fuzz seeds into DIR: short scripts of a room's life (two seats and a
# watcher joining, messages both ways, a seat leaving and coming back, a flood, the clock running
# past the limits), in the fuzz target's own script of steps.
# Usage: tests/fuzz/relay_rooms_seeds.sh DIR
set -euo pipefail
dir="${1:?usage: relay_rooms_seeds.sh DIR}"
# Steps: 00 admit, 01 ID ROOM open, 02 ID SHAPE BYTES... receive, 03 ID close, 04 ID TIME expire.
join='\x00\x00\x00\x00\x00\x00\x01\x01\x00\x01\x02\x00\x01\x03\x00'
printf "$join"'\x02\x01\x03abc\x02\x02\x02xy\x02\x03\x01z' >"$dir/room.seed"
printf "$join"'\x03\x01\x00\x00\x00\x01\x04\x01\x02\x04\x01\x01' >"$dir/comeback.seed"
flood=""
for _ in $(seq 30); do flood+='\x02\x01\x01!'; done
printf "$join$flood"'\x02\x02\x81' >"$dir/flood.seed"
printf "$join"'\x04\x00\xff\x84\x00\x3c\x84\x00\xff\xff\x00' >"$dir/clock.seed"
