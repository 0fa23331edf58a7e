// The 640 x 400 screen on the canvas: what changed in video memory since
// the last paint, each screen pixel scale x scale canvas pixels
// (canvas_paint.cpp makes them), the canvas sized to its column.
import { driver, kWidth, kHeight } from './driver.js';
import { palette } from './files.js';

export const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const kMaxScale = 3;  // canvas_paint.cpp's

// A number as upper-case hexadecimal of at least `digits` digits.
export const hex = (n, digits) => n.toString(16).toUpperCase().padStart(digits, '0');

// choice: 'whole' (the most whole device pixels a screen pixel that fit the
// column; the column's width when not even one does), 'fit' (the column's
// width), or a fixed number of CSS pixels a screen pixel. scale: canvas
// pixels a screen pixel, the PNG download's scale too.
export const view = { choice: 'whole', scale: 1, palette: 'amber', pixels: 0, image: null, whole: true };

// A colour as the canvas's RGBA bytes read as one little-endian word.
function packed(rgb) { return ((0xFF << 24) | (rgb[2] << 16) | (rgb[1] << 8) | rgb[0]) >>> 0; }

export function paint() {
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

export function repaintAll() { view.whole = true; paint(); }

// Sizes the canvas for a column `room` CSS pixels wide (its border left out).
export function fitTo(room) {
  const dpr = window.devicePixelRatio || 1;
  let cssScale;
  if (view.choice === 'fit') cssScale = room / kWidth;
  else if (view.choice === 'whole') {
    const devicePixels = Math.floor((room * dpr) / kWidth);
    cssScale = devicePixels >= 1 ? devicePixels / dpr : room / kWidth;
  } else cssScale = Number(view.choice);
  const scale = Math.max(1, Math.min(kMaxScale, Math.round(cssScale * dpr)));
  canvas.style.width = `${kWidth * cssScale}px`;
  canvas.style.height = `${kHeight * cssScale}px`;
  canvas.classList.toggle('smooth', cssScale * dpr < 1);
  if (scale !== view.scale) { view.scale = scale; repaintAll(); }
}

// The screen pixel under a point of the page (clamped to the screen).
export function screenPixelAt(clientX, clientY) {
  const r = canvas.getBoundingClientRect(), bx = canvas.clientLeft, by = canvas.clientTop;
  const x = Math.floor(((clientX - r.left - bx) * kWidth) / (r.width - 2 * bx));
  const y = Math.floor(((clientY - r.top - by) * kHeight) / (r.height - 2 * by));
  return [Math.max(0, Math.min(kWidth - 1, x)), Math.max(0, Math.min(kHeight - 1, y))];
}

// What lies under screen pixel (x, y): {world: [x, y], offset, bit, value},
// value the byte in video memory as it stands (the cursor's pixels included).
export function inspect(x, y) {
  const at = driver._pageInspect(x, y) >> 2;
  const [wx, wy, offset, bit] = driver.HEAP32.subarray(at, at + 4);
  const ptr = driver._pageVideo();
  return { world: [wx, wy], offset, bit, value: ptr ? driver.HEAPU8[ptr + offset] : 0 };
}
