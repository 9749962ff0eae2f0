// The Studio on a phone: the canvas gets most of the screen, the whole first
// palette shows, the header is one row with a "More" menu, and the panels open over
// the canvas without changing its zoom.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveAndBrowse } from './harness.mjs';
import { closePagesAfterEach, openStudio, studioState } from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);

const box = (page, selector) => page.locator(selector).boundingBox();
const within = (inner, outer) => inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5
  && inner.x + inner.width <= outer.x + outer.width + 0.5 && inner.y + inner.height <= outer.y + outer.height + 0.5;

for (const [width, height] of [[390, 844], [360, 740]]) {
  test(`on a ${width} × ${height} phone the canvas has most of the height and the palette shows whole`, async () => {
    const page = await openStudio(env, { width, height, touch: true });
    pages.push(page);
    const canvas = await box(page, '#studio-canvas');
    assert.ok(canvas.height >= 0.6 * height, `canvas ${canvas.height} of ${height}`);
    assert.ok((await box(page, '.topbar')).height <= 50, 'one header row');
    assert.ok((await box(page, '#frames-bar')).height <= 48, 'one thin frames row');

    const grid = await box(page, '#palette-swatches');
    const viewport = { x: 0, y: 0, width, height };
    const swatches = await page.locator('#palette-swatches .swatch').all();
    assert.equal(swatches.length, 16);
    for (const swatch of swatches) {
      const b = await swatch.boundingBox();
      assert.ok(within(b, grid) && within(b, viewport), `swatch at ${b.x}, ${b.y}`);
    }
    // The tool bar scrolls, and says so.
    assert.equal(await page.locator('.tools').getAttribute('data-overflow'), 'end');
  });
}

test('on a phone the less-used commands are in "More", and the panels keep the zoom', async () => {
  const page = await openStudio(env, { width: 390, height: 844, touch: true });
  pages.push(page);
  assert.ok(!await page.locator('#new-sprite').isVisible());
  await page.getByRole('button', { name: 'More' }).click();
  const menu = page.getByRole('menu', { name: 'More' });
  await menu.getByRole('menuitemcheckbox', { name: 'Pixel grid' }).waitFor();
  await menu.getByRole('menuitem', { name: 'New sprite' }).click();
  await page.getByRole('dialog', { name: 'New sprite' }).waitFor();
  assert.ok(await menu.isHidden());
  await page.keyboard.press('Escape');

  const zoom = (await studioState(page)).zoom;
  const before = await box(page, '#studio-canvas');
  await page.getByRole('button', { name: 'Panels' }).click();
  await page.getByRole('list', { name: 'History' }).waitFor();
  assert.deepEqual(await box(page, '#studio-canvas'), before);
  await page.waitForTimeout(100);
  assert.equal((await studioState(page)).zoom, zoom);

  // A second frame brings the thumbnails and the frame commands back.
  await page.getByRole('button', { name: 'Add frame' }).click();
  assert.ok(await page.getByRole('button', { name: 'Delete frame' }).isVisible());
  assert.ok(await page.getByRole('button', { name: 'Frame 2' }).isVisible());
});
