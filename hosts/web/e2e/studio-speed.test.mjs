// Figures of the Studio on a 256 × 256 sprite at devicePixelRatio 2, page 1280×800,
// printed with what each measures. Only generous sanity bounds are asserted: the
// machine is shared, and the figures are for people to compare.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveAndBrowse } from './harness.mjs';
import { openStudio, pixelPoint, shownPixels, tap, touch, waitForPixels, waitForState } from './studio-helpers.mjs';

const env = serveAndBrowse();

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}
const ms = (value) => `${value.toFixed(2)} ms`;
const resetStats = (page) => page.evaluate(() => {
  const { stats } = window.dotloomStudio.studio.surface;
  stats.inputFrames.length = 0;
  stats.inputFrameWork.length = 0;
  stats.regions.length = 0;
  stats.early.length = 0;
});
const readStats = (page) => page.evaluate(() => {
  const { stats, measureBareBlit } = window.dotloomStudio.studio.surface;
  // The bare blit copies the very regions the input frames copied, and nothing else.
  const pick = (values, early) => values.filter((_, i) => stats.early[i] === early);
  return {
    frames: pick(stats.inputFrames, true), work: pick(stats.inputFrameWork, true),
    later: pick(stats.inputFrames, false), all: [...stats.inputFrames], allWork: [...stats.inputFrameWork],
    blits: measureBareBlit(stats.regions.filter((_, i) => stats.early[i])),
  };
});

test('Studio speed: interactive time, pen stroke, whole fill and pinch on 256 × 256 at ratio 2', async () => {
  const page = await openStudio(env, { width: 1280, height: 800, scale: 2, touch: true });
  const interactive = await page.evaluate(() => performance.getEntriesByName('studio-interactive')[0].startTime);
  console.log(`speed: Studio interactive (navigation start to first canvas frame drawn and tools enabled) ${ms(interactive)}`);
  assert.ok(interactive < 5000, 'the page becomes interactive');

  await page.evaluate(() => window.dotloomStudio.studio.newSprite(256, 256));
  await waitForState(page, (state) => state.sprite[0] === 256);

  // A long pen stroke across the sprite, one move per event.
  await resetStats(page);
  const start = await pixelPoint(page, 10, 10);
  const end = await pixelPoint(page, 245, 245);
  const pen = (type, x, y, extra) => page.cdp.send('Input.dispatchMouseEvent', {
    type, x, y, pointerType: 'pen', button: 'left', force: 0.5, ...extra,
  });
  await pen('mousePressed', start.x, start.y, { clickCount: 1, buttons: 1 });
  for (let i = 1; i <= 240; i++) {
    const t = i / 240;
    await pen('mouseMoved', start.x + t * (end.x - start.x), start.y + Math.abs(Math.sin(t * 9)) * (end.y - start.y), { buttons: 1 });
  }
  await pen('mouseReleased', end.x, start.y + Math.abs(Math.sin(9)) * (end.y - start.y), { clickCount: 1 });
  await waitForState(page, (state) => state.undo.length === 1);
  const stroke = await readStats(page);
  const blit95 = Math.max(percentile(stroke.blits, 0.95), 0.01);
  const stroke95 = percentile(stroke.frames, 0.95);
  console.log(`speed: pen stroke on 256x256, ${stroke.frames.length} display frames: each frame's first pen input, from the event's own timeStamp ` +
    `to the end of the canvas update that shows it, median ${ms(percentile(stroke.frames, 0.5))}, p95 ${ms(stroke95)} ` +
    `(${(stroke95 / blit95).toFixed(1)}x the bare blit's p95; target 4x and 8 ms); of which updating (clock, render, blit) p95 ${ms(percentile(stroke.work, 0.95))} ` +
    `(${(percentile(stroke.work, 0.95) / blit95).toFixed(1)}x the bare blit's p95; timers here tick in 0.1 ms); ` +
    `bare blit of the same damaged regions median ${ms(percentile(stroke.blits, 0.5))}, p95 ${ms(percentile(stroke.blits, 0.95))}; ` +
    `inputs later in a frame, to the animation frame that shows them (${stroke.later.length}), p95 ${ms(percentile(stroke.later.length ? stroke.later : [0], 0.95))}`);
  assert.ok(stroke95 < 250, 'pen frames are not pathologically slow');

  // A fill of the whole 256 × 256 region, one tap.
  await page.getByRole('button', { name: 'Undo', exact: true }).click();
  await waitForState(page, (state) => state.undo.length === 0);
  await page.keyboard.press('g');
  await page.getByRole('textbox', { name: 'Colour', exact: true }).fill('3366CC');
  await page.getByRole('textbox', { name: 'Colour', exact: true }).press('Enter');
  await waitForState(page, (state) => state.tool === 'fill' && state.color === '3366CCFF');
  await resetStats(page);
  await tap(page, 128, 128);
  await waitForState(page, (state) => state.undo.length === 1);
  await waitForPixels(page, [[128, 128]], '3366CC');
  const fill = await readStats(page);
  // Whether the fill reached the far corners is the functional test's business;
  // the figure says what it timed.
  const corners = await shownPixels(page, [[0, 0], [255, 255]]);
  // The press is the fill; its frame is the first.
  console.log(`speed: whole-region fill of 256x256 pixels, the press's timeStamp to the end of the canvas update showing the fill ${ms(fill.all[0])} ` +
    `(budget 16.7 ms; ${corners.every((c) => c === '3366CC') ? 'all 65536 pixels' : 'NOT the whole region: the fill stopped early'})`);
  assert.ok(fill.all[0] < 500, 'the fill shows');

  // A two-finger touch pinch, spreading over 60 moves.
  await resetStats(page);
  const centre = await pixelPoint(page, 128, 128);
  const frames = [];
  for (let i = 0; i <= 60; i++) {
    const spread = 40 + i * 3;
    frames.push([{ x: centre.x - spread, y: centre.y }, { x: centre.x + spread, y: centre.y }]);
  }
  const zoomBefore = (await page.evaluate(() => window.dotloomStudio.studio.state)).zoom;
  await touch(page, frames);
  await waitForState(page, (state, before) => state.zoom > before * 1.5, zoomBefore);
  const pinch = await readStats(page);
  console.log(`speed: two-finger touch pinch zoom on 256x256, ${pinch.all.length} canvas updates: first touch input of the update, from the event's timeStamp ` +
    `to the end of the canvas update, median ${ms(percentile(pinch.all, 0.5))}, p95 ${ms(percentile(pinch.all, 0.95))} (budget 16.7 ms); ` +
    `of which updating (clock, render, blit) median ${ms(percentile(pinch.allWork, 0.5))}, p95 ${ms(percentile(pinch.allWork, 0.95))}`);
  assert.ok(percentile(pinch.all, 0.95) < 500, 'pinch frames show');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('Studio speed: switching frames on 256 × 256 with both onion skins on, at ratio 2', async (t) => {
  const page = await openStudio(env, { width: 1280, height: 800, scale: 2 });
  if (!await page.evaluate(() => window.dotloomStudio.studio.hasFrames)) {
    await page.close();
    t.skip('this Studio module has no frames');
    return;
  }
  await page.evaluate(() => window.dotloomStudio.studio.newSprite(256, 256));
  await waitForState(page, (state) => state.sprite[0] === 256);
  // Three different frames, so each switch changes the picture and both skins.
  await page.keyboard.press('g');
  for (const colour of ['3366CC', 'CC6633', '33CC66']) {
    await page.evaluate((hex) => window.dotloomStudio.studio.setColor(hex), colour);
    await tap(page, 128, 128);
    if (colour !== '33CC66') await page.evaluate(() => window.dotloomStudio.studio.frameCommand('add'));
  }
  await page.evaluate(() => window.dotloomStudio.studio.setOnionSkin(true, true));
  await waitForState(page, (state) => state.frames.length === 3 && state.onionSkin.previous && state.onionSkin.next);
  await page.evaluate(() => document.activeElement?.blur());
  // The onion-skin call above is drawn at the next animation frame; on a busy machine
  // that frame may come late, and it must not be counted as a switch.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await resetStats(page);
  const switches = 40;
  for (let i = 0; i < switches; i++) {
    await page.keyboard.press(i % 4 < 2 ? ',' : '.');
    await page.evaluate(() => new Promise(requestAnimationFrame));
  }
  const { all, allWork } = await readStats(page);
  console.log(`speed: frame switch by key on 256x256 with previous and next onion skins, ${all.length} switches: from the key event's timeStamp ` +
    `to the end of the canvas update showing the frame, median ${ms(percentile(all, 0.5))}, p95 ${ms(percentile(all, 0.95))} (target 8 ms); ` +
    `of which updating (clock, render, blit) median ${ms(percentile(allWork, 0.5))}, p95 ${ms(percentile(allWork, 0.95))}`);
  assert.equal(all.length, switches, 'every switch drew a frame');
  assert.ok(percentile(all, 0.95) < 250, 'frame switches are not pathologically slow');
  assert.deepEqual(page.problems, []);
  await page.close();
});
