// Real input through Chromium (DevTools protocol input events) reaching the module's
// C interface: which pointer kinds, phases and samples arrive.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { canvasOrigin, nextFrames, openApp, serveAndBrowse } from './harness.mjs';

const env = serveAndBrowse();
let page;
let cdp;
beforeEach(async () => {
  await page?.close();
  page = await openApp(env.browser, env.server.url, { width: 390, height: 700, scale: 2 });
  cdp = await page.context().newCDPSession(page);
  await record(page);
});

const kinds = ['finger', 'stylus', 'indirect'];
const touchPhases = ['began', 'moved', 'ended', 'cancelled'];
const gesturePhases = ['began', 'changed', 'ended'];

// Wraps the module's input functions so that each call is also written down.
function record(p) {
  return p.evaluate(() => {
    const m = window.dotloomPage.extension.module;
    window.calls = [];
    let buffer = 0;
    const wrap = (name, note) => {
      let original = m[name];
      const wrapper = (...args) => {
        const result = original(...args);
        if (name === '_dotloom_sample_buffer') buffer = result / 8;
        else window.calls.push(note(args));
        return result;
      };
      // The module's own first-call stub assigns the raw export to the property;
      // that assignment must replace the original, not the wrapper.
      Object.defineProperty(m, name, { get: () => wrapper, set: (f) => { original = f; }, configurable: true });
    };
    wrap('_dotloom_sample_buffer', () => null);
    wrap('_dotloom_touch', ([id, kind, phase, count]) => ({
      call: 'touch', id, kind, phase,
      samples: Array.from({ length: count }, (_, i) => Array.from(m.HEAPF64.subarray(buffer + i * 6, buffer + i * 6 + 6))),
    }));
    wrap('_dotloom_hover', ([id, kind, phase, x, y]) => ({ call: 'hover', id, kind, phase, x, y }));
    wrap('_dotloom_zoom', ([phase, scale, x, y]) => ({ call: 'zoom', phase, scale, x, y }));
    wrap('_dotloom_accessibility_activate', ([id]) => ({ call: 'activate', id }));
    wrap('_dotloom_set_presentation', ([style, width, height]) => ({ call: 'presentation', style, width, height }));
  });
}

async function calls() {
  const list = await page.evaluate(() => window.calls.splice(0));
  return list.map((c) => ({
    ...c,
    kind: c.kind === undefined ? undefined : kinds[c.kind],
    phase: c.phase === undefined ? undefined : (c.call === 'touch' ? touchPhases : gesturePhases)[c.phase],
  }));
}


const pen = (type, x, y, extra = {}) => cdp.send('Input.dispatchMouseEvent', {
  type, x, y, pointerType: 'pen', button: type === 'mouseMoved' && !extra.buttons ? 'none' : 'left', ...extra,
});

test('a pen hovers, then draws as a stylus with its pressure and every sample', async () => {
  const o = await canvasOrigin(page);
  await pen('mouseMoved', o.x + 20, o.y + 30);
  await pen('mouseMoved', o.x + 22, o.y + 31);
  await pen('mousePressed', o.x + 22, o.y + 31, { clickCount: 1, force: 0.25 });
  // Sent without waiting, so that the browser coalesces some of them into one event.
  await Promise.all(Array.from({ length: 20 }, (_, i) =>
    pen('mouseMoved', o.x + 23 + i, o.y + 31, { buttons: 1, force: 0.5 })));
  await pen('mouseReleased', o.x + 42, o.y + 31, { clickCount: 1 });
  await nextFrames(page);

  const list = await calls();
  const hovers = list.filter((c) => c.call === 'hover');
  assert.deepEqual(hovers.map((c) => [c.kind, c.phase]),
    [['stylus', 'began'], ['stylus', 'changed'], ['stylus', 'ended']]);
  assert.deepEqual([hovers[0].x, hovers[0].y], [20, 30]);

  const touches = list.filter((c) => c.call === 'touch');
  assert.ok(touches.every((c) => c.kind === 'stylus'));
  assert.equal(touches[0].phase, 'began');
  assert.equal(touches.at(-1).phase, 'ended');
  assert.deepEqual(touches[0].samples[0].slice(0, 3), [22, 31, 0.25]);
  const moved = touches.filter((c) => c.phase === 'moved').flatMap((c) => c.samples.map((s) => s[0]));
  assert.deepEqual(moved, Array.from({ length: 20 }, (_, i) => 23 + i), 'no sample lost or reordered');
  const times = touches.flatMap((c) => c.samples.map((s) => s[5]));
  assert.deepEqual(times, [...times].sort((a, b) => a - b), 'sample times never go back');
});

test('fingers touch as fingers, one id each, and a cancelled touch arrives cancelled', async () => {
  const o = await canvasOrigin(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id]) => ({ x: o.x + x, y: o.y + y, id })),
  });
  await touch('touchStart', [[50, 50, 1]]);
  await touch('touchStart', [[50, 50, 1], [150, 60, 2]]);
  await touch('touchMove', [[55, 50, 1], [145, 60, 2]]);
  await touch('touchCancel', []);
  await nextFrames(page);

  const touches = (await calls()).filter((c) => c.call === 'touch');
  assert.ok(touches.length >= 5);
  assert.ok(touches.every((c) => c.kind === 'finger'));
  const ids = [...new Set(touches.map((c) => c.id))];
  assert.equal(ids.length, 2);
  for (const id of ids) {
    const phases = touches.filter((c) => c.id === id).map((c) => c.phase);
    assert.equal(phases[0], 'began');
    assert.equal(phases.at(-1), 'cancelled');
  }
});

test('the mouse draws as an indirect pointer and only with its main button', async () => {
  const o = await canvasOrigin(page);
  await page.mouse.move(o.x + 10, o.y + 10);
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  await page.mouse.down();
  await page.mouse.move(o.x + 30, o.y + 10, { steps: 2 });
  await page.mouse.up();
  await nextFrames(page);
  const touches = (await calls()).filter((c) => c.call === 'touch');
  assert.deepEqual(touches.map((c) => [c.kind, c.phase]), [
    ['indirect', 'began'], ['indirect', 'moved'], ['indirect', 'moved'], ['indirect', 'ended']]);
});

test('Ctrl-wheel zooms as one pinch that ends when the wheel rests', async () => {
  const o = await canvasOrigin(page);
  await page.mouse.move(o.x + 100, o.y + 80);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -100);
  await page.mouse.wheel(0, -100);
  await page.keyboard.up('Control');
  // The pinch ends (phase 2) once the wheel has rested.
  await page.waitForFunction(() => window.calls.some((c) => c.call === 'zoom' && c.phase === 2),
    null, { timeout: 10000 });
  const zooms = (await calls()).filter((c) => c.call === 'zoom');
  assert.deepEqual(zooms.map((c) => c.phase), ['began', 'changed', 'changed', 'ended']);
  assert.ok(zooms[2].scale > zooms[1].scale && zooms[1].scale > 1, 'wheel up zooms in');
  assert.equal(zooms[3].scale, zooms[2].scale);
  assert.deepEqual([zooms[0].x, zooms[0].y], [100, 80]);
  assert.equal(await page.evaluate(() => scrollY), 0, 'the page itself did not zoom or scroll');
});

test('the module asks for a presentation and the drawer follows it', async () => {
  await page.evaluate(() => window.dotloomPage.extension.module.onRequestPresentation(1));
  await nextFrames(page);
  assert.equal(await page.locator('#drawer').getAttribute('data-presentation'), 'expanded');
  const [change] = (await calls()).filter((c) => c.call === 'presentation');
  assert.equal(change.style, 1);
  assert.ok(change.height > 600);
});

test('controls the module reports are buttons for the keyboard and screen readers', async () => {
  await page.evaluate(() => {
    const m = window.dotloomPage.extension.module;
    const json = JSON.stringify([
      { id: 7, label: 'Send', role: 'button', x: 300, y: 10, width: 60, height: 40 },
      { id: 8, label: 'Colour 1 of 16', role: 'button', x: 10, y: 250, width: 30, height: 30, selected: true },
    ]);
    const pointer = m._malloc(json.length + 1);
    m.stringToUTF8(json, pointer, json.length + 1);
    m._dotloom_accessibility_elements = () => pointer;
    m._dotloom_accessibility_version = () => 99;
    window.dotloomPage.extension.requestFrame();
  });
  await nextFrames(page);
  const send = page.getByRole('button', { name: 'Send' });
  assert.equal(await send.count(), 1);
  assert.equal(await page.getByRole('button', { name: 'Colour 1 of 16' }).getAttribute('aria-pressed'), 'true');
  const box = await send.boundingBox();
  const o = await canvasOrigin(page);
  assert.deepEqual([box.x - o.x, box.y - o.y, box.width], [300, 10, 60]);

  await page.locator('#presentation-switch').focus();
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Send');
  await page.keyboard.press('Enter');
  assert.deepEqual((await calls()).filter((c) => c.call === 'activate').map((c) => c.id), [7]);
});
