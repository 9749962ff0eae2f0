// The Studio's editor as the chrome sees it: the WebAssembly StudioHost drawn on
// the canvas through a surface, its state as an object, and one method per
// command. Names are the scripts' names ("pencil", "flipHorizontally", "dl16").
import createDotloomStudio from './dotloom-studio.js';
import { createSurface } from './surface.js';
import { photoCalls } from './studio-photo-engine.js';

const keyboardPointerId = 0x7fff0001;
const mousePointer = 2;

export async function startStudio({ area, canvas, appearance, onChange }) {
  const module = await createDotloomStudio();
  let version = -1;
  let state = null;

  const readState = () => {
    const now = module._studio_version();
    if (now !== version) {
      version = now;
      state = JSON.parse(module.UTF8ToString(module._studio_state()));
      onChange(state);
    }
  };
  const surface = createSurface({ module, prefix: 'studio', area, canvas, onFrame: readState });

  const withString = (text, work) => {
    const length = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(length);
    module.stringToUTF8(text, pointer, length);
    try { return work(pointer); } finally { module._free(pointer); }
  };
  // A chrome command: runs at once and the chrome shows its outcome at once (so keys
  // pressed before the next frame build on it); the picture follows next frame.
  // Given the key event that asked for it, the picture is drawn at once and its
  // latency counts from that event.
  const run = (work, event = null) => {
    let result;
    surface.input(() => { result = work(); }, event);
    readState();
    return result;
  };
  const withBytes = (bytes, work) => {
    const pointer = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, pointer);
    try { return work(pointer, bytes.length); } finally { module._free(pointer); }
  };
  const output = () => {
    const pointer = module._studio_output();
    return module.HEAPU8.slice(pointer, pointer + module._studio_output_length());
  };
  const named = (fn, name, ...rest) => run(() => withString(name, (p) => fn(p, ...rest)) === 1);

  surface.start(({ width, height, ratio }) =>
    module._studio_init(width, height, ratio, performance.now(), appearance === 'dark' ? 1 : 0));
  readState();

  const has = (name) => typeof module[`_${name}`] === 'function';
  const lastError = (fallback) => (has('studio_last_error') ? module.UTF8ToString(module._studio_last_error()) : '') || fallback;

  return {
    surface,
    // The module itself, for the sticker calls (studio-stickers.js).
    module,
    get state() { return state; },
    // Frames, onion skin, animations and the timelapse come with modules that
    // have them; the chrome hides its frame controls otherwise.
    hasFrames: has('studio_frame_command'),
    hasTimelapse: has('studio_timelapse_file'),
    photo: photoCalls({ module, run, withString }),
    // "add", "duplicate", "delete", "next" or "previous"; false when refused.
    frameCommand(op, event = null) {
      return run(() => withString(op, (p) => module._studio_frame_command(p)), event) === 1;
    },
    selectFrame(index) { return run(() => module._studio_select_frame(index)) === 1; },
    moveFrame(from, to) { return run(() => module._studio_move_frame(from, to)) === 1; },
    setFrameDuration(ms) { return run(() => module._studio_set_frame_duration(ms)) === 1; },
    setOnionSkin(previous, next) { run(() => module._studio_set_onion_skin(previous ? 1 : 0, next ? 1 : 0)); },
    // The frames (or the timelapse) `scale` times enlarged: { width, height,
    // frames: [{ rgba, duration }] } with straight-alpha RGBA, or null.
    animationFrames(timelapse = false, scale = 1) {
      const count = module._studio_animation_frames(timelapse ? 1 : 0, scale);
      if (count <= 0) return null;
      const width = module._studio_animation_width();
      const height = module._studio_animation_height();
      const frames = [];
      for (let i = 0; i < count; i++) {
        const pointer = module._studio_animation_frame_rgba(i);
        frames.push({
          rgba: new Uint8ClampedArray(module.HEAPU8.slice(pointer, pointer + width * height * 4).buffer),
          duration: module._studio_animation_frame_duration(i),
        });
      }
      return { width, height, frames };
    },
    // { bytes } of the animation as an animated PNG, or { error }.
    animationPng(timelapse = false, scale = 1) {
      return module._studio_animation_png(timelapse ? 1 : 0, scale) > 0 ? { bytes: output() }
        : { error: lastError('The animation could not be made.') };
    },
    // The frames with their durations, and the timelapse's recording, as bytes the
    // restore calls read back; null when the module has none.
    documentFile() { return has('studio_document_file') && module._studio_document_file() > 0 ? output() : null; },
    restoreDocument(bytes) { return run(() => withBytes(bytes, (p, n) => module._studio_restore_document(p, n))) === 1; },
    timelapseFile() { return has('studio_timelapse_file') && module._studio_timelapse_file() > 0 ? output() : null; },
    restoreTimelapse(bytes) { return run(() => withBytes(bytes, (p, n) => module._studio_restore_timelapse(p, n))) === 1; },
    setAppearance(value) { run(() => module._studio_set_appearance(value === 'dark' ? 1 : 0)); },
    setTool(name) { return named(module._studio_set_tool, name); },
    setWidth(width) { return run(() => module._studio_set_width(width)) === 1; },
    // False for text that is not a colour; nothing changes then.
    setColor(text) { return named(module._studio_set_color, text); },
    setToggle(name, on) { return named(module._studio_set_toggle, name, on ? 1 : 0); },
    setPalette(name) { return named(module._studio_set_palette, name); },
    // A palette of a decoded picture's visible colours; false when it has none.
    paletteFromImage({ data, width, height }, name) {
      const pointer = module._malloc(data.length);
      try {
        module.HEAPU8.set(data, pointer);
        return run(() => withString(name, (n) => module._studio_palette_from_image(pointer, width, height, n))) === 1;
      } finally {
        module._free(pointer);
      }
    },
    command(name) { return named(module._studio_command, name); },
    goToHistoryEntry(entry) { run(() => module._studio_go_to_history(entry)); },
    newSprite(width, height) { return run(() => module._studio_new_sprite(width, height)) === 1; },
    stylusDoubleTap() { run(() => module._studio_stylus_double_tap()); },
    // The keyboard's own pointer pressed (0), moved (1), lifted (2) or cancelled (3)
    // at a canvas point in CSS pixels: the entry a mouse on the canvas uses, so
    // every tool draws from the keyboard as it does from a pointer.
    keyboardPointer(phase, x, y, event = null) {
      run(() => {
        const at = module._studio_sample_buffer(1) / 8;
        module.HEAPF64.set([x, y, 0.5, Math.PI / 2, 0, event?.timeStamp ?? performance.now()], at);
        module._studio_touch(keyboardPointerId, mousePointer, phase, 1);
      }, event);
    },
    // Files. Messages are '' on success, else what to tell the person; nothing
    // changes then.
    openPng(bytes) { return run(() => withBytes(bytes, (p, n) => module.UTF8ToString(module._studio_open_png(p, n)))); },
    // A kept sprite, with an empty history; false when the bytes cannot be one.
    restoreSprite(bytes) { return run(() => withBytes(bytes, (p, n) => module._studio_restore_sprite(p, n))) === 1; },
    // PNG bytes of the sprite at `scale` over `background` (hex, or '' for none).
    spritePng(scale = 1, background = '') {
      return withString(background, (b) => module._studio_sprite_png(scale, b)) === 1 ? output() : null;
    },
    importPalette(bytes, fileName) {
      return run(() => withBytes(bytes, (p, n) =>
        withString(fileName, (f) => module.UTF8ToString(module._studio_import_palette(p, n, f)))));
    },
    // { bytes } of the current palette as a "gpl", "hex" or "pal" file, or { error }.
    exportPalette(format) {
      const error = withString(format, (f) => module.UTF8ToString(module._studio_export_palette(f)));
      return error ? { error } : { bytes: output() };
    },
    restoreRecent(colors) { run(() => withString(colors.join(','), (p) => module._studio_restore_recent(p))); },
  };
}
