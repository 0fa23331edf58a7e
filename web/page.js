// The page: a script editor, the 640 x 400 screen and the pointer as the
// host's mouse, over the driver's native build in WebAssembly
// (page_session.cpp). window.t3100 is the page's scripting interface:
//   run(text)          a whole script on a fresh driver -> {calls, error}
//   step()             the next call of the editor's script -> {line, result, error, done}
//   reset()            a fresh driver, nothing called
//   frameBuffer()      the 32,768 bytes at 0xB800
//   state()            the GraphicsState as an object
//   pointer(x, y, inside)   what a pointer move over screen pixel (x, y) does
//   png(), pbm()       the screen's files as the t3100 tool writes them
//   link()             an address that carries the editor's script
import loadDriver from './t3100.js';

const kWidth = 640, kHeight = 400, kVideoBytes = 0x8000;
const kStateWords = 14;
// libpng's compressed-data chunk size: the tool's IDAT chunks are this long.
const kIdatBytes = 8192;

const examplesReady = fetch('examples.json').then((r) => r.json());
const driver = await loadDriver();
performance.mark('driver loaded');
const encoder = new TextEncoder();
const $ = (id) => document.getElementById(id);
const editor = $('script'), gutter = $('gutter'), canvas = $('screen');
const context = canvas.getContext('2d');

// ---- the driver -----------------------------------------------------------

const session = { text: null, stepping: false, calls: 0, output: [] };

function string(ptr) { return driver.UTF8ToString(ptr); }

// Parses text and starts a fresh driver; the calls queued, or -1 (error set).
function load(text) {
  const bytes = encoder.encode(text);
  const ptr = driver._malloc(bytes.length + 1);
  driver.HEAPU8.set(bytes, ptr);
  const queued = driver._pageLoad(ptr, bytes.length);
  driver._free(ptr);
  Object.assign(session, { text, stepping: false, calls: 0, output: [] });
  return queued;
}

// One call; its line, 0 when none is left, -1 when it failed.
function callNext() {
  const line = driver._pageStep();
  if (line > 0) {
    session.calls += 1;
    const result = string(driver._pageResult());
    if (result) session.output.push(result);
  }
  return line;
}

function video() {
  const ptr = driver._pageVideo();
  return ptr ? driver.HEAPU8.subarray(ptr, ptr + kVideoBytes) : new Uint8Array(kVideoBytes);
}

function frameBuffer() { return video().slice(); }

function state() {
  const at = driver._pageState() >> 1;
  const w = driver.HEAP16.subarray(at, at + kStateWords);
  return {
    window: { xMin: w[0], yMin: w[1], xMax: w[2], yMax: w[3] },
    origin: { x: w[4], y: w[5] },
    zoom: w[6] & 0xFFFF,
    writeMode: w[7] === 0 ? 'or' : 'xor',
    position: { x: w[8], y: w[9] },
    cursor: { style: w[10] === 0 ? 'arrow' : 'crosshair', shown: w[11] !== 0, size: w[12] },
    color: w[13] & 0xFF,
  };
}

// ---- the screen -------------------------------------------------------------

const view = { scale: 2, palette: 'amber', pixels: 0, image: null, whole: true };

// The tool's palette: its six bytes, dark RGB then lit RGB.
function palette(name) {
  const ptr = driver._screenPalette(name === 'paper' ? 1 : 0);
  return driver.HEAPU8.slice(ptr, ptr + 6);
}

// A colour as the canvas's RGBA bytes read as one little-endian word.
function packed(rgb) { return ((0xFF << 24) | (rgb[2] << 16) | (rgb[1] << 8) | rgb[0]) >>> 0; }

// Paints what changed in video memory since the last paint (all of it after
// a change of scale or palette); canvas_paint.cpp makes the pixels.
function paint() {
  const ptr = driver._pageVideo();
  if (!ptr) return;
  const s = view.scale, width = kWidth * s, height = kHeight * s;
  if (view.whole) {
    if (canvas.width !== width || canvas.height !== height) Object.assign(canvas, { width, height });
    const colours = palette(view.palette);
    view.pixels = driver._canvasReset(s, packed(colours.subarray(0, 3)), packed(colours.subarray(3)));
    view.image = null;
    view.whole = false;
  }
  const at = driver._canvasPaint(ptr) >> 2;
  const [x, y, w, h] = driver.HEAP32.subarray(at, at + 4);
  if (w === 0) return;
  // A view of the wasm memory as it stands: a grown memory has a new buffer.
  if (view.image?.data.buffer !== driver.HEAPU8.buffer)
    view.image = new ImageData(new Uint8ClampedArray(driver.HEAPU8.buffer, view.pixels, width * height * 4), width, height);
  context.putImageData(view.image, 0, 0, x, y, w, h);
}

function repaintAll() { view.whole = true; paint(); }

// ---- the tool's files ------------------------------------------------------

function screenFile(ptr) { return driver.HEAPU8.slice(ptr, ptr + driver._screenFileBytes()); }

function pbm() { return screenFile(driver._screenPbm()); }

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  out.set(encoder.encode(type), 4);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

// The PNG the tool writes: palette image of bit depth 1 (index 1 lit) made
// of the tool's scaled rows, each unfiltered, zlib's default compression in
// libpng's chunk size.
function png(scale = view.scale, paletteName = view.palette) {
  const rows = screenFile(driver._screenPngRows(scale)), width = kWidth * scale, height = kHeight * scale;
  const rowBytes = (width + 7) >> 3;
  const raw = new Uint8Array((rowBytes + 1) * height);  // each row: filter byte 0, then the bits
  for (let y = 0; y < height; y++) raw.set(rows.subarray(y * rowBytes, (y + 1) * rowBytes), y * (rowBytes + 1) + 1);
  const header = new Uint8Array(13);
  const hv = new DataView(header.buffer);
  hv.setUint32(0, width);
  hv.setUint32(4, height);
  header.set([1, 3, 0, 0, 0], 8);  // bit depth 1, palette, deflate, no filter choice, no interlace
  const parts = [new Uint8Array([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
                 chunk('PLTE', palette(paletteName))];
  const z = pako.deflate(raw);
  for (let at = 0; at < z.length; at += kIdatBytes) parts.push(chunk('IDAT', z.subarray(at, at + kIdatBytes)));
  parts.push(chunk('IEND', new Uint8Array(0)));
  return new Uint8Array(parts.flatMap((p) => [...p]));
}

function download(bytes, name, type) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type }));
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// ---- links ----------------------------------------------------------------

async function through(bytes, transform) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(transform)).arrayBuffer());
}

async function link(text = editor.value) {
  const packedScript = await through(encoder.encode(text), new CompressionStream('deflate-raw'));
  const b64 = btoa(String.fromCharCode(...packedScript)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  return `${location.origin}${location.pathname}#s=${b64}`;
}

async function scriptOfLink(hash) {
  const b64 = hash.slice(3).replace(/-/g, '+').replace(/_/g, '/');
  const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  return new TextDecoder().decode(await through(bytes, new DecompressionStream('deflate-raw')));
}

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

function showError(error) {
  $('error').textContent = error ?? '';
  if (error) mark(parseInt(error, 10), 'error');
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

// ---- what the buttons do -----------------------------------------------------

function run(text = editor.value) {
  let error = null;
  if (load(text) < 0) {
    error = string(driver._pageError());
  } else {
    for (let line; (line = callNext()) !== 0;)
      if (line < 0) { error = string(driver._pageError()); break; }
  }
  mark(0, '');
  showError(error);
  showAll();
  return { calls: session.calls, error };
}

// The next call of the editor's script; a changed script, or one run or
// stepped to its end, starts again on a fresh driver.
function step() {
  const text = editor.value;
  if (!session.stepping || session.text !== text || driver._pageCallsLeft() === 0) {
    const queued = load(text);
    session.stepping = true;
    if (queued < 0) {
      const error = string(driver._pageError());
      showError(error);
      showAll();
      return { line: 0, result: '', error, done: true };
    }
  }
  const before = session.output.length;
  const line = callNext();
  const error = line < 0 ? string(driver._pageError()) : null;
  const result = session.output.length > before ? session.output[before] : '';
  showError(error);
  if (!error) mark(line, 'current');
  showAll();
  return { line: Math.max(line, 0), result, error, done: driver._pageCallsLeft() === 0 };
}

function reset() {
  load('');
  mark(0, '');
  showError(null);
  showAll();
}

// ---- the pointer ---------------------------------------------------------------

const pointerState = { x: 0, y: 0, inside: false };
const timings = { demoDrawn: null, pointerMoves: [] };

function pointer(x, y, inside) {
  x = Math.max(0, Math.min(kWidth - 1, Math.floor(x)));
  y = Math.max(0, Math.min(kHeight - 1, Math.floor(y)));
  Object.assign(pointerState, { x, y, inside });
  driver._pagePointer(x, y, inside ? 1 : 0);
  paint();
  showState();
}

function cursorSwitch() { return Number(document.querySelector('input[name=cursor]:checked').value); }

function screenPixel(event) {
  const r = canvas.getBoundingClientRect();
  return [(event.clientX - r.left - canvas.clientLeft) / view.scale, (event.clientY - r.top - canvas.clientTop) / view.scale];
}

canvas.addEventListener('pointerenter', () => {
  if ((state().cursor.style === 'arrow' ? 0 : 1) !== cursorSwitch()) driver._pageCursorStyle(cursorSwitch());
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
  radio.addEventListener('change', () => { driver._pageCursorStyle(cursorSwitch()); showAll(); });

// ---- wiring -------------------------------------------------------------------

$('run').addEventListener('click', () => run());
$('step').addEventListener('click', () => step());
$('reset').addEventListener('click', () => reset());
document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && event.key === 'Enter') {
    event.preventDefault();
    run();
  }
});
editor.addEventListener('input', renderGutter);
editor.addEventListener('scroll', () => { gutter.scrollTop = editor.scrollTop; });
$('scale').addEventListener('change', (e) => { view.scale = Number(e.target.value); repaintAll(); });
$('palette').addEventListener('change', (e) => { view.palette = e.target.value; repaintAll(); });
$('png').addEventListener('click', () => download(png(), 'screen.png', 'image/png'));
$('pbm').addEventListener('click', () => download(pbm(), 'screen.pbm', 'image/x-portable-bitmap'));
$('fb').addEventListener('click', () => download(frameBuffer(), 'screen.fb', 'application/octet-stream'));
$('share').addEventListener('click', async () => {
  const address = await link();
  history.replaceState(null, '', address);
  Object.assign($('link'), { value: address, hidden: false });
  $('link').select();
});

const examples = await examplesReady;
for (const e of examples) $('examples').add(new Option(e.name, e.name));
$('examples').addEventListener('change', (event) => {
  editor.value = examples.find((e) => e.name === event.target.value).text;
  editor.scrollTop = gutter.scrollTop = 0;
  run();
});

editor.value = location.hash.startsWith('#s=') ? await scriptOfLink(location.hash) : examples[0].text;
if (location.hash.startsWith('#s=')) $('examples').value = '';
view.scale = Number($('scale').value);
run();
timings.demoDrawn = performance.now();

window.t3100 = {
  run: async (text) => { editor.value = text; return run(text); },
  step: async () => step(),
  reset: async () => reset(),
  frameBuffer, state,
  pointer: (x, y, inside) => pointer(x, y, inside),
  png, pbm, link,
  timings,
  ready: true,
};
