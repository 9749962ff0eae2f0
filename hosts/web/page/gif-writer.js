// Animated GIFs of the Studio's frames, written in the page with the gifenc
// encoder. The colours are the sprite's own (one shared table, index 0 kept for
// transparency) and every pixel becomes a square of `scale` pixels, so edges stay
// hard. GIF has no partial transparency: as in the command's GIFs, a pixel of
// alpha 0 is transparent and any other is drawn opaque.
import { GIFEncoder, nearestColorIndex, quantize } from './gifenc.js';

// Pixels in all frames together at the output size, the command's limit too;
// beyond it a smaller scale is asked for.
export const maxGifPixels = 64 * 1024 * 1024;
const transparentIndex = 0;
const opaque = (alpha) => alpha > 0;

// The colour table for every opaque colour of the frames, and each colour's index.
// More than 255 colours are reduced to the 255 the encoder's quantizer picks.
function colourTable(frames) {
  const colours = new Map(); // 0xRRGGBB → index
  for (const { rgba } of frames) {
    for (let i = 0; i < rgba.length; i += 4) {
      if (!opaque(rgba[i + 3])) continue;
      const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
      if (!colours.has(key)) colours.set(key, colours.size + 1);
    }
  }
  const rgb = (key) => [key >> 16, (key >> 8) & 0xff, key & 0xff];
  if (colours.size <= 255) {
    return { palette: [[0, 0, 0], ...[...colours.keys()].map(rgb)], indexOf: colours, reduced: false };
  }
  const samples = new Uint8Array(colours.size * 4);
  [...colours.keys()].forEach((key, i) => { samples.set([...rgb(key), 255], i * 4); });
  const reducedPalette = quantize(samples, 255, { format: 'rgb565' });
  for (const key of colours.keys()) colours.set(key, nearestColorIndex(reducedPalette, rgb(key)) + 1);
  return { palette: [[0, 0, 0], ...reducedPalette], indexOf: colours, reduced: true };
}

// One frame's indices, each pixel repeated `scale` times across and down.
function frameIndices(rgba, width, height, scale, indexOf) {
  const outWidth = width * scale;
  const out = new Uint8Array(outWidth * height * scale);
  const row = new Uint8Array(outWidth);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const index = opaque(rgba[i + 3])
        ? indexOf.get((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]) : transparentIndex;
      row.fill(index, x * scale, (x + 1) * scale);
    }
    for (let k = 0; k < scale; k++) out.set(row, (y * scale + k) * outWidth);
  }
  return out;
}

// GIF bytes of `animation` ({ width, height, frames: [{ rgba, duration }] } at 1×)
// enlarged `scale` times. `reduced` tells that the colours had to be cut to 255.
// Throws when the result would be too large to make here.
export function encodeGif({ width, height, frames }, scale) {
  if (!Number.isInteger(scale) || scale < 1 || scale > 20) throw new Error('The scale is 1 to 20.');
  if (width * height * scale * scale * frames.length > maxGifPixels)
    throw new Error('That GIF would be too large to make here; choose a smaller scale.');
  const { palette, indexOf, reduced } = colourTable(frames);
  const gif = GIFEncoder();
  frames.forEach(({ rgba, duration }, i) => {
    gif.writeFrame(frameIndices(rgba, width, height, scale, indexOf), width * scale, height * scale, {
      palette: i === 0 ? palette : undefined,
      delay: duration,
      transparent: true,
      transparentIndex,
      // Each frame replaces the last whole, transparent pixels included.
      dispose: 2,
      repeat: 0,
    });
  });
  gif.finish();
  return { bytes: gif.bytes(), reduced };
}
