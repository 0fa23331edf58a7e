// Inspecting the screen: the read-out under the pointer (pixel, the world
// point it maps back to, the byte and bit in the frame buffer), the arrow
// keys as the mouse, Step past the last call, and the cursor style the
// switch set shown after a run.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cssScale, firstDifference, frameBuffer, tool, usePage } from './harness.mjs';

const browser = usePage();

async function moveTo(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  const s = await cssScale(page);
  await page.mouse.move(box.x + 1 + (x + 0.5) * s, box.y + 1 + (y + 0.5) * s);
}

// The frame buffer's layout: four banks of 8 KB, rows in turn, 80 bytes a row.
const byteOf = (x, y) => (y % 4) * 0x2000 + (y >> 2) * 80 + (x >> 3);

test('the read-out under the pointer at two zooms: pixel, world point, byte and bit', async () => {
  const page = await browser.open();
  const kCases = [
    // [window's corner, origin, zoom, screen pixels]
    [[0, 0], [0, 0], 1, [[0, 0], [639, 399], [123, 45]]],
    [[-40, -30], [60, 30], 3, [[60, 30], [61, 31], [300, 100], [639, 399], [5, 7]]],
  ];
  for (const [[wx, wy], [ox, oy], zoom, pixels] of kCases) {
    const script = `OpenDisplay 3\nSetWindow ${wx} ${wy} ${wx + 1919} ${wy + 1199}\nSetOrigin ${ox} ${oy}\nSetZoom ${zoom}\n` +
                   'FillRect 0 0 500 500\n';
    await page.evaluate((t) => window.t3100.run(t), script);
    for (const [x, y] of pixels) {
      await moveTo(page, x, y);
      const [worldX, worldY] = [(x - ox) * zoom + wx, (y - oy) * zoom + wy];
      const offset = byteOf(x, y), hex = (n, d) => n.toString(16).toUpperCase().padStart(d, '0');
      const value = (await frameBuffer(page))[offset];  // as it stands, the cursor's pixels included
      const text = await page.locator('#inspect').textContent();
      assert.equal(text, `pixel ${x}, ${y} · world ${worldX}, ${worldY} · byte 0x${hex(offset, 4)} = 0x${hex(value, 2)}, bit ${7 - (x % 8)}`,
                   `zoom ${zoom} at ${x},${y}`);
      // The same world point is where TrackCursor put the cursor.
      const expected = tool(`${script}TrackCursor 1 ${worldX} ${worldY}\n`).fb;
      assert.equal(firstDifference(await frameBuffer(page), expected), -1, `zoom ${zoom} at ${x},${y}: the cursor`);
    }
  }
  assert.deepEqual(page.faults, []);
});

test('the arrow keys move the cursor a pixel, Shift eight, as TrackCursor on the native build', async () => {
  const page = await browser.open();
  const script = 'OpenDisplay 2\nSetWindow -100 -100 1179 699\nSetOrigin 0 0\nSetZoom 2\nDrawLine -100 -100 1179 699\n';
  await page.evaluate((t) => window.t3100.run(t), script);
  await page.mouse.move(2, 2);
  await page.locator('#screen').focus();
  // From the screen's middle, where the keys start.
  let [x, y] = [320, 200];
  const presses = [['ArrowRight', 1, 0], ['ArrowDown', 0, 1], ['Shift+ArrowRight', 8, 0], ['Shift+ArrowUp', 0, -8],
                   ['ArrowLeft', -1, 0], ...Array(3).fill(['Shift+ArrowDown', 0, 8])];
  const tracked = [];
  for (const [key, dx, dy] of presses) {
    await page.keyboard.press(key);
    [x, y] = [x + dx, y + dy];
    tracked.push(`TrackCursor 1 ${x * 2 - 100} ${y * 2 - 100}`);
    const expected = tool(`${script}${tracked.join('\n')}\n`);
    assert.equal(expected.status, 0, expected.stderr);
    assert.equal(firstDifference(await frameBuffer(page), expected.fb), -1, `after ${key}: at ${x},${y}`);
    assert.match(await page.locator('#inspect').textContent(), new RegExp(`^pixel ${x}, ${y} `));
  }
  // At an edge the cursor stays on the screen.
  for (let i = 0; i < 60; i++) await page.keyboard.press('Shift+ArrowRight');
  assert.match(await page.locator('#inspect').textContent(), /^pixel 639, /);
  // Leaving the screen by the keyboard hides the cursor again.
  await page.keyboard.press('Tab');
  assert.equal((await page.evaluate(() => window.t3100.state().cursor)).shown, false);
  assert.deepEqual(page.faults, []);
});

test('Step past the last call says the script has ended and makes no call', async () => {
  const page = await browser.open();
  await page.evaluate(() => window.t3100.edit('OpenDisplay 1\nSetWindow 0 0 639 399\nFillRect 0 0 9 9\n'));
  for (let i = 1; i <= 3; i++) assert.equal((await page.evaluate(() => window.t3100.step())).line, i);
  const before = await frameBuffer(page);
  const past = await page.evaluate(() => window.t3100.step());
  assert.deepEqual(past, { line: 0, result: '', error: null, done: true, ended: true });
  await page.click('#step');
  assert.match(await page.locator('#status').textContent(), /^The script has ended: all 3 calls are made/);
  assert.equal(firstDifference(await frameBuffer(page), before), -1, 'nothing started again');
  // Reset, then Step starts again.
  await page.click('#reset');
  assert.equal((await page.evaluate(() => window.t3100.step())).line, 1);
});

test('the crosshair chosen: after Run and Reset the GraphicsState says crosshair; a script\'s shown cursor keeps its own', async () => {
  const page = await browser.open();
  await page.check('input[name=cursor][value="1"]');
  await page.evaluate(() => window.t3100.run('OpenDisplay 1\nSetWindow 0 0 639 399\nFillRect 0 0 9 9\n'));
  assert.equal((await page.evaluate(() => window.t3100.state().cursor)).style, 'crosshair');
  assert.match(await page.locator('#state').textContent(), /cursorcrosshair, hidden/);
  await page.click('#reset');
  assert.equal((await page.evaluate(() => window.t3100.state().cursor)).style, 'crosshair');
  // A script that shows its arrow: drawn as the tool draws it, the switch following.
  const shown = 'OpenDisplay 1\nSetWindow 0 0 639 399\nSetCursorStyle 0 0\nTrackCursor 1 100 100\n';
  await page.evaluate((t) => window.t3100.run(t), shown);
  assert.equal(firstDifference(await frameBuffer(page), tool(shown).fb), -1);
  assert.equal(await page.locator('input[name=cursor][value="0"]').isChecked(), true);
  assert.deepEqual(page.faults, []);
});
