// Stickers for the messengers from the Studio: "Export for…" makes a file each
// messenger accepts (read back by Chromium's decoder at the messenger's size, with
// hard pixel edges), refuses what cannot meet a rule with the reason, and the
// "Sticker pack" panel downloads a pack the command's own check accepts.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { serveAndBrowse, serveCommand } from './harness.mjs';
import { pngFile } from './animation-helpers.mjs';
import { closePagesAfterEach, openStudio } from './studio-helpers.mjs';

const env = serveAndBrowse();
const pages = closePagesAfterEach(env);
const [dotloom] = serveCommand([]);

// A 4 × 4 sprite: a red and a blue column on a clear ground, one green corner.
const R = 'FF0000FF', B = '0000FFFF', G = '00C000FF', _ = '00000000';
const sprite = [R, B, _, G, R, B, _, _, R, B, _, _, R, B, _, _];

async function studioWith(page, png) {
  const error = await page.evaluate((bytes) => window.dotloomStudio.studio.openPng(new Uint8Array(bytes)), [...png]);
  assert.equal(error, '');
}

async function open(options) {
  const page = await openStudio(env, options);
  pages.push(page);
  await studioWith(page, pngFile(4, 4, sprite));
  return page;
}

// Opens "Export for", picks `target` (and `format`), and waits for the sticker.
async function exportFor(page, target, format) {
  const dialog = page.getByRole('dialog', { name: 'Export for' });
  if (!(await dialog.isVisible())) await page.getByRole('button', { name: 'Export for', exact: true }).click();
  await dialog.getByRole('combobox', { name: 'Target' }).selectOption(target);
  if (format) await dialog.getByRole('combobox', { name: 'Format' }).selectOption(format);
  await page.waitForFunction(() => !document.getElementById('export-for-message').textContent.startsWith('Making'));
  return dialog;
}

// The file Download gives, read back by Chromium: size, frames, durations, and the
// number of pixels that differ from the sprite enlarged `scale` times at (left, top).
async function downloadAndRead(page, dialog, { scale, left, top, type }) {
  const [download] = await Promise.all([page.waitForEvent('download'),
    dialog.getByRole('button', { name: 'Download' }).click()]);
  const bytes = readFileSync(await download.path());
  const read = await page.evaluate(async ([data, mime, pixels, s, x0, y0]) => {
    const decoder = new ImageDecoder({ data: new Uint8Array(data), type: mime, premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    await decoder.tracks.ready;
    const frames = [];
    let wrong = 0;
    for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; i++) {
      const { image } = await decoder.decode({ frameIndex: i });
      const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
      canvas.getContext('2d').drawImage(image, 0, 0);
      const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      for (let y = 0; y < canvas.height; y++) {
        for (let x = 0; x < canvas.width; x++) {
          const sx = Math.floor((x - x0) / s), sy = Math.floor((y - y0) / s);
          const inside = x >= x0 && y >= y0 && sx < 4 && sy < 4;
          const want = inside ? pixels[sy * 4 + sx] : '00000000';
          const p = (y * canvas.width + x) * 4;
          const got = rgba[p + 3] === 0 ? '00000000'
            : [...rgba.subarray(p, p + 4)].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
          if (got !== want) wrong++;
        }
      }
      frames.push({ width: image.displayWidth, height: image.displayHeight, duration: Math.round(image.duration / 1000) });
      image.close();
    }
    decoder.close();
    return { frames, wrong };
  }, [[...bytes], type, sprite, scale, left, top]);
  return { name: download.suggestedFilename(), bytes, ...read };
}

const failedRules = (dialog) => dialog.locator('.sticker-rules li.rule-fail').count();

test('a still sticker for every messenger, at its size with hard edges', async () => {
  const page = await open();
  // [target, format, side, scale, left, top, type]
  const cases = [
    ['telegram', 'png', 512, 128, 0, 0, 'image/png'],
    ['telegram', 'webp', 512, 128, 0, 0, 'image/webp'],
    ['telegram-emoji', 'webp', 100, 25, 0, 0, 'image/webp'],
    ['whatsapp', 'webp', 512, 128, 0, 0, 'image/webp'],
    ['signal', 'png', 512, 128, 0, 0, 'image/png'],
    ['discord', 'png', 320, 80, 0, 0, 'image/png'],
    ['discord-emoji', 'gif', 128, 32, 0, 0, 'image/gif'],
    ['slack', 'png', 128, 32, 0, 0, 'image/png'],
  ];
  for (const [target, format, side, scale, left, top, type] of cases) {
    const dialog = await exportFor(page, target, format);
    assert.equal(await failedRules(dialog), 0, `${target} ${format}: every rule kept`);
    const file = await downloadAndRead(page, dialog, { scale, left, top, type });
    assert.equal(file.name, `sprite-${target}.${format}`);
    assert.deepEqual(file.frames.map((f) => [f.width, f.height]), [[side, side]], `${target} ${format}`);
    assert.equal(file.wrong, 0, `${target} ${format}: every pixel is the sprite's, enlarged`);
  }
});

test('an animated sticker keeps its frames and durations; WebM is left to the command', async () => {
  const page = await open();
  await page.evaluate(() => {
    const { studio } = window.dotloomStudio;
    studio.setFrameDuration(200);
    studio.frameCommand('duplicate');
    studio.setFrameDuration(300);
  });
  for (const [target, format, type, side] of [['whatsapp', 'webp', 'image/webp', 512],
    ['signal', 'png', 'image/png', 512], ['discord', 'png', 'image/png', 320], ['slack', 'gif', 'image/gif', 128]]) {
    const dialog = await exportFor(page, target, format);
    assert.equal(await failedRules(dialog), 0, `${target}: every rule kept`);
    const file = await downloadAndRead(page, dialog, { scale: side / 4, left: 0, top: 0, type });
    assert.deepEqual(file.frames.map((f) => f.duration), [200, 300], `${target} ${format}`);
    assert.equal(file.wrong, 0, `${target}: hard edges in every frame`);
  }
  const dialog = await exportFor(page, 'telegram', 'webm');
  assert.match(await dialog.getByRole('status').textContent(), /made by the command: dotloom sticker/);
  assert.ok(await dialog.getByRole('button', { name: 'Download' }).isDisabled());
});

test('a sprite too large for the messenger is refused with the size that fits', async () => {
  const page = await open();
  await page.evaluate(() => window.dotloomStudio.studio.newSprite(200, 200));
  const dialog = await exportFor(page, 'slack', 'png');
  assert.match(await dialog.getByRole('status').textContent(), /128x128/);
  assert.equal(await dialog.locator('.sticker-rules li.rule-fail').textContent().then((t) => t.includes('128x128')), true);
  assert.ok(await dialog.getByRole('button', { name: 'Download' }).isDisabled());
});

// The pack's ZIP checked by the command, as a person would before uploading it.
async function packCheck(zip, target) {
  const folder = mkdtempSync(path.join(tmpdir(), 'dotloom-pack-'));
  try {
    writeFileSync(path.join(folder, 'pack.zip'), zip);
    const { stdout } = await promisify(execFile)(dotloom, ['pack', 'check', 'pack.zip', '--for', target, '--json'], { cwd: folder });
    return JSON.parse(stdout);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('a WhatsApp pack: added, reordered, removed, kept across a reload, downloaded and accepted', async () => {
  let page = await open();
  const panel = page.getByRole('region', { name: 'Sticker pack' });
  const stickers = panel.getByRole('list', { name: 'Stickers' }).getByRole('listitem');
  for (let i = 0; i < 4; i++) {
    if (i > 0) await page.evaluate(() => window.dotloomStudio.studio.command('flipHorizontally'));
    await panel.getByRole('button', { name: 'Add to pack' }).click();
    await panel.getByRole('textbox', { name: `Emoji for sticker ${i + 1}` }).fill(['😀', '🎉 🐱', '👍', '❤️'][i]);
    await panel.getByRole('textbox', { name: `Emoji for sticker ${i + 1}` }).press('Enter');
  }
  assert.equal(await stickers.count(), 4);
  await panel.getByRole('button', { name: 'Remove sticker 2' }).click();
  assert.equal(await stickers.count(), 3);
  // Dragged from third to first.
  await stickers.nth(2).dragTo(stickers.nth(0));
  const emoji = () => Promise.all([1, 2, 3].map((n) => panel.getByRole('textbox', { name: `Emoji for sticker ${n}` }).inputValue()));
  assert.deepEqual(await emoji(), ['❤️', '😀', '👍']);
  await panel.getByRole('textbox', { name: 'Pack title' }).fill('Cat Moods');
  await panel.getByRole('textbox', { name: 'Pack author' }).fill('Dotloom Tests');
  await panel.getByRole('textbox', { name: 'Pack author' }).press('Tab');
  await page.waitForFunction(() => document.querySelectorAll('#pack-stickers .pack-mark.rule-pass').length === 3);

  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  page.problems.length = 0;
  assert.deepEqual(await emoji(), ['❤️', '😀', '👍'], 'the pack is kept');
  assert.equal(await panel.getByRole('textbox', { name: 'Pack title' }).inputValue(), 'Cat Moods');

  const [download] = await Promise.all([page.waitForEvent('download'), panel.getByRole('button', { name: 'Export pack' }).click()]);
  assert.equal(download.suggestedFilename(), 'Cat-Moods-whatsapp.zip');
  const report = await packCheck(readFileSync(await download.path()), 'whatsapp');
  assert.deepEqual(report.problems ?? report, [], JSON.stringify(report));
});

test('a pack that breaks a rule is not downloaded and says why', async () => {
  const page = await open();
  const panel = page.getByRole('region', { name: 'Sticker pack' });
  await panel.getByRole('button', { name: 'Add to pack' }).click();
  await panel.getByRole('textbox', { name: 'Pack title' }).fill('One');
  await panel.getByRole('textbox', { name: 'Pack author' }).fill('Me');
  let downloaded = false;
  page.on('download', () => { downloaded = true; });
  await panel.getByRole('button', { name: 'Export pack' }).click();
  await page.waitForFunction(() => /packs have 3 to 30/.test(document.getElementById('pack-message').textContent));
  assert.equal(downloaded, false);
});
