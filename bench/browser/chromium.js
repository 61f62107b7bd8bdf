// Playwright's Chromium, from the browser tests' packages: the benches drive
// the page with the same one.
'use strict';

const path = require('path');

try {
    module.exports = require(path.join(__dirname, '../../tests/browser/node_modules/playwright-core')).chromium;
} catch (e) {
    console.error('playwright-core is missing: run tests/browser/setup.sh (or npm ci in tests/browser)');
    process.exit(1);
}
