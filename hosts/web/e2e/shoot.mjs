// Takes screenshots of the page for a person to look at:
//   node e2e/shoot.mjs OUT_DIR
import { launchBrowser, openApp, startServer } from './harness.mjs';

const out = process.argv[2] ?? '/tmp/dotloom-shots';

// A sticker in the transcript, as the extension would insert one.
async function sticker(page) {
  await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(16, 16);
    const g = canvas.getContext('2d');
    for (const [x, y, colour] of [[4, 4, '#e33'], [11, 4, '#e33'], [3, 10, '#333'], [12, 10, '#333']])
      g.fillStyle = colour, g.fillRect(x, y, 1, 1);
    g.fillStyle = '#333';
    g.fillRect(4, 11, 8, 1);
    const big = new OffscreenCanvas(160, 160);
    const b = big.getContext('2d');
    b.imageSmoothingEnabled = false;
    b.drawImage(canvas, 0, 0, 160, 160);
    const bytes = new Uint8Array(await (await big.convertToBlob({ type: 'image/png' })).arrayBuffer());
    await window.dotloomPage.addSticker(bytes, 'Custom Sprite');
  });
}
const server = await startServer();
const browser = await launchBrowser();
try {
  for (const [name, options, act] of [
    ['phone-compact', { width: 390, height: 844, scale: 2 }, null],
    ['phone-expanded', { width: 390, height: 844, scale: 2 }, (p) => p.click('#presentation-switch')],
    ['phone-settings', { width: 390, height: 844, scale: 1 }, (p) => p.click('#settings-button')],
    ['desktop-dark', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }, sticker],
    ['phone-landscape', { width: 844, height: 390, scale: 1 }, sticker],
  ]) {
    const page = await openApp(browser, server.url, options);
    if (act) await act(page);
    await page.waitForTimeout(400);
    await page.screenshot({ path: `${out}/${name}.png` });
    if (page.problems.length) console.log(name, page.problems);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
