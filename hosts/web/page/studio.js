// Dotloom Studio's chrome: real controls around the module's canvas. Every control
// calls the editor; what they show comes back from the editor's state after each
// frame, so canvas gestures (eyedropper, two-finger undo) show up here too.
import { startStudio } from './studio-engine.js';
import { bindKeys, confirmDialogsOnEnter } from './studio-keys.js';
import { setUpFiles } from './studio-files.js';
import { setUpPersistence } from './studio-persistence.js';
import { setUpFrames } from './studio-frames.js';
import { setUpAnimationFiles } from './studio-animation-files.js';
import { setUpStickers } from './studio-sticker-setup.js';
import { createAnnouncer, followState } from './studio-a11y.js';
import { setUpPhone } from './studio-phone.js';
import { setUpKeyboardDrawing } from './studio-keyboard.js';
import { setUpPhotoImport, isPhotoDrop } from './studio-photo.js';

const $ = (id) => document.getElementById(id);
const root = document.documentElement;
const studioElement = $('studio');
const toolNames = {
  pencil: 'Pencil', eraser: 'Eraser', fill: 'Fill', move: 'Move',
  eyedropper: 'Eyedropper', highlight: 'Highlight', shadow: 'Shadow',
};
const sizePresets = [16, 24, 32, 48, 64];

let studio = null;
let shown = {}; // what the chrome last showed, to touch the DOM only on change
// What the page keeps beside the module: the sprite's name, the imported palette
// files ({ name, fileName, bytes }) and which of them is current, if one is.
const session = { name: 'sprite', importedPalettes: [], filePalette: null, loop: true };
let persistence = null;
let files = null;
let frames = null;
let stickers = null;
let phone = null;
let keyboard = null;
let photo = null;
const editable = () => persistence?.editable ?? false;
const announce = createAnnouncer(document.getElementById('announcer'));
const followChanges = followState(announce);

// --- Appearance: the device setting the messaging page keeps too ------------------

const settingsKey = 'dotloom.systemSettings';
const appearances = ['automatic', 'light', 'dark'];
const prefersDark = matchMedia('(prefers-color-scheme: dark)');

function savedSettings() {
  try { return JSON.parse(localStorage.getItem(settingsKey) ?? '{}') ?? {}; } catch { return {}; }
}
function appearanceSetting() {
  const value = savedSettings().appearance;
  return appearances.includes(value) ? value : 'automatic';
}
function resolvedAppearance() {
  const setting = appearanceSetting();
  return setting === 'automatic' ? (prefersDark.matches ? 'dark' : 'light') : setting;
}
function applyAppearance() {
  const setting = appearanceSetting();
  const appearance = resolvedAppearance();
  root.dataset.appearance = appearance;
  const label = { automatic: 'follows the system', light: 'light', dark: 'dark' }[setting];
  $('appearance').title = `Appearance: ${label}`;
  $('appearance-label').textContent = `Appearance: ${label}`;
  studio?.setAppearance(appearance);
}
function cycleAppearance() {
  const next = appearances[(appearances.indexOf(appearanceSetting()) + 1) % appearances.length];
  try {
    localStorage.setItem(settingsKey, JSON.stringify({ ...savedSettings(), appearance: next }));
  } catch {
    // Storage may be refused; the page still switches for this visit.
    root.dataset.appearance = next === 'automatic' ? resolvedAppearance() : next;
  }
  applyAppearance();
}

// --- Messages ----------------------------------------------------------------------

let toastTimer = 0;
function toast(text) {
  const element = $('toast');
  element.textContent = text;
  // Above the stage's bottom edge, clear of the frames strip and the bars below it.
  const stage = $('stage').getBoundingClientRect();
  element.style.bottom = `${Math.max(12, innerHeight - stage.bottom + 12)}px`;
  element.dataset.visible = 'true';
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { element.dataset.visible = 'false'; }, 3500);
}

// A lasting notice above the Studio, with an optional action button.
function notice(text, action = null) {
  const element = $('notice');
  const button = $('notice-action');
  $('notice-text').textContent = text;
  element.hidden = !text;
  button.hidden = !action;
  if (action) {
    button.textContent = action.label;
    button.onclick = action.run;
  }
}

// --- Showing the state --------------------------------------------------------------

const rgb = (hex) => hex.slice(0, 6);
const css = (hex) => `#${hex}`;
// What the colour field shows: RRGGBB for an opaque colour, RRGGBBAA otherwise.
const hexText = (hex) => (hex.endsWith('FF') ? rgb(hex) : hex);

function swatch(hex, label, onPick) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'swatch';
  button.style.background = css(hex);
  button.dataset.color = hex;
  button.setAttribute('aria-label', label);
  button.title = `#${rgb(hex)}`;
  button.addEventListener('click', onPick);
  return button;
}

const pickColor = (hex) => () => studio.setColor(hex);

function showTools(state) {
  for (const button of document.querySelectorAll('[data-tool]'))
    button.setAttribute('aria-pressed', String(button.dataset.tool === state.tool));
  for (const button of document.querySelectorAll('[data-toggle]'))
    button.setAttribute('aria-pressed', String(state.toggles[button.dataset.toggle] === true));
  const width = $('brush-width');
  width.disabled = state.width === null || !editable();
  if (state.width !== null && document.activeElement !== width) width.value = String(state.width);
  $('status-tool').textContent = toolNames[state.tool] + (state.width === null ? '' : ` · ${state.width} px`);
}

function showColour(state) {
  const hex = state.color;
  $('current-chip').style.background = css(hex);
  $('palette-current').style.background = css(hex);
  $('system-colour').value = css(rgb(hex)).toLowerCase();
  const field = $('colour-hex');
  if (document.activeElement !== field) {
    field.value = hexText(hex);
    $('colour-message').textContent = '';
    field.parentElement.dataset.invalid = 'false';
  }
  for (const [id, name] of [['highlight-colour', 'Highlight'], ['shadow-colour', 'Shadow']]) {
    const button = $(id);
    const value = state[id === 'highlight-colour' ? 'highlight' : 'shadow'];
    button.style.background = css(value);
    button.dataset.color = value;
    button.setAttribute('aria-label', `${name} colour ${rgb(value)}`);
    button.title = `${name}: #${rgb(value)}`;
  }
  if (shown.recent !== state.recent.join()) {
    shown.recent = state.recent.join();
    $('recent-colours').replaceChildren(...state.recent.map((value) =>
      swatch(value, `Recent colour ${rgb(value)}`, pickColor(value))));
  }
  for (const button of $('palette-swatches').children)
    button.setAttribute('aria-pressed', String(button.dataset.color === hex));
}

// The select's value for the current palette: a built-in name, "file:" and an
// imported palette's name, or the picture palette's own name.
function paletteChoice(state) {
  if (state.builtInPalettes.includes(state.palette)) return state.palette;
  return session.filePalette === state.palette ? `file:${state.palette}` : state.palette;
}

function showPalette(state) {
  const key = state.palette + state.paletteColors.join() + session.importedPalettes.map((p) => p.name).join();
  if (shown.palette === key) return;
  shown.palette = key;
  const select = $('palette-select');
  const options = state.builtInPalettes.map((name, i) => new Option(state.builtInPaletteTitles[i], name));
  for (const imported of session.importedPalettes) options.push(new Option(imported.name, `file:${imported.name}`));
  const choice = paletteChoice(state);
  if (!options.some((option) => option.value === choice)) options.push(new Option(state.paletteTitle, choice));
  select.replaceChildren(...options);
  select.value = choice;
  $('palette-swatches').replaceChildren(...state.paletteColors.map((value) =>
    swatch(value, `Colour ${rgb(value)}`, pickColor(value))));
}

function showHistory(state) {
  const key = JSON.stringify([state.undo, state.redo, state.historyLetGo]);
  if (shown.history === key) return;
  shown.history = key;
  const list = $('history');
  const focused = document.activeElement?.closest('#history') ? [...list.querySelectorAll('button')].indexOf(document.activeElement) : -1;
  const steps = [...state.undo.map((name) => ({ name, done: true })), ...state.redo.map((name) => ({ name, done: false }))];
  list.replaceChildren(...steps.map((step, index) => {
    const item = document.createElement('li');
    if (!step.done) item.className = 'redoable';
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = step.name || 'Edit';
    // Steps repeat the names of commands ("Clear"); the number tells them apart.
    button.setAttribute('aria-label', `Step ${index + 1}: ${button.textContent}`);
    if (index === state.undo.length - 1) button.setAttribute('aria-current', 'step');
    button.addEventListener('click', () => studio.goToHistoryEntry(index));
    item.append(button);
    return item;
  }));
  // Past the history's memory budget the oldest steps are let go; the list says so.
  if (state.historyLetGo > 0) {
    const note = document.createElement('li');
    note.className = 'history-let-go';
    note.textContent = 'Older steps were let go';
    list.prepend(note);
  }
  if (focused >= 0) list.querySelectorAll('button')[Math.min(focused, steps.length - 1)]?.focus();
  list.querySelector('[aria-current]')?.scrollIntoView({ block: 'nearest' });
  // A read-only tab shows them disabled too, as they do nothing there.
  $('history-start').disabled = !editable() || state.undo.length === 0;
  document.querySelector('[data-command="undo"]').disabled = !editable() || state.undo.length === 0;
  document.querySelector('[data-command="redo"]').disabled = !editable() || state.redo.length === 0;
}

function showView(state) {
  const zoom = `${Math.round(state.zoom * 100)}%`;
  $('zoom-level').textContent = zoom;
  $('status-zoom').textContent = `Zoom ${zoom}`;
  $('status-size').textContent = `${state.sprite[0]} × ${state.sprite[1]} px`;
  $('status-name').textContent = session.name;
}

function show(state) {
  showTools(state);
  showPalette(state);
  showColour(state);
  showHistory(state);
  showView(state);
  frames?.show(state);
  phone?.show(state);
  keyboard?.show(state);
  followChanges(state);
}

// --- Controls -----------------------------------------------------------------------

function setWidth(value) {
  const width = Math.min(16, Math.max(1, Math.round(Number(value)) || 1));
  studio.setWidth(width);
}

function submitHex() {
  const field = $('colour-hex');
  const text = field.value.trim();
  // Only the four hex forms: the kit's scan would read the start of "banana" as a colour.
  const ok = /^#?[0-9a-f]+$/i.test(text) && studio.setColor(text);
  $('colour-message').textContent = ok ? ''
    : `“${text}” is not a colour. Use 3, 4, 6 or 8 hex digits, like F80, F80C, FF8800 or FF8800CC.`;
  field.parentElement.dataset.invalid = String(!ok);
  field.setAttribute('aria-invalid', String(!ok));
  if (ok) field.value = hexText(studio.state.color);
  return ok;
}

// A palette of a PNG's visible colours, decoded by the browser.
async function paletteFromFile(file) {
  if (!file) return;
  if (file.type && file.type !== 'image/png') {
    toast('Palettes come from PNG pictures.');
    return;
  }
  try {
    const bitmap = await createImageBitmap(file, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    const name = file.name.replace(/\.png$/i, '') || 'Picture';
    if (!studio.paletteFromImage(image, name)) toast('That picture has no visible colours.');
    else session.filePalette = null;
  } catch {
    toast('That file could not be read as a PNG picture.');
  }
}

function setUpDrop() {
  const stage = $('stage');
  let depth = 0;
  const hasFile = (e) => [...(e.dataTransfer?.types ?? [])].includes('Files');
  addEventListener('dragenter', (e) => { if (hasFile(e)) { depth++; stage.classList.add('dropping'); } });
  addEventListener('dragleave', () => { if (--depth <= 0) { depth = 0; stage.classList.remove('dropping'); } });
  addEventListener('dragover', (e) => { if (hasFile(e)) e.preventDefault(); });
  addEventListener('drop', (e) => {
    if (!hasFile(e)) return;
    e.preventDefault();
    depth = 0;
    stage.classList.remove('dropping');
    // A picture dropped on the palette makes a palette; anywhere else it opens.
    const file = e.dataTransfer.files[0];
    if (!editable()) return;
    if (e.target instanceof Element && e.target.closest('.palette-panel')) paletteFromFile(file);
    else if (isPhotoDrop(file, e.shiftKey)) photo.open(file);
    else files.openFile(file);
  });
}

function setUpNewSprite() {
  const dialog = $('new-sprite-dialog');
  const width = $('new-width');
  const height = $('new-height');
  const markPreset = () => {
    for (const button of dialog.querySelectorAll('[data-preset]'))
      button.setAttribute('aria-pressed', String(width.value === button.dataset.preset && height.value === button.dataset.preset));
  };
  for (const button of dialog.querySelectorAll('[data-preset]')) {
    button.setAttribute('aria-label', `${button.dataset.preset} × ${button.dataset.preset}`);
    button.addEventListener('click', () => {
      width.value = height.value = button.dataset.preset;
      markPreset();
    });
  }
  dialog.addEventListener('input', markPreset);
  dialog.addEventListener('close', () => {
    if (dialog.returnValue !== 'create') return;
    if (!studio.newSprite(Number(width.value), Number(height.value))) {
      toast('A sprite is 1 to 256 pixels a side.');
      return;
    }
    // A new drawing is no longer the file that was open.
    session.name = 'sprite';
    show(studio.state);
    persistence?.changed();
  });
  const open = () => {
    const [w, h] = studio.state.sprite;
    width.value = String(w);
    height.value = String(h);
    markPreset();
    dialog.returnValue = '';
    dialog.showModal();
    width.select();
  };
  $('new-sprite').addEventListener('click', open);
  return open;
}

function setUpControls() {
  for (const button of document.querySelectorAll('[data-tool]'))
    button.addEventListener('click', () => studio.setTool(button.dataset.tool));
  for (const button of document.querySelectorAll('[data-toggle]'))
    button.addEventListener('click', () =>
      studio.setToggle(button.dataset.toggle, button.getAttribute('aria-pressed') !== 'true'));
  for (const button of document.querySelectorAll('[data-command]'))
    button.addEventListener('click', () => studio.command(button.dataset.command));

  // Drawing leaves a text field, so it shows what the canvas does to the colour.
  $('studio-canvas').addEventListener('pointerdown', () => {
    if (document.activeElement?.matches('input')) document.activeElement.blur();
  });
  const width = $('brush-width');
  width.addEventListener('change', () => setWidth(width.value));
  width.addEventListener('keydown', (e) => { if (e.key === 'Enter') setWidth(width.value); });

  const hex = $('colour-hex');
  hex.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); if (submitHex()) hex.select(); }
    if (e.key === 'Escape') { hex.value = ''; hex.blur(); }
  });
  hex.addEventListener('change', submitHex);
  $('system-colour').addEventListener('input', (e) => studio.setColor(e.target.value.slice(1)));
  for (const id of ['highlight-colour', 'shadow-colour'])
    $(id).addEventListener('click', (e) => studio.setColor(e.currentTarget.dataset.color));

  $('palette-select').addEventListener('change', (e) => {
    const value = e.target.value;
    const imported = session.importedPalettes.find((p) => `file:${p.name}` === value);
    const ok = imported ? !studio.importPalette(imported.bytes, imported.fileName) : studio.setPalette(value);
    if (ok) session.filePalette = imported ? studio.state.palette : null;
    shown.palette = null;
    show(studio.state);
    persistence?.changed();
  });
  $('palette-file').addEventListener('change', (e) => {
    paletteFromFile(e.target.files[0]);
    e.target.value = '';
  });
  $('history-start').addEventListener('click', () => studio.goToHistoryEntry(-1));
  $('appearance').addEventListener('click', cycleAppearance);
  $('panels-button').addEventListener('click', () => {
    const open = studioElement.dataset.sheet !== 'open';
    studioElement.dataset.sheet = open ? 'open' : 'closed';
    $('panels-button').setAttribute('aria-expanded', String(open));
    if (open) $('history').querySelector('[aria-current]')?.scrollIntoView({ block: 'nearest' });
  });
  confirmDialogsOnEnter();
  const help = () => $('help-dialog').showModal();
  $('help-button').addEventListener('click', help);
  const newSprite = setUpNewSprite();
  setUpDrop();
  const animationFiles = setUpAnimationFiles({ studio: () => studio, session, toast });
  files = setUpFiles({
    studio: () => studio, toast, session, editable,
    changed: () => { shown.palette = null; show(studio.state); persistence?.changed(); },
    sendAnimation: () => animationFiles.send(false),
  });
  phone = setUpPhone();
  keyboard = setUpKeyboardDrawing({ studio: () => studio, announce, editable });
  photo = setUpPhotoImport({
    studio: () => studio, toast, editable,
    changed: (name) => { session.name = name; session.filePalette = null; shown.palette = null; show(studio.state); persistence?.changed(); },
  });
  frames = setUpFrames({ studio: () => studio, session, toast, editable, changed: () => persistence?.changed() });
  const whenEditable = (action) => (...args) => { if (editable()) action(...args); };
  bindKeys({
    tool: whenEditable((name) => studio.setTool(name)),
    width: whenEditable((delta) => { if (studio.state.width !== null) setWidth(studio.state.width + delta); }),
    command: whenEditable((name) => studio.command(name)),
    help,
    newSprite: whenEditable(newSprite),
    playPause: () => frames.playPause(),
    frame: whenEditable((delta, event) => frames.step(delta, event)),
  });
}

// Until the editor runs, its controls do nothing.
function setEnabled(enabled) {
  for (const control of document.querySelectorAll('.tools button, .tools input, .inspector button, .inspector select, .inspector input, .topbar button, .frames-bar button, .frames-bar input'))
    control.disabled = !enabled;
}

async function main() {
  // Shortcut lists name the key this keyboard has.
  if (/Mac|iPhone|iPad/.test(navigator.platform)) for (const key of document.querySelectorAll('kbd.mod')) key.textContent = '⌘';
  setEnabled(false);
  applyAppearance();
  prefersDark.addEventListener('change', applyAppearance);
  addEventListener('storage', (e) => { if (e.key === settingsKey) applyAppearance(); });
  setUpControls();
  try {
    studio = await startStudio({
      area: $('stage'),
      canvas: $('studio-canvas'),
      appearance: resolvedAppearance(),
      onChange: (state) => {
        if (root.dataset.ready === 'true') show(state);
        persistence?.changed();
      },
    });
  } catch (error) {
    $('stage-status').textContent = `Dotloom Studio could not start: ${error.message}`;
    throw error;
  }
  // Laid out before the first frames are drawn, so the canvas keeps its size.
  $('frames-bar').hidden = !studio.hasFrames;
  try {
    persistence = await setUpPersistence({
      studio, session, notice,
      onEditable: (on) => { setEnabled(on); studioElement.inert = !on; shown = {}; show(studio.state); },
    });
  } catch (error) {
    // Kept work is a help, never a gate: the Studio works in memory without it.
    persistence = { editable: true, changed() {}, flush: async () => {} };
    notice(`This browser is not keeping your work (${error?.message || 'storage failed'}). `
      + 'The Studio keeps working, but a reload or closed tab loses the sprite.');
  }
  frames.setLoop(session.loop);
  stickers = setUpStickers({ studio: () => studio, session, toast });
  // Interactive once the first frame is on the canvas and the controls work.
  requestAnimationFrame(() => requestAnimationFrame(() => {
    setEnabled(persistence.editable);
    studioElement.inert = !persistence.editable;
    root.dataset.ready = 'true';
    show(studio.state);
    $('stage-status').textContent = '';
    performance.mark('studio-interactive');
  }));
}

// For the browser tests and for poking at the page from the console.
window.dotloomStudio = {
  get studio() { return studio; }, get persistence() { return persistence; },
  get stickers() { return stickers; }, get photo() { return photo; },
};
main();
