// "Export for…": the sprite as a sticker one messenger accepts. The person picks
// the messenger and the format; the dialog shows the sticker at the size the
// messenger shows it, its file size against the limit, and each of the
// messenger's rules with a mark; Download saves the file. A sprite that cannot
// meet a rule is refused with the reason, and nothing is offered for download.
import { download } from './studio-files.js';
import { targetNames } from './studio-stickers.js';

const types = { png: 'image/png', webp: 'image/webp', gif: 'image/gif', webm: 'video/webm' };

function element(tag, properties = {}, children = []) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
}

function buildDialog() {
  const dialog = element('dialog', { className: 'sheet-dialog sticker-dialog', id: 'export-for-dialog' });
  dialog.setAttribute('aria-labelledby', 'export-for-title');
  dialog.innerHTML = `
    <form method="dialog">
      <h2 id="export-for-title">Export for</h2>
      <div class="size-fields">
        <label>Target <select id="export-for-target"></select></label>
        <label>Format <select id="export-for-format"></select></label>
      </div>
      <div class="sticker-preview checker" id="export-for-preview" role="img" aria-label="Sticker preview"></div>
      <p class="sticker-scale" id="export-for-scale"></p>
      <p class="sticker-size" id="export-for-size" aria-live="polite"></p>
      <ul class="sticker-rules" id="export-for-rules" aria-label="Rules"></ul>
      <p class="sticker-refusal" id="export-for-message" role="status"></p>
      <div class="dialog-actions">
        <button type="submit" value="cancel" formnovalidate>Close</button>
        <button type="submit" value="download" class="primary" id="export-for-download" disabled>Download</button>
      </div>
    </form>`;
  document.body.append(dialog);
  return dialog;
}

// "12.3 KB" in the units the limits are stated in.
export function sizeText(bytes) {
  return bytes < 1000 ? `${bytes} bytes` : `${(bytes / 1000).toFixed(1)} KB`;
}

// Each rule as a list item with its mark: ✓ kept, ✗ broken, – not reached.
export function showRules(list, rules) {
  list.replaceChildren(...rules.map(({ text, ok, message }) => {
    const state = ok === true ? 'pass' : ok === false ? 'fail' : 'unknown';
    const mark = element('span', { className: 'rule-mark', textContent: { pass: '✓', fail: '✗', unknown: '–' }[state] });
    mark.setAttribute('aria-hidden', 'true');
    const words = { pass: 'passes', fail: 'fails', unknown: 'not checked' }[state];
    const item = element('li', { className: `rule-${state}` }, [mark, element('span', { textContent: text })]);
    item.append(element('span', { className: 'visually-hidden', textContent: ` (${words})` }));
    if (message) item.append(element('span', { className: 'rule-message', textContent: message }));
    return item;
  }));
}

// `studio()` is the editor, `maker` the sticker maker, `session.name` the sprite's name.
export function setUpExportFor({ studio, maker, session, toast }) {
  const dialog = buildDialog();
  const $ = (id) => document.getElementById(id);
  const targetSelect = $('export-for-target');
  const formatSelect = $('export-for-format');
  let current = null; // { bytes, fileName, type }
  let generation = 0;
  let previewUrl = '';

  for (const target of maker.targets())
    targetSelect.append(new Option(`${targetNames[target.target] ?? target.target} (${target.size})`, target.target));

  const animated = () => (studio().state?.frames?.length ?? 1) > 1;
  function fillFormats() {
    const target = maker.target(targetSelect.value);
    const kind = animated();
    const formats = target.formats.filter((f) => f.animated === kind);
    const chosen = formatSelect.value;
    formatSelect.replaceChildren(...formats.map((f) => new Option(`${f.format} (.${f.extension})`, f.extension)));
    if (formats.length === 0) formatSelect.append(new Option('none', ''));
    if (formats.some((f) => f.extension === chosen)) formatSelect.value = chosen;
    else formatSelect.value = target.pack[kind ? 'animated' : 'still'] ?? formats[0]?.extension ?? '';
    formatSelect.disabled = formats.length === 0;
  }

  function showPreview(bytes, type, target) {
    URL.revokeObjectURL(previewUrl);
    previewUrl = '';
    const preview = $('export-for-preview');
    preview.replaceChildren();
    $('export-for-scale').textContent = '';
    preview.style.setProperty('--sticker-width', `${target.width}px`);
    if (!bytes) return;
    previewUrl = URL.createObjectURL(new Blob([bytes], { type }));
    const image = element('img', { src: previewUrl, alt: '', className: 'sticker-image' });
    image.addEventListener('load', showScale);
    preview.append(image);
  }

  // The preview is the messenger's size unless the screen is narrower.
  function showScale() {
    const image = $('export-for-preview').querySelector('img');
    const shown = image && image.naturalWidth ? image.clientWidth / image.naturalWidth : 1;
    $('export-for-scale').textContent = shown < 0.99
      ? `Shown at ${Math.round(shown * 100)}% of its real size on this screen.` : '';
  }

  async function remake() {
    const mine = ++generation;
    const target = maker.target(targetSelect.value);
    const extension = formatSelect.value || 'png';
    const fileName = `${session.name}-${target.target}.${extension}`;
    $('export-for-download').disabled = true;
    $('export-for-message').textContent = 'Making the sticker…';
    const sprite = studio().documentFile();
    const refused = (error) => ({ report: { error, rules: [] }, bytes: null });
    const { report, bytes } = sprite
      ? await maker.make(sprite, target.target, fileName)
        .catch((error) => refused(`The sticker could not be made: ${error.message}`))
      : refused('There is no sprite to make a sticker of.');
    if (mine !== generation) return;
    current = bytes ? { bytes, fileName, type: types[report.extension] } : null;
    showPreview(bytes, types[report.extension], target);
    showRules($('export-for-rules'), report.rules);
    const limit = report.animated ? target.animatedBytes : target.stillBytes;
    $('export-for-size').textContent = bytes
      ? `${report.width} × ${report.height}, ${sizeText(bytes.length)} of ${limit.text}${report.strongest ? ' (at the smallest settings)' : ''}`
      : '';
    $('export-for-message').textContent = report.error;
    $('export-for-download').disabled = !current;
  }

  targetSelect.addEventListener('change', () => { fillFormats(); remake(); });
  formatSelect.addEventListener('change', remake);
  dialog.addEventListener('close', () => {
    if (dialog.returnValue === 'download' && current) {
      download(current.bytes, current.fileName, current.type);
      toast(`Saved ${current.fileName}.`);
    }
  });
  return {
    open() {
      dialog.returnValue = '';
      fillFormats();
      dialog.showModal();
      remake();
    },
  };
}
