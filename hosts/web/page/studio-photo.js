// Import photo: the browser decodes the picture, the module downscales it once and
// maps its colours again whenever a control moves, and Import makes the preview
// the sprite. Previews run at most once a frame, on the latest values.
const $ = (id) => document.getElementById(id);
const previewBox = 168; // CSS pixels the preview fills on its longer side

// A picture the dialog takes when it is dropped: any picture but a PNG (which opens
// as a sprite), or any picture at all while Shift is held.
export function isPhotoDrop(file, shiftKey) {
  if (!file?.type?.startsWith('image/')) return false;
  return shiftKey || file.type !== 'image/png';
}

async function decode(file) {
  const bitmap = await createImageBitmap(file, {
    premultiplyAlpha: 'none', colorSpaceConversion: 'none', imageOrientation: 'from-image',
  });
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  } finally {
    bitmap.close();
  }
}

// `changed(name)` records the imported sprite's name and asks for a save.
export function setUpPhotoImport({ studio, toast, editable, changed }) {
  const dialog = $('photo-dialog');
  const size = $('photo-size');
  const shape = $('photo-shape');
  const fit = $('photo-fit');
  const palette = $('photo-palette');
  const colours = $('photo-colour-count');
  const dither = $('photo-dither');
  const strength = $('photo-strength');
  const alpha = $('photo-alpha');
  const background = $('photo-background');
  const backgroundColour = $('photo-background-colour');
  const canvas = $('photo-preview');
  const message = $('photo-message');
  const importButton = $('photo-import');
  let name = 'photo';
  let photoSize = [0, 0];
  let objectUrl = null;
  let frame = 0;
  let askedAt = 0;
  // Milliseconds from each control change to its preview on the canvas, and of
  // that, the module's and the canvas's own work.
  const timings = [];
  const work = [];

  const options = () => {
    const side = Number(size.value);
    const square = shape.value === 'square';
    return {
      width: side,
      height: square ? side : 0,
      fit: square ? fit.value : 'contain',
      palette: palette.value,
      colors: Number(colours.value),
      dither: dither.value,
      strength: Number(strength.value) / 100,
      alphaThreshold: Number(alpha.value),
      background: background.checked ? backgroundColour.value.slice(1) : '',
    };
  };

  function showValues() {
    $('photo-size-value').textContent = `${size.value} px`;
    $('photo-colour-count-value').textContent = colours.value;
    $('photo-strength-value').textContent = `${strength.value}%`;
    $('photo-alpha-value').textContent = alpha.value;
    fit.disabled = shape.value !== 'square';
    colours.disabled = palette.value !== '';
    strength.disabled = dither.value === 'none';
    backgroundColour.disabled = !background.checked;
  }

  function draw(preview) {
    canvas.width = preview.width;
    canvas.height = preview.height;
    canvas.getContext('2d').putImageData(new ImageData(preview.rgba, preview.width, preview.height), 0, 0);
    // Whole screen pixels per sprite pixel keep every pixel the same square.
    const fit = previewBox / Math.max(preview.width, preview.height);
    const zoom = fit >= 1 ? Math.floor(fit) : fit;
    canvas.style.width = `${preview.width * zoom}px`;
    canvas.style.height = `${preview.height * zoom}px`;
    $('photo-preview-caption').textContent = `${preview.width} × ${preview.height} px · ${preview.colors.length} colours`;
    $('photo-colours').replaceChildren(...preview.colors.map((hex) => {
      const chip = document.createElement('span');
      chip.className = 'photo-swatch';
      chip.style.background = `#${hex}`;
      chip.title = `#${hex.slice(0, 6)}`;
      return chip;
    }));
  }

  function refresh() {
    frame = 0;
    const started = performance.now();
    showValues();
    const preview = studio().photo.preview(options());
    message.textContent = preview.error ?? '';
    importButton.disabled = Boolean(preview.error);
    if (!preview.error) draw(preview);
    if (askedAt) {
      timings.push(performance.now() - askedAt);
      work.push(performance.now() - started);
    }
    askedAt = 0;
    dialog.dataset.previews = String(Number(dialog.dataset.previews ?? 0) + 1);
  }

  // Many input events may come in one frame; the preview follows the last of them.
  function ask() {
    showValues();
    if (!askedAt) askedAt = performance.now();
    if (!frame) frame = requestAnimationFrame(refresh);
  }

  async function open(file) {
    if (!file || !editable()) return;
    let image;
    try {
      image = await decode(file);
    } catch {
      toast(`${file.name}: that file is not a picture this browser can read.`);
      return;
    }
    const refused = studio().photo.begin(image);
    if (refused) { toast(`${file.name}: ${refused}`); return; }
    name = file.name.replace(/\.[^.]+$/, '') || 'photo';
    photoSize = [image.width, image.height];
    objectUrl = URL.createObjectURL(file);
    $('photo-original').src = objectUrl;
    $('photo-caption').textContent = `${name} · ${photoSize[0]} × ${photoSize[1]} px`;
    const { builtInPalettes, builtInPaletteTitles } = studio().state;
    palette.replaceChildren(new Option('From the photo', ''), new Option('Current palette', 'current'),
      ...builtInPalettes.map((value, i) => new Option(builtInPaletteTitles[i], value)));
    dialog.returnValue = '';
    dialog.dataset.previews = '0';
    refresh();
    dialog.showModal();
  }

  dialog.addEventListener('input', ask);
  dialog.addEventListener('change', ask);
  dialog.addEventListener('close', () => {
    const pending = frame !== 0;
    cancelAnimationFrame(frame);
    frame = 0;
    if (dialog.returnValue === 'import') {
      if (pending) refresh();
      const refused = studio().photo.import(name);
      if (refused) toast(refused);
      else changed(name);
    }
    studio().photo.end();
    if (objectUrl) URL.revokeObjectURL(objectUrl);
    objectUrl = null;
  });
  const input = $('photo-file');
  $('import-photo').addEventListener('click', () => input.click());
  input.addEventListener('change', (e) => { open(e.target.files[0]); e.target.value = ''; });
  return { open, timings, work };
}
