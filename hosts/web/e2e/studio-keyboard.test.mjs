// Drawing in the Studio with the keyboard alone: the canvas takes the focus, the
// arrows move a pixel cursor, Space and Enter paint through the current tool, and
// the live region tells where the cursor is and what colour is there.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveAndBrowse } from './harness.mjs';
import { closePagesAfterEach, openStudio, shownPixels, waitForState } from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);

async function press(page, key, times = 1) {
  for (let i = 0; i < times; i++) await page.keyboard.press(key);
}
const heard = (page, text) => page.waitForFunction((t) => document.getElementById('announcer').textContent === t, text);
const black = (page, points) => shownPixels(page, points).then((colours) => colours.map((c) => c === '000000'));

test('a sprite drawn with the keyboard alone: cursor, a Space stroke, Enter, another tool and undo', async () => {
  const page = await openStudio(env);
  pages.push(page);
  const canvas = page.getByRole('application', { name: 'Canvas' });
  await canvas.focus();
  // The cursor starts mid-sprite; Shift moves it 8 pixels, and stops at the edge.
  await press(page, 'Shift+ArrowLeft', 2);
  await press(page, 'Shift+ArrowUp');
  await heard(page, 'x 0, y 0, transparent');
  assert.ok(await page.locator('#pixel-cursor').isVisible());

  // Held Space with the arrows: one stroke along the top row.
  await page.keyboard.down(' ');
  await press(page, 'ArrowRight', 3);
  await page.keyboard.up(' ');
  await waitForState(page, (state) => state.undo.length === 1);
  assert.deepEqual(await black(page, [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0], [3, 1]]), [true, true, true, true, false, false]);
  assert.equal(await page.evaluate(() => window.dotloomStudio.studio.state.frames?.length ?? 1), 1, 'Space drew; it did not play');

  // Enter paints one pixel; the live region tells its new colour.
  await press(page, 'ArrowDown', 2);
  await press(page, 'Enter');
  await heard(page, 'x 3, y 2, 000000');
  await waitForState(page, (state) => state.undo.length === 2);

  // The eraser from its key, then Enter on the stroke; Ctrl+Z puts the pixel back.
  await press(page, 'e');
  await press(page, 'ArrowUp', 2);
  await press(page, 'ArrowLeft', 2);
  await press(page, 'Enter');
  await waitForState(page, (state) => state.undo.length === 3);
  assert.deepEqual(await black(page, [[0, 0], [1, 0], [2, 0], [3, 2]]), [true, false, true, true]);
  await press(page, 'Control+z');
  await waitForState(page, (state) => state.undo.length === 2);
  await page.waitForFunction(() => true);
  assert.deepEqual(await black(page, [[0, 0], [1, 0], [2, 0], [3, 2]]), [true, true, true, true]);
});

test('the canvas is reached with Tab and its keys are listed in the shortcuts', async () => {
  const page = await openStudio(env);
  pages.push(page);
  await page.getByRole('button', { name: 'Fill closed strokes' }).focus();
  await press(page, 'Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'studio-canvas');
  await press(page, 'ArrowRight');
  await heard(page, 'x 9, y 8, transparent');
  await press(page, '?');
  const help = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
  for (const text of ['Move the pixel cursor', 'Draw a stroke', "A shape's two corners"])
    assert.ok(await help.getByText(text).isVisible(), text);
});
