// Plays an animation ({ width, height, frames: [{ rgba, duration }] }) on a canvas
// at its frames' durations. Driven by animation frames, so it never holds up the
// editor: each tick only checks the clock and, when a frame is due, puts one
// picture on a small canvas.
export function createPlayer(canvas, { onStateChange = () => {} } = {}) {
  const context = canvas.getContext('2d');
  let animation = null;
  let index = 0;
  let shownAt = 0; // when the shown frame went up, on the performance clock
  let playing = false;
  let loop = true;
  let request = 0;
  const images = new Map(); // frame index → ImageData, made once per animation

  function image(i) {
    let data = images.get(i);
    if (!data) {
      const { width, height, frames } = animation;
      data = new ImageData(frames[i].rgba, width, height);
      images.set(i, data);
    }
    return data;
  }

  function draw() {
    if (!animation) {
      context.clearRect(0, 0, canvas.width, canvas.height);
      return;
    }
    context.putImageData(image(index), 0, 0);
    canvas.dataset.frame = String(index);
  }

  function tick(now) {
    request = 0;
    if (!playing || !animation) return;
    const { frames } = animation;
    // Catches up on frames a busy moment skipped, keeping the durations' rhythm.
    let advanced = false;
    // Back from a hidden tab: go on from here rather than replay what was missed.
    if (now - shownAt > 2000) shownAt = now - Math.max(frames[index].duration, 10);
    while (now - shownAt >= Math.max(frames[index].duration, 10)) {
      shownAt += Math.max(frames[index].duration, 10);
      if (index + 1 < frames.length) {
        index++;
      } else if (loop) {
        index = 0;
      } else {
        playing = false;
        onStateChange();
        break;
      }
      advanced = true;
    }
    if (advanced) draw();
    if (playing) request = requestAnimationFrame(tick);
  }

  return {
    // A new animation to show (the old one's frames are forgotten); `at` is the
    // frame to show while paused.
    set(next, at = 0) {
      animation = next;
      images.clear();
      if (!next) {
        playing = false;
        draw();
        return;
      }
      if (canvas.width !== next.width || canvas.height !== next.height) {
        canvas.width = next.width;
        canvas.height = next.height;
      }
      if (!playing) index = Math.min(Math.max(at, 0), next.frames.length - 1);
      else index = Math.min(index, next.frames.length - 1);
      draw();
    },
    show(at) {
      if (playing || !animation) return;
      index = Math.min(Math.max(at, 0), animation.frames.length - 1);
      draw();
    },
    play() {
      if (playing || !animation) return;
      // Played to the end without looping: start again from the first frame.
      if (!loop && index === animation.frames.length - 1) index = 0;
      playing = true;
      shownAt = performance.now();
      draw();
      request ||= requestAnimationFrame(tick);
      onStateChange();
    },
    pause() {
      if (!playing) return;
      playing = false;
      cancelAnimationFrame(request);
      request = 0;
      onStateChange();
    },
    get playing() { return playing; },
    get loop() { return loop; },
    set loop(value) { loop = Boolean(value); },
    get index() { return index; },
  };
}
