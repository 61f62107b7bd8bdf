#!/bin/sh
# Prepares the browser tests: builds the page into WEB_DIR and installs
# playwright-core (into tests/browser/node_modules) when it is missing.
# Usage: tests/browser/setup.sh WEB_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
web=${1:?usage: setup.sh WEB_DIR}

"$root/src/platform/web/build.sh" "$web"

if [ ! -f "$here/node_modules/playwright-core/package.json" ]; then
    echo "installing playwright-core with npm ci"
    (cd "$here" && npm ci --no-audit --no-fund)
fi
node -e "require('$here/node_modules/playwright-core')" >/dev/null
