#!/bin/sh
# Prepares the browser tests: builds the page into WEB_DIR (its icons drawn
# by MAKE_ICON, the native qv_make_icon, when given) and installs
# playwright-core and puppeteer-core (into tests/browser/node_modules) when
# they are missing. puppeteer-core drives the system's browsers: it downloads none.
# Usage: tests/browser/setup.sh WEB_DIR [MAKE_ICON]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
web=${1:?usage: setup.sh WEB_DIR [MAKE_ICON]}
if [ -n "${2:-}" ]; then
    QV_MAKE_ICON=$2
    export QV_MAKE_ICON
fi

"$root/src/platform/web/build.sh" "$web"

if [ ! -f "$here/node_modules/playwright-core/package.json" ] ||
    [ ! -f "$here/node_modules/puppeteer-core/package.json" ] ||
    [ ! -f "$here/node_modules/axe-core/package.json" ]; then
    echo "installing playwright-core, puppeteer-core and axe-core with npm ci"
    (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
node -e "require('$here/node_modules/playwright-core'); require('$here/node_modules/puppeteer-core'); require('$here/node_modules/axe-core')" >/dev/null
