// The Studio's dialogs from the keyboard: Enter confirms, Escape cancels; and a new
// sprite is no longer the file that was open.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveAndBrowse } from './harness.mjs';
import { closePagesAfterEach, openStudio, waitForState } from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);

async function studio(options) {
  const page = await openStudio(env, options);
  pages.push(page);
  return page;
}

const control = (page, name) => page.locator('button:not(#history button)').and(page.getByRole('button', { name, exact: true }));

// PNG bytes of opaque noise, made by the browser.
function noisePng(page, width, height, seed) {
  return page.evaluate(async ([w, h, s]) => {
    let state = s;
    const image = new ImageData(w, h);
    for (let i = 0; i < image.data.length; i++) {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      image.data[i] = i % 4 === 3 ? 255 : state >>> 24;
    }
    const canvas = new OffscreenCanvas(w, h);
    canvas.getContext('2d').putImageData(image, 0, 0);
    return [...new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer())];
  }, [width, height, seed]);
}

async function openPicture(page, bytes, name) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), control(page, 'Open').click()]);
  await chooser.setFiles({ name, mimeType: 'image/png', buffer: Buffer.from(bytes) });
}

async function newSprite(page, width, height) {
  await control(page, 'New sprite').click();
  const dialog = page.getByRole('dialog', { name: 'New sprite' });
  await dialog.getByLabel('Width').fill(String(width));
  await dialog.getByLabel('Height').fill(String(height));
  await dialog.getByRole('button', { name: 'Create' }).click();
  await waitForState(page, (state, size) => state.sprite.join() === size, `${width},${height}`);
}

test('Enter confirms the New sprite, Export sticker and Export animation dialogs; Escape cancels', async () => {
  const page = await studio();
  // New sprite: type 24, Tab, 24, Enter.
  await control(page, 'New sprite').click();
  await page.keyboard.type('24');
  await page.keyboard.press('Tab');
  await page.keyboard.type('24');
  await page.keyboard.press('Enter');
  await waitForState(page, (state) => state.sprite.join() === '24,24');
  assert.equal(await page.locator('dialog[open]').count(), 0);
  // A size out of range is not confirmed: the dialog stays and says why.
  await control(page, 'New sprite').click();
  const width = page.getByRole('dialog', { name: 'New sprite' }).getByLabel('Width');
  await width.fill('999');
  await width.press('Enter');
  assert.equal(await page.locator('#new-sprite-dialog[open]').count(), 1);
  await page.keyboard.press('Escape');
  assert.deepEqual((await page.evaluate(() => window.dotloomStudio.studio.state)).sprite, [24, 24]);

  for (const [button, scaleField, fileName] of [['Export sticker', '#export-scale', 'sprite-3x.png'],
    ['Export animation', '#animation-scale', 'sprite-3x.png']]) {
    if (!(await control(page, button).count())) continue;
    await control(page, button).click();
    await page.locator(scaleField).fill('3');
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator(scaleField).press('Enter')]);
    assert.equal(download.suggestedFilename(), fileName, button);
  }
});

test('a new sprite no longer carries the name of the file that was open', async () => {
  const page = await studio();
  await openPicture(page, await noisePng(page, 8, 8, 9), 'cat.png');
  await page.locator('#status-name').getByText('cat').waitFor();
  await newSprite(page, 16, 16);
  assert.equal(await page.locator('#status-name').textContent(), 'sprite');
  const [download] = await Promise.all([page.waitForEvent('download'), control(page, 'Save PNG').click()]);
  assert.equal(download.suggestedFilename(), 'sprite.png');
  // And a reload keeps the new name.
  await page.evaluate(() => window.dotloomStudio.persistence.flush());
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.equal(await page.locator('#status-name').textContent(), 'sprite');
});
