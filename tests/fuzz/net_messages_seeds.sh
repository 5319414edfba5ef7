#!/usr/bin/env bash
# Writes the network fuzz target's seeds into DIR: messages encoded by the game's own encoder, and
# the conversations a real host and guest receive, written by the seed writer that tests/fuzz/run.sh
# builds beside the target.
# Usage: tests/fuzz/net_messages_seeds.sh DIR
set -euo pipefail
dir="${1:?usage: net_messages_seeds.sh DIR}"
cd "$(dirname "$0")/../.."
build-fuzz/net_messages_seeds "$dir"
