// Shared set-up of the browser tests: the web folder served by `dotloom serve` on
// an ephemeral loopback port, and Debian's Chromium driven by playwright-core.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const webRoot = process.env.DOTLOOM_WEB_ROOT ?? path.join(repoRoot, 'build/wasm/web');
const buildDir = process.env.DOTLOOM_BUILD_DIR ?? path.join(repoRoot, 'build/debug');

export function serveCommand(args) {
  return [path.join(buildDir, 'bin/dotloom'), ['serve', ...args]];
}

// Starts the server and resolves with its address once it prints it.
export function startServer({ root = webRoot, args = [] } = {}) {
  const [command, commandArgs] = serveCommand(['--port', '0', '--root', root, ...args]);
  const child = spawn(command, commandArgs, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  let errors = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`server did not start: ${errors}`)), 10000);
    child.stderr.on('data', (chunk) => { errors += chunk; });
    child.on('exit', (code) => reject(new Error(`server exited with ${code}: ${errors}`)));
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/http:\/\/[^\s]+\//);
      if (!match) return;
      clearTimeout(timer);
      resolve({
        url: match[0],
        port: Number(new URL(match[0]).port),
        log: () => output,
        close: () => new Promise((done) => {
          child.removeAllListeners('exit');
          child.on('exit', done);
          child.kill('SIGTERM');
        }),
      });
    });
  });
}

const launchOptions = {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-default-apps', '--disable-extensions',
  ],
  viewport: null,
};

// Chromium on an on-disk profile in a temporary folder, as a person's browser keeps
// its storage (large values go to files of their own there, which a profile in
// memory never does). `restart(whileClosed)` quits the browser, runs
// `whileClosed()` if given, and starts it again on the same profile; `close()`
// quits it and removes the profile.
export async function launchBrowser() {
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'dotloom-chromium-'));
  const browser = {
    userDataDir,
    context: await chromium.launchPersistentContext(userDataDir, launchOptions),
    async restart(whileClosed = () => {}) {
      await browser.context.close();
      await whileClosed();
      browser.context = await chromium.launchPersistentContext(userDataDir, launchOptions);
    },
    async close() {
      await browser.context.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
  return browser;
}

// One server and one browser shared by a test file's tests: started before the
// first, stopped after the last. Read them as env.server and env.browser.
export function serveAndBrowse() {
  const env = {};
  before(async () => {
    env.server = await startServer();
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}

// Where the extension's canvas starts in the page, in CSS pixels.
export function canvasOrigin(page) {
  return page.evaluate(() => {
    const r = document.getElementById('extension-canvas').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
}

// A new tab at the page, resolved once the WebAssembly extension is running.
export async function openApp(browser, url, { width = 390, height = 844, scale = 1, colorScheme = 'light' } = {}) {
  const page = await browser.context.newPage();
  page.setDefaultTimeout(5000);
  await page.setViewportSize({ width, height });
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: scale, mobile: false,
  });
  await page.emulateMedia({ colorScheme });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
  page.problems = problems;
  return page;
}

// The colour of one framebuffer pixel as shown on the extension's canvas.
export function canvasPixel(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('extension-canvas');
    return [...canvas.getContext('2d').getImageData(px, py, 1, 1).data];
  }, [x, y]);
}

// Waits until the page has drawn at least one more frame.
export function nextFrames(page, count = 2) {
  return page.evaluate((n) => new Promise((resolve) => {
    const step = () => (n-- <= 0 ? resolve() : requestAnimationFrame(step));
    step();
  }), count);
}
