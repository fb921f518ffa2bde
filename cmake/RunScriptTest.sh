#!/usr/bin/env bash
# Runs a script test's command with a fresh PENNARO_HOME of its own, removed
# afterwards, and without the session bus and display variables.
set -uo pipefail
home="$(mktemp -d "${TMPDIR:-/tmp}/pennaro-test-XXXXXX")" || exit 1
trap 'rm -rf "$home"' EXIT
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY \
  PENNARO_HOME="$home" "$@"
