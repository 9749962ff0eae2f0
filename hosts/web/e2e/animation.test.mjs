// Animated stickers in Chromium: the native APNG writer's files decoded frame by
// frame, the page's GIF writer read back by giflib and by Chromium, and an
// animated sticker that moves in the conversation and keeps its file.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { openApp, serveAndBrowse } from './harness.mjs';
import { decodeInChromium, decodePng, dotloomIn, enlarge, pngFile } from './animation-helpers.mjs';
import { forgetStoredWork } from './studio-helpers.mjs';

const env = serveAndBrowse();

// Three frames of 3 × 2 with transparent pixels, and their durations.
const width = 3;
const height = 2;
const frames = [
  { pixels: ['FF0000FF', 'FF0000FF', '00000000', '00FF00FF', '00000000', 'FF0000FF'], duration: 100 },
  { pixels: ['0000FFFF', '00000000', '0000FFFF', '00000000', 'FFFFFFFF', '000000FF'], duration: 250 },
  { pixels: ['00000000', '12345680', '00000000', 'FEDCBAFF', 'FEDCBAFF', '00000000'], duration: 400 },
];
const frameFiles = Object.fromEntries(frames.map((f, i) => [`f${i + 1}.png`, pngFile(width, height, f.pixels)]));

async function blankPage() {
  const page = await env.browser.context.newPage();
  await page.goto(`${env.server.url}icon.svg`);
  return page;
}

test('an APNG from the native writer decodes in Chromium frame by frame, with its durations, at scale 4', async () => {
  const { files } = await dotloomIn(frameFiles,
    ['anim', ...Object.keys(frameFiles), '-o', 'out.png', '--durations', '100,250,400', '--scale', '4']);
  const page = await blankPage();
  const decoded = await decodeInChromium(page, files['out.png'], 'image/png');
  await page.close();
  assert.deepEqual([decoded.width, decoded.height], [12, 8]);
  assert.equal(decoded.frames.length, 3);
  decoded.frames.forEach((frame, i) => {
    assert.equal(frame.duration, frames[i].duration, `frame ${i + 1}'s duration`);
    assert.deepEqual(frame.pixels, enlarge(width, frames[i].pixels, 4), `frame ${i + 1}'s pixels`);
  });
});

test('the page\'s GIF writer: every frame reads back through giflib and through Chromium with hard edges, transparency and durations', async () => {
  const page = await blankPage();
  const gif = await page.evaluate(async ([url, w, h, list]) => {
    const { encodeGif } = await import(`${url}gif-writer.js`);
    const rgba = (pixels) => new Uint8ClampedArray(pixels.flatMap((hex) => [0, 2, 4, 6].map((i) => parseInt(hex.slice(i, i + 2), 16))));
    return [...encodeGif({ width: w, height: h, frames: list.map((f) => ({ rgba: rgba(f.pixels), duration: f.duration })) }, 5).bytes];
  }, [env.server.url, width, height, frames]);
  const bytes = Buffer.from(gif);
  assert.equal(bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
  // GIF has no partial alpha: a partly transparent pixel is drawn opaque.
  const expected = frames.map((f) => enlarge(width, f.pixels.map((p) => (p === '12345680' ? '123456FF' : p)), 5));

  const { stdout, files } = await dotloomIn({ 'a.gif': bytes }, ['anim', 'split', 'a.gif', '--outdir', 'out']);
  assert.deepEqual(stdout.trim().split('\n').map((line) => Number(line.split(' ').at(-1))), [100, 250, 400]);
  for (const [i, want] of expected.entries()) {
    const png = await decodePng(page, files[`out/frame-000${i + 1}.png`]);
    assert.deepEqual([png.width, png.height], [15, 10]);
    assert.deepEqual(png.pixels, want, `giflib's frame ${i + 1}`);
  }

  const decoded = await decodeInChromium(page, bytes, 'image/gif');
  assert.deepEqual(decoded.frames.map((f) => f.duration), [100, 250, 400]);
  decoded.frames.forEach((frame, i) => assert.deepEqual(frame.pixels, expected[i], `Chromium's frame ${i + 1}`));

  // Scales outside 1 to 20, and sizes past what the page encodes, are refused.
  const refusals = await page.evaluate(async (url) => {
    const { encodeGif } = await import(`${url}gif-writer.js`);
    const big = { width: 256, height: 256, frames: Array(60).fill({ rgba: new Uint8ClampedArray(256 * 256 * 4), duration: 100 }) };
    const tiny = { width: 1, height: 1, frames: [{ rgba: new Uint8ClampedArray(4), duration: 100 }] };
    return [[tiny, 0], [tiny, 21], [big, 20]].map(([animation, scale]) => {
      try { encodeGif(animation, scale); return 'made'; } catch (error) { return error.message; }
    });
  }, env.server.url);
  assert.deepEqual(refusals.map((r) => /scale/.test(r)), [true, true, true]);
  await page.close();
});

// The colour shown at the middle of a sticker, from a screenshot of the page.
async function shownColour(page, image) {
  const shot = await image.screenshot();
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(data)], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const [r, g, b] = context.getImageData(bitmap.width >> 1, bitmap.height >> 1, 1, 1).data;
    return [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  }, [...shot]);
}

test('an animated sticker moves in the conversation, and Download and Copy give its APNG file', async () => {
  await env.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: env.server.url });
  const solid = (hex) => pngFile(4, 4, Array(16).fill(hex));
  const { files } = await dotloomIn({ 'r.png': solid('E03030FF'), 'g.png': solid('30C050FF'), 'b.png': solid('3050E0FF') },
    ['anim', 'r.png', 'g.png', 'b.png', '-o', 'wave.png', '--durations', '200,200,200', '--scale', '20']);
  const apng = files['wave.png'];
  const page = await openApp(env.browser, env.server.url);
  await page.evaluate((data) => window.dotloomPage.addSticker(new Uint8Array(data), 'Animated Sprite'), [...apng]);
  const sticker = page.locator('figure.sticker').last();
  assert.equal(await sticker.getAttribute('data-animated'), 'true');

  // Every frame's colour shows in turn on the screen within a few loops.
  const seen = new Set();
  const until = Date.now() + 4000;
  while (seen.size < 3 && Date.now() < until) seen.add(await shownColour(page, sticker.getByRole('img', { name: 'Animated Sprite' })));
  assert.deepEqual([...seen].sort(), ['3050E0', '30C050', 'E03030']);

  const [download] = await Promise.all([page.waitForEvent('download'),
    sticker.getByRole('link', { name: 'Download Animated Sprite' }).click()]);
  assert.match(download.suggestedFilename(), /^sticker-\d+\.png$/);
  assert.ok(apng.equals(await readFile(await download.path())), 'Download gives the APNG byte for byte');

  await sticker.getByRole('button', { name: 'Copy Animated Sprite' }).click();
  await page.getByRole('status').getByText('Sticker copied').waitFor();
  const copied = await page.evaluate(async () => {
    const [item] = await navigator.clipboard.read();
    return { types: item.types, bytes: [...new Uint8Array(await (await item.getType('web image/png')).arrayBuffer())] };
  });
  assert.ok(copied.types.includes('image/png'), 'other apps get a still PNG');
  assert.ok(apng.equals(Buffer.from(copied.bytes)), 'pages get the APNG byte for byte');
  assert.deepEqual(page.problems, []);
  await page.close();
  await forgetStoredWork(env);
});
