// The Studio's frames as a person uses them: the frames bar and its keys, a
// blinking face sent to the conversation where it moves, APNG and GIF exports read
// back frame by frame, the timelapse, and frames that survive a reload. These need
// a Studio module with frames; on one without, they say so and skip.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { openApp, serveAndBrowse } from './harness.mjs';
import { decodeInChromium, decodePng, dotloomIn, enlarge } from './animation-helpers.mjs';
import { closePagesAfterEach, openStudio, stroke, waitForState } from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);

// The Studio, or null (and the test skipped) when its module has no frames.
async function studioWithFrames(t, options) {
  const page = await openStudio(env, options);
  pages.push(page);
  if (await page.evaluate(() => window.dotloomStudio.studio.hasFrames)) return page;
  t.skip('this Studio module has no frames');
  return null;
}

const control = (page, name) => page.locator('button:not(#history button)').and(page.getByRole('button', { name, exact: true }));
const frameButtons = (page) => page.getByRole('list', { name: 'Frames' }).getByRole('button');
const state = (page) => page.evaluate(() => window.dotloomStudio.studio.state);

async function setColour(page, hex) {
  const field = page.getByRole('textbox', { name: 'Colour', exact: true });
  await field.fill(hex);
  await field.press('Enter');
  await waitForState(page, (s, want) => s.color.startsWith(want), hex);
}

// Keys pressed where no control has focus, as after drawing on the canvas.
async function pressOnCanvas(page, key) {
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.press(key);
}

test('the frames bar: add, duplicate, delete, reorder, choose, durations, onion skin, keys and the preview', async (t) => {
  const page = await studioWithFrames(t);
  if (!page) return;
  assert.equal(await frameButtons(page).count(), 1);
  assert.equal(await control(page, 'Delete frame').isDisabled(), true, 'the only frame cannot be deleted');
  await setColour(page, 'E03030');
  await stroke(page, [[1, 1]]);
  await control(page, 'Duplicate frame').click();
  await control(page, 'Add frame').click();
  await waitForState(page, (s) => s.frames.length === 3);
  assert.deepEqual((await state(page)).frames.map((f) => f.duration), [125, 125, 125]);
  assert.equal(await frameButtons(page).count(), 3);
  const current = async () => (await state(page)).frame;
  assert.equal(await page.getByRole('button', { name: `Frame ${await current() + 1}`, exact: true }).getAttribute('aria-current'), 'true');

  // The current frame's duration, typed into its field.
  await page.getByRole('button', { name: 'Frame 2', exact: true }).click();
  await waitForState(page, (s) => s.frame === 1);
  const duration = page.getByRole('spinbutton', { name: 'Frame duration' });
  await duration.fill('300');
  await duration.press('Enter');
  await waitForState(page, (s) => s.frames[1].duration === 300);
  // Keys typed into the field stay there.
  await duration.press(',');
  assert.equal(await current(), 1);

  // , and . step through the frames.
  await pressOnCanvas(page, ',');
  await waitForState(page, (s) => s.frame === 0);
  await pressOnCanvas(page, '.');
  await pressOnCanvas(page, '.');
  await waitForState(page, (s) => s.frame === 2);

  // Moving frame 2 (300 ms) to the right, then deleting the blank one now before it.
  await page.getByRole('button', { name: 'Frame 2', exact: true }).click();
  await control(page, 'Move frame right').click();
  await waitForState(page, (s) => s.frame === 2 && s.frames[2].duration === 300);
  assert.equal(await control(page, 'Move frame right').isDisabled(), true);
  await page.getByRole('button', { name: 'Frame 2', exact: true }).click();
  await control(page, 'Delete frame').click();
  await waitForState(page, (s) => s.frames.length === 2);
  assert.deepEqual((await state(page)).frames.map((f) => f.duration), [125, 300]);
  // Dragging the first thumbnail onto the second one's right half puts it last.
  const second = page.getByRole('button', { name: 'Frame 2', exact: true });
  const box = await second.boundingBox();
  await page.getByRole('button', { name: 'Frame 1', exact: true }).dragTo(second, { targetPosition: { x: box.width - 6, y: 10 } });
  await waitForState(page, (s) => s.frames.map((f) => f.duration).join() === '300,125');

  // Each frame step is a step of the history.
  assert.ok((await state(page)).undo.length >= 5, 'stroke, duplicate, add, move and delete are undo steps');

  // Onion skin toggles.
  await control(page, 'Onion skin previous').click();
  await waitForState(page, (s) => s.onionSkin.previous && !s.onionSkin.next);
  assert.equal(await control(page, 'Onion skin previous').getAttribute('aria-pressed'), 'true');
  await control(page, 'Onion skin next').click();
  await waitForState(page, (s) => s.onionSkin.previous && s.onionSkin.next);

  // Space plays the preview through both frames; Space again pauses it.
  await pressOnCanvas(page, ' ');
  assert.equal(await control(page, 'Play').getAttribute('aria-pressed'), 'true');
  const preview = page.locator('#animation-preview');
  const shown = new Set();
  const until = Date.now() + 3000;
  while (shown.size < 2 && Date.now() < until) {
    shown.add(await preview.getAttribute('data-frame'));
    await page.waitForTimeout(40);
  }
  assert.deepEqual([...shown].sort(), ['0', '1']);
  await pressOnCanvas(page, ' ');
  assert.equal(await control(page, 'Play').getAttribute('aria-pressed'), 'false');
  // Without the loop it plays once and stops on the last frame.
  await control(page, 'Loop').click();
  assert.equal(await control(page, 'Loop').getAttribute('aria-pressed'), 'false');
  await pressOnCanvas(page, ' ');
  await page.waitForFunction(() => document.getElementById('play-button').getAttribute('aria-pressed') === 'false', null, { timeout: 3000 });
  assert.equal(await preview.getAttribute('data-frame'), '1');
});

// Draws a 16 × 16 face with its eyes open on frames 1, 2 and 4 and shut on frame 3.
async function blinkingFace(page) {
  await setColour(page, 'F2C14E');
  for (let y = 3; y < 13; y++) await stroke(page, Array.from({ length: 10 }, (_, i) => [3 + i, y]));
  await setColour(page, '30303A');
  await stroke(page, [[5, 6], [5, 7]]);
  await stroke(page, [[10, 6], [10, 7]]);
  await control(page, 'Duplicate frame').click();
  await control(page, 'Duplicate frame').click();
  await waitForState(page, (s) => s.frames.length === 3 && s.frame === 2);
  // Shut: the eyes' upper pixels go back to skin.
  await setColour(page, 'F2C14E');
  await stroke(page, [[5, 6]]);
  await stroke(page, [[10, 6]]);
  await control(page, 'Frame 1').click();
  await control(page, 'Duplicate frame').click();
  await waitForState(page, (s) => s.frames.length === 4);
  // The duplicate sits after frame 1; move it to the end.
  const { frame } = await state(page);
  for (let i = frame; i < 3; i++) await control(page, 'Move frame right').click();
  await waitForState(page, (s) => s.frame === 3);
}

// The eye pixel (5, 6) in each frame of decoded frames at `scale`: open or shut.
const eyes = (decoded, scale) => decoded.frames.map((f) =>
  (f.pixels[(6 * scale) * decoded.width + 5 * scale] === '30303AFF' ? 'open' : 'shut'));

test('a 4-frame blinking face goes to the conversation as an animated sticker that moves', async (t) => {
  const studio = await studioWithFrames(t);
  if (!studio) return;
  const messages = await openApp(env.browser, env.server.url);
  pages.push(messages);
  await blinkingFace(studio);
  await control(studio, 'Send to conversation').click();
  await studio.locator('#toast').getByText('Sent to the conversation.').waitFor();
  const sticker = messages.locator('figure.sticker').last();
  await sticker.getByRole('img', { name: 'Animated Sprite' }).waitFor();
  assert.equal(await sticker.getAttribute('data-animated'), 'true');
  const bytes = await sticker.getByRole('img').evaluate(async (image) =>
    [...new Uint8Array(await (await fetch(image.src)).arrayBuffer())]);
  const decoded = await decodeInChromium(messages, bytes, 'image/png');
  assert.deepEqual([decoded.width, decoded.height], [160, 160]);
  assert.deepEqual(eyes(decoded, 10), ['open', 'open', 'shut', 'open']);
  assert.deepEqual(decoded.frames.map((f) => f.duration), [125, 125, 125, 125]);
});

test('Export animation writes an APNG and a GIF whose frames read back pixel for pixel', async (t) => {
  const page = await studioWithFrames(t);
  if (!page) return;
  await blinkingFace(page);
  const still = await page.evaluate(() => window.dotloomStudio.studio.animationFrames(false, 1).frames.map((f) =>
    [...f.rgba].reduce((hex, v, i) => { if (i % 4 === 0) hex.push(''); hex[hex.length - 1] += v.toString(16).padStart(2, '0').toUpperCase(); return hex; }, [])
      .map((p) => (p.endsWith('00') ? '00000000' : p))));
  const exported = async (format) => {
    await control(page, 'Export animation').click();
    const dialog = page.getByRole('dialog', { name: 'Export animation' });
    await dialog.getByLabel('Format').selectOption(format);
    await dialog.getByLabel('Scale').fill('3');
    const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Export' }).click()]);
    return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
  };
  const apng = await exported('png');
  assert.equal(apng.name, 'sprite-3x.png');
  const decoded = await decodeInChromium(page, apng.bytes, 'image/png');
  assert.deepEqual(decoded.frames.map((f) => f.pixels), still.map((p) => enlarge(16, p, 3)));

  const gif = await exported('gif');
  assert.equal(gif.name, 'sprite-3x.gif');
  const { stdout, files } = await dotloomIn({ 'face.gif': gif.bytes }, ['anim', 'split', 'face.gif', '--outdir', 'out']);
  assert.equal(stdout.trim().split('\n').length, 4);
  for (let i = 0; i < 4; i++) {
    const png = await decodePng(page, files[`out/frame-000${i + 1}.png`]);
    assert.deepEqual(png.pixels, enlarge(16, still[i], 3), `GIF frame ${i + 1} through giflib`);
  }
});

test('the timelapse of a 5-step drawing has 5 frames and the hold, exports and goes to the conversation', async (t) => {
  const page = await studioWithFrames(t);
  if (!page) return;
  if (!await page.evaluate(() => window.dotloomStudio.studio.hasTimelapse)) { t.skip('this Studio module has no timelapse'); return; }
  const messages = await openApp(env.browser, env.server.url);
  pages.push(messages);
  for (let x = 0; x < 5; x++) await stroke(page, [[x, x]]);
  await waitForState(page, (s) => s.undo.length === 5);
  await control(page, 'Timelapse').click();
  const dialog = page.getByRole('dialog', { name: 'Timelapse' });
  await dialog.getByText(/^6 frames/).waitFor();
  await dialog.getByLabel('Scale').fill('1');
  const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Export' }).click()]);
  assert.equal(download.suggestedFilename(), 'sprite-timelapse-1x.png');
  const decoded = await decodeInChromium(page, await readFile(await download.path()), 'image/png');
  assert.deepEqual(decoded.frames.map((f) => f.duration), [80, 80, 80, 80, 80, 1000]);
  // Step by step: frame k shows the first k + 1 dots.
  decoded.frames.slice(0, 5).forEach((frame, k) => assert.deepEqual(
    [0, 1, 2, 3, 4].map((x) => frame.pixels[x * 16 + x] !== '00000000'), [0, 1, 2, 3, 4].map((x) => x <= k)));

  await control(page, 'Timelapse').click();
  await dialog.getByRole('button', { name: 'Send to conversation' }).click();
  await messages.getByRole('img', { name: 'Sprite Timelapse' }).waitFor();
});

test('frames, their durations and the timelapse come back after a reload', async (t) => {
  const page = await studioWithFrames(t);
  if (!page) return;
  await stroke(page, [[2, 2]]);
  await control(page, 'Duplicate frame').click();
  await stroke(page, [[4, 4]]);
  const duration = page.getByRole('spinbutton', { name: 'Frame duration' });
  await duration.fill('250');
  await duration.press('Enter');
  await control(page, 'Onion skin previous').click();
  await waitForState(page, (s) => s.frames.length === 2 && s.frames[s.frame].duration === 250 && s.onionSkin.previous);
  const before = await page.evaluate(() => {
    const { studio } = window.dotloomStudio;
    return { frames: studio.state.frames, timelapse: studio.state.timelapseFrames, pictures: studio.animationFrames(false, 1).frames.map((f) => [...f.rgba].join()) };
  });
  await page.evaluate(() => window.dotloomStudio.persistence.flush());
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  const after = await page.evaluate(() => {
    const { studio } = window.dotloomStudio;
    return { frames: studio.state.frames, timelapse: studio.state.timelapseFrames, pictures: studio.animationFrames(false, 1).frames.map((f) => [...f.rgba].join()) };
  });
  assert.deepEqual(after.frames, before.frames);
  assert.equal(after.timelapse, before.timelapse);
  assert.ok(after.pictures.every((p, i) => p === before.pictures[i]), 'every frame pixel for pixel');
  assert.equal((await state(page)).onionSkin.previous, true);
  assert.equal(await frameButtons(page).count(), 2);
});
