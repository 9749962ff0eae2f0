// Takes screenshots of the page for a person to look at:
//   node e2e/shoot.mjs OUT_DIR
import { launchBrowser, openApp, startServer } from './harness.mjs';

const out = process.argv[2] ?? '/tmp/dotloom-shots';
const server = await startServer();
const browser = await launchBrowser();
try {
  for (const [name, options, act] of [
    ['phone-compact', { width: 390, height: 844, scale: 2 }, null],
    ['phone-expanded', { width: 390, height: 844, scale: 2 }, (p) => p.click('#presentation-switch')],
    ['phone-settings', { width: 390, height: 844, scale: 1 }, (p) => p.click('#settings-button')],
    ['desktop-dark', { width: 1280, height: 800, scale: 1, colorScheme: 'dark' }, null],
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
