#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (float casts included)
# into build-asan/ and runs the whole CTest suite there. Any finding stops the test that made it,
# so a green run means no finding. Not part of ./test.sh: it is slow. JOBS=N limits the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# The font library keeps a few allocations of its own until exit (the art tools run during the build too); nothing of ours is suppressed.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f build-asan/CMakeCache.txt ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build build-asan --parallel "${JOBS:-$(nproc)}"

cd build-asan
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 900 "$@"
