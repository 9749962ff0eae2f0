// Screenshots of the Studio's Import photo dialog, for a person to look at:
//   node e2e/shoot-photo.mjs OUT_DIR
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser, repoRoot, startServer } from './harness.mjs';
import { openStudio } from './studio-helpers.mjs';

const out = process.argv[2] ?? '/tmp/dotloom-shots';
const photo = [...readFileSync(path.join(repoRoot, 'bench/photos/chelsea.jpg'))];

async function openDialog(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.evaluate((data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], 'chelsea.jpg', { type: 'image/jpeg' }));
    for (const kind of ['dragenter', 'dragover', 'drop'])
      document.getElementById('stage').dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, photo);
  const dialog = page.getByRole('dialog', { name: 'Import photo' });
  await dialog.waitFor();
  await dialog.getByRole('slider', { name: 'Photo size' }).fill('48');
  await dialog.getByRole('slider', { name: 'Colours' }).fill('12');
  await dialog.getByRole('combobox', { name: 'Dither' }).selectOption('bayer4');
  await dialog.getByRole('slider', { name: 'Dither strength' }).fill('60');
}

const server = await startServer();
const browser = await launchBrowser();
try {
  for (const [name, options] of [
    ['photo-desktop-light', { width: 1280, height: 800, scale: 1 }],
    ['photo-desktop-dark', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }],
    ['photo-phone-light', { width: 390, height: 844, scale: 2 }],
    ['photo-phone-dark', { width: 390, height: 844, scale: 2, colorScheme: 'dark' }],
  ]) {
    const page = await openStudio({ server, browser }, options);
    await openDialog(page);
    await page.waitForTimeout(300);
    await page.screenshot({ path: `${out}/${name}.png` });
    if (page.problems.length) console.log(name, page.problems);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
