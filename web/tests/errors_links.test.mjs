// A faulty script shows its fault at its line and draws nothing; a link
// carries the script to a fresh page, which shows the same picture.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { canvasAgainstPng, exampleScripts, firstDifference, frameBuffer, tool, usePage, typeScript, scriptText, markedLine } from './harness.mjs';

const browser = usePage();

const kFaulty = [
  ['a missing argument', 'OpenDisplay 2\nFillRect 0 0 10 10\nDrawLine 0 0 639\n', 3],
  ['a byte out of range after blank and comment lines', 'OpenDisplay 2\n\n# colour\nSetColor 256\n', 4],
  ['an unterminated string', 'OpenDisplay 2\nDrawText "open 5 5\nFillRect 0 0 9 9\n', 2],
  ['an unknown operation', 'FillRect 0 0 1 1\nFillRect 2 2 3 3\nDrawCircle 1 2 3\n', 3],
];

test('a faulty script: the tool\'s message at its line, nothing drawn', async () => {
  const page = await browser.open();  // the demo is on the screen
  const blank = tool('');
  for (const [what, script, line] of kFaulty) {
    const expected = tool(script);
    assert.equal(expected.status, 2, what);
    const message = expected.stderr.trim().slice(expected.path.length + 1);  // less "FILE:"
    assert.match(message, new RegExp(`^${line}:\\d+: `), what);
    await typeScript(page, script);
    await page.click('#run');
    assert.equal(await page.locator('#error').textContent(), message, what);
    assert.equal(await markedLine(page, 'error').textContent(), String(line), what);
    assert.equal(firstDifference(await frameBuffer(page), blank.fb), -1, `${what}: drew something`);
    assert.equal((await canvasAgainstPng(page, blank.png)).differing, 0, what);
    assert.equal(await page.locator('#output').textContent(), '');
    // The hook says the same.
    assert.deepEqual(await page.evaluate((s) => window.t3100.run(s), script), { calls: 0, error: message });
    // So does stepping.
    await page.evaluate(() => window.t3100.reset());
    const s = await page.evaluate(() => window.t3100.step());
    assert.deepEqual([s.error, s.done], [message, true], what);
    assert.equal(firstDifference(await frameBuffer(page), blank.fb), -1, `${what}: stepping drew something`);
  }
  // A good script afterwards clears the fault and its mark.
  await typeScript(page, 'OpenDisplay 2\nFillRect 0 0 9 9\n');
  await page.keyboard.press('Control+Enter');  // in the editor: runs, and adds no line
  assert.equal(await scriptText(page), 'OpenDisplay 2\nFillRect 0 0 9 9\n');
  assert.equal(await page.locator('#error').textContent(), '');
  assert.equal(await markedLine(page, 'error').count(), 0);
  assert.deepEqual(page.faults, []);
});

test('a shared link opened in a fresh page shows the same script and picture', async () => {
  const first = await browser.open();
  const shapes = exampleScripts().find((e) => e.name === 'shapes').text;
  const script = `# µ and ° survive the link\n${shapes}DrawText "\\x41\\"B" 500 390\n`;
  await typeScript(first, script);
  await first.click('#run');
  await first.click('#share');
  await first.locator('#link').waitFor({ state: 'visible' });  // the link is made asynchronously
  const address = await first.locator('#link').inputValue();
  assert.equal(address, first.url(), 'the page\'s own address carries the script');
  assert.match(address, /#s=[A-Za-z0-9_-]+$/);
  assert.ok(address.length < script.length, `compressed: ${address.length} characters for ${script.length}`);

  const second = await browser.open(address);
  assert.equal(await scriptText(second), script);
  const expected = tool(script, { scale: 2 });
  assert.equal(expected.status, 0, expected.stderr);
  assert.equal(firstDifference(await frameBuffer(second), expected.fb), -1);
  assert.equal(firstDifference(await frameBuffer(second), await frameBuffer(first)), -1);
  assert.equal((await canvasAgainstPng(second, expected.png)).differing, 0);
  assert.deepEqual(second.faults, []);
});
