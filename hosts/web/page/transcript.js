// The conversation: stickers the extension inserts arrive here as images that can
// be copied, downloaded, shared and dragged out. Animated stickers (APNG) play as
// the browser shows them and keep their file through Download, Share and drag.

let stickerCount = 0;

export function showToast(text) {
  const toast = document.getElementById('toast');
  toast.textContent = text;
  clearTimeout(showToast.timer);
  showToast.timer = setTimeout(() => { toast.textContent = ''; }, 2000);
}

function button(label, onClick) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = label;
  element.addEventListener('click', onClick);
  return element;
}

// True for an animated PNG: its animation control chunk comes before the first
// image data.
export function isAnimatedPng(data) {
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = 8; at + 8 <= bytes.length;) {
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (type === 'acTL') return true;
    if (type === 'IDAT' || type === 'IEND') return false;
    at += 12 + view.getUint32(at);
  }
  return false;
}

// The clipboard's own PNG is re-encoded by the browser, which keeps only the
// first frame; an animation also goes as the page-to-page PNG, byte for byte.
async function copy(blob, animated) {
  const types = { 'image/png': blob };
  if (animated && ClipboardItem.supports?.('web image/png')) types['web image/png'] = blob;
  try {
    await navigator.clipboard.write([new ClipboardItem(types)]);
    showToast('Sticker copied');
  } catch (error) {
    showToast(`Could not copy the sticker: ${error.message}`);
  }
}

async function share(file, description) {
  try {
    await navigator.share({ files: [file], title: description });
  } catch (error) {
    if (error.name !== 'AbortError') showToast(`Could not share the sticker: ${error.message}`);
  }
}

function dataUrl(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:image/png;base64,${btoa(text)}`;
}

// Adds one sticker message; resolves once its image has loaded, rejects when the
// bytes are not a picture the browser can show.
export function addSticker(pngBytes, description) {
  const transcript = document.getElementById('transcript');
  const number = ++stickerCount;
  const fileName = `sticker-${number}.png`;
  const blob = new Blob([pngBytes], { type: 'image/png' });
  const file = new File([blob], fileName, { type: 'image/png' });
  const url = URL.createObjectURL(blob);

  const animated = isAnimatedPng(pngBytes);
  const figure = document.createElement('figure');
  figure.className = 'sticker';
  figure.dataset.sticker = String(number);
  figure.dataset.animated = String(animated);
  const image = document.createElement('img');
  image.alt = description;
  image.draggable = true;
  image.addEventListener('dragstart', (event) => {
    // Lets the sticker be dropped onto the desktop or into another app as a file.
    event.dataTransfer.setData('DownloadURL', `image/png:${fileName}:${dataUrl(pngBytes)}`);
    event.dataTransfer.setData('text/uri-list', url);
  });

  const actions = document.createElement('div');
  actions.className = 'sticker-actions';
  const copyButton = button('Copy', () => copy(blob, animated));
  copyButton.setAttribute('aria-label', `Copy ${description}`);
  if (!navigator.clipboard?.write || typeof ClipboardItem === 'undefined') copyButton.disabled = true;
  const download = document.createElement('a');
  download.href = url;
  download.download = fileName;
  download.textContent = 'Download';
  download.setAttribute('aria-label', `Download ${description}`);
  actions.append(copyButton, download);
  if (navigator.canShare?.({ files: [file] })) {
    const shareButton = button('Share', () => share(file, description));
    shareButton.setAttribute('aria-label', `Share ${description}`);
    actions.append(shareButton);
  }
  figure.append(image, actions);

  return new Promise((resolve, reject) => {
    image.onload = () => {
      transcript.append(figure);
      figure.scrollIntoView({ block: 'end', behavior: 'smooth' });
      resolve(figure);
    };
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('The sticker is not a readable PNG image.'));
    };
    image.src = url;
  });
}
