// The messaging app: a conversation, its app drawer with the Dotloom extension in
// compact or expanded presentation, and the device's settings.
import { startExtension } from './extension.js';
import { doubleTapActions, setUpSettings } from './settings.js';
import { addSticker, showToast } from './transcript.js';
import { listenForStickers, saveSticker, savedStickers } from './sticker-store.js';

const drawer = document.getElementById('drawer');
const presentationSwitch = document.getElementById('presentation-switch');
const switchLabel = document.getElementById('presentation-switch-label');
const transcript = document.getElementById('transcript');
const status = document.getElementById('extension-status');

let extension = null;
let settings = null;

function setPresentation(style) {
  if (drawer.dataset.presentation === style) return;
  drawer.dataset.presentation = style;
  const expanded = style === 'expanded';
  presentationSwitch.setAttribute('aria-expanded', String(expanded));
  switchLabel.textContent = expanded ? 'Collapse Dotloom' : 'Expand Dotloom';
  transcript.inert = expanded;
  extension?.setPresentation(style);
}

presentationSwitch.addEventListener('click', () =>
  setPresentation(drawer.dataset.presentation === 'expanded' ? 'compact' : 'expanded'));

async function insertSticker(requestId, pngBytes, description) {
  try {
    await addSticker(pngBytes, description);
    extension.insertionFinished(requestId, null);
    // Kept for the next visit; the conversation shows it either way.
    saveSticker(pngBytes, description).catch((error) => showToast(`This sticker will not survive a reload: ${error.message}`));
  } catch (error) {
    showToast(error.message);
    extension.insertionFinished(requestId, error.message);
  }
}

// The conversation as it was: every kept sticker, then each one another page (the
// Studio) sends while this one is open.
async function showSavedStickers() {
  listenForStickers((record) => addSticker(record.png, record.description).catch(() => {}));
  try {
    const { stickers, unreadable } = await savedStickers();
    for (const record of stickers) await addSticker(record.png, record.description).catch(() => {});
    if (unreadable) showToast(`${unreadable === 1 ? 'One earlier sticker' : `${unreadable} earlier stickers`} could not be read back.`);
  } catch (error) {
    showToast(`The conversation's earlier stickers could not be read: ${error.message}`);
  }
}

async function main() {
  const restoring = showSavedStickers();
  settings = setUpSettings({
    onChange: (values, appearance) => {
      extension?.setAppearance(appearance);
      extension?.setStylusSettings(values, doubleTapActions);
    },
    onStylusDoubleTap: () => extension?.stylusDoubleTap(),
  });
  try {
    extension = await startExtension({
      area: document.getElementById('extension-area'),
      canvas: document.getElementById('extension-canvas'),
      controls: document.getElementById('extension-controls'),
      onInsertSticker: insertSticker,
      onRequestPresentation: setPresentation,
    });
  } catch (error) {
    status.textContent = `Dotloom could not start: ${error.message}`;
    throw error;
  }
  extension.setAppearance(settings.resolvedAppearance());
  extension.setStylusSettings(settings.get(), doubleTapActions);
  status.textContent = '';
  await restoring;
  document.documentElement.dataset.ready = 'true';
}

// For the browser tests and for poking at the page from the console.
window.dotloomPage = { addSticker, setPresentation, get extension() { return extension; } };
main();
