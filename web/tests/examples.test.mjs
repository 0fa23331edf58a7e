// Every example script and the built-in demo run on the page: the frame
// buffer, the printed results, the canvas and the three downloads are what
// the tool gives for the same script.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { canvasAgainstPng, exampleScripts, firstDifference, frameBuffer, tool, usePage, typeScript, scriptText } from './harness.mjs';

const browser = usePage();

test('each example: frame buffer, results and canvas equal the tool\'s', async () => {
  const page = await browser.open();
  for (const { name, text } of exampleScripts()) {
    const expected = tool(text, { scale: 2 });
    assert.equal(expected.status, 0, `${name}: ${expected.stderr}`);
    const { calls, error } = await page.evaluate((t) => window.t3100.run(t), text);
    assert.equal(error, null, name);
    assert.ok(calls > 0, name);
    assert.equal(firstDifference(await frameBuffer(page), expected.fb), -1, `${name}: first differing byte`);
    assert.equal(await page.locator('#output').textContent(), expected.stdout.replace(/\n$/, ''), `${name}: results`);
    const c = await canvasAgainstPng(page, expected.png);
    assert.deepEqual([c.width, c.height], [c.pngWidth, c.pngHeight], name);
    assert.equal(c.differing, 0, `${name}: canvas pixels unlike the PNG's`);
  }
  assert.deepEqual(page.faults, []);
});

test('the examples menu puts each example into the editor and runs it', async () => {
  const page = await browser.open();
  const examples = exampleScripts();
  const names = await page.locator('#examples option').allTextContents();
  assert.deepEqual([...names].sort(), examples.map((e) => e.name));
  for (const { name, text } of [...examples].reverse()) {  // the demo, which the page opens with, last
    await page.selectOption('#examples', name);
    assert.equal(await scriptText(page), text);
    assert.equal(firstDifference(await frameBuffer(page), tool(text).fb), -1, name);
  }
});

test('the page opens with the tool\'s built-in demo drawn', async () => {
  const page = await browser.open();
  const expected = tool(null, { scale: 2 });
  assert.equal(expected.status, 0, expected.stderr);
  assert.equal(firstDifference(await frameBuffer(page), expected.fb), -1);
  assert.equal((await canvasAgainstPng(page, expected.png)).differing, 0);
});

test('canvas at every scale and palette equals the PNG', async () => {
  const page = await browser.open();
  const demo = exampleScripts().find((e) => e.name === 'demo').text;
  for (const scale of [1, 2, 3]) {
    for (const palette of ['amber', 'paper']) {
      await page.selectOption('#scale', String(scale));
      await page.selectOption('#palette', palette);
      const c = await canvasAgainstPng(page, tool(demo, { scale, palette }).png);
      assert.deepEqual([c.width, c.height], [640 * scale, 400 * scale]);
      assert.deepEqual([c.pngWidth, c.pngHeight], [640 * scale, 400 * scale]);
      assert.equal(c.differing, 0, `scale ${scale}, ${palette}`);
    }
  }
});

// The demo at scale 3 compresses to more than one of libpng's 8 KB IDAT
// chunks, so the split is checked too.
const idatChunks = (png) => png.toString('latin1').split('IDAT').length - 1;

test('downloads are byte for byte the tool\'s files', async () => {
  const page = await browser.open();
  for (const [name, scale, palette] of [['shapes', 1, 'amber'], ['demo', 3, 'paper']]) {
    const text = exampleScripts().find((e) => e.name === name).text;
    await typeScript(page, text);
    await page.keyboard.press('Control+Enter');
    await page.selectOption('#scale', String(scale));
    await page.selectOption('#palette', palette);
    const expected = tool(text, { scale, palette });
    if (name === 'demo') assert.ok(idatChunks(expected.png) > 1);
    for (const [button, bytes] of [['#png', expected.png], ['#pbm', expected.pbm], ['#fb', expected.fb]]) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
      const got = readFileSync(await download.path());
      assert.equal(firstDifference(got, bytes), -1, `${name}: ${button} at scale ${scale}, ${palette}`);
    }
  }
});
