// The Studio's frames bar: a thumbnail per frame (choose, drag to reorder), frame
// commands, the current frame's duration, the onion skin toggles, and a preview
// that plays the frames at their durations. Pictures are read from the module at
// 1× only after the editor's version moved, a moment after the last change, so
// drawing never waits for them.
import { createPlayer } from './studio-player.js';

const $ = (id) => document.getElementById(id);
const refreshDelay = 100;
const frameType = 'application/x-dotloom-frame';

// `studio()` is the editor; `session.loop` keeps the loop toggle; `changed()` asks
// for a save; `toast(text)` tells the person; `editable()` is false while
// another tab edits.
export function setUpFrames({ studio, session, changed, toast, editable }) {
  const bar = $('frames-bar');
  const list = $('frame-list');
  const duration = $('frame-duration');
  const playButton = $('play-button');
  const loopButton = $('loop-button');
  let shownKey = '';
  let refreshTimer = 0;
  let pictureVersion = -1;
  let animation = null;

  const showPlaying = () => {
    playButton.setAttribute('aria-pressed', String(player.playing));
    playButton.querySelector('use').setAttribute('href', player.playing ? '#i-pause' : '#i-play');
  };
  const player = createPlayer($('animation-preview'), { onStateChange: showPlaying });
  player.loop = session.loop ?? true;

  function thumbnail(index) {
    const item = document.createElement('li');
    item.draggable = true;
    const button = document.createElement('button');
    button.type = 'button';
    const canvas = document.createElement('canvas');
    canvas.className = 'checker';
    const label = document.createElement('span');
    label.className = 'frame-label';
    // Drawn by the style sheet: the button's name and title say it in words.
    label.setAttribute('aria-hidden', 'true');
    button.append(canvas, label);
    button.addEventListener('click', () => { if (editable()) studio().selectFrame(index); });
    item.append(button);
    setUpDrag(item, index);
    return item;
  }

  // Dragging a thumbnail onto another puts it before or after that one.
  function setUpDrag(item, index) {
    const side = (e) => {
      const box = item.getBoundingClientRect();
      return e.clientX < box.left + box.width / 2 ? 'before' : 'after';
    };
    const clear = () => item.classList.remove('drop-before', 'drop-after');
    item.addEventListener('dragstart', (e) => {
      e.dataTransfer.setData(frameType, String(index));
      e.dataTransfer.effectAllowed = 'move';
    });
    item.addEventListener('dragover', (e) => {
      if (![...e.dataTransfer.types].includes(frameType)) return;
      e.preventDefault();
      clear();
      item.classList.add(`drop-${side(e)}`);
    });
    item.addEventListener('dragleave', clear);
    item.addEventListener('drop', (e) => {
      const from = Number(e.dataTransfer.getData(frameType));
      clear();
      if (!Number.isInteger(from) || !editable()) return;
      e.preventDefault();
      const slot = index + (side(e) === 'after' ? 1 : 0);
      const to = slot > from ? slot - 1 : slot;
      if (to !== from) studio().moveFrame(from, to);
    });
  }

  function drawThumbnails() {
    if (!animation) return;
    const { width, height, frames } = animation;
    [...list.children].forEach((item, i) => {
      const canvas = item.querySelector('canvas');
      if (!frames[i]) return;
      if (canvas.width !== width || canvas.height !== height) { canvas.width = width; canvas.height = height; }
      canvas.getContext('2d').putImageData(new ImageData(frames[i].rgba, width, height), 0, 0);
    });
  }

  // Reads the frames' pictures when they may have changed.
  function refreshPictures() {
    refreshTimer = 0;
    const editor = studio();
    const version = editor.state.version;
    if (version === pictureVersion) return;
    pictureVersion = version;
    animation = editor.animationFrames(false, 1);
    player.set(animation, editor.state.frame);
    drawThumbnails();
  }

  function show(state) {
    if (!studio().hasFrames || !Array.isArray(state.frames)) return;
    bar.hidden = false;
    const count = state.frames.length;
    if (list.children.length !== count) {
      list.replaceChildren(...state.frames.map((_, i) => thumbnail(i)));
      drawThumbnails();
    }
    const key = JSON.stringify([state.frames, state.frame]);
    if (key !== shownKey) {
      shownKey = key;
      [...list.children].forEach((item, i) => {
        const button = item.firstChild;
        const ms = state.frames[i].duration;
        button.setAttribute('aria-label', `Frame ${i + 1}`);
        button.title = `Frame ${i + 1}, ${ms} ms`;
        button.lastChild.dataset.text = `${i + 1} · ${ms}`;
        if (i === state.frame) button.setAttribute('aria-current', 'true');
        else button.removeAttribute('aria-current');
      });
      list.children[state.frame]?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
    if (document.activeElement !== duration) duration.value = String(state.frames[state.frame]?.duration ?? '');
    $('onion-previous').setAttribute('aria-pressed', String(state.onionSkin?.previous === true));
    $('onion-next').setAttribute('aria-pressed', String(state.onionSkin?.next === true));
    // A read-only tab shows them disabled too, as they do nothing there.
    const readOnly = !editable();
    document.querySelector('[data-frame-command="delete"]').disabled = readOnly || count <= 1;
    $('frame-left').disabled = readOnly || state.frame <= 0;
    $('frame-right').disabled = readOnly || state.frame >= count - 1;
    $('timelapse-button').hidden = !studio().hasTimelapse;
    player.show(state.frame);
    if (state.version !== pictureVersion && !refreshTimer) refreshTimer = setTimeout(refreshPictures, refreshDelay);
  }

  function setDuration() {
    const state = studio().state;
    const ms = Math.round(Number(duration.value));
    if (!Number.isFinite(ms) || !studio().setFrameDuration(ms)) {
      toast('A frame lasts 1 to 65535 milliseconds.');
      duration.value = String(state.frames[state.frame].duration);
    }
  }

  function setUpControls() {
    for (const button of bar.querySelectorAll('[data-frame-command]'))
      button.addEventListener('click', () => studio().frameCommand(button.dataset.frameCommand));
    const move = (delta) => {
      const { frame } = studio().state;
      if (studio().moveFrame(frame, frame + delta)) $(delta < 0 ? 'frame-left' : 'frame-right').focus();
    };
    $('frame-left').addEventListener('click', () => move(-1));
    $('frame-right').addEventListener('click', () => move(1));
    duration.addEventListener('change', setDuration);
    duration.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); setDuration(); } });
    const onion = (which) => () => {
      const skin = studio().state.onionSkin ?? {};
      const next = { previous: skin.previous === true, next: skin.next === true };
      next[which] = !next[which];
      studio().setOnionSkin(next.previous, next.next);
    };
    $('onion-previous').addEventListener('click', onion('previous'));
    $('onion-next').addEventListener('click', onion('next'));
    playButton.addEventListener('click', playPause);
    loopButton.addEventListener('click', () => {
      player.loop = !player.loop;
      session.loop = player.loop;
      loopButton.setAttribute('aria-pressed', String(player.loop));
      changed();
    });
    loopButton.setAttribute('aria-pressed', String(player.loop));
    const previewSize = $('preview-size');
    previewSize.addEventListener('click', () => {
      const large = previewSize.getAttribute('aria-pressed') !== 'true';
      previewSize.setAttribute('aria-pressed', String(large));
      bar.dataset.largePreview = String(large);
    });
  }

  function playPause() {
    if (!studio().hasFrames) return;
    if (player.playing) { player.pause(); return; }
    if (refreshTimer || studio().state.version !== pictureVersion) {
      clearTimeout(refreshTimer);
      refreshPictures();
    }
    player.play();
  }

  setUpControls();
  return {
    show,
    playPause,
    step(delta, event) { if (studio().hasFrames) studio().frameCommand(delta < 0 ? 'previous' : 'next', event); },
    setLoop(on) { player.loop = on; session.loop = on; loopButton.setAttribute('aria-pressed', String(on)); },
    get player() { return player; },
  };
}
