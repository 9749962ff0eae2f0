// Nothing is lost: the Studio's work goes to storage after each change and comes
// back exactly on load. A record that cannot be read is set aside with a notice
// and the Studio starts fresh; a tab that finds another one editing opens
// read-only and can take over; a browser that refuses storage gets one notice and
// the editor keeps working in memory.
import { acquireEditorLock, createSaver, loadWork, setAsideRecord, tabNotes } from './studio-store.js';

// 1: everything in one record (older Studios); 2: the large parts under keys of their own.
const recordFormat = 2;
const readableFormats = [1, 2];
const isObject = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
const isBytes = (value) => value instanceof Uint8Array || value instanceof ArrayBuffer;

// What the current palette is, in terms the next load can choose it by.
function paletteRecord(state, session) {
  if (state.builtInPalettes.includes(state.palette)) return { builtIn: state.palette };
  if (session.filePalette === state.palette) return { file: state.palette };
  return { picture: state.paletteTitle, colors: state.paletteColors };
}

function checkRecord(record) {
  const ok = isObject(record) && readableFormats.includes(record.format) && isBytes(record.sprite)
    && typeof record.name === 'string' && isObject(record.palette)
    && Array.isArray(record.importedPalettes)
    && record.importedPalettes.every((p) => isObject(p) && typeof p.name === 'string'
      && typeof p.fileName === 'string' && isBytes(p.bytes))
    && typeof record.color === 'string' && Array.isArray(record.recent)
    && record.recent.every((c) => typeof c === 'string')
    && typeof record.tool === 'string' && isObject(record.widths) && isObject(record.toggles)
    // Kept by Studios with frames; earlier records have none.
    && [record.document, record.timelapse].every((bytes) => bytes === undefined || bytes === null || isBytes(bytes))
    && (record.onionSkin === undefined || isObject(record.onionSkin));
  if (!ok) throw new Error('the saved record is not one the Studio wrote');
}

// A one-row picture of the colours, which the module reads back in order.
function colourStrip(colors) {
  const data = new Uint8ClampedArray(colors.length * 4);
  colors.forEach((hex, i) => {
    for (let c = 0; c < 4; c++) data[i * 4 + c] = parseInt(hex.slice(c * 2, c * 2 + 2), 16);
  });
  return { data, width: colors.length, height: 1 };
}

// Puts back the frames and the timelapse's recording. A recording that cannot be
// read is dropped (the drawing matters more); unreadable frames make the record
// one to set aside.
function restoreAnimation(studio, session, record, notice) {
  if (record.document && studio.hasFrames && !studio.restoreDocument(new Uint8Array(record.document)))
    throw new Error('the saved frames cannot be read');
  if (record.timelapse && studio.hasTimelapse && !studio.restoreTimelapse(new Uint8Array(record.timelapse)))
    notice('The timelapse of this sprite could not be read; it starts again from here.');
  if (studio.hasFrames && record.onionSkin)
    studio.setOnionSkin(record.onionSkin.previous === true, record.onionSkin.next === true);
  session.loop = record.loop !== false;
}

function restore(studio, session, record, notice) {
  checkRecord(record);
  if (!studio.restoreSprite(new Uint8Array(record.sprite))) throw new Error('the saved sprite is not a picture');
  restoreAnimation(studio, session, record, notice);
  session.name = record.name;
  session.importedPalettes = record.importedPalettes.map(({ name, fileName, bytes }) =>
    ({ name, fileName, bytes: new Uint8Array(bytes) }));
  session.filePalette = null;
  const { builtIn, file, picture, colors } = record.palette;
  const imported = session.importedPalettes.find((p) => p.name === file);
  if (builtIn) studio.setPalette(builtIn);
  else if (imported && !studio.importPalette(imported.bytes, imported.fileName)) session.filePalette = studio.state.palette;
  else if (picture && Array.isArray(colors) && colors.length) studio.paletteFromImage(colourStrip(colors), picture);
  for (const [tool, width] of Object.entries(record.widths))
    if (studio.setTool(tool)) studio.setWidth(Number(width));
  for (const [name, on] of Object.entries(record.toggles)) studio.setToggle(name, on === true);
  studio.setTool(record.tool);
  studio.restoreRecent(record.recent);
  studio.setColor(record.color);
}

// `notice(text, action)` shows a lasting message; `onEditable(on)` enables or
// disables the editor for this tab.
export async function setUpPersistence({ studio, session, notice, onEditable }) {
  const widths = {};
  let storageFailed = false;
  let editable = false;
  const storageFailure = (error) => {
    if (storageFailed) return;
    storageFailed = true;
    if (error?.name === 'QuotaExceededError') {
      notice('This sprite is larger than the space this browser gives the Studio, so its latest changes '
        + 'are not being kept. The Studio keeps working; save the sprite or export it to keep it.');
      return;
    }
    notice(`This browser is not keeping your work (${error?.message || 'storage was refused'}). `
      + 'The Studio keeps working, but a reload or closed tab loses the sprite.');
  };
  const noteWidth = () => {
    const { tool, width } = studio.state;
    if (width !== null) widths[tool] = width;
  };
  const saver = createSaver({
    collect: () => {
      noteWidth();
      const state = studio.state;
      return {
        format: recordFormat, sprite: studio.spritePng(1), name: session.name,
        palette: paletteRecord(state, session), importedPalettes: session.importedPalettes,
        color: state.color, recent: state.recent, tool: state.tool, widths: { ...widths },
        toggles: { ...state.toggles }, savedAt: Date.now(),
        // A single frame of the usual duration is the sprite itself.
        document: state.frames?.length > 1 || state.frames?.[0]?.duration !== 125 ? studio.documentFile() : null,
        timelapse: studio.timelapseFile(),
        onionSkin: state.onionSkin, loop: session.loop,
      };
    },
    onFailure: storageFailure,
    onWritten: () => tabs.written(),
  });

  const setEditable = (on) => {
    editable = on;
    saver.enabled = on;
    onEditable(on);
  };

  // Starts afresh with what could be read of the stored work set aside.
  async function setAside(record, text) {
    studio.newSprite(16, 16);
    session.name = 'sprite';
    try { await setAsideRecord(record); } catch { /* the notice below still holds */ }
    notice(text);
  }

  // Puts back the kept work. A failure is told and never stops the Studio. A tab
  // following another's writes only shows what it can read, and changes nothing.
  async function loadSaved({ following: quiet = false } = {}) {
    let work;
    try {
      work = await loadWork();
      if (quiet) {
        if (work && !work.unreadable.length) restore(studio, session, work.record, () => {});
        return;
      }
    } catch (error) {
      if (quiet) return;
      if (error.refused) { storageFailure(error); return; }
      // The browser holds the work but cannot give any of it back. It stays where it
      // is (the next change writes over it), in case a later visit can read it.
      notice(`The saved sprite could not be read back (${error?.message || 'storage failed'}). `
        + 'The Studio starts fresh.');
      return;
    }
    if (work === undefined) return;
    const { record, unreadable } = work;
    // Without its timelapse the drawing still comes back; without its picture it cannot.
    if (unreadable.some((part) => part !== 'timelapse')) {
      await setAside(record, 'The saved sprite could not be read back in full. '
        + 'What could be read was set aside, and the Studio starts fresh.');
      return;
    }
    if (unreadable.length) notice('The timelapse of this sprite could not be read; it starts again from here.');
    try {
      restore(studio, session, record, notice);
    } catch {
      await setAside(record, 'The saved sprite could not be read. It was set aside, and the Studio starts fresh.');
    }
  }

  const otherTab = (text) => notice(text, { label: 'Edit here', run: takeOver });
  const lost = () => {
    setEditable(false);
    otherTab('This sprite is now being edited in another Studio tab, so this tab is read-only.');
  };
  async function takeOver() {
    // The editing tab writes what it has not written yet before the lock moves.
    await tabs.askToWrite();
    await acquireEditorLock({ steal: true, onLost: lost });
    // The other tab kept its work; carry on from there.
    await loadSaved();
    notice('');
    setEditable(true);
  }

  // A read-only tab follows each write of the editing tab; the editing tab writes
  // when another is about to take over.
  let following = null;
  let followAgain = false;
  const follow = async () => {
    if (following) { followAgain = true; return; }
    do {
      followAgain = false;
      following = loadSaved({ following: true });
      await following;
    } while (followAgain && !editable);
    following = null;
  };
  const tabs = tabNotes({
    onWritten: () => { if (!editable) follow(); },
    onWriteRequest: async () => { if (editable) await saver.flush(); return editable; },
  });

  await loadSaved();
  const held = await acquireEditorLock({ onLost: lost });
  editable = held;
  saver.enabled = held;
  if (!held) otherTab('This sprite is open in another Studio tab, so this tab is read-only.');

  return {
    get editable() { return editable; },
    changed() { noteWidth(); saver.schedule(); },
    flush: () => saver.flush(),
  };
}
