// The Studio's editor as the chrome sees it: the WebAssembly StudioHost drawn on
// the canvas through a surface, its state as an object, and one method per
// command. Names are the scripts' names ("pencil", "flipHorizontally", "dl16").
import createDotloomStudio from './dotloom-studio.js';
import { createSurface } from './surface.js';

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
  const run = (work) => {
    let result;
    surface.input(() => { result = work(); });
    readState();
    return result;
  };
  const named = (fn, name, ...rest) => run(() => withString(name, (p) => fn(p, ...rest)) === 1);

  surface.start(({ width, height, ratio }) =>
    module._studio_init(width, height, ratio, performance.now(), appearance === 'dark' ? 1 : 0));
  readState();

  return {
    surface,
    get state() { return state; },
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
  };
}
