// The screen's files as the t3100 tool writes them: PBM whole from the
// tool's own code, PNG from the tool's scaled rows and palette, compressed
// here with zlib's port and written in libpng's chunk size.
import { driver, frameBuffer, kWidth, kHeight } from './driver.js';

// libpng's compressed-data chunk size: the tool's IDAT chunks are this long.
const kIdatBytes = 8192;
const encoder = new TextEncoder();

// The tool's palette: its six bytes, dark RGB then lit RGB.
export function palette(name) {
  const ptr = driver._screenPalette(name === 'paper' ? 1 : 0);
  return driver.HEAPU8.slice(ptr, ptr + 6);
}

function screenFile(ptr) { return driver.HEAPU8.slice(ptr, ptr + driver._screenFileBytes()); }

export function pbm() { return screenFile(driver._screenPbm()); }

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
export function png(scale, paletteName) {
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
  const z = globalThis.pako.deflate(raw);
  for (let at = 0; at < z.length; at += kIdatBytes) parts.push(chunk('IDAT', z.subarray(at, at + kIdatBytes)));
  parts.push(chunk('IEND', new Uint8Array(0)));
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}

export { frameBuffer };

export function download(bytes, name, type) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type }));
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}
