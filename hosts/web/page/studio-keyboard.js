// Drawing without a pointer: the focused canvas has a pixel cursor that the arrow
// keys move (Shift: 8 pixels). Space or Enter paints with the current tool where it
// is; Space held while the arrows move draws a stroke; with a shape tool, Enter
// sets the first corner and then the second. The keys press, move and lift a
// pointer of their own through the same entry as a mouse on the canvas, so every
// tool works as it does with a pointer. The cursor's pixel and colour are told in
// the live region.
const shapeTools = new Set(['line', 'rectangle', 'ellipse']);
const phases = { began: 0, moved: 1, ended: 2, cancelled: 3 };
const arrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
const bigStep = 8;

// `studio()` is the editor; `announce(text)` speaks; `editable()` is false in a
// read-only tab.
export function setUpKeyboardDrawing({ studio, announce, editable }) {
  const canvas = document.getElementById('studio-canvas');
  const cursor = document.getElementById('pixel-cursor');
  let at = null; // the cursor's sprite pixel, [x, y]
  let pressed = null; // 'space' or 'shape' while the keyboard's pointer is down
  let pixels = { version: -1, frame: -1, frames: null };

  const clamp = ([x, y]) => {
    const [width, height] = studio().state.sprite;
    return [Math.min(Math.max(x, 0), width - 1), Math.min(Math.max(y, 0), height - 1)];
  };
  const middle = () => studio().state.sprite.map((side) => Math.floor(side / 2));
  // The canvas point at the cursor pixel's centre, in CSS pixels.
  const point = () => {
    const { zoom, firstPixel } = studio().state;
    return [firstPixel[0] + at[0] * zoom, firstPixel[1] + at[1] * zoom];
  };

  // The colour of a sprite pixel, as hex or "transparent"; the frames are read
  // again only after an edit.
  function colourAt([x, y]) {
    const editor = studio();
    const { version, frame, sprite } = editor.state;
    if (!editor.hasFrames) return '';
    if (pixels.version !== version) pixels = { version, frames: editor.animationFrames(false, 1) };
    const rgba = pixels.frames?.frames[frame]?.rgba;
    if (!rgba || pixels.frames.width !== sprite[0]) return '';
    const i = (y * sprite[0] + x) * 4;
    if (rgba[i + 3] === 0) return 'transparent';
    const hex = [...rgba.subarray(i, i + 3)].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
    return rgba[i + 3] === 255 ? hex : `${hex} at ${Math.round(rgba[i + 3] / 2.55)}%`;
  }

  function tell() {
    const colour = colourAt(at);
    announce(`x ${at[0]}, y ${at[1]}${colour ? `, ${colour}` : ''}`);
  }

  function place() {
    if (!at) { cursor.hidden = true; return; }
    at = clamp(at);
    const { zoom } = studio().state;
    const [x, y] = point();
    cursor.hidden = false;
    cursor.style.left = `${x - zoom / 2}px`;
    cursor.style.top = `${y - zoom / 2}px`;
    cursor.style.width = cursor.style.height = `${zoom}px`;
  }

  const send = (phase, event) => {
    const [x, y] = point();
    studio().keyboardPointer(phase, x, y, event);
  };

  function press(kind, event) {
    pressed = kind;
    send(phases.began, event);
  }
  function lift(event, phase = phases.ended) {
    if (!pressed) return;
    pressed = null;
    send(phase, event);
    // The painted pixel's colour, once the editor has it.
    tell();
  }

  canvas.addEventListener('focus', () => {
    if (!canvas.matches(':focus-visible')) return;
    at ??= middle();
    place();
    tell();
  });
  canvas.addEventListener('pointerdown', () => {
    if (!pressed) cursor.hidden = true;
  });
  canvas.addEventListener('blur', () => {
    lift(null, phases.cancelled);
    cursor.hidden = true;
  });

  canvas.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || e.altKey || !editable()) return;
    at ??= middle();
    const step = arrows[e.key];
    if (step) {
      const by = e.shiftKey ? bigStep : 1;
      at = clamp([at[0] + step[0] * by, at[1] + step[1] * by]);
      place();
      if (pressed) send(phases.moved, e);
      tell();
    } else if (cursor.hidden) {
      // Focused by a pointer: Space still plays the animation until an arrow shows the cursor.
      return;
    } else if (e.key === ' ') {
      if (!e.repeat && !pressed) press('space', e);
    } else if (e.key === 'Enter') {
      if (e.repeat) return e.preventDefault();
      const shape = shapeTools.has(studio().state.tool);
      if (pressed === 'shape') lift(e);
      else if (!pressed && shape) { press('shape', e); announce(`First corner at x ${at[0]}, y ${at[1]}`); }
      else if (!pressed) { press('tap', e); lift(e); }
    } else if (e.key === 'Escape' && pressed) {
      lift(e, phases.cancelled);
    } else {
      return;
    }
    // Handled here: Space does not also play the animation.
    e.preventDefault();
  });
  canvas.addEventListener('keyup', (e) => {
    if (e.key === ' ' && pressed === 'space') { e.preventDefault(); lift(e); }
  });

  return {
    // Keeps the cursor on its pixel as the view zooms and scrolls.
    show() { if (at && !cursor.hidden) place(); },
    get cursor() { return at; },
  };
}
