// Figures, not limits: how long a frame with pen input takes from the first pointer
// event to the end of the canvas update, next to the bare cost of showing an
// unchanged framebuffer, measured in the same run. Printed, never asserted.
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

test('pen stroke frame time at devicePixelRatio 2 against the bare blit', async () => {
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
  await page.evaluate(() => { const { stats } = window.dotloomPage.extension;
    stats.inputFrames.length = 0;
    stats.inputFrameWork.length = 0; });

  await pen('mousePressed', 20, 20, { clickCount: 1 });
  for (let i = 0; i < 240; i++) {
    const t = i / 240;
    await pen('mouseMoved', 20 + t * (o.width - 40), 20 + Math.abs(Math.sin(t * 12)) * (o.height - 40), { buttons: 1 });
  }
  await pen('mouseReleased', o.width - 20, 20, { clickCount: 1 });
  await nextFrames(page);

  const { frames, work, blits } = await page.evaluate(() => {
    const { stats, measureBareBlit } = window.dotloomPage.extension;
    return { frames: [...stats.inputFrames], work: [...stats.inputFrameWork], blits: measureBareBlit(120) };
  });
  const wasmBytes = statSync(path.join(webRoot, 'dotloom.wasm')).size;
  const blit95 = Math.max(percentile(blits, 0.95), 0.01);
  const figures = (name, values) => `${name} median ${ms(percentile(values, 0.5))}, ` +
    `p95 ${ms(percentile(values, 0.95))} (${(percentile(values, 0.95) / blit95).toFixed(1)}x the blit's p95)`;
  console.log(`speed: pen stroke, ${o.width}x${o.height} CSS px at devicePixelRatio 2, ${frames.length} frames: ` +
    `${figures('first input to display', frames)}; ${figures('work in the frame', work)}; ` +
    `bare blit median ${ms(percentile(blits, 0.5))}, p95 ${ms(percentile(blits, 0.95))}; ` +
    `dotloom.wasm ${(wasmBytes / 1024).toFixed(0)} KiB`);
  await page.close();
});
