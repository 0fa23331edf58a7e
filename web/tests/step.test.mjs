// Stepping: one call per step, the line marked, the result printed as the
// tool prints it, the frame buffer and the GraphicsState as they stand after
// that call.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { exampleScripts, firstDifference, frameBuffer, tool, usePage, typeScript, markedLine } from './harness.mjs';

const browser = usePage();

test('stepping through the demo: every tenth step equals the tool on the script cut there', async () => {
  const page = await browser.open();
  const demo = exampleScripts().find((e) => e.name === 'demo').text;
  const lines = demo.split('\n');
  await page.evaluate((t) => window.t3100.reset().then(() => { window.t3100.edit(t); }), demo);
  const results = [];
  let steps = 0, checked = 0;
  for (;;) {
    const s = await page.evaluate(() => window.t3100.step());
    assert.equal(s.error, null);
    steps++;
    if (s.result) results.push(s.result);
    assert.equal(await markedLine(page, 'current').textContent(), String(s.line), `step ${steps}`);
    if (steps % 10 === 0 || s.done) {
      const cut = tool(lines.slice(0, s.line).join('\n') + '\n');
      assert.equal(cut.status, 0, cut.stderr);
      assert.equal(firstDifference(await frameBuffer(page), cut.fb), -1, `after step ${steps} (line ${s.line})`);
      checked++;
    }
    if (s.done) break;
  }
  assert.ok(steps > 100, `${steps} steps`);
  assert.ok(checked >= 10);
  // The results printed step by step are the tool's lines.
  assert.deepEqual(results, tool(demo).stdout.trimEnd().split('\n'));
  assert.deepEqual(page.faults, []);
});

test('the GraphicsState after each step', async () => {
  const page = await browser.open();
  const script = ['OpenDisplay 2', 'SetWindow -100 -50 539 349', 'SetOrigin 5 7', 'SetZoom 2', 'SetXorMode',
                  'MoveTo 12 34', 'SetCursorStyle 1 25', 'SetColor 0', 'DrawLineRel 10 -4', 'SetOrMode',
                  'SaveState', 'SetWindow 0 0 639 399', 'RestoreState'].join('\n');
  // What each step changes, the rest staying as it was.
  const changes = [
    {},
    { window: { xMin: -100, yMin: -50, xMax: 539, yMax: 349 } },
    { origin: { x: 5, y: 7 } },
    { zoom: 2 },
    { writeMode: 'xor' },
    { position: { x: 12, y: 34 } },
    { cursor: { style: 'crosshair', shown: false, size: 25 } },
    { color: 0 },
    { position: { x: 22, y: 30 } },
    { writeMode: 'or' },
    {},
    { window: { xMin: 0, yMin: 0, xMax: 639, yMax: 399 } },
    { window: { xMin: -100, yMin: -50, xMax: 539, yMax: 349 } },
  ];
  await page.evaluate((t) => { window.t3100.edit(t); }, script);
  let expected = await page.evaluate(() => window.t3100.reset().then(() => window.t3100.state()));
  for (const [i, change] of changes.entries()) {
    const s = await page.evaluate(() => window.t3100.step());
    assert.equal(s.line, i + 1);
    expected = { ...expected, ...change };
    assert.deepEqual(await page.evaluate(() => window.t3100.state()), expected, `after line ${i + 1}`);
  }
  // The panel shows the same.
  const panel = await page.locator('#state').textContent();
  assert.match(panel, /window-100 -50 539 349/);
  assert.match(panel, /zoom2/);
  assert.match(panel, /cursorcrosshair, hidden, size 25/);
});

test('Step button: a changed script starts again on a fresh driver; Reset clears the screen', async () => {
  const page = await browser.open();
  await typeScript(page, 'OpenDisplay 1\nFillRect 0 0 9 9\nGetColor\n');
  await page.click('#step');
  await page.click('#step');
  assert.equal(firstDifference(await frameBuffer(page), tool('OpenDisplay 1\nFillRect 0 0 9 9\n').fb), -1);
  await page.click('#step');
  const printed = tool('OpenDisplay 1\nFillRect 0 0 9 9\nGetColor\n').stdout.trimEnd();
  assert.match(printed, /GetColor AL=0x0F$/);
  assert.equal(await page.locator('#output').textContent(), printed);
  await typeScript(page, 'OpenDisplay 1\nFillRect 100 100 109 109\n');
  await page.click('#step');
  await page.click('#step');
  assert.equal(firstDifference(await frameBuffer(page), tool('OpenDisplay 1\nFillRect 100 100 109 109\n').fb), -1);
  await page.click('#reset');
  assert.ok((await frameBuffer(page)).every((b) => b === 0));
  assert.equal(await markedLine(page, 'current').count(), 0);
});
