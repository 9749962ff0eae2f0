// The "Sticker pack" panel: the stickers of one pack for one messenger, each the
// sprite as it was when added (still or animated) with its emoji; reordered by
// dragging, removed by its button; every sticker marked with whether it keeps the
// messenger's rules. "Export pack" makes the whole pack, checks it and downloads
// the ZIP the messenger's sticker tools take. Kept in IndexedDB.
import { download } from './studio-files.js';
import { emptyPack, loadPack, savePack } from './sticker-pack-store.js';
import { targetNames, zipPack } from './studio-stickers.js';

function element(tag, properties = {}, children = []) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
}

function buildPanel() {
  const panel = element('section', { className: 'panel sticker-pack-panel', id: 'sticker-pack' });
  panel.setAttribute('aria-labelledby', 'sticker-pack-title');
  panel.innerHTML = `
    <div class="panel-head">
      <h2 class="panel-title" id="sticker-pack-title">Sticker pack</h2>
      <button type="button" class="text-button" id="add-to-pack">Add to pack</button>
    </div>
    <div class="pack-fields">
      <label>Messenger <select id="pack-target"></select></label>
      <input type="text" id="pack-title" aria-label="Pack title" placeholder="Title" maxlength="128" autocomplete="off">
      <input type="text" id="pack-author" aria-label="Pack author" placeholder="Author" maxlength="128" autocomplete="off">
    </div>
    <ol class="pack-stickers" id="pack-stickers" aria-label="Stickers"></ol>
    <p class="field-message" id="pack-message" aria-live="polite"></p>
    <button type="button" class="text-button pack-export" id="export-pack">Export pack</button>`;
  document.getElementById('inspector').append(panel);
  return panel;
}

// `studio()` is the editor, `maker` the sticker maker, `toast(text)` tells the person.
export async function setUpStickerPack({ studio, maker, toast }) {
  buildPanel();
  const $ = (id) => document.getElementById(id);
  const list = $('pack-stickers');
  let pack = emptyPack();
  let nextId = 1;
  let checking = 0;
  const thumbnails = new Map(); // sticker id → object URL of its document

  for (const target of maker.targets())
    $('pack-target').append(new Option(targetNames[target.target] ?? target.target, target.target));

  const save = () => savePack(pack).catch((error) => toast(`The sticker pack could not be kept: ${error.message}`));
  const extensionFor = (sticker) => {
    const rules = maker.target(pack.target).pack;
    return sticker.animated ? rules.animated : rules.still;
  };

  function thumbnail(sticker) {
    if (!thumbnails.has(sticker.id))
      thumbnails.set(sticker.id, URL.createObjectURL(new Blob([sticker.document], { type: 'image/png' })));
    return thumbnails.get(sticker.id);
  }

  function move(from, to) {
    if (from === to || to < 0 || to >= pack.stickers.length) return;
    const [sticker] = pack.stickers.splice(from, 1);
    pack.stickers.splice(to, 0, sticker);
    changed();
  }

  function item(sticker, index) {
    const n = index + 1;
    const li = element('li', { className: 'pack-sticker', draggable: true });
    li.dataset.index = index;
    const image = element('img', { src: thumbnail(sticker), alt: `Sticker ${n}`, className: 'pack-thumb checker' });
    const emoji = element('input', { type: 'text', value: sticker.emoji, className: 'pack-emoji', autocomplete: 'off' });
    emoji.setAttribute('aria-label', `Emoji for sticker ${n}`);
    emoji.placeholder = '😀';
    emoji.addEventListener('input', () => { sticker.emoji = emoji.value.trim(); save(); });
    emoji.addEventListener('change', () => { sticker.emoji = emoji.value.trim(); save(); checkStickers(); });
    const remove = element('button', { type: 'button', className: 'icon-button small pack-remove', textContent: '×' });
    remove.setAttribute('aria-label', `Remove sticker ${n}`);
    remove.title = `Remove sticker ${n}`;
    remove.addEventListener('click', () => {
      URL.revokeObjectURL(thumbnails.get(sticker.id));
      thumbnails.delete(sticker.id);
      pack.stickers.splice(index, 1);
      changed();
    });
    const mark = element('span', { className: 'pack-mark', id: `pack-mark-${sticker.id}` });
    // Keyboard reordering, as dragging does it.
    li.addEventListener('keydown', (event) => {
      if (!event.altKey || (event.key !== 'ArrowUp' && event.key !== 'ArrowDown')) return;
      event.preventDefault();
      move(index, index + (event.key === 'ArrowUp' ? -1 : 1));
    });
    li.addEventListener('dragstart', (event) => { event.dataTransfer.setData('text/x-dotloom-sticker', String(index)); });
    li.addEventListener('dragover', (event) => { event.preventDefault(); li.classList.add('drop-target'); });
    li.addEventListener('dragleave', () => li.classList.remove('drop-target'));
    li.addEventListener('drop', (event) => {
      event.preventDefault();
      li.classList.remove('drop-target');
      const from = Number(event.dataTransfer.getData('text/x-dotloom-sticker'));
      if (Number.isInteger(from)) move(from, index);
    });
    li.append(image, element('span', { className: 'pack-number', textContent: String(n) }), emoji, mark, remove);
    return li;
  }

  function show() {
    $('pack-target').value = pack.target;
    $('pack-title').value = pack.title;
    $('pack-author').value = pack.author;
    list.replaceChildren(...pack.stickers.map(item));
    const rules = maker.target(pack.target).pack;
    const most = rules.maxStickers ? ` to ${rules.maxStickers}` : ' or more';
    $('pack-message').classList.remove('pack-error');
    $('pack-message').textContent = `${pack.stickers.length} sticker${pack.stickers.length === 1 ? '' : 's'}; ` +
      `${targetNames[pack.target]} packs hold ${rules.minStickers}${most}.`;
    $('export-pack').disabled = pack.stickers.length === 0;
  }

  // Each sticker made for the pack's messenger, one after another, and marked.
  async function checkStickers() {
    const mine = ++checking;
    for (const sticker of [...pack.stickers]) {
      const extension = extensionFor(sticker);
      const { report } = await maker.make(sticker.document, pack.target, `sticker.${extension ?? 'none'}`);
      if (mine !== checking) return;
      const mark = document.getElementById(`pack-mark-${sticker.id}`);
      if (!mark) continue;
      const failed = report.error || report.rules.find((rule) => rule.ok === false)?.message;
      mark.textContent = failed ? '✗' : '✓';
      mark.className = `pack-mark ${failed ? 'rule-fail' : 'rule-pass'}`;
      mark.title = failed || `Keeps ${targetNames[pack.target]}'s rules`;
      mark.setAttribute('aria-label', failed ? `Fails: ${failed}` : 'Passes');
    }
  }

  function changed() {
    show();
    save();
    checkStickers();
  }

  async function addCurrent() {
    const sprite = studio().documentFile();
    if (!sprite) { toast('There is no sprite to add.'); return; }
    const frames = studio().state?.frames?.length ?? 1;
    pack.stickers.push({ id: nextId++, document: sprite, emoji: '', animated: frames > 1 });
    changed();
    toast(`Added sticker ${pack.stickers.length} to the pack.`);
  }

  async function exportPack() {
    $('export-pack').disabled = true;
    $('pack-message').textContent = 'Making the pack…';
    try {
      const result = await maker.pack({
        target: pack.target, title: pack.title, author: pack.author,
        stickers: pack.stickers.map(({ document, emoji }) => ({ document, emoji })),
      });
      if (result.error || result.problems.length) {
        $('pack-message').classList.add('pack-error');
        $('pack-message').textContent = result.error ||
          result.problems.map((p) => `${p.file}: ${p.message}`).join('\n');
        return;
      }
      const name = `${(pack.title || 'stickers').replace(/[^\p{L}\p{N}_-]+/gu, '-')}-${pack.target}.zip`;
      download(await zipPack(result.files), name, 'application/zip');
      $('pack-message').textContent = `Saved ${name}.`;
    } catch (error) {
      $('pack-message').classList.add('pack-error');
      $('pack-message').textContent = `The pack could not be made: ${error.message}`;
    } finally {
      $('export-pack').disabled = pack.stickers.length === 0;
    }
  }

  $('add-to-pack').addEventListener('click', addCurrent);
  $('export-pack').addEventListener('click', exportPack);
  $('pack-target').addEventListener('change', () => { pack.target = $('pack-target').value; changed(); });
  $('pack-title').addEventListener('input', () => { pack.title = $('pack-title').value; save(); });
  $('pack-author').addEventListener('input', () => { pack.author = $('pack-author').value; save(); });

  try {
    pack = await loadPack();
  } catch (error) {
    toast(`The sticker pack could not be read: ${error.message}`);
  }
  for (const sticker of pack.stickers) sticker.id = nextId++;
  show();
  checkStickers();
  return { add: addCurrent, exportPack, get pack() { return pack; } };
}
