// Screenshots of Dotloom Studio with a small sprite drawn, for a person to look at:
//   node e2e/shoot-studio.mjs OUT_DIR
import { launchBrowser, startServer } from './harness.mjs';
import { openStudio, stroke } from './studio-helpers.mjs';

const out = process.argv[2] ?? '/tmp/dotloom-shots';

// A little face in a few colours, with symmetry on so its guide shows.
async function draw(page) {
  await page.evaluate(() => window.dotloomStudio.studio.newSprite(32, 32));
  await page.waitForFunction(() => window.dotloomStudio.studio.state.sprite[0] === 32);
  const colour = async (hex) => {
    await page.evaluate((h) => window.dotloomStudio.studio.setColor(h), hex);
    await page.waitForFunction((h) => window.dotloomStudio.studio.state.color.startsWith(h), hex);
  };
  await page.evaluate(() => window.dotloomStudio.studio.setToggle('verticalSymmetry', true));
  await colour('F2C14E');
  const line = (x0, x1, y) => Array.from({ length: x1 - x0 + 1 }, (_, i) => [x0 + i, y]);
  for (let y = 8; y < 24; y++) await stroke(page, line(8, 15, y));
  await colour('30303A');
  await stroke(page, [[11, 12], [12, 12], [11, 13], [12, 13]]);
  await stroke(page, [[11, 19], [12, 19], [13, 20], [14, 20], [15, 20]]);
  await colour('E05A47');
  await stroke(page, [[9, 16], [10, 16]]);
  await page.evaluate(() => window.dotloomStudio.studio.command('outline'));
  await page.evaluate(() => window.dotloomStudio.studio.setTool('eyedropper'));
  await page.evaluate(() => window.dotloomStudio.studio.setTool('pencil'));
  await page.evaluate(() => window.dotloomStudio.studio.setToggle('pixelGrid', true));
  // With frames: a blink on the third of four, and the onion skin of the previous.
  if (!await page.evaluate(() => window.dotloomStudio.studio.hasFrames)) return;
  await page.evaluate(() => {
    const { studio } = window.dotloomStudio;
    studio.frameCommand('duplicate');
    studio.frameCommand('duplicate');
  });
  await colour('F2C14E');
  await stroke(page, [[11, 12], [12, 12]]);
  await page.evaluate(() => {
    const { studio } = window.dotloomStudio;
    studio.frameCommand('duplicate');
    studio.setFrameDuration(250);
    studio.setOnionSkin(true, false);
  });
  await colour('30303A');
  await stroke(page, [[11, 12], [12, 12]]);
}

const server = await startServer();
const browser = await launchBrowser();
const env = { server, browser };
try {
  for (const [name, options, act] of [
    ['studio-desktop-light', { width: 1280, height: 800, scale: 1 }, null],
    ['studio-desktop-dark', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }, null],
    ['studio-phone-light', { width: 390, height: 844, scale: 2 }, null],
    ['studio-phone-dark', { width: 390, height: 844, scale: 2, colorScheme: 'dark' }, null],
    ['studio-phone-panels', { width: 390, height: 844, scale: 2 }, (p) => p.click('#panels-button')],
    ['studio-small-phone-light', { width: 360, height: 740, scale: 2 }, null],
    ['studio-small-phone-dark', { width: 360, height: 740, scale: 2, colorScheme: 'dark' }, null],
    ['studio-phone-more', { width: 390, height: 844, scale: 2, colorScheme: 'dark' }, (p) => p.click('#more-button')],
    ['studio-phone-one-frame', { width: 390, height: 844, scale: 2 }, (p) => p.evaluate(() => {
      const { studio } = window.dotloomStudio;
      studio.newSprite(16, 16);
    })],
    ['studio-keyboard-cursor', { width: 1280, height: 800, scale: 1 }, async (p) => {
      await p.focus('#studio-canvas');
      for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowUp']) await p.keyboard.press(key);
    }],
    ['studio-large-preview', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }, (p) => p.click('#preview-size')],
    ['studio-help', { width: 1280, height: 800, scale: 1 }, (p) => p.keyboard.press('?')],
    ['studio-new-sprite', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }, (p) => p.click('#new-sprite')],
    ['studio-timelapse', { width: 1280, height: 800, scale: 1 }, (p) => p.click('#timelapse-button')],
    ['studio-export-animation', { width: 390, height: 844, scale: 2, colorScheme: 'dark' }, (p) => p.click('#export-animation')],
  ]) {
    const page = await openStudio(env, options);
    await draw(page);
    if (act) await act(page);
    await page.waitForTimeout(300);
    await page.screenshot({ path: `${out}/${name}.png` });
    if (page.problems.length) console.log(name, page.problems);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
