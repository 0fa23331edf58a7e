// The page's figures: the size of what it loads (at most 800 KB), the time
// from load to the demo drawn (printed, not asserted) and a screenshot of
// the page with the demo (written to T3100_WEB_FIGURES).
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { exampleScripts, tool, firstDifference, frameBuffer, usePage, webDir } from './harness.mjs';

const browser = usePage();
const figuresDir = process.env.T3100_WEB_FIGURES ?? join(webDir, '..', 'web-figures');
const kBudgetBytes = 800_000;

test('the page\'s files, the wasm and the editor included, take at most 800 KB', () => {
  const files = readdirSync(webDir).map((f) => [f, statSync(join(webDir, f)).size]);
  const total = files.reduce((sum, [, n]) => sum + n, 0);
  console.log(`page files: ${files.map(([f, n]) => `${f} ${n}`).join(', ')}; total ${total} bytes`);
  assert.ok(files.some(([f]) => f.endsWith('.wasm')));
  assert.ok(total <= kBudgetBytes, `${total} bytes`);
});

test('from load to the demo drawn (printed)', async () => {
  const times = [], driver = [], editor = [];
  const mark = (name) => performance.getEntriesByName(name)[0].startTime;
  for (let i = 0; i < 5; i++) {
    const page = await browser.open();
    times.push(await page.evaluate(() => window.t3100.timings.demoDrawn));
    driver.push(await page.evaluate(mark, 'driver loaded'));
    editor.push(await page.evaluate(mark, 'editor made'));
    await page.context().close();
  }
  const list = (t) => t.map((v) => v.toFixed(1)).join(', ');
  const median = (t) => [...t].sort((a, b) => a - b)[2].toFixed(1);
  console.log(`from navigation to the demo drawn on the canvas, 5 fresh pages: ${list(times)} ms (median ${median(times)} ms); ` +
              `of which until the driver was loaded: ${list(driver)} ms, until the editor was made: ${list(editor)} ms`);
  assert.ok(times.every((t, i) => t > editor[i] && editor[i] > driver[i] && driver[i] > 0));
});

test('a screenshot of the page with the demo', async () => {
  const page = await browser.open(undefined, { width: 1280, height: 800 });
  const demo = tool(exampleScripts().find((e) => e.name === 'demo').text);
  assert.equal(firstDifference(await frameBuffer(page), demo.fb), -1, 'the demo is what is shown');
  mkdirSync(figuresDir, { recursive: true });
  const path = join(figuresDir, 'web-page.png');
  await page.mouse.move(10, 10);
  await page.screenshot({ path });
  console.log(`screenshot: ${path}`);
  assert.ok(statSync(path).size > 10000);
});
