// How long the page takes to make a 30-sticker WhatsApp pack of 32 × 32 sprites,
// every sticker encoded and checked and the ZIP written; printed, not judged:
//   node e2e/bench-stickers.mjs
import { launchBrowser, startServer } from './harness.mjs';
import { openStudio } from './studio-helpers.mjs';

const server = await startServer();
const browser = await launchBrowser();
try {
  const page = await openStudio({ server, browser });
  page.setDefaultTimeout(120000);
  const timings = await page.evaluate(async () => {
    const { studio, stickers } = window.dotloomStudio;
    const { zipPack } = await import('./studio-stickers.js');
    // Thirty different sprites of a few colours on a clear ground, as pixel art is.
    const documents = [];
    for (let i = 0; i < 30; i++) {
      const canvas = new OffscreenCanvas(32, 32);
      const context = canvas.getContext('2d');
      for (let k = 0; k < 40; k++) {
        context.fillStyle = ['#30303a', '#f2c14e', '#e05a47', '#4e8df2'][(i + k) % 4];
        context.fillRect((k * 7 + i * 3) % 28, (k * 5 + i) % 28, 2 + (k % 4), 2 + ((k + i) % 3));
      }
      const png = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
      if (studio.openPng(png)) throw new Error('the sprite could not be opened');
      documents.push(studio.documentFile());
    }
    const request = {
      target: 'whatsapp', title: 'Bench', author: 'Dotloom',
      stickers: documents.map((document) => ({ document, emoji: '😀' })),
    };
    await stickers.maker.pack({ ...request, stickers: request.stickers.slice(0, 3) }); // loads the encoders
    const runs = [];
    for (let run = 0; run < 3; run++) {
      const start = performance.now();
      const pack = await stickers.maker.pack(request);
      if (pack.error || pack.problems.length) throw new Error(pack.error || pack.problems[0].message);
      await zipPack(pack.files);
      runs.push(performance.now() - start);
    }
    return runs;
  });
  const best = Math.min(...timings);
  console.log(`30-sticker WhatsApp pack of 32 x 32 sprites in the page: ${best.toFixed(0)} ms (best of ${timings.map((t) => t.toFixed(0)).join(', ')})`);
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
