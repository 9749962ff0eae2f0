// The Studio on a phone: the less-used header commands move into a "More" menu
// (its items press the real buttons, which the narrow layout hides), scrolling bars
// show which way there is more, and the frames bar knows how many frames there are.
const lessUsed = [
  '#new-sprite', '#open-button', '#save-png', '#export-sticker', '#export-for', '#copy-sprite',
  '[data-command="zoomOut"]', '[data-command="zoomIn"]', '[data-command="zoomToFit"]',
  '[data-toggle="pixelGrid"]', '[data-toggle="tileGrid"]', '#appearance', '#help-button',
];

// A control's name as a screen reader reads it.
function nameOf(control) {
  return control.getAttribute('aria-label') || control.querySelector('.visually-hidden')?.textContent || control.title;
}

function menuItem(control, close) {
  const item = document.createElement('button');
  item.type = 'button';
  const pressed = control.getAttribute('aria-pressed');
  item.setAttribute('role', pressed === null ? 'menuitem' : 'menuitemcheckbox');
  if (pressed !== null) item.setAttribute('aria-checked', pressed);
  item.disabled = control.disabled;
  item.tabIndex = -1;
  const icon = control.querySelector('svg')?.cloneNode(true);
  if (icon) item.append(icon);
  else {
    const glyph = document.createElement('span');
    glyph.className = 'menu-glyph';
    glyph.setAttribute('aria-hidden', 'true');
    glyph.textContent = control.textContent.trim().charAt(0);
    item.append(glyph);
  }
  item.append(nameOf(control));
  item.addEventListener('click', () => {
    close(false);
    control.click();
  });
  return item;
}

function setUpMoreMenu() {
  const button = document.getElementById('more-button');
  const menu = document.getElementById('more-menu');
  const controls = lessUsed.map((selector) => document.querySelector(selector)).filter(Boolean);
  for (const control of controls) control.classList.add('in-more');
  const items = () => [...menu.querySelectorAll('button:not(:disabled)')];

  function close(refocus = true) {
    if (menu.hidden) return;
    menu.hidden = true;
    button.setAttribute('aria-expanded', 'false');
    if (refocus) button.focus();
  }
  function open() {
    menu.replaceChildren(...controls.map((control) => menuItem(control, close)));
    menu.hidden = false;
    button.setAttribute('aria-expanded', 'true');
    items()[0]?.focus();
  }
  button.addEventListener('click', () => (menu.hidden ? open() : close()));
  menu.addEventListener('keydown', (e) => {
    const list = items();
    const at = list.indexOf(document.activeElement);
    const go = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: list.length - 1 }[e.key];
    if (go !== undefined) list[(go + list.length) % list.length]?.focus();
    else if (e.key === 'Escape' || e.key === 'Tab') close(e.key === 'Escape');
    else return;
    if (e.key !== 'Tab') e.preventDefault();
    e.stopPropagation();
  });
  document.addEventListener('pointerdown', (e) => {
    if (!menu.contains(e.target) && !button.contains(e.target)) close(false);
  });
  // Back on a wide window, the commands are in the header again.
  matchMedia('(max-width: 480px)').addEventListener('change', () => close(false));
}

// Marks a scrolling row with the sides it has more on: "start", "end" or "both".
function showOverflow(element) {
  const update = () => {
    const more = element.scrollWidth - element.clientWidth > 1;
    const atStart = element.scrollLeft <= 1;
    const atEnd = element.scrollLeft >= element.scrollWidth - element.clientWidth - 1;
    element.dataset.overflow = !more ? 'none' : atStart ? 'end' : atEnd ? 'start' : 'both';
  };
  element.addEventListener('scroll', update, { passive: true });
  new ResizeObserver(update).observe(element);
  update();
}

export function setUpPhone() {
  setUpMoreMenu();
  for (const row of document.querySelectorAll('.tools, .frame-controls')) showOverflow(row);
  const bar = document.getElementById('frames-bar');
  return {
    show(state) {
      if (Array.isArray(state.frames)) bar.dataset.frameCount = String(state.frames.length);
    },
  };
}
