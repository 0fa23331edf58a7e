// The page: a script editor, the 640 x 400 screen and the host's mouse
// (mouse.js), over the driver's native build in WebAssembly.
// window.t3100 is the page's scripting interface:
//   run(text)          the text into the editor and run on a fresh driver ->
//                      {calls, error}, or {calls, error: null, stopped: true}
//   step()             the next call of the editor's script -> {line, result, error, done}
//   reset()            a fresh driver, nothing called
//   script(), edit(text)    the editor's script; replace it (one Undo takes it back)
//   frameBuffer()      the 32,768 bytes at 0xB800
//   state()            the GraphicsState as an object
//   pointer(x, y, inside)   what a pointer move over screen pixel (x, y) does
//   png(), pbm()       the screen's files as the t3100 tool writes them
//   link()             an address that carries the editor's script (null when refused)
import { driver, frameBuffer, session, setCursorStyle, state, string } from './driver.js';
import { createEditor } from './editor.js';
import { download, pbm, png } from './files.js';
import { LinkError, makeLink, scriptOfLink } from './links.js';
import { loadReference } from './reference.js';
import { createRunner } from './runner.js';
import { fitTo, hex, paint, repaintAll, view } from './screen.js';
import { createMouse } from './mouse.js';
import { keepScript, keptScript } from './storage.js';

const $ = (id) => document.getElementById(id);
const examplesReady = fetch('examples.json').then((r) => r.json());
const referenceReady = loadReference();
const kKeepDelayMs = 400;

// ---- messages ------------------------------------------------------------------

// A message about the page itself (links, work kept), beside the script's
// own fault; it stays until the next one or until dismissed.
function notify(text, fault = false) {
  $('notice-text').textContent = text;
  $('notice').classList.toggle('fault', fault);
  $('notice').hidden = text === '';
}
$('notice-close').addEventListener('click', () => notify(''));

function showOutput() { $('output').textContent = session.output.join('\n'); }

function showState() {
  const s = state();
  const rows = [
    ['window', `${s.window.xMin} ${s.window.yMin} ${s.window.xMax} ${s.window.yMax}`],
    ['origin', `${s.origin.x} ${s.origin.y}`],
    ['zoom', s.zoom],
    ['write mode', s.writeMode.toUpperCase()],
    ['position', `${s.position.x} ${s.position.y}`],
    ['cursor', `${s.cursor.style}, ${s.cursor.shown ? 'shown' : 'hidden'}, size ${s.cursor.size}`],
    ['colour', `0x${hex(s.color, 2)}`],
  ];
  $('state').innerHTML = rows.map(([k, v]) => `<tr><td>${k}</td><td>${v}</td></tr>`).join('');
}

// ---- the cursor switch ---------------------------------------------------------

// The switch shows the driver's cursor style. The style last chosen with
// it is the host's: a run or a reset, which start a fresh driver, take it
// up again while the cursor is hidden (nothing is drawn then); a script that
// left its cursor shown keeps its own style.
let chosenStyle = null;
function cursorSwitch() { return Number(document.querySelector('input[name=cursor]:checked').value); }
function showCursorStyle() {
  const style = state().cursor.style === 'arrow' ? 0 : 1;
  document.querySelector(`input[name=cursor][value="${style}"]`).checked = true;
}
function takeUpChosenStyle() {
  const s = state().cursor;
  if (chosenStyle !== null && !s.shown && (s.style === 'arrow' ? 0 : 1) !== chosenStyle) setCursorStyle(chosenStyle);
}

// ---- the runner ------------------------------------------------------------------

let editor = null;  // made once the reference is there

const runner = createRunner({
  shown({ after, error, line, kind, status }) {
    if (after === 'run' || after === 'reset') takeUpChosenStyle();
    $('error').textContent = error ?? '';
    editor.mark(error ? parseInt(error, 10) : line, error ? 'error' : kind);
    editor.showFault(error);
    $('status').textContent = status;
    paint();
    showOutput();
    showState();
    showCursorStyle();
  },
  progress(calls) {
    paint();
    $('error').textContent = '';
    $('status').textContent = `Running: ${calls.toLocaleString('en')} calls made (Escape or Stop ends the run)`;
  },
  running(on) {
    $('stop').disabled = !on;
    document.body.classList.toggle('running', on);
  },
});

const run = (text = editor.text()) => runner.run(text);
const step = () => runner.step(editor.text());

// ---- the host's mouse -------------------------------------------------------------

const timings = { demoDrawn: null, pointerMoves: [] };
const { pointer } = createMouse({ busy: () => runner.running(), shown: showState, timings });

for (const radio of document.querySelectorAll('input[name=cursor]'))
  radio.addEventListener('change', () => {
    chosenStyle = cursorSwitch();
    if (runner.running()) return;
    setCursorStyle(chosenStyle);
    paint();
    showState();
  });

// ---- the screen's size -----------------------------------------------------------

const kEditorMinWidth = 320;
const frame = document.querySelector('.screen .frame');
function layout() {
  const main = document.querySelector('main');
  const sideBySide = getComputedStyle(main).gridTemplateAreas.includes('"editor screen"');
  const gap = parseFloat(getComputedStyle(main).columnGap) || 0;
  const room = Math.floor(main.clientWidth - (sideBySide ? gap + kEditorMinWidth : 0)) - 2;  // less the border
  frame.style.maxWidth = `${room + 2}px`;
  fitTo(room);
}
new ResizeObserver(layout).observe(document.querySelector('main'));

// ---- links and the work kept ---------------------------------------------------------

async function link(text = editor.text()) {
  const made = await makeLink(text, `${location.origin}${location.pathname}`);
  if (made.error) {
    Object.assign($('link'), { value: '', hidden: true });
    notify(made.error, true);
    return null;
  }
  history.replaceState(null, '', made.address);
  linkedText = text;
  Object.assign($('link'), { value: made.address, hidden: false });
  $('link').select();
  return made.address;
}

// The script of the address's "#s=" link, or null (a bad link's fault is
// shown and the link taken off the address).
async function scriptOfAddress() {
  if (!location.hash.startsWith('#s=')) return null;
  try {
    return await scriptOfLink(location.hash);
  } catch (e) {
    const why = e instanceof LinkError ? e.message : `the link could not be read (${e})`;
    history.replaceState(null, '', location.pathname);
    notify(`${why}. The first example is shown instead.`, true);
    return null;
  }
}

// The script the address's link carries, while the editor holds it.
let linkedText = null;
let keepTimer = 0;
function keepNow() {
  clearTimeout(keepTimer);
  keepTimer = 0;
  const fault = keepScript(editor.text());
  if (fault) notify(fault, true);
}
function edited(update) {
  // A link opened is not kept until it is edited: the script kept before it
  // stays until then.
  const opened = update.transactions.every((tr) => tr.isUserEvent('input.link'));
  if (!opened && !keepTimer) keepTimer = setTimeout(keepNow, kKeepDelayMs);
  if (opened) return;
  // An address whose link no longer holds the script is taken back.
  if (linkedText !== null) {
    linkedText = null;
    history.replaceState(null, '', location.pathname);
    $('link').hidden = true;
  }
}
addEventListener('pagehide', () => { if (keepTimer) keepNow(); });

// ---- wiring ---------------------------------------------------------------------------

const [examples, reference] = await Promise.all([examplesReady, referenceReady]);
const isExample = (text) => examples.some((e) => e.text === text);

const kept = keptScript();
const linked = await scriptOfAddress();
editor = createEditor($('script'), {
  reference,
  text: kept ?? examples[0].text,
  check: (text) => {
    const bytes = new TextEncoder().encode(text);
    const ptr = driver._malloc(bytes.length + 1);
    driver.HEAPU8.set(bytes, ptr);
    const fault = driver._pageCheck(ptr, bytes.length) < 0 ? string(driver._pageError()) : null;
    driver._free(ptr);
    return fault;
  },
  onChange: edited,
});
performance.mark('editor made');
for (const e of examples) $('examples').add(new Option(e.name, e.name));
$('examples').value = kept !== null && !isExample(kept) ? '' : (examples.find((e) => e.text === (kept ?? '')) ?? examples[0]).name;
// A link wins over the script in the editor; Undo brings that back.
function openLink(text, before) {
  editor.replace(text, 'input.link');
  linkedText = text;
  $('examples').value = '';
  if (before !== null && before !== text && !isExample(before))
    notify('This page opened the script of its link in place of the script kept in this browser; Undo (Ctrl+Z) in the editor brings yours back.');
}
if (linked !== null) openLink(linked, kept);

$('examples').addEventListener('change', (event) => {
  const chosen = examples.find((e) => e.name === event.target.value);
  const current = editor.text();
  if (!chosen) return;
  if (current.trim() !== '' && !isExample(current) &&
      !confirm(`Replace your script with the example "${chosen.name}"? Undo (Ctrl+Z) in the editor brings it back.`)) {
    event.target.value = '';
    return;
  }
  editor.replace(chosen.text, 'input.example');
  run();
});

$('run').addEventListener('click', () => run());
$('step').addEventListener('click', () => step());
$('reset').addEventListener('click', () => runner.reset());
$('stop').addEventListener('click', () => runner.stop());
document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && event.key === 'Enter') {
    event.preventDefault();
    run();
  } else if (event.key === 'Escape' && runner.stop()) {
    event.preventDefault();
  }
}, { capture: true });
$('scale').addEventListener('change', (e) => { view.choice = e.target.value; layout(); });
$('palette').addEventListener('change', (e) => { view.palette = e.target.value; repaintAll(); });
$('png').addEventListener('click', () => download(png(view.scale, view.palette), 'screen.png', 'image/png'));
$('pbm').addEventListener('click', () => download(pbm(), 'screen.pbm', 'image/x-portable-bitmap'));
$('fb').addEventListener('click', () => download(frameBuffer(), 'screen.fb', 'application/octet-stream'));
$('share').addEventListener('click', () => link());
window.addEventListener('hashchange', async () => {
  if (!location.hash.startsWith('#s=')) return;
  const text = await scriptOfAddress();
  if (text === null) return;
  openLink(text, editor.text());
  run();
});

layout();
const firstRun = run();  // a long one goes on in slices while the page is in use

window.t3100 = {
  run: async (text) => { if (text !== editor.text()) editor.replace(text); return run(text); },
  step: async () => step(),
  reset: async () => runner.reset(),
  script: () => editor.text(),
  edit: (text) => editor.replace(text),
  frameBuffer, state,
  pointer: (x, y, inside) => pointer(x, y, inside),
  png: (scale = view.scale, paletteName = view.palette) => png(scale, paletteName),
  pbm, link,
  timings,
  ready: false,  // true once the first run has ended (made every call, or stopped)
};
firstRun.then(() => { timings.demoDrawn = performance.now(); window.t3100.ready = true; });
