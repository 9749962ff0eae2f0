// Makes a page of the web app installable and usable offline: links the app's
// manifest, registers the service worker that keeps this build's files, and shows
// "Updated — reload" when a newer build has arrived and waits to take over.
// Every page of the app loads it: <script type="module" src="offline.js"></script>.

const noticeStyle = `
.update-notice {
  position: fixed; z-index: 1000; left: 50%; top: max(10px, env(safe-area-inset-top));
  transform: translateX(-50%); margin: 0; padding: 8px 16px; border: 0; border-radius: 18px;
  background: #5b4fe0; color: #fff; font: 600 14px/1.2 system-ui, sans-serif;
  box-shadow: 0 2px 10px rgba(0, 0, 0, 0.3); cursor: pointer;
}
.update-notice:focus-visible { outline: 3px solid #0a84ff; outline-offset: 2px; }`;

let acceptedUpdate = false;

function linkManifest() {
  if (document.querySelector('link[rel="manifest"]')) return;
  const link = document.createElement('link');
  link.rel = 'manifest';
  link.href = 'manifest.webmanifest';
  document.head.append(link);
}

// One button: pressing it lets the waiting build take over, which reloads the page.
function showUpdateNotice(waiting) {
  if (document.querySelector('.update-notice')) return;
  const style = document.createElement('style');
  style.textContent = noticeStyle;
  const notice = document.createElement('button');
  notice.type = 'button';
  notice.className = 'update-notice';
  notice.textContent = 'Updated — reload';
  notice.addEventListener('click', () => {
    acceptedUpdate = true;
    if (waiting) waiting.postMessage('activate-update');
    else location.reload();
  });
  document.head.append(style);
  document.body.append(notice);
}

async function registerWorker(container) {
  // The first worker takes over this page at once; that is no update to announce.
  const hadController = Boolean(container.controller);
  container.addEventListener('controllerchange', () => {
    if (acceptedUpdate) location.reload();
    else if (hadController) showUpdateNotice(null); // another tab took the update
  });
  const registration = await container.register('service-worker.js', { updateViaCache: 'none' });
  if (registration.waiting && container.controller) showUpdateNotice(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const incoming = registration.installing;
    incoming?.addEventListener('statechange', () => {
      if (incoming.state === 'installed' && container.controller) showUpdateNotice(incoming);
    });
  });
}

linkManifest();
if ('serviceWorker' in navigator) {
  registerWorker(navigator.serviceWorker).catch((error) =>
    console.warn(`Dotloom will not work offline: ${error.message}`));
}
