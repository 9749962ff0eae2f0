// Hosts the WebAssembly extension in the drawer: sizes its framebuffer to the
// area at devicePixelRatio, feeds it pointer, hover and zoom input at once, follows
// the browser's clock, and shows the framebuffer at most once per animation frame.
import createDotloom from './dotloom.js';

const pointerKinds = { touch: 0, pen: 1, mouse: 2 };
const touchPhase = { began: 0, moved: 1, ended: 2, cancelled: 3 };
const gesturePhase = { began: 0, changed: 1, ended: 2 };
const sampleStride = 6;
const zoomEndDelayMs = 150;

export async function startExtension({ area, canvas, controls, onInsertSticker, onRequestPresentation }) {
  const module = await createDotloom({
    onInsertSticker: (...args) => onInsertSticker(...args),
    // Answered after the module's call returns: the page moves the drawer, then tells
    // the module the new size, which must not happen inside the call that asked.
    onRequestPresentation: (style) =>
      queueMicrotask(() => onRequestPresentation(style === 1 ? 'expanded' : 'compact')),
  });
  const context = canvas.getContext('2d', { alpha: false });
  // Per frame that shows input: from the earliest event's own timeStamp to the end of
  // the canvas update (the screen shows it at a later composite), the time spent in
  // the input handlers, the frame's own work (clock, render, blit) and the region it
  // blitted ([left, top, right, bottom], or null when nothing changed).
  const stats = { inputFrames: [], frames: 0 };
  let frameRequested = false;
  let timer = 0;
  let pendingInput = null; // { since, handlers } of input that no frame has shown yet
  let size = { width: 0, height: 0, ratio: 0 };
  let accessibilityVersion = -1;

  const areaSize = () => {
    const rect = area.getBoundingClientRect();
    return { width: rect.width, height: rect.height, ratio: devicePixelRatio || 1 };
  };

  // Shows the framebuffer's pixels in `region` ([left, top, right, bottom]), or all.
  function blit(region = null) {
    const width = module._dotloom_framebuffer_width();
    const height = module._dotloom_framebuffer_height();
    let whole = region === null;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      whole = true; // a resized canvas starts blank
    }
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._dotloom_framebuffer(), width * height * 4);
    const image = new ImageData(pixels, width, height);
    if (whole) context.putImageData(image, 0, 0);
    else context.putImageData(image, 0, 0, region[0], region[1], region[2] - region[0], region[3] - region[1]);
  }

  function damage() {
    const at = module._dotloom_damage() / 4;
    return Array.from(module.HEAP32.subarray(at, at + 4));
  }

  function frame() {
    frameRequested = false;
    const start = performance.now();
    module._dotloom_advance_clock(start);
    const region = module._dotloom_render() ? damage() : null;
    if (region) blit(region);
    const end = performance.now();
    if (pendingInput !== null) {
      const { since, handlers } = pendingInput;
      stats.inputFrames.push({ sinceEvent: end - since, handlers, frame: end - start, region });
      pendingInput = null;
    }
    stats.frames++;
    updateControls();
    scheduleTimer();
  }

  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(frame);
  }

  // Sleeps until the module's next timer instead of drawing every frame.
  function scheduleTimer() {
    clearTimeout(timer);
    const next = module._dotloom_next_timer_ms();
    if (next >= 0) timer = setTimeout(requestFrame, Math.max(0, next - performance.now()));
  }

  // Runs one input call with the clock at the present, then asks for a frame. The
  // time the frame reports starts at the event's own timeStamp, so the browser's
  // queueing before it dispatched the event counts too.
  function input(call, event = null) {
    const start = performance.now();
    module._dotloom_advance_clock(start);
    call();
    pendingInput ??= { since: event?.timeStamp ?? start, handlers: 0 };
    pendingInput.since = Math.min(pendingInput.since, event?.timeStamp ?? start);
    pendingInput.handlers += performance.now() - start;
    requestFrame();
  }

  function resizeIfNeeded() {
    const next = areaSize();
    if (next.width === size.width && next.height === size.height && next.ratio === size.ratio) return;
    size = next;
    module._dotloom_resize(size.width, size.height, size.ratio);
    requestFrame();
  }

  // Controls drawn by the extension get real, invisible buttons at their places so
  // the keyboard and screen readers reach them.
  function updateControls() {
    const version = module._dotloom_accessibility_version();
    if (version === accessibilityVersion) return;
    accessibilityVersion = version;
    const focusedId = document.activeElement?.parentElement === controls ? document.activeElement.dataset.id : null;
    const elements = JSON.parse(module.UTF8ToString(module._dotloom_accessibility_elements()));
    controls.replaceChildren(...elements.map((element) => {
      const control = document.createElement('button');
      control.type = 'button';
      control.dataset.id = String(element.id);
      control.setAttribute('aria-label', element.label);
      if (element.selected !== undefined) control.setAttribute('aria-pressed', String(element.selected));
      Object.assign(control.style, {
        left: `${element.x}px`, top: `${element.y}px`, width: `${element.width}px`, height: `${element.height}px`,
      });
      control.addEventListener('click', (e) => input(() => module._dotloom_accessibility_activate(element.id), e));
      return control;
    }));
    if (focusedId !== null) controls.querySelector(`[data-id="${focusedId}"]`)?.focus();
  }

  // --- Pointer input -------------------------------------------------------------

  const down = new Map(); // pointerId → kind, for pointers in contact
  const hovering = new Set();

  function sendSamples(kind, phase, pointerId, events) {
    const rect = canvas.getBoundingClientRect();
    const buffer = module._dotloom_sample_buffer(events.length) / 8;
    events.forEach((e, i) => {
      const at = buffer + i * sampleStride;
      const heap = module.HEAPF64;
      heap[at] = e.clientX - rect.left;
      heap[at + 1] = e.clientY - rect.top;
      heap[at + 2] = e.pressure ?? 0;
      heap[at + 3] = e.altitudeAngle ?? Math.PI / 2;
      heap[at + 4] = e.azimuthAngle ?? 0;
      heap[at + 5] = e.timeStamp;
    });
    module._dotloom_touch(pointerId, kind, phase, events.length);
  }

  function hover(kind, phase, e) {
    const rect = canvas.getBoundingClientRect();
    module._dotloom_hover(e.pointerId, kind, phase, e.clientX - rect.left, e.clientY - rect.top, e.timeStamp);
  }

  function endHover(e) {
    if (!hovering.delete(e.pointerId)) return;
    input(() => hover(pointerKinds[e.pointerType] ?? 2, gesturePhase.ended, e), e);
  }

  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    const kind = pointerKinds[e.pointerType] ?? pointerKinds.mouse;
    endHover(e);
    canvas.setPointerCapture(e.pointerId);
    down.set(e.pointerId, kind);
    input(() => sendSamples(kind, touchPhase.began, e.pointerId, [e]), e);
    e.preventDefault();
  });

  canvas.addEventListener('pointermove', (e) => {
    const kind = down.get(e.pointerId);
    if (kind !== undefined) {
      const samples = e.getCoalescedEvents?.() ?? [];
      input(() => sendSamples(kind, touchPhase.moved, e.pointerId, samples.length ? samples : [e]), e);
    } else if (e.pointerType !== 'touch') {
      // A pen above the screen or a mouse without a button pressed hovers.
      const phase = hovering.has(e.pointerId) ? gesturePhase.changed : gesturePhase.began;
      hovering.add(e.pointerId);
      input(() => hover(pointerKinds[e.pointerType] ?? 2, phase, e), e);
    }
  });

  const finish = (phase) => (e) => {
    const kind = down.get(e.pointerId);
    if (kind === undefined) return;
    down.delete(e.pointerId);
    input(() => sendSamples(kind, phase, e.pointerId, [e]), e);
  };
  canvas.addEventListener('pointerup', finish(touchPhase.ended));
  canvas.addEventListener('pointercancel', finish(touchPhase.cancelled));
  canvas.addEventListener('lostpointercapture', finish(touchPhase.cancelled));
  canvas.addEventListener('pointerleave', endHover);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Ctrl/Cmd-wheel, and a trackpad pinch (which the browser reports as a wheel with
  // Ctrl), zoom the canvas as one pinch that ends when the wheel rests.
  let zoom = null;
  canvas.addEventListener('wheel', (e) => {
    if (!e.ctrlKey && !e.metaKey) return;
    e.preventDefault();
    const rect = canvas.getBoundingClientRect();
    const x = e.clientX - rect.left;
    const y = e.clientY - rect.top;
    const pixels = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1);
    if (!zoom) {
      zoom = { scale: 1, timer: 0 };
      input(() => module._dotloom_zoom(gesturePhase.began, 1, x, y), e);
    }
    zoom.scale *= Math.exp(-pixels / 200);
    input(() => module._dotloom_zoom(gesturePhase.changed, zoom.scale, x, y), e);
    clearTimeout(zoom.timer);
    zoom.timer = setTimeout(() => {
      const scale = zoom.scale;
      zoom = null;
      input(() => module._dotloom_zoom(gesturePhase.ended, scale, x, y));
    }, zoomEndDelayMs);
  }, { passive: false });

  // --- Size and resolution ---------------------------------------------------------

  size = areaSize();
  module._dotloom_init(size.width, size.height, size.ratio, performance.now());
  new ResizeObserver(() => resizeIfNeeded()).observe(area);
  const watchRatio = () => {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      resizeIfNeeded();
      watchRatio();
    }, { once: true });
  };
  watchRatio();
  requestFrame();

  const withString = (text, call) => {
    if (text === null) return call(0);
    const length = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(length);
    module.stringToUTF8(text, pointer, length);
    try { return call(pointer); } finally { module._free(pointer); }
  };

  return {
    module,
    stats,
    requestFrame,
    // The messaging app moved the drawer: the area has its new size now.
    setPresentation(style) {
      size = areaSize();
      module._dotloom_set_presentation(style === 'expanded' ? 1 : 0, size.width, size.height);
      requestFrame();
    },
    setAppearance(appearance) {
      module._dotloom_set_appearance(appearance === 'dark' ? 1 : 0);
      requestFrame();
    },
    setStylusSettings({ stylusOnly, doubleTapAction }, actions) {
      module._dotloom_set_stylus_only(stylusOnly ? 1 : 0);
      module._dotloom_set_double_tap_action(actions.indexOf(doubleTapAction));
    },
    stylusDoubleTap() {
      input(() => module._dotloom_stylus_double_tap());
    },
    insertionFinished(requestId, error) {
      withString(error, (pointer) => module._dotloom_insertion_finished(requestId, pointer));
      requestFrame();
    },
    // The cost of copying the same regions to the canvas with no input and no
    // rendering: the floor under the input frames that blitted them.
    measureBlits(regions) {
      return regions.map((region) => {
        const start = performance.now();
        blit(region);
        return performance.now() - start;
      });
    },
  };
}
