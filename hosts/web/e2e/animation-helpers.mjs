// What the animation tests share: small PNG frames made here, the native command
// that packs and splits animations (libspng and giflib), and Chromium's own
// decoder reading an animation frame by frame.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { crc32, deflateSync } from 'node:zlib';
import { serveCommand } from './harness.mjs';

const run = promisify(execFile);
const [dotloom] = serveCommand([]);

// An RGBA PNG of `width` × `height` from a list of 'RRGGBBAA' pixels, row by row.
export function pngFile(width, height, pixels) {
  const chunk = (type, data) => {
    const bytes = Buffer.alloc(12 + data.length);
    bytes.writeUInt32BE(data.length, 0);
    bytes.write(type, 4, 'latin1');
    data.copy(bytes, 8);
    bytes.writeUInt32BE(crc32(bytes.subarray(4, 8 + data.length)), 8 + data.length);
    return bytes;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  pixels.forEach((hex, i) => {
    const y = Math.floor(i / width);
    Buffer.from(hex, 'hex').copy(rows, y * (width * 4 + 1) + 1 + (i % width) * 4);
  });
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// Each pixel repeated `scale` times across and down, as hard-edged exports are.
export function enlarge(width, pixels, scale) {
  const out = [];
  for (let y = 0; y < pixels.length / width; y++) {
    const row = pixels.slice(y * width, (y + 1) * width).flatMap((p) => Array(scale).fill(p));
    for (let k = 0; k < scale; k++) out.push(...row);
  }
  return out;
}

// Runs `dotloom ARGS…` in a fresh folder holding `files` ({ name: bytes }); resolves
// with its output and every file the folder then holds.
export async function dotloomIn(files, args) {
  const folder = mkdtempSync(path.join(tmpdir(), 'dotloom-anim-'));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(path.join(folder, name), bytes);
    const { stdout } = await run(dotloom, args, { cwd: folder });
    const read = (dir) => readdirSync(path.join(folder, dir), { withFileTypes: true }).flatMap((entry) =>
      (entry.isDirectory() ? read(path.join(dir, entry.name))
        : [[path.join(dir, entry.name), readFileSync(path.join(folder, dir, entry.name))]]));
    return { stdout, files: Object.fromEntries(read('.')) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The frames of an image file as Chromium's decoder gives them: { width, height,
// frames: [{ pixels: ['RRGGBBAA', …], duration (ms) }] }, transparent pixels as
// '00000000'.
export function decodeInChromium(page, bytes, type) {
  return page.evaluate(async ([data, mime]) => {
    const decoder = new ImageDecoder({
      data: new Uint8Array(data), type: mime, premultiplyAlpha: 'none', colorSpaceConversion: 'none',
    });
    await decoder.tracks.ready;
    const count = decoder.tracks.selectedTrack.frameCount;
    const frames = [];
    let size = null;
    for (let i = 0; i < count; i++) {
      const { image } = await decoder.decode({ frameIndex: i });
      size = [image.displayWidth, image.displayHeight];
      const canvas = new OffscreenCanvas(...size);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, ...size).data;
      const pixels = [];
      for (let p = 0; p < rgba.length; p += 4) {
        pixels.push(rgba[p + 3] === 0 ? '00000000'
          : [...rgba.subarray(p, p + 4)].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase());
      }
      frames.push({ pixels, duration: Math.round(image.duration / 1000) });
      image.close();
    }
    decoder.close();
    return { width: size[0], height: size[1], frames };
  }, [[...bytes], type]);
}

// The pixels of PNG bytes, decoded by Chromium, in the same form.
export async function decodePng(page, bytes) {
  const { width, height, frames } = await decodeInChromium(page, bytes, 'image/png');
  return { width, height, pixels: frames[0].pixels };
}
