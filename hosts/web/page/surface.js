// Shows a module's window on a canvas: sizes its framebuffer to the area at
// devicePixelRatio, feeds it pointer, hover and zoom input at once, follows the
// browser's clock, and copies only the damaged pixels at most once per animation
// frame. `prefix` names the module's exports (`_${prefix}_render`, …).
const pointerKinds = { touch: 0, pen: 1, mouse: 2 };
const touchPhase = { began: 0, moved: 1, ended: 2, cancelled: 3 };
const gesturePhase = { began: 0, changed: 1, ended: 2 };
const sampleStride = 6;
const zoomEndDelayMs = 150;

export function createSurface({ module, prefix, area, canvas, onFrame = () => {} }) {
  const call = (name, ...args) => module[`_${prefix}_${name}`](...args);
  const context = canvas.getContext('2d', { alpha: false });
  // Per canvas update that followed input: from its first input event's own
  // timeStamp to the end of the update, the part spent updating (clock, render,
  // blit), the time the input calls it shows took, and the damaged region copied.
  // `early` tells whether the update ran in the handler of the display frame's first
  // input (true) or at the animation frame (false).
  const stats = { inputFrames: [], inputFrameWork: [], inputHandlers: [], regions: [], early: [], frames: 0 };
  let frameRequested = false;
  let timer = 0;
  let firstInputTime = null;
  let handlerTime = 0; // in input calls since the last canvas update
  let size = { width: 0, height: 0, ratio: 0 };

  const areaSize = () => {
    const rect = area.getBoundingClientRect();
    return { width: rect.width, height: rect.height, ratio: devicePixelRatio || 1 };
  };

  // Copies the framebuffer's pixels in `region` ([left, top, right, bottom]), or all.
  function blit(region = null) {
    const width = call('framebuffer_width');
    const height = call('framebuffer_height');
    let whole = region === null;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      whole = true; // a resized canvas starts blank
    }
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, call('framebuffer'), width * height * 4);
    const image = new ImageData(pixels, width, height);
    if (whole) context.putImageData(image, 0, 0);
    else context.putImageData(image, 0, 0, region[0], region[1], region[2] - region[0], region[3] - region[1]);
  }

  function damage() {
    const at = call('damage') / 4;
    return Array.from(module.HEAP32.subarray(at, at + 4));
  }

  // A frame drawn inside an input handler since the last animation frame.
  let drawnEarly = false;

  function frame() {
    frameRequested = false;
    drawnEarly = false;
    draw(false);
  }

  function draw(early) {
    const start = performance.now();
    call('advance_clock', start);
    let region = null;
    if (call('render')) {
      region = damage();
      blit(region);
    }
    const end = performance.now();
    if (firstInputTime !== null) {
      stats.inputFrames.push(end - firstInputTime);
      stats.inputFrameWork.push(end - start);
      stats.inputHandlers.push(handlerTime);
      stats.early.push(early);
      if (region) stats.regions.push(region);
      firstInputTime = null;
      handlerTime = 0;
    }
    stats.frames++;
    onFrame();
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
    const next = call('next_timer_ms');
    if (next >= 0) timer = setTimeout(requestFrame, Math.max(0, next - performance.now()));
  }

  // Runs one input call with the clock at the present. The first pointer input of
  // a display frame is drawn at once, so its pixels make the next composite; later
  // ones wait for the animation frame. Latency starts at the event's own timeStamp,
  // so the browser's queueing before dispatch counts too.
  function input(work, event = null) {
    const now = performance.now();
    call('advance_clock', now);
    const first = firstInputTime === null;
    if (first) firstInputTime = event?.timeStamp ?? now;
    work();
    handlerTime += performance.now() - now;
    if (first && event && !drawnEarly && !frameRequested) {
      drawnEarly = true;
      draw(true);
      requestAnimationFrame(() => { drawnEarly = false; });
    } else {
      requestFrame();
    }
  }

  function resizeIfNeeded() {
    const next = areaSize();
    if (next.width === size.width && next.height === size.height && next.ratio === size.ratio) return;
    size = next;
    call('resize', size.width, size.height, size.ratio);
    requestFrame();
  }

  // --- Pointer input -------------------------------------------------------------

  const down = new Map(); // pointerId → kind, for pointers in contact
  const hovering = new Set();
  const kindOf = (e) => pointerKinds[e.pointerType] ?? pointerKinds.mouse;

  function sendSamples(kind, phase, pointerId, events) {
    const rect = canvas.getBoundingClientRect();
    const buffer = call('sample_buffer', events.length) / 8;
    const heap = module.HEAPF64;
    events.forEach((e, i) => {
      const at = buffer + i * sampleStride;
      heap[at] = e.clientX - rect.left;
      heap[at + 1] = e.clientY - rect.top;
      heap[at + 2] = e.pressure ?? 0;
      heap[at + 3] = e.altitudeAngle ?? Math.PI / 2;
      heap[at + 4] = e.azimuthAngle ?? 0;
      heap[at + 5] = e.timeStamp;
    });
    call('touch', pointerId, kind, phase, events.length);
  }

  function hover(kind, phase, e) {
    const rect = canvas.getBoundingClientRect();
    call('hover', e.pointerId, kind, phase, e.clientX - rect.left, e.clientY - rect.top, e.timeStamp);
  }

  function endHover(e) {
    if (!hovering.delete(e.pointerId)) return;
    input(() => hover(kindOf(e), gesturePhase.ended, e), e);
  }

  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    const kind = kindOf(e);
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
      input(() => hover(kindOf(e), phase, e), e);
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
  // Ctrl), zoom as one pinch that ends when the wheel rests.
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
      input(() => call('zoom', gesturePhase.began, 1, x, y), e);
    }
    zoom.scale *= Math.exp(-pixels / 200);
    input(() => call('zoom', gesturePhase.changed, zoom.scale, x, y), e);
    clearTimeout(zoom.timer);
    zoom.timer = setTimeout(() => {
      const scale = zoom.scale;
      zoom = null;
      input(() => call('zoom', gesturePhase.ended, scale, x, y));
    }, zoomEndDelayMs);
  }, { passive: false });

  // --- Size and resolution ---------------------------------------------------------

  new ResizeObserver(() => resizeIfNeeded()).observe(area);
  const watchRatio = () => {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      resizeIfNeeded();
      watchRatio();
    }, { once: true });
  };
  watchRatio();

  return {
    stats,
    input,
    requestFrame,
    // The area's present size, taken as known: for a caller that hands the module
    // the new size itself.
    adoptAreaSize() {
      size = areaSize();
      return size;
    },
    // The area's size when the module starts.
    start(init) {
      size = areaSize();
      init(size);
      requestFrame();
    },
    // The cost of copying the given regions (all of the framebuffer for null) to the
    // canvas with nothing else done, for comparison with input frames.
    measureBareBlit(regions) {
      return regions.map((region) => {
        const start = performance.now();
        blit(region);
        return performance.now() - start;
      });
    },
  };
}
