// Drawing and sending a sticker the way a person does it: real pen, touch and mouse
// input through Chromium, and only what shows on the screen and in the transcript
// as evidence.
import assert from 'node:assert/strict';
import { afterEach, beforeEach, test } from 'node:test';
import { canvasOrigin, nextFrames, openApp, serveAndBrowse } from './harness.mjs';

const env = serveAndBrowse();
let page;
let cdp;
// Settings stay in the browser's storage like a device keeps them; each test starts afresh.
afterEach(() => page.evaluate(() => localStorage.clear()));
beforeEach(async () => {
  await page?.close();
  page = await openApp(env.browser, env.server.url, { width: 390, height: 844, scale: 2 });
  cdp = await page.context().newCDPSession(page);
  await settle();
});

const ratio = 2;
// The checkerboard behind the blank sprite, in light and dark appearance.
const checker = { light: ['d1d1d6', 'e5e5ea'], dark: ['3a3a3c', '2c2c2e'] };

// Lets the extension's delayed work (the first fit, the layout refresh) happen: waits
// until the module has no timer left to fire, then for the frames that show it.
async function settle() {
  await page.waitForFunction(() => window.dotloomPage.extension.module._dotloom_next_timer_ms() < 0,
    null, { timeout: 10000 });
  await nextFrames(page);
}

// Where the blank sprite shows: the box of checkerboard pixels, in CSS pixels
// relative to the canvas, with the side of one sprite pixel.
async function spriteBox() {
  const box = await page.evaluate((colours) => {
    const canvas = document.getElementById('extension-canvas');
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const wanted = new Set(colours.map((hex) => parseInt(hex, 16)));
    let left = width, top = height, right = -1, bottom = -1;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const i = (y * width + x) * 4;
        if (!wanted.has((data[i] << 16) | (data[i + 1] << 8) | data[i + 2])) continue;
        left = Math.min(left, x); right = Math.max(right, x);
        top = Math.min(top, y); bottom = Math.max(bottom, y);
      }
    }
    return { left, top, right, bottom };
  }, checker.light);
  assert.ok(box.right > box.left, 'the checkerboard shows');
  const size = (box.right + 1 - box.left) / ratio;
  return { x: box.left / ratio, y: box.top / ratio, width: size, height: (box.bottom + 1 - box.top) / ratio, pixel: size / 16 };
}

// The side of a checkerboard square in CSS pixels: the longest run of one checker
// colour along the canvas's middle row. It grows with the zoom.
function checkerSquare() {
  return page.evaluate(({ colours, r }) => {
    const canvas = document.getElementById('extension-canvas');
    const y = Math.floor(canvas.height / 2);
    const { data } = canvas.getContext('2d').getImageData(0, y, canvas.width, 1);
    const wanted = new Set(colours.map((hex) => parseInt(hex, 16)));
    let longest = 0, run = 0, last = -1;
    for (let x = 0; x < canvas.width; x++) {
      const colour = (data[x * 4] << 16) | (data[x * 4 + 1] << 8) | data[x * 4 + 2];
      run = wanted.has(colour) && colour === last ? run + 1 : wanted.has(colour) ? 1 : 0;
      last = colour;
      longest = Math.max(longest, run);
    }
    return longest / r;
  }, { colours: checker.light, r: ratio });
}

// The CSS position (relative to the canvas) of the centre of sprite pixel (i, j).
const centre = (box, i, j) => ({ x: box.x + (i + 0.5) * box.pixel, y: box.y + (j + 0.5) * box.pixel });

// The colour shown at a point of the canvas, as RRGGBB.
function shownColour(point) {
  return page.evaluate(({ x, y, r }) => {
    const canvas = document.getElementById('extension-canvas');
    const [red, green, blue] = canvas.getContext('2d').getImageData(Math.floor(x * r), Math.floor(y * r), 1, 1).data;
    return [red, green, blue].map((v) => v.toString(16).padStart(2, '0')).join('');
  }, { ...point, r: ratio });
}


async function penStroke(points) {
  const o = await canvasOrigin(page);
  const pen = (type, { x, y }, extra) => cdp.send('Input.dispatchMouseEvent', {
    type, x: o.x + x, y: o.y + y, pointerType: 'pen', button: 'left', force: 0.5, ...extra,
  });
  await pen('mousePressed', points[0], { clickCount: 1 });
  for (const point of points.slice(1)) await pen('mouseMoved', point, { buttons: 1 });
  await pen('mouseReleased', points.at(-1), { clickCount: 1 });
  await nextFrames(page);
}

// Each step lists the fingers in contact: [id, point].
async function touches(steps) {
  const o = await canvasOrigin(page);
  let before = 0;
  for (const fingers of steps) {
    const type = fingers.length > before ? 'touchStart' : fingers.length < before ? 'touchEnd' : 'touchMove';
    before = fingers.length;
    await cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: fingers.map(([id, p]) => ({ id, x: o.x + p.x, y: o.y + p.y })),
    });
  }
  if (before > 0) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await nextFrames(page);
}

const fingerStroke = (points) => touches(points.map((p) => [[1, p]]));

// The centre of a control the extension draws, found by its label.
async function control(label) {
  const box = await page.locator(`#extension-controls button[aria-label="${label}"]`).boundingBox();
  assert.ok(box, `${label} shows`);
  const o = await canvasOrigin(page);
  return { x: box.x - o.x + box.width / 2, y: box.y - o.y + box.height / 2, box };
}

const tap = async (label) => touches([[[1, await control(label)]]]);

// The pixels of the newest sticker in the transcript, decoded from its PNG.
async function lastSticker() {
  await page.locator('figure.sticker img').last().waitFor();
  return page.evaluate(async () => {
    const image = [...document.querySelectorAll('figure.sticker img')].at(-1);
    const bitmap = await createImageBitmap(await (await fetch(image.src)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return { width: bitmap.width, height: bitmap.height, data: [...g.getImageData(0, 0, bitmap.width, bitmap.height).data] };
  });
}

// RRGGBBAA of sticker pixel (x, y).
function stickerPixel(sticker, x, y) {
  const i = (y * sticker.width + x) * 4;
  return sticker.data.slice(i, i + 4).map((v) => v.toString(16).padStart(2, '0')).join('');
}

test('a pen stroke draws black pixels where it passed and nowhere else', async () => {
  const box = await spriteBox();
  const empty = await shownColour(centre(box, 10, 10));
  assert.ok(checker.light.includes(empty));
  await penStroke([centre(box, 2, 3), centre(box, 3, 3), centre(box, 4, 3), centre(box, 5, 3)]);
  for (let i = 2; i <= 5; i++) assert.equal(await shownColour(centre(box, i, 3)), '000000', `pixel ${i},3`);
  assert.equal(await shownColour(centre(box, 10, 10)), empty);
  assert.ok(checker.light.includes(await shownColour(centre(box, 3, 4))));
  assert.deepEqual(page.problems, []);
});

test('a palette colour picked with a tap is the colour a finger then draws', async () => {
  const box = await spriteBox();
  const labels = await page.locator('#extension-controls button[aria-label^="Colour "]')
    .evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-label')));
  assert.equal(labels.length, 16);
  const label = labels[5];
  await tap(label);
  assert.equal(await page.locator(`#extension-controls button[aria-label="${label}"]`).getAttribute('aria-pressed'), 'true');
  await fingerStroke([centre(box, 7, 7), centre(box, 8, 7)]);
  const hex = label.slice('Colour '.length).toLowerCase();
  assert.equal(await shownColour(centre(box, 7, 7)), hex);
  assert.equal(await shownColour(centre(box, 8, 7)), hex);
});

test('Send puts the sprite in the transcript ten times larger with hard edges', async () => {
  const box = await spriteBox();
  await penStroke([centre(box, 0, 0), centre(box, 1, 0)]);
  await penStroke([centre(box, 15, 15)]);
  await tap('Send');
  const sticker = await lastSticker();
  assert.deepEqual([sticker.width, sticker.height], [160, 160]);
  for (const [x, y] of [[0, 0], [9, 9], [10, 0], [19, 9], [150, 150], [159, 159]])
    assert.equal(stickerPixel(sticker, x, y), '000000ff', `sticker pixel ${x},${y}`);
  for (const [x, y] of [[20, 0], [0, 10], [149, 159], [80, 80]])
    assert.equal(stickerPixel(sticker, x, y).slice(6), '00', `sticker pixel ${x},${y} is transparent`);
  assert.equal(await page.locator('figure.sticker img').last().getAttribute('alt'), 'Custom Sprite');
});

test('two fingers pinch-zoom the canvas, and the first finger leaves no dot', async () => {
  const box = await spriteBox();
  const square = await checkerSquare();
  const a = centre(box, 6, 8);
  const b = centre(box, 9, 8);
  await touches([
    [[1, a]],
    [[1, { x: a.x + 2, y: a.y }]],
    [[1, { x: a.x + 2, y: a.y }], [2, b]],
    [[1, { x: a.x - 10, y: a.y }], [2, { x: b.x + 10, y: b.y }]],
    [[1, { x: a.x - 30, y: a.y }], [2, { x: b.x + 30, y: b.y }]],
  ]);
  await settle();
  const zoomed = await checkerSquare();
  assert.ok(zoomed > square * 1.5, `checkerboard square ${square} → ${zoomed} CSS px`);

  await tap('Send');
  const sticker = await lastSticker();
  const opaque = sticker.data.filter((v, i) => i % 4 === 3 && v !== 0).length;
  assert.equal(opaque, 0, 'the sticker is still blank');
});

test('Ctrl-wheel over the canvas zooms it like a pinch', async () => {
  const square = await checkerSquare();
  const box = await spriteBox();
  const o = await canvasOrigin(page);
  const at = centre(box, 8, 8);
  await page.mouse.move(o.x + at.x, o.y + at.y);
  await page.keyboard.down('Control');
  for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
  await page.keyboard.up('Control');
  await settle();
  const zoomed = await checkerSquare();
  assert.ok(zoomed > square * 1.5, `checkerboard square ${square} → ${zoomed} CSS px`);
  assert.equal(await page.evaluate(() => scrollY), 0);
});

test('expanded presentation stacks the palette under the canvas once laid out again', async () => {
  const compact = await spriteBox();
  const before = await control(await firstColourLabel());
  assert.ok(before.box.x > (await canvasOrigin(page)).x + compact.x + compact.width, 'compact: palette beside the canvas');

  await page.locator('#presentation-switch').click();
  await settle();
  const expanded = await spriteBox();
  const after = await control(await firstColourLabel());
  assert.ok(after.y > expanded.y + expanded.height, 'expanded: palette under the canvas');
  assert.ok(expanded.pixel > compact.pixel, 'the sprite fits the larger canvas');

  // Send asks for compact presentation, and the messaging app follows.
  await tap('Send');
  await lastSticker();
  await settle();
  assert.equal(await page.locator('#drawer').getAttribute('data-presentation'), 'compact');
  assert.deepEqual(await spriteBox(), compact);
});

async function firstColourLabel() {
  return page.locator('#extension-controls button[aria-label^="Colour "]').first().getAttribute('aria-label');
}

test('dark appearance draws the checkerboard in dark greys', async () => {
  const box = await spriteBox();
  const light = await shownColour(centre(box, 4, 4));
  await page.click('#settings-button');
  await page.locator('.segmented label', { hasText: 'Dark' }).click();
  await page.getByRole('button', { name: 'Done' }).click();
  await nextFrames(page);
  const dark = await shownColour(centre(box, 4, 4));
  assert.ok(checker.light.includes(light), light);
  assert.ok(checker.dark.includes(dark), dark);
});

test('with stylus-only drawing, after a pen has touched a finger draws nothing', async () => {
  await page.click('#settings-button');
  await page.getByLabel('Only draw with stylus').check();
  await page.getByRole('button', { name: 'Done' }).click();
  const box = await spriteBox();
  await penStroke([centre(box, 2, 2)]);
  await fingerStroke([centre(box, 9, 9), centre(box, 10, 9)]);
  assert.equal(await shownColour(centre(box, 2, 2)), '000000');
  assert.ok(checker.light.includes(await shownColour(centre(box, 9, 9))));
  assert.ok(checker.light.includes(await shownColour(centre(box, 10, 9))));
});

test('the keyboard reaches the extension’s controls by their labels and sends', async () => {
  const labels = await page.locator('#extension-controls button')
    .evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-label')));
  assert.deepEqual(labels.slice(0, 2), ['Clear', 'Send']);
  await page.locator('#presentation-switch').focus();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Send');
  await page.keyboard.press('Enter');
  const sticker = await lastSticker();
  assert.deepEqual([sticker.width, sticker.height], [160, 160]);
});

test('the trash can clears the sprite', async () => {
  const box = await spriteBox();
  await penStroke([centre(box, 3, 3), centre(box, 4, 3)]);
  assert.equal(await shownColour(centre(box, 3, 3)), '000000');
  await tap('Clear');
  for (const i of [3, 4]) assert.ok(checker.light.includes(await shownColour(centre(box, i, 3))), `pixel ${i},3`);
});

// What a person reaches with the keyboard: controls that are shown, enabled and not
// made inert (an open modal dialog leaves only its own), named as a screen reader
// would; a group of radio buttons is one stop.
function reachableControls() {
  return page.evaluate(() => [...(document.querySelector('dialog:modal') ?? document)
    .querySelectorAll('button, input, select, textarea, a[href]')]
    .filter((e) => !e.disabled && !e.closest('[inert], dialog:not([open])') && e.checkVisibility({ visibilityProperty: true }))
    .map((e) => (e.type === 'radio' ? `radio ${e.name}` : e.getAttribute('aria-label') || e.id || e.textContent.trim())));
}

// The controls Tab visits from the top of the page, until the focus comes round again.
async function tabStops(limit) {
  await page.bringToFront(); // keys go to the tab that has the focus
  await page.evaluate(() => document.activeElement?.blur());
  const seen = [];
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    const name = await page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body) return null;
      return e.type === 'radio' ? `radio ${e.name}` : e.getAttribute('aria-label') || e.id || e.textContent.trim();
    });
    if (name !== null) seen.push(name);
  }
  return new Set(seen);
}

test('Tab reaches every control of the page, the extension and the settings', async () => {
  await tap('Send'); // a sticker in the transcript brings its own buttons
  await lastSticker();
  await settle();
  const controls = await reachableControls();
  assert.ok(controls.includes('Clear') && controls.includes('Send') && controls.includes('settings-button'), controls.join(', '));
  assert.equal(controls.filter((c) => c.startsWith('Colour ')).length, 16);
  const stops = await tabStops(controls.length + 10);
  assert.deepEqual(controls.filter((c) => !stops.has(c)), [], 'controls Tab never reached');

  await page.click('#settings-button');
  const settings = await reachableControls();
  assert.ok(settings.includes('stylus-only') && settings.includes('radio appearance'), settings.join(', '));
  const settingsStops = await tabStops(settings.length + 10);
  assert.deepEqual(settings.filter((c) => !settingsStops.has(c)), [], 'settings Tab never reached');
});
