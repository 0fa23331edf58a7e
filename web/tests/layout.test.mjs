// The layout at a laptop's, a small desktop's and a phone's size: nothing
// wider than the window, the canvas sized to its column (whole pixels where
// they fit), the screen and its panels in view; a tap moves the cursor.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { firstDifference, frameBuffer, tool, usePage } from './harness.mjs';

const browser = usePage();

// What the page lays out where, in CSS pixels of the window.
async function measure(page) {
  return page.evaluate(() => {
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width };
    };
    return {
      viewport: { width: innerWidth, height: innerHeight },
      scrollWidth: document.documentElement.scrollWidth,
      canvas: box('#screen'), results: box('#output'), state: box('#state'), editor: box('#script'),
      canvasPixels: document.getElementById('screen').width,
    };
  });
}

const inside = (b, v, what) => {
  assert.ok(b.left >= 0 && b.right <= v.width, `${what} across: ${JSON.stringify(b)} in ${v.width}`);
  assert.ok(b.top >= 0 && b.bottom <= v.height, `${what} down: ${JSON.stringify(b)} in ${v.height}`);
};

const kSizes = [
  // [width, height, CSS pixels a screen pixel or null (the column's width), side by side]
  [1280, 800, 1, true],
  [1024, 768, 1, true],
  [390, 844, null, false],
];

for (const [width, height, scale, sideBySide] of kSizes) {
  test(`${width} × ${height}: no sideways scrolling, the screen and its panels in view`, async () => {
    const page = await browser.open(undefined, { width, height });
    const m = await measure(page);
    assert.ok(m.scrollWidth <= width, `the page is ${m.scrollWidth} px wide`);
    inside(m.canvas, m.viewport, 'canvas');
    inside(m.state, m.viewport, 'GraphicsState');
    inside({ ...m.results, bottom: m.results.top + 18 }, m.viewport, 'results');  // its first line
    const canvasWidth = m.canvas.width - 2;  // less the border
    if (scale !== null) assert.equal(canvasWidth, 640 * scale);
    else assert.ok(canvasWidth < 640 && canvasWidth > width - 40, `${canvasWidth} px for a ${width} px window`);
    if (sideBySide) assert.ok(m.editor.right <= m.canvas.left && m.editor.width >= 320, JSON.stringify(m.editor));
    else assert.ok(m.canvas.bottom <= m.editor.top, 'narrow: the screen first, the editor below');
    assert.ok(m.editor.left >= 0 && m.editor.right <= width);
    assert.deepEqual(page.faults, []);
    await page.context().close();
  });
}

test('the scale menu: fit fills the column, a fixed scale scrolls inside its frame', async () => {
  const page = await browser.open(undefined, { width: 1280, height: 800 });
  const before = await measure(page);
  await page.selectOption('#scale', 'fit');
  const fit = await measure(page);
  assert.ok(fit.canvas.width > before.canvas.width, `${fit.canvas.width} > ${before.canvas.width}`);
  assert.ok(fit.scrollWidth <= 1280 && fit.canvas.right <= 1280);
  await page.selectOption('#scale', '2');
  const fixed = await measure(page);
  assert.equal(fixed.canvas.width, 1282);
  assert.equal(fixed.canvasPixels, 1280, 'drawn at 2 canvas pixels a screen pixel');
  assert.ok(fixed.scrollWidth <= 1280, `the page is ${fixed.scrollWidth} px wide`);
  assert.ok(fixed.editor.width >= 320 && fixed.editor.right <= fixed.canvas.left, `the editor keeps its room: ${JSON.stringify(fixed.editor)}`);
  assert.deepEqual(page.faults, []);
});

test('a tap or a drag on a phone moves the cursor there and leaves it shown', async () => {
  const page = await browser.open(undefined, { width: 390, height: 844 });
  await page.context().close();
  const context = await browser.browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const phone = await context.newPage();
  await phone.goto(browser.server.url);
  await phone.waitForFunction(() => window.t3100?.ready === true);
  const script = 'OpenDisplay 1\nSetWindow 0 0 639 399\nFillRect 100 100 199 149\n';
  await phone.evaluate((t) => window.t3100.run(t), script);
  const box = await phone.locator('#screen').boundingBox();
  const shown = (box.width - 2) / 640;
  // Touch lands on whole CSS pixels: the screen pixel under each.
  for (const [px, py] of [[100, 280], [250, 400]]) {
    const x = Math.floor((px - box.x - 1) / shown), y = Math.floor((py - box.y - 1) / shown);
    await phone.touchscreen.tap(px, py);
    assert.equal(firstDifference(await frameBuffer(phone), tool(`${script}TrackCursor 1 ${x} ${y}\n`).fb), -1, `tap at ${x},${y}`);
    assert.equal((await phone.evaluate(() => window.t3100.state().cursor)).shown, true);
    assert.match(await phone.locator('#inspect').textContent(), new RegExp(`^pixel ${x}, ${y} `));
  }
  // A drag: the cursor follows the finger and stays where it is lifted.
  const cdp = await context.newCDPSession(phone);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: 60, y: 260 }]);
  for (let i = 1; i <= 10; i++) await touch('touchMove', [{ x: 60 + 20 * i, y: 260 + 10 * i }]);
  await touch('touchEnd', []);
  const [x, y] = [Math.floor((260 - box.x - 1) / shown), Math.floor((360 - box.y - 1) / shown)];
  assert.equal(firstDifference(await frameBuffer(phone), tool(`${script}TrackCursor 1 ${x} ${y}\n`).fb), -1, `dragged to ${x},${y}`);
  assert.match(await phone.locator('#inspect').textContent(), new RegExp(`^pixel ${x}, ${y} `));
  await context.close();
});
