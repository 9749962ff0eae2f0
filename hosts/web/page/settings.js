// The "system" settings the messaging app's device would have: appearance and the
// stylus preferences. They persist in this browser like a device's settings do.

const storageKey = 'dotloom.systemSettings';
const defaults = { appearance: 'automatic', stylusOnly: false, doubleTapAction: 'switchEraser' };
export const doubleTapActions = ['ignore', 'switchEraser', 'switchPrevious', 'showColorPalette'];

function load() {
  try {
    const saved = JSON.parse(localStorage.getItem(storageKey) ?? '{}');
    const settings = { ...defaults, ...saved };
    if (!['light', 'dark', 'automatic'].includes(settings.appearance)) settings.appearance = defaults.appearance;
    if (!doubleTapActions.includes(settings.doubleTapAction)) settings.doubleTapAction = defaults.doubleTapAction;
    settings.stylusOnly = settings.stylusOnly === true;
    return settings;
  } catch {
    return { ...defaults };
  }
}

function save(settings) {
  try {
    localStorage.setItem(storageKey, JSON.stringify(settings));
  } catch {
    // Private windows may refuse storage; the settings then last for this visit.
  }
}

// Wires the panel; `onChange(settings, resolvedAppearance)` runs at once and after
// every change, including the browser's own light/dark switch under "automatic".
export function setUpSettings({ onChange, onStylusDoubleTap }) {
  const dialog = document.getElementById('settings');
  const openButton = document.getElementById('settings-button');
  const stylusOnly = document.getElementById('stylus-only');
  const doubleTap = document.getElementById('double-tap-action');
  const prefersDark = matchMedia('(prefers-color-scheme: dark)');
  const settings = load();

  const resolvedAppearance = () =>
    settings.appearance === 'automatic' ? (prefersDark.matches ? 'dark' : 'light') : settings.appearance;
  const apply = () => {
    const appearance = resolvedAppearance();
    document.documentElement.dataset.appearance = appearance;
    onChange({ ...settings }, appearance);
  };
  const show = () => {
    dialog.querySelector(`input[name="appearance"][value="${settings.appearance}"]`).checked = true;
    stylusOnly.checked = settings.stylusOnly;
    doubleTap.value = settings.doubleTapAction;
  };

  dialog.addEventListener('change', () => {
    settings.appearance = dialog.querySelector('input[name="appearance"]:checked').value;
    settings.stylusOnly = stylusOnly.checked;
    settings.doubleTapAction = doubleTap.value;
    save(settings);
    apply();
  });
  prefersDark.addEventListener('change', apply);
  openButton.addEventListener('click', () => {
    show();
    dialog.showModal();
  });
  document.getElementById('simulate-double-tap').addEventListener('click', () => onStylusDoubleTap());

  show();
  apply();
  return { get: () => ({ ...settings }), resolvedAppearance };
}
