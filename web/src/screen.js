// The 640 x 400 screen on the canvas: what changed in video memory since
// the last paint, each screen pixel scale x scale canvas pixels
// (canvas_paint.cpp makes them).
import { driver, kWidth, kHeight } from './driver.js';
import { palette } from './files.js';

export const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');

export const view = { scale: 1, palette: 'amber', pixels: 0, image: null, whole: true };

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
