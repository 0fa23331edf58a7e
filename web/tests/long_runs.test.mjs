// Long runs: the page stays in use while a run goes on, Escape and Stop end
// it between two calls, and the screen then shows what the calls made so far
// drew, as the tool draws the script cut there.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { canvasAgainstPng, firstDifference, frameBuffer, linkTo, tool, usePage, canvasScale } from './harness.mjs';

const browser = usePage();

// 20,000 calls of about a millisecond each after OpenDisplay and SetXorMode:
// wide lines far wider than the screen, each inverting all of it, between
// lines that mark which call the run got to.
const kLines = 20_000;
const wideLines = ['OpenDisplay 1', 'SetWindow 0 0 639 399', 'SetXorMode', ...Array.from({ length: kLines }, (_, i) =>
  (i % 2 ? `DrawLine 0 ${i % 400} 639 ${399 - (i % 400)}` : 'DrawWideLine -16000 -16000 16000 16000 32767 1'))].join('\n') + '\n';
const cut = (calls) => wideLines.split('\n').slice(0, calls).join('\n') + '\n';

async function waitForCalls(page, calls) {
  await page.waitForFunction((n) => /Running: [\d,]+ calls/.test(document.getElementById('status').textContent) &&
    Number(document.getElementById('status').textContent.match(/([\d,]+) calls/)[1].replace(/,/g, '')) >= n, calls);
}

// The screen after a stop at `calls` calls: frame buffer and canvas as the tool's.
async function assertShowsCut(page, calls, what) {
  const expected = tool(cut(calls), { scale: await canvasScale(page) });
  assert.equal(expected.status, 0, expected.stderr);
  assert.equal(firstDifference(await frameBuffer(page), expected.fb), -1, `${what}: frame buffer after ${calls} calls`);
  assert.equal((await canvasAgainstPng(page, expected.png)).differing, 0, `${what}: canvas after ${calls} calls`);
}

test('Escape ends a run of the hook between calls; the page answered while it ran', async () => {
  const page = await browser.open();
  await page.evaluate((t) => { window.pending = window.t3100.run(t); }, wideLines);
  await waitForCalls(page, 50);
  // The page answers while the run goes on: a round trip and a timer.
  const started = Date.now();
  const timer = await page.evaluate(() => new Promise((resolve) => {
    const t0 = performance.now();
    setTimeout(() => resolve(performance.now() - t0), 0);
  }));
  console.log(`during the run: a round trip to the page took ${Date.now() - started} ms, a 0 ms timer fired after ${timer.toFixed(1)} ms`);
  assert.equal(await page.locator('#stop').isEnabled(), true);
  await page.keyboard.press('Escape');
  const r = await page.evaluate(() => window.pending);
  assert.equal(r.stopped, true);
  assert.equal(r.error, null);
  assert.ok(r.calls > 50 && r.calls < kLines + 3, `${r.calls} calls`);
  assert.match(await page.locator('#status').textContent(), new RegExp(`Stopped after ${r.calls.toLocaleString('en')} calls, at line ${r.calls}`));
  assert.equal(await page.locator('#stop').isEnabled(), false);
  await assertShowsCut(page, r.calls, 'Escape');
  // Step goes on with the next call.
  const s = await page.evaluate(() => window.t3100.step());
  assert.deepEqual([s.line, s.error, s.done], [r.calls + 1, null, false]);
  await assertShowsCut(page, r.calls + 1, 'the step after the stop');
  assert.deepEqual(page.faults, []);
});

test('a long link opens with the hook there; Stop ends its run', async () => {
  const address = linkTo(browser.server.url, Buffer.from(wideLines));
  console.log(`a link of ${kLines.toLocaleString('en')} wide lines: ${address.length} characters`);
  const page = await browser.open(address, undefined, { ready: false });
  await waitForCalls(page, 20);
  assert.equal(await page.evaluate(() => window.t3100.ready), false, 'the first run goes on');
  await page.click('#stop');
  await page.waitForFunction(() => window.t3100.ready);
  const calls = Number((await page.locator('#status').textContent()).match(/Stopped after ([\d,]+) calls/)[1].replace(/,/g, ''));
  assert.ok(calls > 20 && calls < kLines + 3, `${calls}`);
  await assertShowsCut(page, calls, 'Stop');
  assert.deepEqual(page.faults, []);
});

test('a run started during another ends it; the first resolves stopped', async () => {
  const page = await browser.open();
  await page.evaluate((t) => { window.first = window.t3100.run(t); }, wideLines);
  await waitForCalls(page, 20);
  const script = 'OpenDisplay 1\nFillRect 0 0 99 99\nGetColor\n';
  const second = await page.evaluate((t) => window.t3100.run(t), script);
  assert.deepEqual(second, { calls: 3, error: null });
  const first = await page.evaluate(() => window.first);
  assert.equal(first.stopped, true);
  const expected = tool(script);
  assert.equal(firstDifference(await frameBuffer(page), expected.fb), -1);
  assert.equal(await page.locator('#output').textContent(), expected.stdout.trimEnd());
  assert.equal(await page.locator('#status').textContent(), '');
  assert.deepEqual(page.faults, []);
});

test('a link of a million blank lines opens, and the editor takes typing', async () => {
  const address = linkTo(browser.server.url, Buffer.from('\n'.repeat(1_000_000)));
  const started = Date.now();
  const page = await browser.open(address);
  console.log(`a ${address.length}-character link of a million blank lines: the page ready after ${Date.now() - started} ms`);
  assert.equal(await page.evaluate(() => window.t3100.script().length), 1_000_000);
  assert.equal(await page.locator('#error').textContent(), '');
  await page.locator('#script .cm-content').click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('FillRect 0 0 9 9');
  assert.ok((await page.evaluate(() => window.t3100.script())).endsWith('\nFillRect 0 0 9 9'));
  assert.deepEqual(page.faults, []);
});
