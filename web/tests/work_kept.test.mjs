// The script is kept in the browser across reloads; a shared link wins over
// it and says so, and Undo brings the kept script back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { exampleScripts, linkTo, scriptText, typeScript, usePage } from './harness.mjs';

const browser = usePage();
const demo = exampleScripts().find((e) => e.name === 'demo').text;
const mine = 'OpenDisplay 1\nSetWindow 0 0 639 399\nFillRect 5 5 50 50   # mine\n';

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.t3100?.ready === true);
}

test('a reload brings back the script as typed, and runs it', async () => {
  const page = await browser.open();
  assert.equal(await scriptText(page), demo, 'a first visit opens with the demo');
  await typeScript(page, mine);
  await page.keyboard.type('# and more');
  await reload(page);
  assert.equal(await scriptText(page), `${mine}# and more`);
  assert.equal(await page.locator('#examples').inputValue(), '', 'not an example');
  const fb = await page.evaluate(() => Array.from(window.t3100.frameBuffer()));
  assert.ok(fb.some((b) => b !== 0), 'run on load');
  // An example chosen is kept too.
  page.once('dialog', (d) => d.accept());
  await page.selectOption('#examples', 'shapes');
  await reload(page);
  assert.equal(await page.locator('#examples').inputValue(), 'shapes');
  assert.deepEqual(page.faults, []);
});

test('a link wins over the kept script, says so, and Undo brings the kept one back', async () => {
  const page = await browser.open();
  await typeScript(page, mine);
  await page.waitForTimeout(600);  // kept after a pause
  const linked = 'OpenDisplay 1\nSetWindow 0 0 639 399\nDrawLine 0 0 639 399\n';
  await page.goto('about:blank');
  await page.goto(linkTo(browser.server.url, Buffer.from(linked)));
  await page.waitForFunction(() => window.t3100?.ready === true);
  assert.equal(await scriptText(page), linked);
  assert.match(await page.locator('#notice-text').textContent(), /opened the script of its link in place of the script kept in this browser/);
  // Not kept until edited: a reload of the same link says the same.
  await reload(page);
  assert.equal(await scriptText(page), linked);
  assert.match(await page.locator('#notice-text').textContent(), /in place of the script kept/);
  await page.locator('#script .cm-content').click();
  await page.keyboard.press('Control+z');
  assert.equal(await scriptText(page), mine);
  // Now edited, the address no longer claims the link's script, and a
  // reload keeps the edit.
  assert.equal(new URL(page.url()).hash, '');
  await page.waitForTimeout(600);
  await reload(page);
  assert.equal(await scriptText(page), mine);
  assert.equal(await page.locator('#notice').isVisible(), false);
  assert.deepEqual(page.faults, []);
});
