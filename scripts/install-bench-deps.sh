#!/bin/sh
# Installs the Debian packages that only the benchmarks need (the peer libraries we measure
# against and Google Benchmark). Idempotent: packages already present are skipped, and apt is not
# touched at all when nothing is missing.
set -eu

PACKAGES="
libbenchmark-dev
libembree-dev
libcgal-dev
libassimp-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" != "0" ]; then
    SUDO="sudo"
fi

echo "install-bench-deps: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
