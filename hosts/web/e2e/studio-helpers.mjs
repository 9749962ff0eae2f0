// What the Studio's browser tests share: opening studio.html, finding sprite pixels
// on the canvas, and real pen, mouse and touch input through the DevTools protocol.
import assert from 'node:assert/strict';
import { afterEach } from 'node:test';
import { openApp } from './harness.mjs';

// `touch: true` gives the page a touch screen, as a phone has.
export async function openStudio(env, { touch: touchScreen = false, ...options } = {}) {
  const page = await openApp(env.browser, `${env.server.url}studio.html`, { width: 1280, height: 800, ...options });
  page.cdp = await page.context().newCDPSession(page);
  if (touchScreen) await page.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return page;
}

// The editor's state as the chrome last read it.
export const studioState = (page) => page.evaluate(() => window.dotloomStudio.studio.state);

// Waits until the chrome shows a state for which `predicate(state)` holds.
export function waitForState(page, predicate, arg) {
  return page.waitForFunction(([source, value]) => {
    const state = window.dotloomStudio.studio?.state;
    // eslint-disable-next-line no-new-func
    return state && new Function('state', 'arg', `return (${source})(state, arg)`)(state, value);
  }, [predicate.toString(), arg]);
}

// The page point (CSS pixels) at the centre of sprite pixel (x, y).
export async function pixelPoint(page, x, y) {
  return page.evaluate(([px, py]) => {
    const { zoom, firstPixel } = window.dotloomStudio.studio.state;
    const rect = document.getElementById('studio-canvas').getBoundingClientRect();
    return { x: rect.left + firstPixel[0] + px * zoom, y: rect.top + firstPixel[1] + py * zoom };
  }, [x, y]);
}

// The colours shown at the centres of sprite pixels, as RRGGBB, read from the canvas.
export function shownPixels(page, points) {
  return page.evaluate((list) => {
    const { zoom, firstPixel } = window.dotloomStudio.studio.state;
    const canvas = document.getElementById('studio-canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const context = canvas.getContext('2d');
    return list.map(([x, y]) => {
      const cx = Math.floor((firstPixel[0] + x * zoom) * ratio);
      const cy = Math.floor((firstPixel[1] + y * zoom) * ratio);
      const [r, g, b] = context.getImageData(cx, cy, 1, 1).data;
      return [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
    });
  }, points);
}

// Waits until the canvas shows `expected` (RRGGBB) at every listed sprite pixel.
export function waitForPixels(page, points, expected) {
  return page.waitForFunction(([list, want]) => {
    const { zoom, firstPixel } = window.dotloomStudio.studio.state;
    const canvas = document.getElementById('studio-canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const context = canvas.getContext('2d');
    return list.every(([x, y]) => {
      const [r, g, b] = context.getImageData(Math.floor((firstPixel[0] + x * zoom) * ratio),
        Math.floor((firstPixel[1] + y * zoom) * ratio), 1, 1).data;
      return [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase() === want;
    });
  }, [points, expected]);
}

// A pen (or mouse) stroke through sprite pixels, pressed at the first and lifted at
// the last, with moves in between.
export async function stroke(page, pixels, pointerType = 'pen') {
  const points = [];
  for (const [x, y] of pixels) points.push(await pixelPoint(page, x, y));
  const send = (type, p, extra = {}) => page.cdp.send('Input.dispatchMouseEvent', {
    type, x: p.x, y: p.y, button: 'left', pointerType, force: 0.5, ...extra,
  });
  await send('mousePressed', points[0], { clickCount: 1, buttons: 1 });
  for (const p of points.slice(1)) await send('mouseMoved', p, { buttons: 1 });
  await send('mouseReleased', points.at(-1), { clickCount: 1 });
}

export const tap = (page, x, y, pointerType = 'mouse') => stroke(page, [[x, y]], pointerType);

// A finger touch of several points at once: each entry is a list of page points,
// one per finger, for start, moves and end.
export async function touch(page, frames) {
  const points = (list) => list.map((p, id) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(frames[0]) });
  for (const frame of frames.slice(1)) await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(frame) });
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The names of the history list's steps, and the one marked current.
export function history(page) {
  return page.evaluate(() => {
    const buttons = [...document.querySelectorAll('[aria-label="History"] button')];
    return {
      steps: buttons.map((b) => b.textContent),
      current: buttons.findIndex((b) => b.getAttribute('aria-current') === 'step'),
    };
  });
}

// A finger tap in the middle of an element.
export async function tapElement(page, locator) {
  const box = await locator.boundingBox();
  await touch(page, [[{ x: box.x + box.width / 2, y: box.y + box.height / 2 }]]);
}

// Forgets what the Studio and the conversation kept, so the next test starts fresh.
// Run it once the test's pages are closed (an open page would block the deletion).
export async function forgetStoredWork(env) {
  const page = await env.browser.context.newPage();
  await page.goto(`${env.server.url}icon.svg`);
  await page.evaluate(() => Promise.all(['dotloom-studio', 'dotloom-conversation', 'dotloom-sticker-pack'].map((name) =>
    new Promise((resolve, reject) => {
      const request = indexedDB.deleteDatabase(name);
      request.onsuccess = resolve;
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error(`${name} is still open`));
    }))));
  await page.close();
}

// The list a test file pushes the pages it opens onto: after each test they are
// checked for page errors and closed, and the stored work is forgotten.
export function closePagesAfterEach(env) {
  const pages = [];
  afterEach(async () => {
    for (const page of pages.splice(0)) {
      assert.deepEqual(page.problems, [], 'no page errors');
      await page.close();
    }
    await forgetStoredWork(env);
  });
  return pages;
}

// The Studio's stored record, as IndexedDB holds it (undefined when none).
export function storedRecord(page, key = 'studio') {
  return page.evaluate((k) => new Promise((resolve, reject) => {
    const open = indexedDB.open('dotloom-studio', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('records');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const request = open.result.transaction('records').objectStore('records').get(k);
      request.onsuccess = () => {
        open.result.close();
        const value = request.result;
        resolve(value === undefined ? undefined
          : JSON.parse(JSON.stringify(value, (_, v) => (v instanceof Uint8Array ? [...v] : v))));
      };
      request.onerror = () => reject(request.error);
    };
  }), key);
}
