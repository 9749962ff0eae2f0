// What the Studio tells a screen reader: one polite live region that says what
// changed (the tool, an undo or redo, a frame added or removed, a file saved), read
// from the editor's state after each change so canvas gestures are told too.
const toolNames = {
  pencil: 'Pencil', eraser: 'Eraser', fill: 'Fill', move: 'Move', eyedropper: 'Eyedropper',
  highlight: 'Highlight', shadow: 'Shadow', line: 'Line', rectangle: 'Rectangle', ellipse: 'Ellipse',
};

export const toolName = (tool) => toolNames[tool] ?? tool.charAt(0).toUpperCase() + tool.slice(1);

// The live region; a repeated message is still spoken, as the text is set anew.
export function createAnnouncer(element) {
  let timer = 0;
  return function announce(text) {
    if (!text) return;
    clearTimeout(timer);
    element.textContent = '';
    // A moment apart, so screen readers notice a text equal to the last one.
    timer = setTimeout(() => { element.textContent = text; }, 30);
  };
}

// What one state change means to a person, or '' when nothing worth telling moved.
export function describeChange(before, after) {
  if (!before) return '';
  const parts = [];
  if (after.tool !== before.tool) parts.push(`${toolName(after.tool)} tool`);
  const undone = before.undo.length - after.undo.length;
  const sameSteps = after.undo.length + after.redo.length === before.undo.length + before.redo.length;
  if (sameSteps && undone === 1) parts.push(`Undid ${before.undo.at(-1) || 'an edit'}`);
  else if (sameSteps && undone === -1) parts.push(`Redid ${after.undo.at(-1) || 'an edit'}`);
  else if (sameSteps && undone !== 0) parts.push(`History step ${after.undo.length} of ${after.undo.length + after.redo.length}`);
  if (Array.isArray(before.frames) && Array.isArray(after.frames)) {
    const count = after.frames.length;
    const where = `frame ${after.frame + 1} of ${count}`;
    if (count > before.frames.length) parts.push(`Frame added, ${where}`);
    else if (count < before.frames.length) parts.push(`Frame deleted, ${where}`);
    else if (after.frame !== before.frame) parts.push(`Frame ${after.frame + 1} of ${count}`);
  }
  if (after.sprite[0] !== before.sprite[0] || after.sprite[1] !== before.sprite[1])
    parts.push(`Sprite ${after.sprite[0]} × ${after.sprite[1]}`);
  return parts.join('. ');
}

// Follows the editor's states and announces what changed between them.
export function followState(announce) {
  let last = null;
  return (state) => {
    const text = describeChange(last, state);
    last = state;
    announce(text);
  };
}
