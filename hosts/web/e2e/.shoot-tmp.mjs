import { chromium } from 'playwright-core';
const [,, url, out, mode = 'light', w = '1280', h = '800', scale = '1'] = process.argv;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: +w, height: +h }, deviceScaleFactor: +scale, colorScheme: mode });
page.on('console', (m) => console.log('console:', m.text()));
page.on('pageerror', (e) => console.log('pageerror:', e.message));
await page.goto(url);
try { await page.waitForSelector('html[data-ready="true"]', { timeout: 8000 }); } catch { console.log('not ready'); }
if (process.env.SCRIPT) await eval(`(async () => { ${process.env.SCRIPT} })()`);
await page.waitForTimeout(300);
await page.screenshot({ path: out });
await browser.close();
