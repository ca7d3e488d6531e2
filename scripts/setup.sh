#!/bin/sh
# Installs the Debian packages the build, the program and the tests need.
# Runs apt only when something is missing.
set -e
PACKAGES="build-essential make cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libsqlite3-dev sqlite3 libgtest-dev libgmock-dev googletest libbenchmark-dev \
poppler-utils fonts-dejavu-core libxml2-dev libcpp-httplib-dev"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing (run as root to install them)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq $missing
