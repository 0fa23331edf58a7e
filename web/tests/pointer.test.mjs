// The pointer over the screen, moved with real mouse events: the page calls
// TrackCursor at the world point that maps to the pixel under the pointer,
// the driver draws the cursor and puts back what it covered, and leaving the
// screen leaves the frame buffer as it was.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { exampleScripts, firstDifference, frameBuffer, tool, usePage, typeScript, cssScale } from './harness.mjs';

const browser = usePage();

// A window drawn at zoom 2 with its image moved by the origin, and something
// under the cursor to put back.
const kWindow = { xMin: -40, yMin: -30, origin: { x: 60, y: 30 }, zoom: 2 };
const kScript = [
  'OpenDisplay 2', 'SetWindow -40 -30 1019 669', 'SetOrigin 60 30', 'SetZoom 2',
  'FillRect 200 200 399 299', 'DrawLine -40 -30 1019 669', 'DrawText "UNDER" 600 600',
].join('\n') + '\n';
const worldOf = (x, y) => [(x - kWindow.origin.x) * kWindow.zoom + kWindow.xMin,
                           (y - kWindow.origin.y) * kWindow.zoom + kWindow.yMin];

// Page coordinates of the middle of screen pixel (x, y).
async function at(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  const scale = await cssScale(page);
  return [box.x + 1 + (x + 0.5) * scale, box.y + 1 + (y + 0.5) * scale];
}

async function moveTo(page, x, y, steps = 1) {
  const [px, py] = await at(page, x, y);
  await page.mouse.move(px, py, { steps });
}

// Rows and columns of screen pixels that differ between two frame buffers.
function changedBox(a, b) {
  let box = null;
  for (let i = 0; i < a.length; i++) {
    const d = a[i] ^ b[i];
    if (!d) continue;
    const y = (i >> 13) + 4 * Math.floor((i & 0x1FFF) / 80), x0 = ((i & 0x1FFF) % 80) * 8;
    for (let bit = 0; bit < 8; bit++) {
      if (!(d & (0x80 >> bit))) continue;
      const x = x0 + bit;
      box = box ? { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x),
                    bottom: Math.max(box.bottom, y) } : { left: x, top: y, right: x, bottom: y };
    }
  }
  return box;
}

async function pageWithFixture() {
  const page = await browser.open();
  await typeScript(page, kScript);
  await page.click('#run');
  await page.mouse.move(5, 5);  // away from the screen
  return page;
}

const kCases = [
  // [style, switch's value, tool lines that set the style]
  ['arrow', '0', []],
  ['crosshair', '1', ['SetCursorStyle 1 10']],
];

for (const [style, value, styleLines] of kCases) {
  test(`${style}: drawn at the pointer, each move restores the last, leaving restores the screen`, async () => {
    const page = await pageWithFixture();
    const before = await frameBuffer(page);
    await page.check(`input[name=cursor][value="${value}"]`);
    assert.equal(firstDifference(await frameBuffer(page), before), -1, 'the switch alone draws nothing');
    const expectedAt = (x, y) => tool(kScript + [...styleLines, `TrackCursor 1 ${worldOf(x, y).join(' ')}`].join('\n')).fb;

    // Over blank screen, over the filled rectangle, across the diagonal line.
    const route = [[300, 100], [150, 110], [139, 95], [500, 330], [62, 33]];
    for (const [i, [x, y]] of route.entries()) {
      await moveTo(page, x, y, i === 0 ? 1 : 6);
      const now = await frameBuffer(page);
      assert.equal(firstDifference(now, expectedAt(x, y)), -1, `${style} at ${x},${y}`);
      const s = await page.evaluate(() => window.t3100.state().cursor);
      assert.deepEqual({ style: s.style, shown: s.shown }, { style, shown: true });
    }
    // Where the cursor lands: over blank screen the changed pixels start at
    // the pointer (the arrow's tip) or are centred on it (the crosshair).
    await moveTo(page, 300, 100);
    const box = changedBox(before, await frameBuffer(page));
    if (style === 'arrow') {
      assert.deepEqual([box.left, box.top], [300, 100]);
      assert.ok(box.right - box.left < 8 && box.bottom - box.top < 16, JSON.stringify(box));
    } else {
      // Half-length 10 world units at zoom 2: 5 screen pixels each way.
      assert.deepEqual(box, { left: 295, top: 95, right: 305, bottom: 105 });
    }
    await page.mouse.move(5, 5);
    assert.equal(firstDifference(await frameBuffer(page), before), -1, 'after leaving the screen');
    assert.equal((await page.evaluate(() => window.t3100.state().cursor)).shown, false);
    assert.deepEqual(page.faults, []);
  });
}

test('an arrow that would cross the right edge is not drawn, and nothing is left behind', async () => {
  const page = await pageWithFixture();
  const before = await frameBuffer(page);
  await moveTo(page, 636, 200);
  assert.equal(firstDifference(await frameBuffer(page), before), -1);
  await moveTo(page, 620, 200, 4);
  assert.equal(firstDifference(await frameBuffer(page), tool(`${kScript}TrackCursor 1 ${worldOf(620, 200).join(' ')}`).fb), -1);
  await moveTo(page, 636, 200);
  assert.equal(firstDifference(await frameBuffer(page), before), -1);
});

test('pointer moves: handling time of each (printed)', async () => {
  const page = await pageWithFixture();
  await page.selectOption('#scale', '3');
  await page.evaluate(() => { window.t3100.timings.pointerMoves.length = 0; });
  for (let i = 0; i < 5; i++) {
    await moveTo(page, 20, 20);
    await moveTo(page, 600, 380, 60);
  }
  const moves = await page.evaluate(() => window.t3100.timings.pointerMoves);
  assert.ok(moves.length >= 20, `${moves.length} moves handled`);
  const figures = (key) => {
    const t = moves.map((m) => m[key]).sort((a, b) => a - b);
    return `median ${t[t.length >> 1].toFixed(2)} ms, slowest ${t[t.length - 1].toFixed(2)} ms`;
  };
  console.log(`pointer moves at scale 3, ${moves.length} handled: in the handler (TrackCursor and the canvas painted) ` +
              `${figures('handler')}; from the event's time stamp ${figures('sinceEvent')}; one frame at 60 Hz is 16.7 ms`);
});

test('the hook\'s pointer() does what a pointer move does', async () => {
  const page = await pageWithFixture();
  const before = await frameBuffer(page);
  await page.evaluate(() => window.t3100.pointer(300, 100, true));
  assert.equal(firstDifference(await frameBuffer(page), tool(`${kScript}TrackCursor 1 ${worldOf(300, 100).join(' ')}`).fb), -1);
  await page.evaluate(() => window.t3100.pointer(300, 100, false));
  assert.equal(firstDifference(await frameBuffer(page), before), -1);
});

test('the crosshair over a script that left the half-length at 0 takes the load-time one', async () => {
  const page = await browser.open();  // the demo: SetCursorStyle 0 0, the arrow shown
  const demo = exampleScripts().find((e) => e.name === 'demo').text;
  assert.equal((await page.evaluate(() => window.t3100.state().cursor)).size, 0);
  await page.check('input[name=cursor][value="1"]');
  await moveTo(page, 300, 200);
  assert.equal(firstDifference(await frameBuffer(page), tool(`${demo}SetCursorStyle 1 10\nTrackCursor 1 300 200\n`).fb), -1);
  assert.deepEqual(await page.evaluate(() => window.t3100.state().cursor), { style: 'crosshair', shown: true, size: 10 });
});
