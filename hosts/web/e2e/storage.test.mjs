// Kept work where people keep it: an on-disk profile, large pictures that do not
// compress (which the browser writes to files of their own), many frames, reloads,
// a browser restart on the same profile, storage files lost from
// the profile and a full quota. Every case ends with a Studio (and a conversation)
// that loads and works.
import assert from 'node:assert/strict';
import { readdirSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { openApp, serveAndBrowse } from './harness.mjs';
import { closePagesAfterEach, openStudio, stroke, waitForPixels, waitForState } from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);

async function studio(options) {
  const page = await openStudio(env, options);
  pages.push(page);
  return page;
}

const notice = (page) => page.locator('#notice');
const control = (page, name) => page.locator('button:not(#history button)').and(page.getByRole('button', { name, exact: true }));

// PNG bytes made by the browser: opaque noise from a seed, or (photo: true) a
// photo-like picture — smooth colour over the whole picture with grain.
function makePicture(page, width, height, { seed = 1, photo = false } = {}) {
  return page.evaluate(async ([w, h, s, isPhoto]) => {
    let state = s;
    const random = () => { state = (Math.imul(state, 1664525) + 1013904223) >>> 0; return state / 2 ** 32; };
    const image = new ImageData(w, h);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = (y * w + x) * 4;
        const grain = (random() - 0.5) * 24;
        const rgb = isPhoto
          ? [255 * x / w + grain, 180 - 120 * y / h + grain, 90 + 100 * Math.sin(x / 9 + y / 13) + grain]
          : [random() * 256, random() * 256, random() * 256];
        rgb.forEach((v, c) => { image.data[i + c] = v; });
        image.data[i + 3] = 255;
      }
    }
    const canvas = new OffscreenCanvas(w, h);
    canvas.getContext('2d').putImageData(image, 0, 0);
    return [...new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer())];
  }, [width, height, seed, photo]);
}

// Opens PNG bytes with the Open button, as a person picks a file.
async function openPicture(page, bytes, name = 'picture.png') {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), control(page, 'Open').click()]);
  await chooser.setFiles({ name, mimeType: 'image/png', buffer: Buffer.from(bytes) });
}

// A digest of what the Studio holds: the current frame's PNG and, with frames,
// every frame with its duration.
const workDigest = (page) => page.evaluate(async () => {
  const { studio } = window.dotloomStudio;
  const hex = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
    .map((b) => b.toString(16).padStart(2, '0')).join('').slice(0, 16);
  const frames = studio.hasFrames ? studio.animationFrames(false, 1) : null;
  return {
    sprite: await hex(studio.spritePng(1)),
    size: studio.state.sprite,
    frames: frames ? await Promise.all(frames.frames.map(async (f) => `${await hex(f.rgba)}@${f.duration}`)) : null,
  };
});

// Writes what the Studio has now, as the pause after a change would.
const flush = (page) => page.evaluate(() => window.dotloomStudio.persistence.flush());

// The Studio after a reload, or in a new tab after a restart, fully loaded.
async function reloaded(page) {
  // Leaving writes what changed since the last write, which takes a moment for large work.
  await page.reload({ timeout: 20000 });
  await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
  return page;
}

// Quits the browser and starts it again on the same profile; the old pages are gone.
async function restartBrowser(whileClosed) {
  for (const page of pages.splice(0)) assert.deepEqual(page.problems, [], 'no page errors before the restart');
  await env.browser.restart(whileClosed);
}

// Removes the files of large values from the profile, as a damaged disk or a
// cleaning tool might.
function loseValueFiles() {
  const lost = valueFiles();
  assert.ok(lost.length > 0, 'large values are kept in files of their own');
  for (const file of lost) rmSync(file);
}

// The files the profile keeps large IndexedDB values in, for this server's origin.
function valueFiles() {
  const files = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (statSync(full).size > 0) files.push(full);
    }
  };
  const root = path.join(env.browser.userDataDir, 'Default', 'IndexedDB');
  for (const entry of readdirSync(root)) if (entry.endsWith('.blob')) walk(path.join(root, entry));
  return files;
}

for (const [name, picture] of [
  ['a 256 × 256 picture of noise', { width: 256, height: 256, seed: 7 }],
  ['a 120 × 90 photo-like picture', { width: 120, height: 90, photo: true }],
]) {
  test(`${name}, opened, comes back after reloads and a browser restart`, async () => {
    let page = await studio();
    const bytes = await makePicture(page, picture.width, picture.height, picture);
    await openPicture(page, bytes, 'large.png');
    await waitForState(page, (state, size) => state.sprite[0] === size, picture.width);
    const work = await workDigest(page);
    // The pause after the change writes it, as a person waits before reloading.
    await page.waitForTimeout(1500);
    for (let i = 0; i < 2; i++) {
      await reloaded(page);
      assert.deepEqual(await workDigest(page), work);
      assert.equal(await page.locator('#status-name').textContent(), 'large');
    }
    await restartBrowser();
    page = await studio();
    assert.deepEqual(await workDigest(page), work);
    // And it goes on working and keeping what it does.
    await stroke(page, [[2, 2], [3, 2]]);
    await waitForPixels(page, [[2, 2], [3, 2]], '000000');
    const drawn = await workDigest(page);
    await page.waitForTimeout(1500);
    await reloaded(page);
    assert.deepEqual(await workDigest(page), drawn);
  });
}

test('eight frames of 256 × 256 noise and their timelapse come back after a reload and a restart', async (t) => {
  let page = await studio();
  if (!(await page.evaluate(() => window.dotloomStudio.studio.hasFrames))) return t.skip('this Studio module has no frames');
  await openPicture(page, await makePicture(page, 256, 256, { seed: 3 }));
  await waitForState(page, (state) => state.sprite[0] === 256);
  for (let i = 1; i < 8; i++) {
    await page.evaluate(() => window.dotloomStudio.studio.frameCommand('duplicate'));
    await stroke(page, [[i, i], [i + 1, i]]);
    await waitForState(page, (state, n) => state.frames.length === n + 1 && state.undo.length >= 2 * n + 1, i);
  }
  const { frames } = await workDigest(page);
  assert.equal(frames.length, 8);
  await flush(page);
  await reloaded(page);
  assert.deepEqual((await workDigest(page)).frames, frames);
  await restartBrowser();
  page = await studio();
  assert.deepEqual((await workDigest(page)).frames, frames);
  assert.ok(await page.evaluate(() => window.dotloomStudio.studio.timelapseFile()?.length > 0), 'the timelapse is kept');
});

test('stored work whose files were lost from the profile gives a notice; the Studio works and keeps what it could read', async () => {
  let page = await studio();
  await openPicture(page, await makePicture(page, 256, 256, { seed: 11 }), 'noise.png');
  await waitForState(page, (state) => state.sprite[0] === 256);
  await flush(page);
  await restartBrowser(loseValueFiles);
  page = await studio();
  await notice(page).getByText('The saved sprite could not be read back').waitFor();
  assert.deepEqual((await page.evaluate(() => window.dotloomStudio.studio.state)).sprite, [16, 16]);
  await stroke(page, [[3, 3]]);
  await waitForPixels(page, [[3, 3]], '000000');
  await flush(page);
  // The name and settings that could be read were set aside, not lost.
  const aside = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('dotloom-studio', 1);
    open.onsuccess = () => {
      const request = open.result.transaction('records').objectStore('records').getAll(IDBKeyRange.bound('set-aside-', 'set-aside-\uffff'));
      request.onsuccess = () => { open.result.close(); resolve(request.result.map((r) => r.name)); };
    };
  }));
  assert.deepEqual(aside, ['noise']);
  const kept = await workDigest(page);
  await reloaded(page);
  assert.deepEqual(await workDigest(page), kept);
  assert.equal(await notice(page).isHidden(), true);
});

test('a sprite larger than the quota gives one notice and the Studio keeps working', async () => {
  // As a nearly full disk does: a value past 64 KiB is refused for lack of space.
  await env.browser.context.addInitScript(() => {
    if (!location.search.includes('small-quota')) return;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function limitedPut(value, ...rest) {
      if (value instanceof ArrayBuffer && value.byteLength > 65536)
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.call(this, value, ...rest);
    };
  });
  const page = await openApp(env.browser, `${env.server.url}studio.html?small-quota`, { width: 1280, height: 800 });
  pages.push(page);
  page.cdp = await page.context().newCDPSession(page);
  await openPicture(page, await makePicture(page, 256, 256, { seed: 5 }));
  await waitForState(page, (state) => state.sprite[0] === 256);
  await flush(page);
  await notice(page).getByText('larger than the space this browser gives the Studio').waitFor();
  // Later writes fail alike and say nothing more; drawing goes on.
  await page.evaluate(() => { document.getElementById('notice').hidden = true; });
  await stroke(page, [[1, 1], [2, 1]]);
  await flush(page);
  await waitForPixels(page, [[1, 1], [2, 1]], '000000');
  assert.equal(await notice(page).isHidden(), true);
});

test('the conversation loads its large stickers after a reload and a restart, and skips one whose file was lost', async () => {
  let messages = await openApp(env.browser, env.server.url);
  pages.push(messages);
  const page = await studio();
  // Ten times enlarged, as the conversation gets it: a sticker of megabytes.
  await openPicture(page, await makePicture(page, 128, 128, { seed: 21 }));
  await waitForState(page, (state) => state.sprite[0] === 128);
  await control(page, 'Send to conversation').click({ timeout: 20000 });
  await page.locator('#toast').getByText('Sent to the conversation.').waitFor({ timeout: 20000 });
  await openPicture(page, await makePicture(page, 16, 16, { seed: 2 }));
  await waitForState(page, (state) => state.sprite[0] === 16);
  await control(page, 'Send to conversation').click();
  const stickers = messages.getByRole('img', { name: 'Custom Sprite' });
  await messages.waitForFunction(() => document.querySelectorAll('figure.sticker').length === 2);
  await reloaded(messages);
  assert.equal(await stickers.count(), 2);
  await restartBrowser();
  messages = await openApp(env.browser, env.server.url);
  pages.push(messages);
  assert.equal(await messages.getByRole('img', { name: 'Custom Sprite' }).count(), 2);

  // The large sticker's file goes missing: the small one still shows.
  await restartBrowser(loseValueFiles);
  messages = await openApp(env.browser, env.server.url);
  pages.push(messages);
  assert.equal(await messages.getByRole('img', { name: 'Custom Sprite' }).count(), 1);
  await messages.locator('#toast').getByText('One earlier sticker could not be read back.').waitFor();
});

test('a read-only tab follows the editing tab, and Edit here takes what was drawn a moment before', async () => {
  const first = await studio();
  const second = await studio();
  await notice(second).getByText('open in another Studio tab').waitFor();
  await stroke(first, [[1, 1], [2, 1]]);
  await waitForPixels(second, [[1, 1], [2, 1]], '000000');
  // Drawn and taken over at once, well inside the pause before a write.
  await stroke(first, [[5, 5]]);
  await waitForPixels(first, [[5, 5]], '000000');
  await notice(second).getByRole('button', { name: 'Edit here' }).click();
  await waitForState(second, () => !document.getElementById('studio').inert);
  await waitForPixels(second, [[5, 5], [1, 1]], '000000');
  await notice(first).getByText('now being edited in another Studio tab').waitFor();
});
