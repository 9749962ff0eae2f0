// The Studio's files: open a PNG (picker, drop or paste), save it, export a
// sticker, copy it, send it to the conversation, and import and export palette
// files. The module reads and writes every format, so what is saved opens again
// pixel for pixel; a file it refuses changes nothing and says why.
import { saveSticker } from './sticker-store.js';

const $ = (id) => document.getElementById(id);
const paletteExtensions = /\.(gpl|hex|pal)$/i;
// The sticker the conversation gets, as the messaging extension makes it.
const stickerScale = 10;
const stickerDescription = 'Custom Sprite';

export function download(bytes, fileName, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

const fileBytes = async (file) => new Uint8Array(await file.arrayBuffer());
const baseName = (fileName, pattern) => fileName.replace(pattern, '') || 'sprite';

// `session` holds what the page keeps beside the module: the sprite's name and the
// imported palettes ({ name, fileName, bytes }). `changed()` asks for a save.
// `editable()` is false while another tab edits. `sendAnimation()` sends the
// frames as an animated sticker.
export function setUpFiles({ studio, toast, session, changed, editable, sendAnimation }) {
  async function openFile(file) {
    if (!file || !editable()) return;
    if (paletteExtensions.test(file.name)) return importPalette(file);
    const message = studio().openPng(await fileBytes(file));
    if (message) { toast(message); return; }
    session.name = baseName(file.name, /\.png$/i);
    changed();
  }

  async function importPalette(file) {
    if (!file || !editable()) return;
    const bytes = await fileBytes(file);
    const message = studio().importPalette(bytes, file.name);
    if (message) { toast(`${file.name}: ${message}`); return; }
    const { palette } = studio().state;
    session.importedPalettes = [...session.importedPalettes.filter((p) => p.name !== palette),
      { name: palette, fileName: file.name, bytes }];
    session.filePalette = palette;
    changed();
  }

  function save() {
    const png = studio().spritePng(1);
    if (!png) { toast('The sprite could not be saved.'); return; }
    download(png, `${session.name}.png`, 'image/png');
    toast(`Saved ${session.name}.png.`);
  }

  function sticker(scale, background) {
    const png = studio().spritePng(scale, background);
    if (!png) toast('That sticker could not be made.');
    return png;
  }

  async function copy() {
    const png = sticker(1, '');
    if (!png) return;
    try {
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': new Blob([png], { type: 'image/png' }) })]);
      toast('Copied the sprite.');
    } catch (error) {
      toast(`Could not copy the sprite: ${error.message}`);
    }
  }

  async function send() {
    // More than one frame: the conversation gets the animation.
    if ((studio().state.frames?.length ?? 1) > 1 && sendAnimation) {
      await sendAnimation();
      return;
    }
    const png = sticker(stickerScale, '');
    if (!png) return;
    try {
      await saveSticker(png, stickerDescription);
      toast('Sent to the conversation.');
    } catch (error) {
      toast(`Could not send the sticker: ${error.message}`);
    }
  }

  function setUpExportDialog() {
    const dialog = $('export-dialog');
    const scale = $('export-scale');
    const withBackground = $('export-background');
    const colour = $('export-colour');
    withBackground.addEventListener('change', () => { colour.disabled = !withBackground.checked; });
    dialog.addEventListener('close', () => {
      if (dialog.returnValue !== 'export') return;
      const factor = Math.round(Number(scale.value));
      const png = sticker(factor, withBackground.checked ? colour.value.slice(1) : '');
      if (png) download(png, `${session.name}-${factor}x.png`, 'image/png');
    });
    $('export-sticker').addEventListener('click', () => {
      dialog.returnValue = '';
      colour.disabled = !withBackground.checked;
      dialog.showModal();
    });
  }

  function setUpPaletteExport() {
    const dialog = $('palette-export-dialog');
    dialog.addEventListener('close', () => {
      if (dialog.returnValue !== 'export') return;
      const format = $('palette-format').value;
      const { bytes, error } = studio().exportPalette(format);
      if (error) { toast(error); return; }
      const name = studio().state.paletteTitle.replace(/[\\/:*?"<>|]+/g, ' ').trim() || 'palette';
      download(bytes, `${name}.${format}`, 'text/plain');
    });
    $('export-palette').addEventListener('click', () => { dialog.returnValue = ''; dialog.showModal(); });
  }

  const picker = (button, input, use) => {
    $(button).addEventListener('click', () => $(input).click());
    $(input).addEventListener('change', (e) => { use(e.target.files[0]); e.target.value = ''; });
  };
  picker('open-button', 'open-file', openFile);
  picker('import-palette', 'palette-import-file', importPalette);
  $('save-png').addEventListener('click', save);
  $('copy-sprite').addEventListener('click', copy);
  $('send-sticker').addEventListener('click', send);
  setUpExportDialog();
  setUpPaletteExport();
  document.addEventListener('paste', (e) => {
    if (e.target instanceof HTMLElement && e.target.matches('input, textarea')) return;
    const file = [...(e.clipboardData?.files ?? [])][0];
    if (!file) return;
    e.preventDefault();
    openFile(file);
  });
  return { openFile };
}
