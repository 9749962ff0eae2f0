// The sticker formats the page writes for the module (page_sticker_encode in the
// module calls Module.stickerEncode): WebP through libwebp's encoder built for the
// browser, lossless with exact transparent pixels, animated WebP as those frames
// in WebP's animation container, and GIF through the page's GIF writer.
import { encodeGif } from './gif-writer.js';

let webpEncoder = null;

// libwebp's settings for each effort: lossless both; the standard one is quick (pixel
// art compresses well at any effort), the strongest slow and a little smaller.
const webpSettings = (strongest) => ({
  quality: strongest ? 100 : 50, method: strongest ? 6 : 2, lossless: 1, exact: 1,
  target_size: 0, target_PSNR: 0, sns_strength: 50, filter_strength: 60, filter_sharpness: 0,
  filter_type: 1, partitions: 0, segments: 4, pass: 1, show_compressed: 0, preprocessing: 0,
  autofilter: 0, partition_limit: 0, alpha_compression: 1, alpha_filtering: 1, alpha_quality: 100,
  image_hint: 0, emulate_jpeg_size: 0, thread_level: 0, low_memory: 0, near_lossless: 100,
  use_delta_palette: 0, use_sharp_yuv: 0,
});

function encodeWebpStill(rgba, width, height, strongest) {
  const encoded = webpEncoder.encode(rgba, width, height, webpSettings(strongest));
  if (!encoded) throw new Error('the WebP encoder failed');
  return new Uint8Array(encoded);
}

// --- WebP's RIFF container ----------------------------------------------------

const fourcc = (text) => [...text].map((c) => c.charCodeAt(0));
const le = (value, bytes) => Array.from({ length: bytes }, (_, i) => (value >>> (8 * i)) & 0xff);

function chunk(name, data) {
  const out = new Uint8Array(8 + data.length + (data.length % 2));
  out.set([...fourcc(name), ...le(data.length, 4)]);
  out.set(data, 8);
  return out;
}

function concat(parts) {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) { out.set(part, at); at += part.length; }
  return out;
}

// The chunks of a still WebP file that hold its picture (VP8L, or ALPH and VP8),
// whole with their headers.
function pictureChunks(file) {
  const parts = [];
  for (let at = 12; at + 8 <= file.length;) {
    const name = String.fromCharCode(...file.subarray(at, at + 4));
    const size = file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16) | (file[at + 7] << 24);
    const end = at + 8 + size + (size % 2);
    if (['VP8L', 'VP8 ', 'ALPH'].includes(name)) parts.push(file.subarray(at, end));
    at = end;
  }
  return parts;
}

// Every frame covers the whole canvas and replaces the last (no blending), and
// the animation loops forever.
function animatedWebp(frames, width, height, strongest) {
  const header = chunk('VP8X', new Uint8Array([0x12, 0, 0, 0, ...le(width - 1, 3), ...le(height - 1, 3)]));
  const animation = chunk('ANIM', new Uint8Array([0, 0, 0, 0, 0, 0]));
  const anmf = frames.map(({ rgba, duration }) => {
    const picture = pictureChunks(encodeWebpStill(rgba, width, height, strongest));
    return chunk('ANMF', concat([
      new Uint8Array([...le(0, 3), ...le(0, 3), ...le(width - 1, 3), ...le(height - 1, 3), ...le(duration, 3), 0x02]),
      ...picture,
    ]));
  });
  const body = concat([new Uint8Array(fourcc('WEBP')), header, animation, ...anmf]);
  return concat([new Uint8Array([...fourcc('RIFF'), ...le(body.length, 4)]), body]);
}

// --- Between the module and the encoders ----------------------------------------

function encode(format, strongest, animation) {
  const { width, height, frames } = animation;
  if (format === 'WebP') return encodeWebpStill(frames[0].rgba, width, height, strongest);
  if (format === 'animated WebP') return animatedWebp(frames, width, height, strongest);
  if (format === 'GIF') return encodeGif(animation, 1).bytes;
  throw new Error(`${format} files cannot be written here`);
}

// Loads the WebP encoder (once) and answers the module's requests from then on.
export async function loadStickerCodecs(module) {
  if (!webpEncoder) {
    const { default: createEncoder } = await import('./webp_enc.js');
    webpEncoder = await createEncoder({ noInitialRun: true });
  }
  module.stickerEncode = (format, effort, width, height, count, rgbaPointer, durationsPointer) => {
    const frameBytes = width * height * 4;
    const frames = [];
    for (let i = 0; i < count; i++) {
      const start = rgbaPointer + i * frameBytes;
      frames.push({
        rgba: new Uint8ClampedArray(module.HEAPU8.slice(start, start + frameBytes).buffer),
        duration: module.HEAP32[(durationsPointer >> 2) + i],
      });
    }
    let bytes;
    let failed = false;
    try {
      bytes = encode(format, effort === 1, { width, height, frames });
    } catch (error) {
      bytes = new TextEncoder().encode(error.message || String(error));
      failed = true;
    }
    const pointer = module._studio_sticker_receive(bytes.length);
    module.HEAPU8.set(bytes, pointer);
    return failed ? -1 : bytes.length;
  };
}
