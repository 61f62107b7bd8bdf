// What every browser test shares, whichever library drives the browser: the
// checks' tally and the page served on a free port.
'use strict';

const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const { spawn } = require('child_process');

// ---- checks -----------------------------------------------------------------

let failures = 0;
function check(ok, what, detail) {
    if (ok) {
        console.log('ok   ' + what);
    } else {
        failures++;
        console.log('FAIL ' + what + (detail !== undefined ? ': ' + detail : ''));
    }
    return ok;
}

function failed() {
    return failures;
}

// ---- failing fast ------------------------------------------------------------

// A page's first error (an uncaught exception or a console error) fails the
// test at once: every wait on that page ends with it instead of running out
// its time. Works with puppeteer's and playwright's pages alike.
const pageFailures = new WeakMap();

function failOnErrors(page) {
    if (pageFailures.has(page)) return;
    let fail;
    const failure = new Promise((_, reject) => (fail = reject));
    failure.catch(() => {}); // read by the waits, not here
    page.on('pageerror', (e) => fail(new Error('page error: ' + String((e && e.message) || e))));
    page.on('console', (m) => m.type() === 'error' && fail(new Error('page console error: ' + m.text())));
    pageFailures.set(page, failure);
}

// `wait` (a promise about `page`), or the page's first error, whichever comes first.
function orPageError(page, wait) {
    const failure = pageFailures.get(page);
    if (!failure) return wait;
    wait.catch(() => {}); // left behind when the page fails first
    return Promise.race([wait, failure]);
}

// ---- the page server ----------------------------------------------------------

function freePort() {
    return new Promise((resolve, reject) => {
        const s = net.createServer();
        s.once('error', reject);
        s.listen(0, '127.0.0.1', () => {
            const port = s.address().port;
            s.close(() => resolve(port));
        });
    });
}

function httpStatus(url) {
    return new Promise((resolve) => {
        const req = http.get(url, (res) => {
            res.resume();
            resolve(res.statusCode);
        });
        req.on('error', () => resolve(0));
    });
}

// python3's http.server on a free port, once it answers. (The server is
// asked again on each 'error' event: it answers once it listens.)
async function startServer(webDir) {
    for (let attempt = 0; attempt < 3; attempt++) {
        const port = await freePort();
        const proc = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', webDir, String(port)], {
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        const up = await new Promise((resolve) => {
            let done = false;
            const finish = (v) => {
                if (!done) {
                    done = true;
                    resolve(v);
                }
            };
            proc.on('exit', () => finish(false));
            // It says "Serving HTTP on ..." once it listens.
            const seen = (chunk) => {
                if (/Serving HTTP/.test(String(chunk))) httpStatus(`http://127.0.0.1:${port}/index.html`).then((s) => finish(s === 200));
            };
            proc.stdout.on('data', seen);
            proc.stderr.on('data', seen);
        });
        if (up) {
            let exited = false;
            proc.once('exit', () => (exited = true));
            // Resolves once the server is gone.
            const stop = () =>
                new Promise((resolve) => {
                    if (exited) return resolve();
                    proc.once('exit', () => resolve());
                    proc.kill();
                });
            return { url: `http://127.0.0.1:${port}/`, stop };
        }
        proc.kill();
    }
    throw new Error('could not start python3 -m http.server');
}

// ---- a test's run --------------------------------------------------------------

// The case called `name` in `cases`; an unknown name throws, naming the known ones.
function pickCase(cases, name) {
    const run = cases[name];
    if (!run) throw new Error('unknown case ' + name + '; one of ' + Object.keys(cases).join(', '));
    return run;
}

// Throws unless `webDir` holds the built page.
function needPage(webDir) {
    if (!fs.existsSync(path.join(webDir, 'index.html'))) throw new Error('no page in ' + webDir + ' (make web builds it)');
}

// Serves `webDir`, opens a browser with `launch()` and runs `run(browser,
// server)`; the browser and the server are closed whatever happens.
async function withServedBrowser(webDir, launch, run) {
    const server = await startServer(webDir);
    let browser = null;
    try {
        browser = await launch();
        await run(browser, server);
    } finally {
        if (browser) await browser.close();
        await server.stop();
    }
}

// Runs the test's `main`; the process fails when it throws or a check failed.
function runMain(main) {
    main().then(
        () => {
            if (failures) {
                console.log(`${failures} check(s) failed`);
                process.exit(1);
            }
        },
        (e) => {
            console.error(e && e.stack ? e.stack : String(e));
            process.exit(1);
        }
    );
}

// ---- the page ------------------------------------------------------------------

// Drops `bytes` (a string or a Buffer) on the page as the file `name`, as a
// player drags it there.
function dropFile(page, name, bytes) {
    return page.evaluate(
        ([n, b64]) => {
            const dt = new DataTransfer();
            dt.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], n));
            document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
        },
        [name, Buffer.from(bytes).toString('base64')],
    );
}

module.exports = { check, dropFile, failed, freePort, startServer, failOnErrors, orPageError, pickCase, needPage, withServedBrowser, runMain };
