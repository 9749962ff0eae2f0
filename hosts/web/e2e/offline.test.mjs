// The web app as an installed, offline app: its service worker keeps every file of
// the build, the pages work with the server gone, a rebuild replaces the old copy,
// and the manifest gives Chromium all it needs to install it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { canvasOrigin, launchBrowser, nextFrames, openApp, repoRoot, startServer, webRoot } from './harness.mjs';

const workerName = 'service-worker.js';
const checker = ['d1d1d6', 'e5e5ea'];

// A server and a fresh browser profile (so no worker from another test) per test.
// server.close() may be called early, to take the network away; it stops it once.
async function withApp(root, body) {
  const started = await startServer({ root });
  let stopped = null;
  const server = { ...started, close: () => (stopped ??= started.close()) };
  const browser = await launchBrowser();
  try {
    await body(server, browser);
  } finally {
    await browser.close();
    await server.close();
  }
}

// Resolves once a worker controls the page, which it does only after storing every file.
function untilControlled(page) {
  return page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
}

function caches(page) {
  return page.evaluate(async () => {
    const result = {};
    for (const name of await self.caches.keys()) {
      const keys = await (await self.caches.open(name)).keys();
      result[name] = keys.map((request) => new URL(request.url).pathname.slice(1)).sort();
    }
    return result;
  });
}

function regenerateWorker(root) {
  const script = path.join(repoRoot, 'hosts/web/worker/GenerateServiceWorker.cmake');
  const result = spawnSync('cmake', [`-DWEB_DIR=${root}`, '-P', script], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
}

// The box of the blank sprite's checkerboard, in CSS pixels of the page.
async function spriteBox(page) {
  const origin = await canvasOrigin(page);
  const box = await page.evaluate((colours) => {
    const canvas = document.getElementById('extension-canvas');
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const wanted = new Set(colours.map((hex) => parseInt(hex, 16)));
    let left = width, top = height, right = -1, bottom = -1;
    for (let i = 0; i < width * height; i++) {
      if (!wanted.has((data[i * 4] << 16) | (data[i * 4 + 1] << 8) | data[i * 4 + 2])) continue;
      const x = i % width, y = Math.floor(i / width);
      left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
    return { left, top, right, bottom };
  }, checker);
  assert.ok(box.right > box.left, 'the blank sprite shows');
  return { x: origin.x + box.left, y: origin.y + box.top, width: box.right - box.left, height: box.bottom - box.top };
}

// A pen line across the sprite's middle row, then a finger tap on Send.
async function drawAndSend(page) {
  const cdp = await page.context().newCDPSession(page);
  const box = await spriteBox(page);
  const y = box.y + box.height / 2;
  const pen = (type, x, extra) => cdp.send('Input.dispatchMouseEvent', {
    type, x, y, pointerType: 'pen', button: 'left', force: 0.5, ...extra,
  });
  const x = (step) => box.x + (box.width * step) / 16;
  await pen('mousePressed', x(4), { clickCount: 1 });
  for (let step = 5; step <= 12; step++) await pen('mouseMoved', x(step), { buttons: 1 });
  await pen('mouseReleased', x(12), { clickCount: 1 });
  await nextFrames(page);
  const send = await page.locator('#extension-controls button[aria-label="Send"]').boundingBox();
  const point = { id: 1, x: send.x + send.width / 2, y: send.y + send.height / 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The PNG a download link gave, and how many of its pixels are opaque.
async function downloadedSticker(page, link) {
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const bytes = readFileSync(await download.path());
  const opaque = await page.evaluate(async (base64) => {
    const blob = new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], { type: 'image/png' });
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    canvas.getContext('2d').drawImage(bitmap, 0, 0);
    const { data } = canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height);
    let count = 0;
    for (let i = 3; i < data.length; i += 4) count += data[i] === 255 ? 1 : 0;
    return { width: bitmap.width, count };
  }, bytes.toString('base64'));
  return { name: download.suggestedFilename(), ...opaque };
}

test('once loaded, both pages open and work with the network gone', async () => {
  await withApp(webRoot, async (server, browser) => {
    const page = await openApp(browser, server.url);
    await untilControlled(page);
    const stored = await caches(page);
    const names = Object.keys(stored);
    assert.equal(names.length, 1);
    assert.match(names[0], /^dotloom-[0-9a-f]{16}$/);
    const files = readdirSync(webRoot).filter((name) => name !== workerName && !name.startsWith('.')).sort();
    assert.deepEqual(stored[names[0]], files);

    // The network really gone: the server stopped, and the browser told it is offline.
    await server.close();
    await browser.context.setOffline(true);
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });

    // Settings are kept in the browser's storage across an offline reload.
    await page.click('#settings-button');
    await page.getByLabel('Double-tap').selectOption('showColorPalette');
    await page.getByRole('button', { name: 'Done' }).click();
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
    assert.equal(await page.getByLabel('Double-tap').inputValue(), 'showColorPalette');
    await page.waitForTimeout(300); // the extension's first fit

    await drawAndSend(page);
    const link = page.getByRole('link', { name: 'Download Custom Sprite' });
    await link.waitFor();
    const sticker = await downloadedSticker(page, link);
    assert.equal(sticker.name, 'sticker-1.png');
    assert.equal(sticker.width, 160);
    assert.ok(sticker.count >= 100 * 8, `a drawn line shows in the sticker (${sticker.count} opaque pixels)`);
    assert.deepEqual(page.problems, []);

    // Every other page of the app opens too, wholly from the stored copy.
    for (const other of files.filter((name) => name.endsWith('.html') && name !== 'index.html')) {
      const tab = await browser.context.newPage();
      const problems = [];
      tab.on('pageerror', (error) => problems.push(error.message));
      tab.on('requestfailed', (request) => problems.push(`${request.url()} failed`));
      tab.on('response', (response) => {
        if (!response.fromServiceWorker() || !response.ok()) problems.push(`${response.url()} not from the stored copy`);
      });
      await tab.goto(new URL(other, server.url).href, { waitUntil: 'load' });
      await tab.waitForTimeout(1000);
      if (await tab.locator('html[data-ready]').count()) await tab.waitForSelector('html[data-ready="true"]');
      assert.deepEqual(problems, [], other);
      await tab.close();
    }
  });
});

test('a rebuilt web app is picked up on the next visit, with a notice, and the old cache removed', async () => {
  const root = mkdtempSync(path.join(tmpdir(), 'dotloom-web-'));
  try {
    cpSync(webRoot, root, { recursive: true });
    // The same files make the same worker: nothing to update without a change.
    const before = readFileSync(path.join(root, workerName), 'utf8');
    regenerateWorker(root);
    assert.equal(readFileSync(path.join(root, workerName), 'utf8'), before);

    await withApp(root, async (server, browser) => {
      const page = await openApp(browser, server.url);
      await untilControlled(page);
      const [old] = Object.keys(await caches(page));

      appendFileSync(path.join(root, 'dotloom.js'), '\n// rebuilt\n');
      regenerateWorker(root);
      await page.reload(); // a visit makes the browser look for a new worker
      await page.waitForSelector('html[data-ready="true"]');
      const notice = page.getByRole('button', { name: 'Updated — reload' });
      await notice.waitFor({ timeout: 10000 });
      // Until the person reloads, the old build stays in charge and in the cache.
      assert.ok(old in await caches(page));

      await Promise.all([page.waitForEvent('framenavigated'), notice.click()]);
      await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
      const names = Object.keys(await caches(page));
      assert.equal(names.length, 1);
      assert.notEqual(names[0], old);
      assert.match(await page.evaluate(() => fetch('dotloom.js').then((r) => r.text())), /\/\/ rebuilt\n$/);
      assert.equal(await notice.count(), 0);
    });
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

test('the manifest makes the app installable: its fields, icons at their stated sizes, both start points', async () => {
  await withApp(webRoot, async (server, browser) => {
    const page = await openApp(browser, server.url);
    await untilControlled(page);
    const manifestUrl = new URL('manifest.webmanifest', server.url);
    const response = await fetch(manifestUrl);
    assert.equal(response.headers.get('content-type'), 'application/manifest+json');
    const manifest = await response.json();
    assert.equal(manifest.name, 'Dotloom');
    assert.ok(manifest.short_name?.length > 0 && manifest.short_name.length <= 12);
    assert.equal(manifest.display, 'standalone');
    for (const colour of [manifest.theme_color, manifest.background_color]) assert.match(colour, /^#[0-9a-f]{6}$/);
    const themes = await page.locator('meta[name="theme-color"]').evaluateAll((metas) => metas.map((m) => m.media));
    assert.deepEqual(themes, ['(prefers-color-scheme: light)', '(prefers-color-scheme: dark)']);

    // Each icon decodes at the size it claims; the sizes Chromium asks for are there.
    const sizes = [];
    for (const icon of manifest.icons) {
      const decoded = await page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        return `${bitmap.width}x${bitmap.height}`;
      }, new URL(icon.src, manifestUrl).href);
      assert.equal(decoded, icon.sizes, icon.src);
      sizes.push(`${icon.purpose} ${icon.sizes}`);
    }
    for (const wanted of ['any 192x192', 'any 512x512', 'maskable 512x512']) assert.ok(sizes.includes(wanted), wanted);

    // The messaging page starts the app; the Studio is its second start point.
    assert.equal(new URL(manifest.start_url, manifestUrl).href, server.url);
    const shortcuts = manifest.shortcuts.map((shortcut) => new URL(shortcut.url, manifestUrl).pathname);
    assert.deepEqual(shortcuts, ['/', '/studio.html']);
    if (existsSync(path.join(webRoot, 'studio.html')))
      assert.equal((await fetch(new URL('studio.html', server.url))).status, 200);

    const cdp = await page.context().newCDPSession(page);
    const { errors } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  });
});
