// Screenshots of the "Export for" dialog and the "Sticker pack" panel, for a person
// to look at:   node e2e/shoot-stickers.mjs OUT_DIR
import { launchBrowser, startServer } from './harness.mjs';
import { pngFile } from './animation-helpers.mjs';
import { forgetStoredWork, openStudio } from './studio-helpers.mjs';

const out = process.argv[2] ?? '/tmp/dotloom-shots';

// A 16 × 16 cat face in four colours.
function catPng() {
  const rows = [
    '................', '..k..........k..', '.kyk........kyk.', '.kyyk......kyyk.',
    '.kyyykkkkkkyyyk.', '.kyyyyyyyyyyyyk.', 'kyyyyyyyyyyyyyyk', 'kyykkyyyyyykkyyk',
    'kyykkyyyyyykkyyk', 'kyyyyyyppyyyyyyk', 'kryyyyyyyyyyyyrk', 'kyyyykyyyykyyyyk',
    '.kyyyykkkkyyyyk.', '..kyyyyyyyyyyk..', '...kkkkkkkkkk...', '................'];
  const colours = { '.': '00000000', k: '30303AFF', y: 'F2C14EFF', p: 'E05A47FF', r: 'F59A8CFF' };
  return pngFile(16, 16, rows.join('').split('').map((c) => colours[c]));
}

async function prepare(page) {
  await page.evaluate((bytes) => window.dotloomStudio.studio.openPng(new Uint8Array(bytes)), [...catPng()]);
  const panel = page.locator('#sticker-pack');
  for (const [i, emoji] of ['😺', '😴 💤', '🎉'].entries()) {
    if (i) await page.evaluate(() => window.dotloomStudio.studio.command('flipHorizontally'));
    await panel.getByRole('button', { name: 'Add to pack' }).click();
    await panel.getByRole('textbox', { name: `Emoji for sticker ${i + 1}` }).fill(emoji);
    await panel.getByRole('textbox', { name: `Emoji for sticker ${i + 1}` }).press('Tab');
  }
  await panel.getByRole('textbox', { name: 'Pack title' }).fill('Cat Moods');
  await panel.getByRole('textbox', { name: 'Pack author' }).fill('Dotloom');
  await page.waitForFunction(() => document.querySelectorAll('#pack-stickers .pack-mark.rule-pass').length === 3);
}

async function openDialog(page, target) {
  await page.getByRole('button', { name: 'Export for', exact: true }).click();
  await page.getByRole('combobox', { name: 'Target' }).selectOption(target);
  await page.waitForFunction(() => document.getElementById('export-for-message').textContent === '' &&
    document.querySelector('#export-for-preview img'));
}

const server = await startServer();
const browser = await launchBrowser();
const env = { server, browser };
try {
  for (const [name, options, act] of [
    ['stickers-dialog-desktop-light', { width: 1280, height: 800, scale: 1 }, (p) => openDialog(p, 'whatsapp')],
    ['stickers-dialog-desktop-dark', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }, (p) => openDialog(p, 'slack')],
    ['stickers-dialog-phone-light', { width: 390, height: 844, scale: 2 }, (p) => openDialog(p, 'discord')],
    ['stickers-dialog-phone-dark', { width: 390, height: 844, scale: 2, colorScheme: 'dark' }, (p) => openDialog(p, 'whatsapp')],
    ['stickers-panel-desktop-light', { width: 1280, height: 800, scale: 1 }, (p) => p.locator('#sticker-pack').scrollIntoViewIfNeeded()],
    ['stickers-panel-desktop-dark', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }, (p) => p.locator('#sticker-pack').scrollIntoViewIfNeeded()],
    ['stickers-panel-phone-light', { width: 390, height: 844, scale: 2 }, async (p) => { await p.click('#panels-button'); await p.locator('#sticker-pack').scrollIntoViewIfNeeded(); }],
    ['stickers-panel-phone-dark', { width: 390, height: 844, scale: 2, colorScheme: 'dark' }, async (p) => { await p.click('#panels-button'); await p.locator('#sticker-pack').scrollIntoViewIfNeeded(); }],
  ]) {
    const page = await openStudio(env, options);
    // On a phone the pack panel is behind the panels button.
    if (name.includes('phone')) await page.click('#panels-button');
    await prepare(page);
    if (name.includes('phone')) await page.click('#panels-button');
    await act(page);
    await page.waitForTimeout(400);
    await page.screenshot({ path: `${out}/${name}.png` });
    if (page.problems.length) console.log(name, page.problems);
    await page.close();
    await forgetStoredWork(env);
  }
} finally {
  await browser.close();
  await server.close();
}
