// What the browser tests share: the built page served on a free port of
// 127.0.0.1, the system Chromium driven by playwright-core, and the t3100
// tool run on the same scripts for the expected bytes.
//   T3100_WEB_DIR   the built page (scripts/web.sh --build-only)
//   T3100_TOOL      the t3100 tool of the host build
//   T3100_EXAMPLES  the examples/ directory
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { deflateRawSync } from 'node:zlib';
import { extname, join, normalize } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

export const webDir = process.env.T3100_WEB_DIR;
export const toolPath = process.env.T3100_TOOL;
export const examplesDir = process.env.T3100_EXAMPLES;
if (!webDir || !toolPath || !examplesDir) throw new Error('T3100_WEB_DIR, T3100_TOOL and T3100_EXAMPLES must be set');

export const kVideoBytes = 0x8000;
// Every wait in a browser test ends by this.
export const kTimeoutMs = 30000;

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                 '.json': 'application/json' };

// Serves dir on 127.0.0.1 at a port the system picks.
export async function serve(dir) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(dir, path.endsWith('/') ? `${path}index.html` : path);
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

// One server and one browser for a test file, stopped when it ends.
export function usePage() {
  const context = {};
  before(async () => {
    context.server = await serve(webDir);
    context.browser = await chromium.launch({ executablePath: '/usr/bin/chromium', timeout: kTimeoutMs,
                                              args: ['--no-sandbox', '--disable-gpu'] });
  });
  after(async () => {
    await context.browser?.close();
    await context.server?.close();
  });
  // A fresh page (its own browser context), loaded and its first run ended
  // (with ready: false, as soon as window.t3100 is there).
  context.open = async (address = context.server.url, viewport = { width: 1800, height: 1000 }, { ready = true } = {}) => {
    const browserContext = await context.browser.newContext({ viewport, acceptDownloads: true });
    const page = await browserContext.newPage();
    page.setDefaultTimeout(kTimeoutMs);
    const faults = [];
    page.on('pageerror', (e) => faults.push(e));
    await page.goto(address);
    if (ready) await page.waitForFunction(() => window.t3100?.ready === true);
    else await page.waitForFunction(() => window.t3100 !== undefined);
    page.faults = faults;
    return page;
  };
  return context;
}

// The tool run natively on a script (null: its built-in demo); its files and
// standard streams.
export function tool(script, { scale = 1, palette = 'amber' } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 't3100-web-'));
  try {
    const path = join(dir, 'script.t3100');
    if (script !== null) writeFileSync(path, script);
    const command = script === null ? ['demo'] : ['run', path];
    const r = spawnSync(toolPath, [...command, '--native', '--fb', join(dir, 'fb'), '--png', join(dir, 'png'),
                                   '--pbm', join(dir, 'pbm'), '--scale', String(scale), '--palette', palette]);
    const read = (name) => { try { return readFileSync(join(dir, name)); } catch { return null; } };
    return { status: r.status, stdout: r.stdout.toString(), stderr: r.stderr.toString(), path,
             fb: read('fb'), png: read('png'), pbm: read('pbm') };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The address of a link carrying these script bytes, as the page makes one.
export function linkTo(base, bytes) {
  return `${base}#s=${deflateRawSync(bytes).toString('base64url')}`;
}

export function exampleScripts() {
  return readdirSync(examplesDir).filter((f) => f.endsWith('.t3100')).sort()
    .map((f) => ({ name: f.replace(/\.t3100$/, ''), text: readFileSync(join(examplesDir, f), 'utf8') }));
}

// The editor: its script typed in whole (as a paste), read back, and the
// line number marked 'current' (the step made) or 'error'.
// The editor's own Select All, then the text as typed: a fill() selects
// through the DOM, which the editor may see only after the text is in (on a
// loaded machine the text then went in before the old script).
export async function typeScript(page, text) {
  await page.locator('#script .cm-content').focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText(text);
  const now = await scriptText(page);
  if (now !== text) throw new Error(`the editor holds ${JSON.stringify(now.slice(0, 80))}… after typing`);
}
export async function scriptText(page) {
  return page.evaluate(() => window.t3100.script());
}
export function markedLine(page, kind) {
  return page.locator(`#script .cm-lineNumbers .cm-gutterElement.${kind}`);
}

// Canvas pixels a screen pixel (the PNG download's scale), and CSS pixels.
export async function canvasScale(page) {
  return page.evaluate(() => document.getElementById('screen').width / 640);
}
export async function cssScale(page) {
  return page.evaluate(() => document.getElementById('screen').clientWidth / 640);
}

export async function frameBuffer(page) {
  return Buffer.from(await page.evaluate(() => Array.from(window.t3100.frameBuffer())));
}

// First index where two byte arrays differ, -1 when equal.
export function firstDifference(a, b) {
  if (a.length !== b.length) return Math.min(a.length, b.length);
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return i;
  return -1;
}

// The canvas's pixels compared in the page with the PNG decoded by the
// browser: the number of differing pixels, and the canvas's size.
export async function canvasAgainstPng(page, pngBytes) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    const canvas = document.getElementById('screen');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const decoded = new OffscreenCanvas(image.width, image.height).getContext('2d');
    decoded.drawImage(image, 0, 0);
    const expected = decoded.getImageData(0, 0, image.width, image.height).data;
    let differing = 0;
    if (shown.length === expected.length)
      for (let i = 0; i < shown.length; i += 4)
        if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) differing++;
    return { differing, width: canvas.width, height: canvas.height, pngWidth: image.width, pngHeight: image.height };
  }, Buffer.from(pngBytes).toString('base64'));
}
