// The module's photo import as the dialog calls it. The photo's pixels go into the
// module once; previews come back as ImageData-shaped pixels.
export function photoCalls({ module, run, withString }) {
  const error = () => module.UTF8ToString(module._studio_photo_error());
  return {
    // Straight-alpha RGBA { data, width, height } as the photo: '' or why not.
    begin({ data, width, height }) {
      const pointer = module._studio_photo_buffer(width, height);
      if (!pointer) return error();
      module.HEAPU8.set(data, pointer);
      return module._studio_photo_begin(width, height) === 1 ? '' : error();
    },
    // { width, height, rgba, colors } of the sprite the choices make, or { error }.
    // height 0 keeps the photo's shape; palette '' chooses `colors` from the photo.
    preview({ width, height, fit, palette, colors, dither, strength, alphaThreshold, background }) {
      const made = withString(fit, (f) => withString(palette, (p) => withString(dither, (d) =>
        withString(background, (b) => module._studio_photo_preview(
          width, height, f, p, colors, d, strength, alphaThreshold, b)))));
      if (made !== 1) return { error: error() };
      const w = module._studio_photo_width();
      const h = module._studio_photo_height();
      const pointer = module._studio_photo_rgba();
      const list = module.UTF8ToString(module._studio_photo_colors());
      return {
        width: w,
        height: h,
        rgba: new Uint8ClampedArray(module.HEAPU8.slice(pointer, pointer + w * h * 4).buffer),
        colors: list ? list.split(',') : [],
      };
    },
    // Makes the last preview the sprite (one undo step): '' or why not.
    import(name) {
      return run(() => withString(name, (n) => module._studio_photo_import(n))) === 1 ? '' : error();
    },
    end() { module._studio_photo_end(); },
  };
}
