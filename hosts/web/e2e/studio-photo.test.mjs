// Import photo: a picture dropped on the Studio opens the dialog, its controls
// update the preview, and Import makes exactly the sprite `dotloom pixelate` makes
// of the same photo with the same choices, as one undo step.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { repoRoot, serveAndBrowse } from './harness.mjs';
import { dotloomIn } from './animation-helpers.mjs';
import { closePagesAfterEach, history, openStudio, stroke, waitForState } from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);
const photo = readFileSync(path.join(repoRoot, 'bench/photos/chelsea.jpg'));

async function studio(options) {
  const page = await openStudio(env, options);
  pages.push(page);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  return page;
}

// Drops a file on the sprite's stage as a person drags one from the desktop.
function dropFile(page, bytes, name, type, shiftKey = false) {
  return page.evaluate(([data, fileName, fileType, shift]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], fileName, { type: fileType }));
    const stage = document.getElementById('stage');
    for (const kind of ['dragenter', 'dragover', 'drop'])
      stage.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true, shiftKey: shift }));
  }, [[...bytes], name, type, shiftKey]);
}

// Straight RGBA of PNG bytes as Chromium decodes them.
function pngPixels(page, bytes) {
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(data)], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return { width: bitmap.width, height: bitmap.height, rgba: [...g.getImageData(0, 0, bitmap.width, bitmap.height).data] };
  }, [...bytes]);
}

const spritePixels = async (page) =>
  pngPixels(page, await page.evaluate(() => [...window.dotloomStudio.studio.spritePng(1)]));

async function waitForPreviews(page, count) {
  await page.waitForFunction((n) => Number(document.getElementById('photo-dialog').dataset.previews) >= n, count);
}

test('a dropped JPEG, its controls moved, imports as the command converts it; drawing on it undoes', async () => {
  const page = await studio();
  await dropFile(page, photo, 'chelsea.jpg', 'image/jpeg');
  const dialog = page.getByRole('dialog', { name: 'Import photo' });
  await dialog.waitFor();
  assert.match(await page.locator('#photo-caption').textContent(), /chelsea · 451 × 300 px/);

  await dialog.getByRole('slider', { name: 'Photo size' }).fill('40');
  await dialog.getByRole('slider', { name: 'Colours' }).fill('12');
  await dialog.getByRole('combobox', { name: 'Dither' }).selectOption('bayer4');
  await dialog.getByRole('slider', { name: 'Dither strength' }).fill('50');
  await page.locator('#photo-preview-caption').getByText('40 × 27 px · 12 colours').waitFor();
  await dialog.getByRole('button', { name: 'Import', exact: true }).click();

  await waitForState(page, (state) => state.sprite[0] === 40 && state.sprite[1] === 27);
  assert.deepEqual((await history(page)).steps, ['Import Photo']);
  assert.equal(await page.locator('#status-name').textContent(), 'chelsea');
  const state = await page.evaluate(() => window.dotloomStudio.studio.state);
  assert.equal(state.paletteTitle, 'chelsea');
  assert.equal(state.paletteColors.length, 12);

  const { files } = await dotloomIn({ 'chelsea.jpg': photo },
    ['pixelate', 'chelsea.jpg', '-o', 'out.png', '--size', '40', '--colors', '12', '--dither', 'bayer4', '--strength', '0.5']);
  const imported = await spritePixels(page);
  const command = await pngPixels(page, files['out.png']);
  assert.deepEqual([imported.width, imported.height], [command.width, command.height]);
  assert.deepEqual(imported.rgba, command.rgba, 'the page and the command make the same pixels');

  await stroke(page, [[2, 2], [20, 2]]);
  await waitForState(page, (s) => s.undo.length === 2);
  assert.notDeepEqual((await spritePixels(page)).rgba, imported.rgba);
  await page.getByRole('button', { name: 'Undo', exact: true }).click();
  await waitForState(page, (s) => s.undo.length === 1);
  assert.deepEqual((await spritePixels(page)).rgba, imported.rgba);
  await page.getByRole('button', { name: 'Undo', exact: true }).click();
  await waitForState(page, (s) => s.undo.length === 0 && s.sprite[0] === 16);
});

test('a palette gives only its colours; Shift takes a PNG as a photo; Cancel changes nothing', async () => {
  const page = await studio();
  const png = await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(30, 20);
    const g = canvas.getContext('2d');
    const gradient = g.createLinearGradient(0, 0, 30, 0);
    gradient.addColorStop(0, '#d04020');
    gradient.addColorStop(1, '#2040d0');
    g.fillStyle = gradient;
    g.fillRect(0, 0, 30, 20);
    return [...new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer())];
  });
  await dropFile(page, png, 'strip.png', 'image/png', true);
  const dialog = page.getByRole('dialog', { name: 'Import photo' });
  await dialog.waitFor();
  await dialog.getByRole('combobox', { name: 'Palette' }).selectOption('dl16');
  assert.equal(await dialog.getByRole('slider', { name: 'Colours' }).isDisabled(), true);
  await dialog.getByRole('combobox', { name: 'Shape' }).selectOption('square');
  await dialog.getByRole('slider', { name: 'Photo size' }).fill('12');
  await page.locator('#photo-preview-caption').getByText(/^12 × 12 px/).waitFor();
  const dl16 = await page.evaluate(() => window.dotloomStudio.studio.state.paletteColors);
  const shown = await page.locator('#photo-colours .photo-swatch').evaluateAll((chips) => chips.map((c) => c.title));
  assert.ok(shown.length > 1 && shown.every((hex) => dl16.some((c) => c.startsWith(hex.slice(1).toUpperCase()))), shown.join());

  await dialog.getByRole('button', { name: 'Cancel' }).click();
  const after = await page.evaluate(() => window.dotloomStudio.studio.state);
  assert.deepEqual([after.sprite, after.undo], [[16, 16], []]);

  // A PNG without Shift still opens as a sprite.
  await dropFile(page, png, 'strip.png', 'image/png');
  await waitForState(page, (state) => state.sprite[0] === 30 && state.undo.join() === 'Open');
  assert.equal(await dialog.isVisible(), false);
});

test('a 12-megapixel photo: the preview keeps pace with the sliders', async () => {
  const page = await studio();
  const jpeg = await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(4000, 3000);
    const g = canvas.getContext('2d');
    const gradient = g.createLinearGradient(0, 0, 4000, 3000);
    gradient.addColorStop(0, '#f0c8a0');
    gradient.addColorStop(0.5, '#6080c0');
    gradient.addColorStop(1, '#203010');
    g.fillStyle = gradient;
    g.fillRect(0, 0, 4000, 3000);
    for (let i = 0; i < 400; i++) {
      g.fillStyle = `hsl(${(i * 37) % 360} 60% 50%)`;
      g.fillRect((i * 613) % 4000, (i * 397) % 3000, 120, 80);
    }
    return [...new Uint8Array(await (await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 })).arrayBuffer())];
  });
  await dropFile(page, jpeg, 'big.jpg', 'image/jpeg');
  const dialog = page.getByRole('dialog', { name: 'Import photo' });
  await dialog.waitFor({ timeout: 30000 });
  await dialog.getByRole('slider', { name: 'Photo size' }).fill('64');
  await waitForPreviews(page, 2);
  const colours = dialog.getByRole('slider', { name: 'Colours' });
  await page.evaluate(() => {
    window.dotloomStudio.photo.timings.length = 0;
    window.dotloomStudio.photo.work.length = 0;
  });
  let previews = 2;
  for (const count of [4, 8, 12, 16, 24, 32, 6, 10]) {
    await colours.fill(String(count));
    await waitForPreviews(page, ++previews);
  }
  await dialog.getByRole('combobox', { name: 'Dither' }).selectOption('floyd-steinberg');
  await waitForPreviews(page, ++previews);
  const { timings, work } = await page.evaluate(() => window.dotloomStudio.photo);
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)].toFixed(1);
  const slowest = (list) => Math.max(...list).toFixed(1);
  console.log(`12-megapixel photo at 64 px, ${timings.length} control changes: preview on the canvas `
    + `${median(timings)} ms after the change (median; slowest ${slowest(timings)}), of which the `
    + `conversion and drawing took ${median(work)} ms (slowest ${slowest(work)})`);
  assert.equal(timings.length, 9);
  await dialog.getByRole('button', { name: 'Import', exact: true }).click();
  await waitForState(page, (state) => state.sprite[0] === 64 && state.sprite[1] === 48);
});
