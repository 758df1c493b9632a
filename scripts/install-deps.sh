#!/bin/sh
# Installs the Debian packages the build and the tests need. Idempotent: packages already present
# are skipped, and apt is not touched at all when nothing is missing.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config ccache lld
libimgui-dev libglfw3-dev libepoxy-dev libgtk-3-dev libstb-dev libgif-dev libfreetype-dev
nlohmann-json3-dev libpugixml-dev libicu-dev libeigen3-dev libfmt-dev
libocct-data-exchange-dev libocct-modeling-algorithms-dev libocct-modeling-data-dev
libocct-foundation-dev libocct-visualization-dev libtbb-dev
libgtest-dev libgmock-dev libxtst-dev
fonts-dejavu-core fonts-symbola
xvfb xauth libgl1-mesa-dri locales
qpdf poppler-utils python3-openpyxl python3-ezdxf libreoffice-calc-nogui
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

echo "install-deps: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
