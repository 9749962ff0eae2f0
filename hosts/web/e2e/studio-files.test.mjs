// The Studio's files and its memory: open, save, export, palettes, the
// conversation's stickers, and work that survives reloads, a second tab and a
// broken record.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { openApp, serveAndBrowse } from './harness.mjs';
import {
  closePagesAfterEach, history, openStudio, shownPixels, storedRecord, stroke, waitForPixels, waitForState,
} from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);

async function studio(options) {
  const page = await openStudio(env, options);
  pages.push(page);
  return page;
}

const button = (page, name) => page.locator('button:not(#history button)').and(page.getByRole('button', { name, exact: true }));
const notice = (page) => page.locator('#notice');

// A PNG made by the browser from fills of opaque colours: [x, y, w, h, '#rrggbb'].
function makePng(page, width, height, fills) {
  return page.evaluate(async ([w, h, list]) => {
    const canvas = new OffscreenCanvas(w, h);
    const g = canvas.getContext('2d');
    for (const [x, y, fw, fh, colour] of list) { g.fillStyle = colour; g.fillRect(x, y, fw, fh); }
    return [...new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer())];
  }, [width, height, fills]);
}

// Drops a file on the sprite's stage as a person drags one from the desktop.
function dropFile(page, bytes, name, type) {
  return page.evaluate(([data, fileName, fileType]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], fileName, { type: fileType }));
    const stage = document.getElementById('stage');
    for (const kind of ['dragenter', 'dragover', 'drop'])
      stage.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [bytes, name, type]);
}

// Width, height and RRGGBBAA of the listed pixels of downloaded PNG bytes, decoded
// by the browser.
function decodePng(page, bytes, points) {
  return page.evaluate(async ([data, list]) => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(data)], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const hex = (v) => v.toString(16).padStart(2, '0').toUpperCase();
    return {
      size: [bitmap.width, bitmap.height],
      pixels: list.map(([x, y]) => [...g.getImageData(x, y, 1, 1).data].map(hex).join('')),
    };
  }, [bytes, points]);
}

async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return { name: download.suggestedFilename(), bytes: [...await readFile(await download.path())] };
}

const gpl = 'GIMP Palette\nName: Test Sunset\nColumns: 3\n# made by hand\n255 94 58 orange\n36 18 82 night\n250 218 94 sun\n';

async function importPalette(page, name, text) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button(page, 'Import palette').click()]);
  await chooser.setFiles({ name, mimeType: 'text/plain', buffer: Buffer.from(text) });
}

// The record a save wrote after `since` (ms since the epoch), waited for.
function waitForSave(page, since) {
  return page.waitForFunction((after) => new Promise((resolve) => {
    const open = indexedDB.open('dotloom-studio', 1);
    open.onsuccess = () => {
      const request = open.result.transaction('records').objectStore('records').get('studio');
      request.onsuccess = () => { open.result.close(); resolve((request.result?.savedAt ?? 0) > after); };
      request.onerror = () => resolve(false);
    };
    open.onerror = () => resolve(false);
  }), since, { timeout: 1000, polling: 100 });
}

// What a reload must bring back, from the chrome's state.
const kept = (state) => ({
  tool: state.tool, color: state.color, recent: state.recent, palette: state.palette,
  paletteColors: state.paletteColors, toggles: state.toggles, sprite: state.sprite,
});

test('a .gpl palette paints, and a reload brings back the pixels, palettes, colours, tool and settings', async () => {
  const page = await studio();
  await importPalette(page, 'sunset.gpl', gpl);
  await waitForState(page, (state) => state.palette === 'Test Sunset');
  assert.deepEqual(await page.evaluate(() => window.dotloomStudio.studio.state.paletteColors),
    ['FF5E3AFF', '241252FF', 'FADA5EFF']);
  await page.getByRole('button', { name: 'Colour 241252' }).click();
  await stroke(page, [[2, 3], [3, 3], [4, 3]]);
  await waitForPixels(page, [[2, 3], [4, 3]], '241252');
  await page.getByRole('button', { name: 'Colour FF5E3A' }).click();
  await stroke(page, [[6, 9], [6, 10]]);
  await button(page, 'Pixel grid').click();
  await button(page, 'Eraser').click();
  await page.getByLabel('Brush width').fill('3');
  await page.getByLabel('Brush width').press('Enter');
  await button(page, 'Shadow').click();
  const since = Date.now();
  await waitForState(page, (state) => state.tool === 'shadow');
  const before = kept(await page.evaluate(() => window.dotloomStudio.studio.state));
  const points = [[2, 3], [3, 3], [4, 3], [6, 9], [6, 10], [5, 3], [0, 0]];
  const shown = await shownPixels(page, points);
  await waitForSave(page, since);

  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  const after = await page.evaluate(() => window.dotloomStudio.studio.state);
  assert.deepEqual(kept(after), before);
  assert.deepEqual(await shownPixels(page, points), shown);
  // The imported palette stays in the list beside the built-in ones.
  await page.locator('#palette-select').selectOption('dl16');
  await waitForState(page, (state) => state.palette === 'dl16');
  await page.locator('#palette-select').selectOption({ label: 'Test Sunset' });
  await waitForState(page, (state) => state.palette === 'Test Sunset');
  await button(page, 'Eraser').click();
  await waitForState(page, (state) => state.width === 3);
});

test('the sprite is kept on pagehide, before the throttled write falls due', async () => {
  const page = await studio();
  await stroke(page, [[8, 8], [9, 8]]);
  await waitForPixels(page, [[8, 8], [9, 8]], '000000');
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  await waitForPixels(page, [[8, 8], [9, 8]], '000000');
});

test('a palette file with errors names the line and changes nothing', async () => {
  const page = await studio();
  await importPalette(page, 'broken.gpl', 'GIMP Palette\n255 0 0 red\n300 0 0 too red\n');
  await page.locator('#toast').getByText(/broken\.gpl: line 3/).waitFor();
  const state = await page.evaluate(() => window.dotloomStudio.studio.state);
  assert.equal(state.palette, 'dl16');
  assert.equal(await page.locator('#palette-select option').count(), state.builtInPalettes.length);
});

test('a PNG dropped on the page opens as one undo step; a bad or too large file changes nothing', async () => {
  const page = await studio();
  const png = await makePng(page, 20, 12, [[0, 0, 20, 12, '#3060d0'], [5, 5, 2, 2, '#e03030']]);
  await dropFile(page, png, 'face.png', 'image/png');
  await waitForState(page, (state) => state.sprite[0] === 20 && state.sprite[1] === 12);
  await waitForPixels(page, [[0, 0], [19, 11]], '3060D0');
  await waitForPixels(page, [[5, 5], [6, 6]], 'E03030');
  assert.deepEqual((await history(page)).steps, ['Open']);
  assert.equal(await page.locator('#status-name').textContent(), 'face');

  const big = await makePng(page, 300, 10, [[0, 0, 300, 10, '#00ff00']]);
  for (const [bytes, name, type, message] of [
    [[...Buffer.from('not a picture')], 'notes.png', 'image/png', /not a PNG/],
    [big, 'wide.png', 'image/png', /300 × 10 pixels; the Studio opens pictures up to 256 × 256/],
  ]) {
    await dropFile(page, bytes, name, type);
    await page.locator('#toast').getByText(message).waitFor();
    const state = await page.evaluate(() => window.dotloomStudio.studio.state);
    assert.deepEqual(state.sprite, [20, 12], name);
    assert.deepEqual(state.undo, ['Open'], name);
  }
  await waitForPixels(page, [[5, 5]], 'E03030');

  await button(page, 'Undo').click();
  await waitForState(page, (state) => state.sprite[0] === 16 && state.undo.length === 0);
});

test('Save PNG keeps the opened name at 1×; Export sticker scales and fills the background', async () => {
  const page = await studio();
  const png = await makePng(page, 8, 6, [[2, 1, 3, 2, '#e03030']]);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button(page, 'Open').click()]);
  await chooser.setFiles({ name: 'Robot.png', mimeType: 'image/png', buffer: Buffer.from(png) });
  await waitForState(page, (state) => state.sprite[0] === 8);

  const saved = await downloaded(page, () => button(page, 'Save PNG').click());
  assert.equal(saved.name, 'Robot.png');
  assert.deepEqual(await decodePng(page, saved.bytes, [[2, 1], [4, 2], [0, 0]]),
    { size: [8, 6], pixels: ['E03030FF', 'E03030FF', '00000000'] });

  await button(page, 'Export sticker').click();
  const dialog = page.getByRole('dialog', { name: 'Export sticker' });
  await dialog.getByLabel('Scale').fill('4');
  await dialog.getByLabel('Background', { exact: true }).check();
  await dialog.getByLabel('Background colour').fill('#ffee00');
  const sticker = await downloaded(page, () => dialog.getByRole('button', { name: 'Export' }).click());
  assert.equal(sticker.name, 'Robot-4x.png');
  assert.deepEqual(await decodePng(page, sticker.bytes, [[8, 4], [19, 11], [7, 4], [0, 0]]),
    { size: [32, 24], pixels: ['E03030FF', 'E03030FF', 'FFEE00FF', 'FFEE00FF'] });
});

test('a second Studio tab opens read-only and can take over; the first then stops writing', async () => {
  const first = await studio();
  await stroke(first, [[1, 1], [2, 1]]);
  await waitForPixels(first, [[1, 1], [2, 1]], '000000');
  await first.evaluate(() => window.dotloomStudio.persistence.flush());

  const second = await studio();
  await notice(second).getByText('open in another Studio tab').waitFor();
  assert.equal(await second.locator('#studio').getAttribute('inert'), '');
  assert.ok(await button(second, 'Pencil').isDisabled());
  await waitForPixels(second, [[1, 1], [2, 1]], '000000');

  await notice(second).getByRole('button', { name: 'Edit here' }).click();
  await waitForState(second, () => !document.getElementById('studio').inert);
  await notice(first).getByText('now being edited in another Studio tab').waitFor();
  assert.ok(await button(first, 'Pencil').isDisabled());
  await stroke(second, [[5, 5]]);
  await waitForPixels(second, [[5, 5], [1, 1]], '000000');
  await second.evaluate(() => window.dotloomStudio.persistence.flush());
  // The first tab's pending and later writes are off; the record is the second's.
  await first.evaluate(() => window.dotloomStudio.persistence.flush());
  const record = await storedRecord(second);
  const restored = await openStudio(env);
  pages.push(restored);
  assert.ok(record.savedAt > 0);
  await notice(restored).getByText('open in another Studio tab').waitFor();
  await waitForPixels(restored, [[5, 5], [1, 1]], '000000');
});

test('a stored record that cannot be read is set aside with a notice and the Studio starts fresh', async () => {
  // Written while no Studio is open, as a broken browser profile would hold it.
  const writer = await env.browser.context.newPage();
  await writer.goto(`${env.server.url}icon.svg`);
  await writer.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('dotloom-studio', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('records');
    open.onsuccess = () => {
      const transaction = open.result.transaction('records', 'readwrite');
      transaction.objectStore('records').put({ format: 1, sprite: new Uint8Array([1, 2, 3]), name: 'x' }, 'studio');
      transaction.oncomplete = () => { open.result.close(); resolve(); };
      transaction.onerror = () => reject(transaction.error);
    };
  }));
  await writer.close();
  const page = await studio();
  await notice(page).getByText('The saved sprite could not be read. It was set aside, and the Studio starts fresh.').waitFor();
  const state = await page.evaluate(() => window.dotloomStudio.studio.state);
  assert.deepEqual([state.sprite, state.undo], [[16, 16], []]);
  // The broken record is kept under a key of its own; drawing works and is kept.
  const keys = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('dotloom-studio', 1);
    open.onsuccess = () => {
      const request = open.result.transaction('records').objectStore('records').getAllKeys();
      request.onsuccess = () => { open.result.close(); resolve(request.result); };
    };
  }));
  assert.equal(keys.filter((key) => key.startsWith('set-aside-')).length, 1);
  const aside = await storedRecord(page, keys.find((key) => key.startsWith('set-aside-')));
  assert.deepEqual(aside.sprite, [1, 2, 3]);
  await stroke(page, [[3, 3]]);
  await waitForPixels(page, [[3, 3]], '000000');
});

test('a sticker sent from the Studio arrives in the open conversation and is there after a reload', async () => {
  const messages = await openApp(env.browser, env.server.url);
  pages.push(messages);
  const page = await studio();
  await stroke(page, [[0, 0], [1, 0]]);
  await waitForPixels(page, [[0, 0], [1, 0]], '000000');
  await button(page, 'Send to conversation').click();
  await page.locator('#toast').getByText('Sent to the conversation.').waitFor();
  const sticker = messages.getByRole('img', { name: 'Custom Sprite' });
  await sticker.waitFor();
  await messages.reload();
  await messages.waitForSelector('html[data-ready="true"]');
  assert.equal(await sticker.count(), 1);
  const size = await sticker.evaluate((image) => [image.naturalWidth, image.naturalHeight]);
  assert.deepEqual(size, [160, 160]);
  const bytes = await messages.evaluate(async () => {
    const image = document.querySelector('figure.sticker img');
    return [...new Uint8Array(await (await fetch(image.src)).arrayBuffer())];
  });
  const decoded = await decodePng(messages, bytes, [[5, 5], [15, 5], [25, 5]]);
  assert.deepEqual(decoded.pixels, ['000000FF', '000000FF', '00000000']);
});

test('a browser that refuses storage gets one notice and the editor keeps working', async () => {
  // As private modes do: every database open fails, for the page that asks for it.
  await env.browser.context.addInitScript(() => {
    if (!location.search.includes('refuse-storage')) return;
    IDBFactory.prototype.open = () => { throw new DOMException('storage is off', 'InvalidStateError'); };
  });
  const page = await openApp(env.browser, `${env.server.url}studio.html?refuse-storage`, { width: 1280, height: 800 });
  pages.push(page);
  page.cdp = await page.context().newCDPSession(page);
  await notice(page).getByText('This browser is not keeping your work').waitFor();
  await stroke(page, [[4, 4], [5, 4]]);
  await waitForPixels(page, [[4, 4], [5, 4]], '000000');
  await waitForState(page, (state) => state.undo.length === 1);
});
