#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test (build/, g++); then builds it
# all again with clang under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# (build-sanitizers/) and runs the whole suite there, the fuzz targets under libFuzzer.
# The g++ suite runs under the C locale (C.UTF-8: the C notation, UTF-8 characters); the sanitizer
# suite under the users' French one (LANG=fr_FR.UTF-8, no LC_ALL): a test that passes in one run
# and fails in the other is a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="$(nproc)"

# Runs a command with LANG=$1 deciding the locale alone: the caller's LC_* and LANGUAGE are taken away.
sous_langue() {
  local langue="$1"
  shift
  # shellcheck disable=SC2046
  env $(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/-u \1/p') -u LANGUAGE LANG="$langue" "$@"
}

# Line tables only (-g1): stacks keep their files and lines, and the two trees take a quarter of
# the disk that full debugging information needs (some machines have only a few gigabytes free).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j "$jobs"
sous_langue C.UTF-8 ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

# Readable stacks in sanitizer reports.
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
cmake -S . -B build-sanitizers -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DSOLVARD_SANITIZERS=ON -DSOLVARD_LIBFUZZER=ON -DSOLVARD_BUILD_BENCH=OFF
cmake --build build-sanitizers -j "$jobs"
sous_langue fr_FR.UTF-8 ctest --test-dir build-sanitizers --output-on-failure -j "$jobs" --timeout 600
