// Dotloom Studio as a person uses it: real pen, mouse, touch and keyboard input
// through Chromium, with what the canvas and the chrome show as the evidence.
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { serveAndBrowse } from './harness.mjs';
import {
  forgetStoredWork, history, openStudio, pixelPoint, shownPixels, stroke, tap, tapElement, touch, waitForPixels, waitForState,
} from './studio-helpers.mjs';

const env = serveAndBrowse();
let page;
afterEach(async () => {
  if (!page) return;
  assert.deepEqual(page.problems, [], 'no page errors');
  await page.evaluate(() => localStorage.clear());
  await page.close();
  page = null;
  // Each test starts from a fresh Studio, not the one the last test left.
  await forgetStoredWork(env);
});

// A control by its name; history steps share names with tools and commands.
const button = (name) => page.locator('button:not(#history button)').and(page.getByRole('button', { name, exact: true }));
const pressed = (name) => button(name).getAttribute('aria-pressed');
const historyButton = (name) => page.getByRole('list', { name: 'History' }).getByRole('button', { name: new RegExp(`^Step \\d+: ${name}$`) });

async function setColour(hex) {
  const field = page.getByRole('textbox', { name: 'Colour', exact: true });
  await field.fill(hex);
  await field.press('Enter');
  await waitForState(page, (state, want) => state.color.startsWith(want), hex.replace('#', '').toUpperCase());
}

test('a pen stroke with vertical symmetry paints its mirror image too', async () => {
  page = await openStudio(env, { scale: 2 });
  await button('Vertical symmetry').click();
  assert.equal(await pressed('Vertical symmetry'), 'true');
  await setColour('e03030');
  await stroke(page, [[1, 2], [2, 2], [3, 2], [4, 2]]);
  const row = [0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15].map((x) => [x, 2]);
  await waitForPixels(page, [[1, 2], [14, 2]], 'E03030');
  await waitForState(page, (state) => state.undo.length === 1);
  const shown = await shownPixels(page, row);
  assert.deepEqual(shown.map((c) => c === 'E03030'),
    [false, true, true, true, true, false, false, true, true, true, true, false]);
  // One stroke is one step of the history, and it is the current one.
  const { steps, current } = await history(page);
  assert.equal(steps.length, 1);
  assert.equal(current, 0);
});

test('the fill tool fills the whole region of a 256 × 256 sprite', async () => {
  page = await openStudio(env);
  await page.getByRole('button', { name: 'New sprite' }).click();
  const dialog = page.getByRole('dialog', { name: 'New sprite' });
  await dialog.getByRole('button', { name: '64 × 64' }).click();
  assert.equal(await dialog.getByLabel('Width').inputValue(), '64');
  await dialog.getByLabel('Width').fill('256');
  await dialog.getByLabel('Height').fill('256');
  await dialog.getByRole('button', { name: 'Create' }).click();
  await waitForState(page, (state) => state.sprite[0] === 256 && state.sprite[1] === 256);
  assert.equal(await page.locator('#status-size').textContent(), '256 × 256 px');

  await setColour('3060D0');
  await button('Fill').click();
  await tap(page, 128, 128);
  // Far more than the kit's default 2048 pixels: every corner of the sprite.
  await waitForPixels(page, [[0, 0], [255, 0], [0, 255], [255, 255], [128, 128]], '3060D0');
  assert.deepEqual((await history(page)).steps.length, 1);
});

test('a size outside 1 to 256 is refused by the new sprite dialog', async () => {
  page = await openStudio(env);
  await page.getByRole('button', { name: 'New sprite' }).click();
  const dialog = page.getByRole('dialog', { name: 'New sprite' });
  await dialog.getByLabel('Width').fill('300');
  await dialog.getByRole('button', { name: 'Create' }).click();
  assert.ok(await dialog.isVisible(), 'the dialog stays open on an invalid size');
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  assert.deepEqual((await page.evaluate(() => window.dotloomStudio.studio.state)).sprite, [16, 16]);
});

test('the eyedropper sets the current colour from the sprite', async () => {
  page = await openStudio(env);
  await setColour('#2a9d8f');
  await tap(page, 5, 5);
  await waitForPixels(page, [[5, 5]], '2A9D8F');
  await setColour('FF00FF');
  await button('Eyedropper').click();
  assert.equal(await pressed('Eyedropper'), 'true');
  await tap(page, 5, 5);
  await waitForState(page, (state) => state.color === '2A9D8FFF');
  assert.equal(await page.getByRole('textbox', { name: 'Colour', exact: true }).inputValue(), '2A9D8F');
});

test('the colour field takes every hex form and explains what is not a colour', async () => {
  page = await openStudio(env);
  const field = page.getByRole('textbox', { name: 'Colour', exact: true });
  for (const [text, want] of [['F80', 'FF8800FF'], ['#f80c', 'FF8800CC'], ['12ab34', '12AB34FF'], ['#12AB3480', '12AB3480']]) {
    await field.fill(text);
    await field.press('Enter');
    await waitForState(page, (state, value) => state.color === value, want);
  }
  for (const text of ['banana', '12345', '#']) {
    await field.fill(text);
    await field.press('Enter');
    await page.getByText(`“${text}” is not a colour.`, { exact: false }).waitFor();
    assert.equal(await field.getAttribute('aria-invalid'), 'true');
  }
  assert.equal((await page.evaluate(() => window.dotloomStudio.studio.state)).color, '12AB3480');
  // Picking a palette swatch and a neighbour sets the colour too.
  await page.getByRole('button', { name: /^Colour [0-9A-F]{6}$/ }).nth(3).click();
  const picked = await page.getByRole('button', { name: /^Colour [0-9A-F]{6}$/ }).nth(3).getAttribute('aria-label');
  await waitForState(page, (state, want) => state.color.startsWith(want), picked.slice(7));
  const shadow = await page.locator('#shadow-colour').getAttribute('data-color');
  await page.locator('#shadow-colour').click();
  await waitForState(page, (state, want) => state.color === want, shadow);
});

test('one-key shortcuts choose tools and widths; Ctrl shortcuts undo, redo and zoom', async () => {
  page = await openStudio(env);
  await page.locator('#studio-canvas').hover();
  for (const [key, name] of [['e', 'Eraser'], ['g', 'Fill'], ['m', 'Move'], ['i', 'Eyedropper'], ['h', 'Highlight'], ['s', 'Shadow'], ['b', 'Pencil']]) {
    await page.keyboard.press(key);
    await page.waitForFunction((n) => document.querySelector(`[aria-label="${n}"]`).getAttribute('aria-pressed') === 'true', name);
    assert.match(await button(name).getAttribute('title'), new RegExp(`\\(${key.toUpperCase()}\\)`));
  }
  const width = page.getByRole('spinbutton', { name: 'Brush width' });
  await page.keyboard.press(']');
  await page.keyboard.press(']');
  await page.keyboard.press(']');
  await page.keyboard.press('[');
  await waitForState(page, (state) => state.width === 3);
  assert.equal(await width.inputValue(), '3');
  assert.equal(await page.locator('#status-tool').textContent(), 'Pencil · 3 px');

  await tap(page, 8, 8);
  await waitForState(page, (state) => state.undo.length === 1);
  await page.keyboard.press('Control+z');
  await waitForState(page, (state) => state.undo.length === 0 && state.redo.length === 1);
  await page.keyboard.press('Control+Shift+z');
  await waitForState(page, (state) => state.undo.length === 1);
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+y');
  await waitForState(page, (state) => state.undo.length === 1 && state.redo.length === 0);

  const zoom = async () => Number((await page.locator('#zoom-level').textContent()).replace('%', ''));
  const fitted = await zoom();
  await page.keyboard.press('Control+=');
  await page.waitForFunction((z) => Number(document.getElementById('zoom-level').textContent.replace('%', '')) > z, fitted);
  await page.keyboard.press('Control+0');
  await page.waitForFunction((z) => Number(document.getElementById('zoom-level').textContent.replace('%', '')) === z, fitted);

  await page.keyboard.press('?');
  const help = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
  await help.waitFor();
  // Tools do not change while the overlay is open.
  await page.keyboard.press('e');
  assert.equal(await pressed('Pencil'), 'true');
  await page.keyboard.press('Escape');
  await help.waitFor({ state: 'hidden' });
});

test('the history list undoes and redoes up to the chosen step, trim, outline and posterize included', async () => {
  page = await openStudio(env);
  await setColour('F2C14E');
  await stroke(page, [[4, 4], [5, 4], [6, 4], [6, 5], [6, 6]]);
  await waitForState(page, (state) => state.undo.length === 1);
  await setColour('202020');
  for (const name of ['Outline', 'Posterize', 'Trim']) await button(name).click();
  await waitForState(page, (state) => state.undo.length === 4);
  const { steps } = await history(page);
  assert.deepEqual(steps.slice(1), ['Outline', 'Posterize', 'Trim']);
  // Trimmed to the stroke and its outline: 5 × 5.
  await waitForState(page, (state) => state.sprite[0] === 5 && state.sprite[1] === 5);

  // Back to the stroke alone: the outline, posterize and trim are undone.
  await page.getByRole('list', { name: 'History' }).getByRole('button').first().click();
  await waitForState(page, (state) => state.undo.length === 1 && state.redo.length === 3 && state.sprite[0] === 16);
  await waitForPixels(page, [[5, 4]], 'F2C14E');
  const outlineAt = [[3, 4]];
  assert.notEqual((await shownPixels(page, outlineAt))[0], '202020');

  // Forward to Outline: redone, posterize and trim still redoable.
  await historyButton('Outline').click();
  await waitForState(page, (state) => state.undo.length === 2 && state.redo.length === 2);
  await waitForPixels(page, outlineAt, '202020');
  assert.equal((await history(page)).current, 1);

  // And all the way: trimmed again, then the Undo button steps back once.
  await historyButton('Trim').click();
  await waitForState(page, (state) => state.redo.length === 0 && state.sprite[0] === 5);
  await button('Undo').click();
  await waitForState(page, (state) => state.sprite[0] === 16 && state.redo[0] === 'Trim');
  await button('Redo').click();
  await waitForState(page, (state) => state.sprite[0] === 5);
  await button('Undo all').click();
  await waitForState(page, (state) => state.undo.length === 0 && state.redo.length === 4);
  assert.equal(await button('Undo').isDisabled(), true);
});

test('dark mode darkens the chrome and the canvas checkerboard', async () => {
  page = await openStudio(env, { colorScheme: 'dark' });
  assert.equal(await page.evaluate(() => document.documentElement.dataset.appearance), 'dark');
  const background = await page.evaluate(() => getComputedStyle(document.querySelector('.tools')).backgroundColor);
  const luminance = (css) => css.match(/\d+/g).slice(0, 3).map(Number).reduce((a, b) => a + b) / 3;
  assert.ok(luminance(background) < 60, `dark tool bar (${background})`);
  const darkChecker = await shownPixels(page, [[0, 0], [8, 8]]);
  assert.ok(darkChecker.every((hex) => luminance(`${parseInt(hex.slice(0, 2), 16)} ${parseInt(hex.slice(2, 4), 16)} ${parseInt(hex.slice(4), 16)}`) < 90), `dark checkerboard ${darkChecker}`);

  // The appearance button cycles automatic → light → dark.
  await page.locator('#appearance').click();
  await page.waitForFunction(() => document.documentElement.dataset.appearance === 'light');
  await page.waitForFunction(() => {
    const { zoom, firstPixel } = window.dotloomStudio.studio.state;
    const canvas = document.getElementById('studio-canvas');
    const [r] = canvas.getContext('2d').getImageData(Math.floor(firstPixel[0] + zoom), Math.floor(firstPixel[1]), 1, 1).data;
    return r > 150;
  });
});

test('on a phone the tools and the palette are bars, and touch draws and undoes', async () => {
  page = await openStudio(env, { width: 390, height: 844, scale: 3, touch: true });
  const box = async (selector) => page.locator(selector).boundingBox();
  const stage = await box('#stage');
  const tools = await box('.tools');
  const palette = await box('.palette-panel');
  assert.ok(tools.y >= stage.y + stage.height - 1 && tools.width > 380 && tools.height < 70, 'tools fold into a bar below the canvas');
  assert.ok(palette.y >= stage.y + stage.height - 1 && palette.height < 70, 'the palette folds into a bar');
  assert.ok(stage.width > 380 && stage.height > 450, 'the canvas fills the rest');
  assert.equal(await page.locator('.history-panel').isVisible(), false);

  await tapElement(page, page.getByRole('button', { name: /^Colour [0-9A-F]{6}$/ }).nth(2));
  const colour = (await page.evaluate(() => window.dotloomStudio.studio.state)).color.slice(0, 6);
  const a = await pixelPoint(page, 3, 3);
  const b = await pixelPoint(page, 9, 3);
  await touch(page, [[a], [{ x: (a.x + b.x) / 2, y: a.y }], [b]]);
  await waitForPixels(page, [[3, 3], [6, 3], [9, 3]], colour);

  // A two-finger tap undoes the stroke.
  await touch(page, [[{ x: a.x, y: a.y + 100 }, { x: b.x, y: b.y + 100 }]]);
  await waitForState(page, (state) => state.undo.length === 0 && state.redo.length === 1);

  // The panels open as a sheet with the history.
  await tapElement(page, page.getByRole('button', { name: 'Panels' }));
  await page.getByRole('list', { name: 'History' }).waitFor();
  assert.equal(await page.locator('.history-panel').isVisible(), true);
});

test('the Studio and the messaging page link to each other', async () => {
  page = await openStudio(env);
  await page.getByRole('link', { name: 'Messages' }).click();
  await page.waitForSelector('html[data-ready="true"]');
  await page.getByRole('link', { name: 'Dotloom Studio' }).click();
  await page.waitForSelector('html[data-ready="true"]');
  assert.match(page.url(), /studio\.html$/);
});

test('the palette select offers the built-in palettes, and a PNG dropped on the palette makes one of its colours', async () => {
  page = await openStudio(env);
  const select = page.getByRole('combobox', { name: 'Palette' });
  assert.deepEqual(await select.locator('option').evaluateAll((list) => list.map((o) => o.value)), ['dl16', 'rrggbb', 'hhhhssbb', 'rrrgggbb']);
  const swatches = page.getByRole('group', { name: 'Palette colours' }).getByRole('button');
  const dl16 = await swatches.count();
  await select.selectOption('rrggbb');
  await waitForState(page, (state) => state.palette === 'rrggbb');
  await page.waitForFunction((before) => document.querySelectorAll('#palette-swatches button').length !== before, dl16);

  await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(4, 1);
    const g = canvas.getContext('2d');
    for (const [x, colour] of [[0, '#ff0000'], [1, '#00ff00'], [2, '#ff0000'], [3, '#0000ff']]) {
      g.fillStyle = colour;
      g.fillRect(x, 0, 1, 1);
    }
    const file = new File([await canvas.convertToBlob({ type: 'image/png' })], 'traffic.png', { type: 'image/png' });
    const data = new DataTransfer();
    data.items.add(file);
    // On the palette panel a picture makes a palette (elsewhere it opens as the sprite).
    document.getElementById('palette-swatches').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await waitForState(page, (state) => state.palette === 'traffic');
  assert.deepEqual(await swatches.evaluateAll((list) => list.map((b) => b.getAttribute('aria-label'))),
    ['Colour FF0000', 'Colour 00FF00', 'Colour 0000FF']);
  assert.equal(await select.inputValue(), 'traffic');
  // Back to a built-in one.
  await select.selectOption('dl16');
  await waitForState(page, (state) => state.palette === 'dl16');
  assert.equal(await swatches.count(), dl16);
});
