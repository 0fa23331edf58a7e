// The page: a script editor, the 640 x 400 screen and the pointer as the
// host's mouse, over the driver's native build in WebAssembly.
// window.t3100 is the page's scripting interface:
//   run(text)          a whole script on a fresh driver -> {calls, error}, or
//                      {calls, error: null, stopped: true} when stopped
//   step()             the next call of the editor's script -> {line, result, error, done}
//   reset()            a fresh driver, nothing called
//   frameBuffer()      the 32,768 bytes at 0xB800
//   state()            the GraphicsState as an object
//   pointer(x, y, inside)   what a pointer move over screen pixel (x, y) does
//   png(), pbm()       the screen's files as the t3100 tool writes them
//   link()             an address that carries the editor's script (null when refused)
import { frameBuffer, kWidth, kHeight, pointerAt, session, setCursorStyle, state } from './driver.js';
import { download, pbm, png } from './files.js';
import { LinkError, makeLink, scriptOfLink } from './links.js';
import { createRunner } from './runner.js';
import { canvas, paint, repaintAll, view } from './screen.js';

const examplesReady = fetch('examples.json').then((r) => r.json());
const $ = (id) => document.getElementById(id);
const editor = $('script'), gutter = $('gutter');

// ---- the editor -------------------------------------------------------------

const marks = { line: 0, kind: '' };

function renderGutter() {
  const lines = editor.value.split('\n').length;
  let html = '';
  for (let n = 1; n <= lines; n++)
    html += n === marks.line ? `<span class="${marks.kind}">${n}</span>` : `<span>${n}</span>`;
  gutter.innerHTML = html + '<span> </span>';
}

function mark(line, kind) {
  Object.assign(marks, { line, kind });
  renderGutter();
  if (line > 0) {
    const lineHeight = parseFloat(getComputedStyle(editor).lineHeight);
    const y = (line - 1) * lineHeight;
    if (y < editor.scrollTop || y > editor.scrollTop + editor.clientHeight - 2 * lineHeight)
      editor.scrollTop = Math.max(0, y - editor.clientHeight / 2);
    gutter.scrollTop = editor.scrollTop;
  }
}

// ---- what the page shows -------------------------------------------------------

// A message about the page itself (links, work kept), beside the script's
// own fault; it stays until the next one or until dismissed.
function notify(text, fault = false) {
  $('notice-text').textContent = text;
  $('notice').classList.toggle('fault', fault);
  $('notice').hidden = text === '';
}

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
    ['colour', `0x${s.color.toString(16).toUpperCase().padStart(2, '0')}`],
  ];
  $('state').innerHTML = rows.map(([k, v]) => `<tr><td>${k}</td><td>${v}</td></tr>`).join('');
}

function showAll() { paint(); showOutput(); showState(); }

const runner = createRunner({
  shown({ error, line, kind, status }) {
    $('error').textContent = error ?? '';
    mark(error ? parseInt(error, 10) : line, error ? 'error' : kind);
    $('status').textContent = status;
    showAll();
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

const run = (text = editor.value) => runner.run(text);
const step = () => runner.step(editor.value);

// ---- the pointer ---------------------------------------------------------------

const pointerState = { x: 0, y: 0, inside: false };
const timings = { demoDrawn: null, pointerMoves: [] };

function pointer(x, y, inside) {
  if (runner.running()) return;  // the screen belongs to the run
  x = Math.max(0, Math.min(kWidth - 1, Math.floor(x)));
  y = Math.max(0, Math.min(kHeight - 1, Math.floor(y)));
  Object.assign(pointerState, { x, y, inside });
  pointerAt(x, y, inside);
  paint();
  showState();
}

function cursorSwitch() { return Number(document.querySelector('input[name=cursor]:checked').value); }

function screenPixel(event) {
  const r = canvas.getBoundingClientRect();
  return [(event.clientX - r.left - canvas.clientLeft) / view.scale, (event.clientY - r.top - canvas.clientTop) / view.scale];
}

canvas.addEventListener('pointerenter', () => {
  if (!runner.running() && (state().cursor.style === 'arrow' ? 0 : 1) !== cursorSwitch()) setCursorStyle(cursorSwitch());
});
// Each move's figures: milliseconds in the handler (the driver's calls and
// the canvas painted) and from the event's time stamp to the handler's end.
canvas.addEventListener('pointermove', (event) => {
  const start = performance.now();
  const [x, y] = screenPixel(event);
  pointer(x, y, true);
  const end = performance.now();
  if (timings.pointerMoves.length < 10000)
    timings.pointerMoves.push({ handler: end - start, sinceEvent: end - event.timeStamp });
});
canvas.addEventListener('pointerleave', () => pointer(pointerState.x, pointerState.y, false));
for (const radio of document.querySelectorAll('input[name=cursor]'))
  radio.addEventListener('change', () => { if (!runner.running()) { setCursorStyle(cursorSwitch()); showAll(); } });

// ---- links ------------------------------------------------------------------------

async function link(text = editor.value) {
  const made = await makeLink(text, `${location.origin}${location.pathname}`);
  if (made.error) {
    Object.assign($('link'), { value: '', hidden: true });
    notify(made.error, true);
    return null;
  }
  history.replaceState(null, '', made.address);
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

// ---- wiring -------------------------------------------------------------------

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
});
editor.addEventListener('input', renderGutter);
editor.addEventListener('scroll', () => { gutter.scrollTop = editor.scrollTop; });
$('scale').addEventListener('change', (e) => { view.scale = Number(e.target.value); repaintAll(); });
$('palette').addEventListener('change', (e) => { view.palette = e.target.value; repaintAll(); });
$('png').addEventListener('click', () => download(png(view.scale, view.palette), 'screen.png', 'image/png'));
$('pbm').addEventListener('click', () => download(pbm(), 'screen.pbm', 'image/x-portable-bitmap'));
$('fb').addEventListener('click', () => download(frameBuffer(), 'screen.fb', 'application/octet-stream'));
$('share').addEventListener('click', () => link());

const examples = await examplesReady;
for (const e of examples) $('examples').add(new Option(e.name, e.name));
$('examples').addEventListener('change', (event) => {
  editor.value = examples.find((e) => e.name === event.target.value).text;
  editor.scrollTop = gutter.scrollTop = 0;
  run();
});

$('notice-close').addEventListener('click', () => notify(''));

// The link's script, or the first example.
function showScript(linked) {
  editor.value = linked ?? examples[0].text;
  $('examples').value = linked === null ? examples[0].name : '';
  editor.scrollTop = gutter.scrollTop = 0;
}
window.addEventListener('hashchange', async () => {
  if (!location.hash.startsWith('#s=')) return;
  showScript(await scriptOfAddress());
  run();
});

view.scale = Number($('scale').value);
showScript(await scriptOfAddress());
const firstRun = run();  // a long one goes on in slices while the page is in use

window.t3100 = {
  run: async (text) => { editor.value = text; renderGutter(); return run(text); },
  step: async () => step(),
  reset: async () => runner.reset(),
  frameBuffer, state,
  pointer: (x, y, inside) => pointer(x, y, inside),
  png: (scale = view.scale, paletteName = view.palette) => png(scale, paletteName),
  pbm, link,
  timings,
  ready: false,  // true once the first run has ended (made every call, or stopped)
};
firstRun.then(() => { timings.demoDrawn = performance.now(); window.t3100.ready = true; });
