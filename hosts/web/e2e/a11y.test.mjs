// The Studio and the conversation for a person with a screen reader or a small
// screen: axe-core's check in four looks, names that tell controls apart, what the
// live region says, and controls that show when they do nothing.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { openApp, serveAndBrowse } from './harness.mjs';
import { closePagesAfterEach, openStudio, stroke, waitForState } from './studio-helpers.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const env = serveAndBrowse();
const pages = closePagesAfterEach(env);

const looks = [
  { name: 'desktop light', width: 1280, height: 800 },
  { name: 'desktop dark', width: 1280, height: 800, colorScheme: 'dark' },
  { name: 'phone light', width: 390, height: 844, touch: true },
  { name: 'phone dark', width: 390, height: 844, colorScheme: 'dark', touch: true },
];

async function studio(options) {
  const page = await openStudio(env, options);
  pages.push(page);
  return page;
}

// axe-core's serious and critical findings, one line each.
async function axeFindings(page) {
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document, { resultTypes: ['violations'] })).violations);
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')} — ${n.failureSummary.split('\n')[1] ?? ''}`));
}

// The names of the controls a screen reader reaches, from the browser's own tree.
async function controlNames(page) {
  const { nodes } = await page.cdp.send('Accessibility.getFullAXTree');
  const roles = new Set(['button', 'link', 'textbox', 'spinbutton', 'combobox', 'checkbox', 'switch',
    'slider', 'menuitem', 'tab', 'radio', 'listbox', 'option', 'application']);
  return nodes.filter((n) => !n.ignored && roles.has(n.role?.value)).map((n) => `${n.role.value} “${n.name?.value ?? ''}”`);
}

const duplicates = (list) => [...new Set(list.filter((item, i) => list.indexOf(item) !== i))];

// Draws a step, then clears, so the history holds a "Clear" beside the command.
async function drawAndClear(page) {
  await stroke(page, [[1, 1], [2, 1]]);
  await waitForState(page, (state) => state.undo.length === 1);
  await page.evaluate(() => window.dotloomStudio.studio.command('clear'));
  await waitForState(page, (state) => state.undo.length === 2);
}

for (const look of looks) {
  test(`axe-core finds nothing serious on the Studio and the conversation, ${look.name}`, async () => {
    const page = await studio(look);
    await drawAndClear(page);
    if (look.touch) await page.click('#panels-button');
    assert.deepEqual(await axeFindings(page), [], 'the Studio');

    const conversation = await openApp(env.browser, env.server.url, look);
    pages.push(conversation);
    // A sticker in the conversation, so its backdrop and actions are checked too.
    await conversation.evaluate(async () => {
      const canvas = new OffscreenCanvas(8, 8);
      canvas.getContext('2d').fillRect(1, 1, 6, 6);
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
      const { addSticker } = await import('./transcript.js');
      await addSticker(bytes, 'A black square');
    });
    assert.deepEqual(await axeFindings(conversation), [], 'the conversation');
    if (look.colorScheme === 'dark') {
      // A dark sticker sits on a light backdrop, not on the black page.
      const backdrop = await conversation.locator('.sticker img').evaluate((img) => getComputedStyle(img).backgroundColor);
      const [r, g, b] = backdrop.match(/\d+/g).map(Number);
      assert.ok(r + g + b > 600, `backdrop ${backdrop}`);
    }
  });
}

test('every control has a name of its own, history steps included', async () => {
  for (const look of [looks[0], looks[2]]) {
    const page = await studio(look);
    await drawAndClear(page);
    if (look.touch) await page.click('#panels-button');
    const names = await controlNames(page);
    assert.ok(names.includes('button “Step 2: Clear”'), names.join(', '));
    assert.ok(names.includes('button “Clear”'));
    assert.deepEqual(duplicates(names), [], look.name);
    await page.close();
    pages.length = 0;
  }
});

test('the live region tells the tool chosen, undo and redo, frames added and a file saved', async () => {
  const page = await studio();
  const expectHeard = (text) => page.waitForFunction((t) => document.getElementById('announcer').textContent === t, text);
  await page.keyboard.press('e');
  await expectHeard('Eraser tool');
  await page.keyboard.press('b');
  await drawAndClear(page);
  await page.keyboard.press('Control+z');
  await expectHeard('Undid Clear');
  await page.keyboard.press('Control+y');
  await expectHeard('Redid Clear');
  await page.getByRole('button', { name: 'Add frame' }).click();
  await expectHeard('Frame added, frame 2 of 2');
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Save PNG' }).click();
  await download;
  await page.getByRole('status').filter({ hasText: 'Saved sprite.png.' }).waitFor();
});

test('a read-only tab shows undo, redo and frame commands disabled', async () => {
  const first = await studio();
  await drawAndClear(first);
  await first.evaluate(() => window.dotloomStudio.studio.frameCommand('add'));
  await first.evaluate(() => window.dotloomStudio.persistence.flush());
  const second = await studio();
  await second.locator('#notice').getByText('open in another Studio tab').waitFor();
  for (const name of ['Undo', 'Delete frame', 'Move frame left', 'Undo all'])
    assert.ok(await second.locator('#studio').getByRole('button', { name, exact: true, includeHidden: true }).isDisabled(), name);
  assert.ok(await second.locator('#brush-width').isDisabled());
});

test('toasts stay clear of the frames strip; the preview grows on demand; palette names show whole', async () => {
  for (const look of [looks[0], looks[2]]) {
    const page = await studio(look);
    await page.evaluate(() => window.dotloomStudio.studio.frameCommand('add'));
    // Copy sits under "More" on a phone; either way it leaves a toast.
    await page.locator('#copy-sprite').evaluate((b) => b.click());
    await page.locator('#toast[data-visible="true"]').waitFor();
    const toast = await page.locator('#toast').boundingBox();
    const strip = await page.locator('#frames-bar').boundingBox();
    assert.ok(toast.y + toast.height <= strip.y, `${look.name}: toast ends at ${toast.y + toast.height}, strip starts at ${strip.y}`);

    const small = await page.locator('#animation-preview').boundingBox();
    await page.getByRole('button', { name: 'Larger preview' }).click();
    assert.equal(await page.getByRole('button', { name: 'Larger preview' }).getAttribute('aria-pressed'), 'true');
    const large = await page.locator('#animation-preview').boundingBox();
    assert.ok(large.width >= 3 * small.width, `${look.name}: ${small.width} → ${large.width}`);

    // The select is wide enough for its longest palette name.
    const { room, needed } = await page.locator('#palette-select').evaluate((select) => {
      const context = document.createElement('canvas').getContext('2d');
      context.font = getComputedStyle(select).font;
      const longest = Math.max(...[...select.options].map((o) => context.measureText(o.text).width));
      return { room: select.clientWidth - 28, needed: longest };
    });
    assert.ok(room >= needed, `${look.name}: ${room} px for ${needed} px of text`);
    await page.close();
    pages.length = 0;
  }
});
