#!/usr/bin/env bash
# The generator's process back end: a parameter the wire cannot carry is
# refused with the file and line (a raw pointer, a buffer whose size names no
# parameter); a local interface gets no process proxy or
# stub, while the interface beside it does.
set -uo pipefail
comgen="$1"
root="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

fixtures=tools/comgen/tests/fixtures
if message="$("$comgen" "$root" "$fixtures/RawPointer.idl" "$out/a.h" "$out/a.cpp" 2>&1)"; then
    fail "a raw void* parameter was accepted"
fi
grep -q "RawPointer.idl:6:" <<< "$message" || fail "the refusal names no file and line: $message"
grep -q "buffer" <<< "$message" || fail "the refusal names no parameter: $message"
[ ! -e "$out/a.cpp" ] || fail "output was written for a refused source"

if message="$("$comgen" "$root" "$fixtures/UnsizedBuffer.idl" "$out/c.h" "$out/c.cpp" 2>&1)"; then
    fail "a buffer whose size_is names no parameter was accepted"
fi
grep -q "UnsizedBuffer.idl:6:" <<< "$message" || fail "the refusal names no file and line: $message"
grep -q "size_is names no parameter" <<< "$message" || fail "the refusal gives no reason: $message"

"$comgen" "$root" "$fixtures/LocalAndRemote.idl" "$out/b.h" "$out/b.cpp" || fail "the local interface was refused"
grep -q "RemoteStub_ITravels" "$out/b.cpp" || fail "the remote interface has no stub"
grep -q "RemoteProxy_ITravels" "$out/b.cpp" || fail "the remote interface has no process proxy"
if grep -q "RemoteStub_IStaysHome\|RemoteProxy_IStaysHome" "$out/b.cpp"; then
    fail "the local interface got a process stub or proxy"
fi
[ "$failures" -eq 0 ]
