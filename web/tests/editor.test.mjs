// The script editor: highlighting, completion and hover help from the
// operations' reference (operations.json, as `t3100 ops --json` prints it),
// the parser's faults at their line and column as you type, undo across an
// example switch, and the time a keystroke takes in a long script (printed).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import { exampleScripts, scriptText, toolPath, typeScript, usePage } from './harness.mjs';

const browser = usePage();
const reference = JSON.parse(spawnSync(toolPath, ['ops', '--json']).stdout.toString());
const op = (name) => reference.find((o) => o.name === name);

// Puts the caret at the end of the script and types there.
async function typeAtEnd(page, text) {
  await page.locator('#script .cm-content').click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(text);
}

const options = (page) => page.locator('.cm-tooltip-autocomplete li').allTextContents();

test('highlighting: names, numbers, strings and their escapes, groups, comments each their own colour', async () => {
  const page = await browser.open();
  await typeScript(page, 'DrawText "A\\x41" 10 20  # note\nPlotPointList 1 points(1,2)\nNoSuchCall 1\n');
  const colours = await page.evaluate(() => {
    const colour = (text) => {
      const span = [...document.querySelectorAll('#script .cm-line span')].find((s) => s.textContent === text);
      return span ? getComputedStyle(span).color : null;
    };
    return { name: colour('DrawText'), number: colour('10'), escape: colour('\\x41'), comment: colour('# note'),
             group: colour('points('), unknown: colour('NoSuchCall'), string: colour('"A') };
  });
  for (const [what, c] of Object.entries(colours)) assert.ok(c, `${what} has its own span`);
  // Focused, the editor and the screen show a ring.
  await page.locator('#script .cm-content').focus();
  assert.notEqual(await page.locator('#script .cm-editor').evaluate((e) => getComputedStyle(e).outlineStyle), 'none');
  await page.locator('#screen').focus();
  assert.notEqual(await page.locator('#screen').evaluate((e) => getComputedStyle(e).outlineStyle), 'none');
  assert.equal(new Set(Object.values(colours)).size, Object.keys(colours).length, JSON.stringify(colours));
});

test('completion: DrawOval after DrawO, then its arguments\' names from the reference', async () => {
  const page = await browser.open();
  await typeScript(page, 'OpenDisplay 1\n');
  await typeAtEnd(page, 'DrawO');
  await page.locator('.cm-tooltip-autocomplete').waitFor();
  const offered = await options(page);
  assert.ok(offered.some((o) => o.startsWith('DrawOval')), JSON.stringify(offered));
  assert.ok(offered.every((o) => o.startsWith('DrawO')), JSON.stringify(offered));
  // Taking DrawOval writes its arguments' names as fields to fill in (the
  // list takes Enter once it has been open 75 ms).
  await page.waitForTimeout(150);
  await page.keyboard.press('Enter');
  const oval = op('DrawOval');
  assert.equal((await scriptText(page)).split('\n')[1], ['DrawOval', ...oval.arguments.map((a) => a.name)].join(' '));
  // After a name and a space: the next argument, named as the reference names it.
  await page.keyboard.press('Control+End');
  await page.keyboard.type('\nDrawLine 1 ');
  await page.locator('.cm-tooltip-autocomplete').waitFor();
  const line = op('DrawLine');
  assert.deepEqual((await options(page)).map((o) => o.split(/\s/)[0].replace(/signed.*$/, '')), [line.arguments[1].name]);
  assert.match((await options(page))[0], /argument 2 of 4/);
  assert.deepEqual(page.faults, []);
});

test('hover help: the operation\'s summary and arguments, the one under the pointer marked', async () => {
  const page = await browser.open();
  await typeScript(page, 'OpenDisplay 1\nDrawWideLine 10 20 30 40 5 1\n');
  const word = page.locator('#script .cm-line span', { hasText: 'DrawWideLine' });
  await word.hover();
  const tooltip = page.locator('.cm-tooltip-hover');
  await tooltip.waitFor();
  const wide = op('DrawWideLine');
  const text = await tooltip.textContent();
  assert.ok(text.includes(wide.summary), text);
  for (const a of wide.arguments) assert.ok(text.includes(a.name) && text.includes(a.meaning), a.name);
  // Over the fifth argument, that argument is the one marked.
  await page.mouse.move(0, 0);
  await tooltip.waitFor({ state: 'detached' });
  await page.locator('#script .cm-line span', { hasText: /^5$/ }).hover();
  await tooltip.waitFor();
  assert.equal(await page.locator('.cm-tooltip-hover dt.here').textContent(), `${wide.arguments[4].name} (${wide.arguments[4].kind === 'b' ? 'byte' : 'signed'})`);
});

test('a fault as you type: the parser\'s message at its line and column, gone once fixed', async () => {
  const page = await browser.open();
  await typeScript(page, 'OpenDisplay 1\nSetWindow 0 0 639 399\n');
  await typeAtEnd(page, 'FillRect 1 2 3 70000');
  const diagnostic = page.locator('#script .cm-lintRange-error');
  await diagnostic.waitFor();
  assert.equal(await diagnostic.textContent(), '70000');
  // Its place is the parser's: the column the tool names.
  const { stderr } = await import('./harness.mjs').then((h) => h.tool(`OpenDisplay 1\nSetWindow 0 0 639 399\nFillRect 1 2 3 70000\n`));
  const [, line, column, message] = /:(\d+):(\d+): (.*)/.exec(stderr);
  assert.deepEqual([line, column], ['3', String('FillRect 1 2 3 '.length + 1)]);
  await page.locator('#script .cm-lint-marker-error').hover();
  await page.locator('.cm-tooltip-lint', { hasText: message }).waitFor();
  // Fixed: gone after the pause.
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await diagnostic.waitFor({ state: 'detached' });
  // On Run at once, and in the line above the editor.
  await typeAtEnd(page, '\nDrawText "\\q" 1 1');
  await page.click('#run');
  assert.match(await page.locator('#error').textContent(), /^4:\d+: /);
  assert.equal(await page.locator('#script .cm-lintRange-error').count(), 1);
});

test('choosing an example asks over your own edits, and Undo takes the switch back', async () => {
  const page = await browser.open();
  const shapes = exampleScripts().find((e) => e.name === 'shapes').text;
  await typeScript(page, 'OpenDisplay 1\nFillRect 0 0 9 9\n');
  const mine = await scriptText(page);
  // Declined: nothing changes.
  page.once('dialog', (d) => d.dismiss());
  await page.selectOption('#examples', 'shapes');
  assert.equal(await scriptText(page), mine);
  // Accepted: the example, then Undo brings the edits back.
  page.once('dialog', (d) => d.accept());
  await page.selectOption('#examples', 'shapes');
  assert.equal(await scriptText(page), shapes);
  await page.locator('#script .cm-content').click();
  await page.keyboard.press('Control+z');
  assert.equal(await scriptText(page), mine);
  // From one example to another nothing is asked.
  page.once('dialog', (d) => d.accept());
  await page.selectOption('#examples', 'shapes');
  let asked = false;
  page.once('dialog', (d) => { asked = true; d.accept(); });
  await page.selectOption('#examples', 'hello');
  assert.equal(asked, false, 'asked between two examples');
  assert.equal(await scriptText(page), exampleScripts().find((e) => e.name === 'hello').text);
});

test('typing in a long script: milliseconds a keystroke (printed)', async () => {
  const page = await browser.open();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  for (const lines of [10_000, 50_000]) {
    const script = Array.from({ length: lines }, (_, i) => `DrawLine ${i % 640} 0 639 ${i % 400}`).join('\n') + '\n';
    await page.evaluate((t) => window.t3100.edit(t), script);
    await page.locator('#script .cm-content').click();
    await page.keyboard.press('Control+End');
    // Each key from its event to the end of the frame that shows it, and
    // the main thread's time over all of them (Chromium's own counters).
    await page.evaluate(() => {
      window.keyTimes = [];
      if (window.timingKeys) return;
      window.timingKeys = true;
      document.addEventListener('keydown', (e) => {
        const t0 = e.timeStamp;
        requestAnimationFrame(() => setTimeout(() => window.keyTimes.push(performance.now() - t0), 0));
      }, { capture: true });
    });
    const typed = '# typed at the end of the script';
    const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const before = await metrics();
    await page.keyboard.type(typed, { delay: 20 });
    await page.waitForFunction((n) => window.keyTimes.length >= n, typed.length);
    const after = await metrics();
    const perKey = (...names) => (names.reduce((sum, n) => sum + after[n] - before[n], 0) * 1000 / typed.length).toFixed(1);
    const t = (await page.evaluate(() => window.keyTimes)).sort((a, b) => a - b);
    console.log(`typing at ${lines.toLocaleString('en')} lines, ${typed.length} keys: the page's own work (script, style, layout) ` +
                `${perKey('ScriptDuration', 'RecalcStyleDuration', 'LayoutDuration')} ms a keystroke, all main-thread tasks ` +
                `${perKey('TaskDuration')} ms; from the key event to the frame after it median ${t[t.length >> 1].toFixed(1)} ms, ` +
                `slowest ${t[t.length - 1].toFixed(1)} ms`);
    assert.ok((await scriptText(page)).endsWith('# typed at the end of the script'));
  }
  assert.deepEqual(page.faults, []);
});
