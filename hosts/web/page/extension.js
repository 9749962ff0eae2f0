// Hosts the WebAssembly extension in the drawer: the module's window on the canvas
// through the page's one surface, plus what only the extension has — presentation,
// stylus settings, sticker insertion and the invisible buttons over its controls.
import createDotloom from './dotloom.js';
import { createSurface } from './surface.js';

export async function startExtension({ area, canvas, controls, onInsertSticker, onRequestPresentation }) {
  const module = await createDotloom({
    onInsertSticker: (...args) => onInsertSticker(...args),
    // Answered after the module's call returns: the page moves the drawer, then tells
    // the module the new size, which must not happen inside the call that asked.
    onRequestPresentation: (style) =>
      queueMicrotask(() => onRequestPresentation(style === 1 ? 'expanded' : 'compact')),
  });
  let accessibilityVersion = -1;
  const surface = createSurface({ module, prefix: 'dotloom', area, canvas, onFrame: () => updateControls() });
  const { input, requestFrame } = surface;

  // Controls drawn by the extension get real, invisible buttons at their places so
  // the keyboard and screen readers reach them.
  function updateControls() {
    const version = module._dotloom_accessibility_version();
    if (version === accessibilityVersion) return;
    accessibilityVersion = version;
    const focusedId = document.activeElement?.parentElement === controls ? document.activeElement.dataset.id : null;
    const elements = JSON.parse(module.UTF8ToString(module._dotloom_accessibility_elements()));
    controls.replaceChildren(...elements.map((element) => {
      const control = document.createElement('button');
      control.type = 'button';
      control.dataset.id = String(element.id);
      control.setAttribute('aria-label', element.label);
      if (element.selected !== undefined) control.setAttribute('aria-pressed', String(element.selected));
      Object.assign(control.style, {
        left: `${element.x}px`, top: `${element.y}px`, width: `${element.width}px`, height: `${element.height}px`,
      });
      control.addEventListener('click', (e) => input(() => module._dotloom_accessibility_activate(element.id), e));
      return control;
    }));
    if (focusedId !== null) controls.querySelector(`[data-id="${focusedId}"]`)?.focus();
  }

  surface.start(({ width, height, ratio }) => module._dotloom_init(width, height, ratio, performance.now()));

  const withString = (text, call) => {
    if (text === null) return call(0);
    const length = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(length);
    module.stringToUTF8(text, pointer, length);
    try { return call(pointer); } finally { module._free(pointer); }
  };

  return {
    module,
    surface,
    requestFrame,
    // The messaging app moved the drawer: the area has its new size now.
    setPresentation(style) {
      const { width, height } = surface.adoptAreaSize();
      module._dotloom_set_presentation(style === 'expanded' ? 1 : 0, width, height);
      requestFrame();
    },
    setAppearance(appearance) {
      module._dotloom_set_appearance(appearance === 'dark' ? 1 : 0);
      requestFrame();
    },
    setStylusSettings({ stylusOnly, doubleTapAction }, actions) {
      module._dotloom_set_stylus_only(stylusOnly ? 1 : 0);
      module._dotloom_set_double_tap_action(actions.indexOf(doubleTapAction));
    },
    stylusDoubleTap() {
      input(() => module._dotloom_stylus_double_tap());
    },
    insertionFinished(requestId, error) {
      withString(error, (pointer) => module._dotloom_insertion_finished(requestId, pointer));
      requestFrame();
    },
  };
}
