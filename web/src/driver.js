// The driver's native build in WebAssembly (page_session.cpp): one session
// at a time, fed a parsed script call by call.
import loadDriver from './t3100.js';

export const kWidth = 640, kHeight = 400, kVideoBytes = 0x8000;
const kStateWords = 14;

export const driver = await loadDriver();
performance.mark('driver loaded');
const encoder = new TextEncoder();

// The script loaded, the calls made of it, the result lines printed.
export const session = { text: null, calls: 0, output: [] };

export function string(ptr) { return driver.UTF8ToString(ptr); }

function withText(text, use) {
  const bytes = encoder.encode(text);
  const ptr = driver._malloc(bytes.length + 1);
  driver.HEAPU8.set(bytes, ptr);
  try { return use(ptr, bytes.length); } finally { driver._free(ptr); }
}

// Parses text and starts a fresh driver; the calls queued, or -1 (error()).
export function load(text) {
  const queued = withText(text, (ptr, n) => driver._pageLoad(ptr, n));
  Object.assign(session, { text, calls: 0, output: [] });
  return queued;
}

export function error() { return string(driver._pageError()); }
export function callsLeft() { return driver._pageCallsLeft(); }
// Line of the call the next callNext() makes, 0 when none is left.
export function nextLine() { return driver._pageLine(); }

// One call; its line, 0 when none is left, -1 when it failed (error()).
export function callNext() {
  const line = driver._pageStep();
  if (line > 0) {
    session.calls += 1;
    const result = string(driver._pageResult());
    if (result) session.output.push(result);
  }
  return line;
}

export function video() {
  const ptr = driver._pageVideo();
  return ptr ? driver.HEAPU8.subarray(ptr, ptr + kVideoBytes) : new Uint8Array(kVideoBytes);
}

export function frameBuffer() { return video().slice(); }

export function state() {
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

// The host's mouse: TrackCursor at screen pixel (x, y), and the cursor style.
export function pointerAt(x, y, inside) { driver._pagePointer(x, y, inside ? 1 : 0); }
export function setCursorStyle(style) { driver._pageCursorStyle(style); }
