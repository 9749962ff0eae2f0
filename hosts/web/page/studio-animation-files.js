// The Studio's animations as files: the frames or the timelapse exported as an
// animated PNG (written by the module) or a GIF (written in the page), and sent to
// the conversation as an animated sticker.
import { download } from './studio-files.js';
import { saveSticker } from './sticker-store.js';
import { createPlayer } from './studio-player.js';

const $ = (id) => document.getElementById(id);
export const stickerScale = 10;
const descriptions = { frames: 'Animated Sprite', timelapse: 'Sprite Timelapse' };

// { bytes, type } of the frames (or the timelapse) in `format` ("png" or "gif") at
// `scale`, or { error }.
export async function animationFile(studio, { timelapse = false, format = 'png', scale = stickerScale }) {
  if (format === 'png') {
    const { bytes, error } = studio.animationPng(timelapse, scale);
    return error ? { error } : { bytes, type: 'image/png' };
  }
  const animation = studio.animationFrames(timelapse, 1);
  if (!animation) return { error: timelapse ? 'There is no timelapse yet: draw something first.' : 'The animation could not be made.' };
  try {
    // Loaded on first use: most visits never write a GIF.
    const { encodeGif } = await import('./gif-writer.js');
    const { bytes, reduced } = encodeGif(animation, scale);
    return { bytes, type: 'image/gif', reduced };
  } catch (error) {
    return { error: error.message };
  }
}

// `studio()` is the editor, `session.name` the sprite's name, `toast(text)` tells
// the person.
export function setUpAnimationFiles({ studio, session, toast }) {
  async function exportAnimation(timelapse, format, scale) {
    const file = await animationFile(studio(), { timelapse, format, scale });
    if (file.error) { toast(file.error); return; }
    const what = timelapse ? '-timelapse' : '';
    download(file.bytes, `${session.name}${what}-${scale}x.${format}`, file.type);
    if (file.reduced) toast('The GIF has at most 255 colours, so some colours were merged.');
  }

  async function send(timelapse) {
    const file = await animationFile(studio(), { timelapse, format: 'png', scale: stickerScale });
    if (file.error) { toast(file.error); return false; }
    try {
      await saveSticker(file.bytes, descriptions[timelapse ? 'timelapse' : 'frames']);
      toast(timelapse ? 'Sent the timelapse to the conversation.' : 'Sent to the conversation.');
      return true;
    } catch (error) {
      toast(`Could not send the sticker: ${error.message}`);
      return false;
    }
  }

  const scaleOf = (input) => Math.min(20, Math.max(1, Math.round(Number(input.value)) || stickerScale));

  function setUpExportDialog() {
    const dialog = $('animation-dialog');
    dialog.addEventListener('close', () => {
      if (dialog.returnValue === 'export') exportAnimation(false, $('animation-format').value, scaleOf($('animation-scale')));
    });
    $('export-animation').addEventListener('click', () => { dialog.returnValue = ''; dialog.showModal(); });
  }

  function setUpTimelapseDialog() {
    const dialog = $('timelapse-dialog');
    const player = createPlayer($('timelapse-preview'));
    dialog.addEventListener('close', () => {
      player.pause();
      player.set(null);
      if (dialog.returnValue === 'export') exportAnimation(true, $('timelapse-format').value, scaleOf($('timelapse-scale')));
      if (dialog.returnValue === 'send') send(true);
    });
    $('timelapse-button').addEventListener('click', () => {
      const timelapse = studio().animationFrames(true, 1);
      const steps = timelapse ? timelapse.frames.length : 0;
      const seconds = timelapse ? timelapse.frames.reduce((sum, f) => sum + f.duration, 0) / 1000 : 0;
      $('timelapse-summary').textContent = timelapse
        ? `${steps} frames, ${seconds.toFixed(1)} s: each step of the drawing, then a hold on the picture.`
        : 'Nothing drawn yet: each step you take becomes a frame of the timelapse.';
      for (const id of ['timelapse-send', 'timelapse-export']) $(id).disabled = !timelapse;
      dialog.returnValue = '';
      dialog.showModal();
      player.set(timelapse);
      player.play();
    });
  }

  setUpExportDialog();
  setUpTimelapseDialog();
  return { send };
}
