// Figures of a pen stroke at devicePixelRatio 2, per frame that showed input: from the
// first event's own timeStamp to the end of the canvas update (the screen shows it
// at a later composite, which no page can time), split into the input handlers and
// the frame (clock, render, blit). The baseline, measured in the same run, copies the
// same damaged regions to the canvas with no input and no rendering. The figures are
// printed; the one limit asserted is a generous sanity bound: the p95 of handlers plus
// frame fits in one frame at 60 Hz.
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { nextFrames, openApp, serveAndBrowse, webRoot } from './harness.mjs';

const env = serveAndBrowse();

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}
const ms = (value) => `${value.toFixed(2)} ms`;
const figures = (name, values) =>
  `${name} median ${ms(percentile(values, 0.5))}, p95 ${ms(percentile(values, 0.95))}`;
const frameAt60Hz = 1000 / 60;

// Black pixels on the extension's canvas: the pen's default colour.
function blackPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('extension-canvas');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let count = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] === 0) count++;
    return count;
  });
}

test('pen stroke: event to canvas updated, handlers and frame, against a blit of the same regions', async () => {
  const page = await openApp(env.browser, env.server.url, { width: 390, height: 844, scale: 2 });
  const cdp = await page.context().newCDPSession(page);
  const o = await page.evaluate(() => {
    const r = document.getElementById('extension-canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const pen = (type, x, y, extra) => cdp.send('Input.dispatchMouseEvent', {
    type, x: o.x + x, y: o.y + y, pointerType: 'pen', button: 'left', force: 0.5, ...extra,
  });
  await nextFrames(page);
  const blackBefore = await blackPixels(page);
  await page.evaluate(() => {
    const { stats } = window.dotloomPage.extension.surface;
    for (const list of [stats.inputFrames, stats.inputFrameWork, stats.inputHandlers, stats.regions]) list.length = 0;
  });

  await pen('mousePressed', 20, 20, { clickCount: 1 });
  for (let i = 0; i < 240; i++) {
    const t = i / 240;
    await pen('mouseMoved', 20 + t * (o.width - 40), 20 + Math.abs(Math.sin(t * 12)) * (o.height - 40), { buttons: 1 });
  }
  await pen('mouseReleased', o.width - 20, 20, { clickCount: 1 });
  await nextFrames(page);

  const { frames, blits } = await page.evaluate(() => {
    const { stats, measureBareBlit } = window.dotloomPage.extension.surface;
    const frames = stats.inputFrames.map((sinceEvent, i) =>
      ({ sinceEvent, handlers: stats.inputHandlers[i], frame: stats.inputFrameWork[i] }));
    return { frames, blits: measureBareBlit(stats.regions) };
  });
  // The stroke drew: the canvas shows many more black pixels than before.
  const blackAfter = await blackPixels(page);
  assert.ok(blackAfter > blackBefore + 1000, `black pixels ${blackBefore} → ${blackAfter}`);
  assert.ok(frames.length > 10, `${frames.length} frames showed input`);

  const sinceEvent = frames.map((f) => f.sinceEvent);
  const handlers = frames.map((f) => f.handlers);
  const frame = frames.map((f) => f.frame);
  const work = frames.map((f) => f.handlers + f.frame);
  const wasmBytes = statSync(path.join(webRoot, 'dotloom.wasm')).size;
  console.log(`speed: pen stroke, ${o.width}x${o.height} CSS px at devicePixelRatio 2, ` +
    `${frames.length} frames with input: ` +
    `${figures('event timeStamp to canvas updated (before the screen shows it)', sinceEvent)}; ` +
    `${figures('input handlers', handlers)}; ${figures('frame (clock, render, blit)', frame)}; ` +
    `${figures('baseline: blit of the same regions', blits)} ` +
    `(handlers + frame p95 ${(percentile(work, 0.95) / Math.max(percentile(blits, 0.95), 0.01)).toFixed(1)}x the baseline's); ` +
    `dotloom.wasm ${(wasmBytes / 1024).toFixed(0)} KiB`);
  assert.ok(percentile(work, 0.95) < frameAt60Hz,
    `handlers + frame p95 ${ms(percentile(work, 0.95))} fits one 60 Hz frame`);
  await page.close();
});
