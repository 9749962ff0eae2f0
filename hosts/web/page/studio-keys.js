// The Studio's keyboard: one-key tools, [ and ] for the width, Space to play the
// animation, comma and full stop for the previous and next frame, Ctrl/Cmd for
// undo, redo and zoom. Keys typed into a field, or while a dialog is open, stay there.
export const toolKeys = { b: 'pencil', e: 'eraser', g: 'fill', m: 'move', i: 'eyedropper', h: 'highlight', s: 'shadow' };

const editable = (target) =>
  target instanceof HTMLElement && (target.isContentEditable || target.matches('input, select, textarea'));

// Space on a control presses it; it plays the animation only from elsewhere.
const pressable = (target) => target instanceof HTMLElement && Boolean(target.closest('button, a, summary, [role="button"]'));

// `actions` has tool(name), width(delta), command(name), help(), newSprite(),
// playPause() and frame(delta, event).
export function bindKeys(actions) {
  document.addEventListener('keydown', (e) => {
    if (e.defaultPrevented || e.isComposing || document.querySelector('dialog[open]')) return;
    const key = e.key.toLowerCase();
    if (e.ctrlKey || e.metaKey) {
      if (e.altKey) return;
      // In a text field the browser's own text undo wins.
      if ((key === 'z' || key === 'y') && editable(e.target)) return;
      const command = key === 'z' ? (e.shiftKey ? 'redo' : 'undo')
        : key === 'y' ? 'redo'
        : key === '=' || key === '+' ? 'zoomIn'
        : key === '-' || key === '_' ? 'zoomOut'
        : key === '0' ? 'zoomToFit'
        : null;
      if (!command) return;
      e.preventDefault();
      actions.command(command);
      return;
    }
    if (e.altKey || editable(e.target)) return;
    if (toolKeys[key] && !e.shiftKey) {
      actions.tool(toolKeys[key]);
    } else if (e.key === '[' || e.key === ']') {
      actions.width(e.key === '[' ? -1 : 1);
    } else if (e.key === '?') {
      actions.help();
    } else if (key === 'n' && !e.shiftKey) {
      actions.newSprite();
    } else if (e.key === ' ' && !pressable(e.target)) {
      if (!e.repeat) actions.playPause();
    } else if (e.key === ',' || e.key === '.') {
      actions.frame(e.key === ',' ? -1 : 1, e);
    } else {
      return;
    }
    e.preventDefault();
  });
}

// Enter in a dialog's field confirms it with the dialog's main button, as the
// form's first button (Cancel, first in reading order) would otherwise take it.
// The form checks its fields first, as a click on that button does.
export function confirmDialogsOnEnter() {
  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.isComposing || !(e.target instanceof HTMLInputElement)) return;
    const form = e.target.closest('dialog[open] form[method="dialog"]');
    const confirm = form?.querySelector('button.primary[type="submit"]');
    if (!confirm) return;
    e.preventDefault();
    form.requestSubmit(confirm);
  });
}
