// The messaging page around the extension, in a real Chromium.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { canvasPixel, nextFrames, openApp, serveAndBrowse } from './harness.mjs';

const env = serveAndBrowse();

const light = [255, 255, 255, 255];
const dark = [0, 0, 0, 255];

// As a person does it: a tap on the segment's label.
async function chooseAppearance(page, name) {
  await page.locator('.segmented label', { hasText: name }).click();
  assert.equal(await page.getByLabel(name).isChecked(), true);
}

async function areaBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('extension-area').getBoundingClientRect();
    const c = document.getElementById('extension-canvas');
    return { top: r.top, height: r.height, width: r.width, canvasWidth: c.width, canvasHeight: c.height };
  });
}

describe('page', () => {
  test('loads the module and shows its framebuffer at the device pixel ratio', async () => {
    const page = await openApp(env.browser, env.server.url, { width: 390, height: 844, scale: 2 });
    await nextFrames(page);
    const box = await areaBox(page);
    assert.equal(box.height, 300);
    assert.equal(box.canvasWidth, 780);
    assert.equal(box.canvasHeight, 600);
    assert.deepEqual(await canvasPixel(page, 10, 10), light);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('the drawer switch expands to the full height and back, by pointer and by keyboard', async () => {
    const page = await openApp(env.browser, env.server.url, { width: 390, height: 700 });
    const toggle = page.locator('#presentation-switch');
    assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
    assert.equal(await page.getByRole('button', { name: 'Expand Dotloom' }).count(), 1);

    await toggle.click();
    await nextFrames(page);
    let box = await areaBox(page);
    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
    assert.ok(box.top < 60 && box.height > 600, `expanded area ${JSON.stringify(box)}`);
    assert.equal(box.canvasHeight, Math.round(box.height));
    assert.ok(await page.locator('#transcript').evaluate((t) => t.inert));

    await toggle.focus();
    await page.keyboard.press('Enter');
    await nextFrames(page);
    box = await areaBox(page);
    assert.equal(box.height, 300);
    assert.equal(box.canvasHeight, 300);
    assert.equal(await page.getByRole('button', { name: 'Expand Dotloom' }).count(), 1);
    await page.close();
  });

  test('fits a desktop window and a small phone without horizontal scrolling', async () => {
    for (const [width, height] of [[320, 568], [844, 390], [1280, 800]]) {
      const page = await openApp(env.browser, env.server.url, { width, height });
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
      assert.equal(overflow, 0, `${width}x${height}`);
      const box = await areaBox(page);
      assert.ok(box.top + box.height <= height + 0.5, `${width}x${height}: drawer inside the window`);
      const transcript = await page.locator('#transcript').boundingBox();
      assert.ok(transcript.height >= 60, `${width}x${height}: the conversation still shows`);
      await page.close();
    }
  });
});

describe('system settings', () => {
  test('appearance: dark, light and following the browser reach the page and the module', async () => {
    const page = await openApp(env.browser, env.server.url);
    await page.click('#settings-button');
    await chooseAppearance(page, 'Dark');
    await nextFrames(page);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.appearance), 'dark');
    assert.deepEqual(await canvasPixel(page, 5, 5), dark);

    await chooseAppearance(page, 'Automatic');
    await nextFrames(page);
    assert.deepEqual(await canvasPixel(page, 5, 5), light);
    await page.emulateMedia({ colorScheme: 'dark' });
    await nextFrames(page);
    assert.deepEqual(await canvasPixel(page, 5, 5), dark);
    await chooseAppearance(page, 'Light');
    await nextFrames(page);
    assert.deepEqual(await canvasPixel(page, 5, 5), light);
    await page.getByRole('button', { name: 'Done' }).click();
    assert.equal(await page.locator('#settings').evaluate((d) => d.open), false);
    await page.close();
  });

  test('stylus settings are kept across a reload like a device keeps them', async () => {
    const page = await openApp(env.browser, env.server.url);
    await page.click('#settings-button');
    await page.getByLabel('Only draw with stylus').check();
    await page.getByLabel('Double-tap').selectOption('showColorPalette');
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    await page.click('#settings-button');
    assert.equal(await page.getByLabel('Only draw with stylus').isChecked(), true);
    assert.equal(await page.getByLabel('Double-tap').inputValue(), 'showColorPalette');
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });
});

describe('transcript', () => {
  test('a sticker arrives as an image that can be copied and downloaded', async () => {
    await env.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: env.server.url });
    const page = await openApp(env.browser, env.server.url);
    const size = await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(160, 160);
      const g = canvas.getContext('2d');
      g.fillStyle = '#ff0000';
      g.fillRect(0, 0, 10, 10);
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
      const figure = await window.dotloomPage.addSticker(bytes, 'Custom Sprite');
      const image = figure.querySelector('img');
      return [image.naturalWidth, image.naturalHeight];
    });
    assert.deepEqual(size, [160, 160]);
    const sticker = page.locator('figure.sticker').last();
    assert.equal(await sticker.getByRole('img', { name: 'Custom Sprite' }).getAttribute('draggable'), 'true');
    assert.equal(await sticker.getByRole('link', { name: 'Download Custom Sprite' }).getAttribute('download'), 'sticker-1.png');

    await sticker.getByRole('button', { name: 'Copy Custom Sprite' }).click();
    await page.getByRole('status').getByText('Sticker copied').waitFor();
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const bitmap = await createImageBitmap(await item.getType('image/png'));
      return [item.types.join(), bitmap.width];
    });
    assert.deepEqual(copied, ['image/png', 160]);
    await page.close();
  });

  test('bytes that are no picture are refused and the transcript stays as it was', async () => {
    const page = await openApp(env.browser, env.server.url);
    const error = await page.evaluate(() =>
      window.dotloomPage.addSticker(new Uint8Array([1, 2, 3]), 'Broken').then(() => null, (e) => e.message));
    assert.match(error, /not a readable PNG/);
    assert.equal(await page.locator('figure.sticker').count(), 0);
    await page.close();
  });
});
