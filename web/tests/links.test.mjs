// Links that are damaged, hostile or too long: reading one never inflates
// past the script limit, a bad one says what is wrong and leaves the page in
// use with the first example, and making one never throws and never leaves
// an old link standing.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { test } from 'node:test';
import { deflateRawSync } from 'node:zlib';
import { exampleScripts, firstDifference, frameBuffer, linkTo, tool, usePage, scriptText } from './harness.mjs';

const browser = usePage();
const kScriptLimit = 16 << 20;
const demo = exampleScripts().find((e) => e.name === 'demo').text;

// A script of `bytes` bytes: comment lines of 1,024 bytes, the last cut.
function commentScript(bytes) {
  const line = `#${'x'.repeat(1022)}\n`;
  return Buffer.from(line.repeat(Math.ceil(bytes / 1024)).slice(0, bytes));
}

// Opens the page at base + fragment; it must come up with the first
// example, the hook there, the fault in the notice and the link taken off
// the address.
async function openBad(fragment, message) {
  const started = Date.now();
  const page = await browser.open(browser.server.url + fragment);
  const seconds = (Date.now() - started) / 1000;
  const what = `${fragment.slice(0, 40)}…`;
  assert.equal(await page.locator('#notice').isVisible(), true, what);
  assert.match(await page.locator('#notice-text').textContent(), message, what);
  assert.equal(await scriptText(page), demo, `${what}: the first example`);
  assert.equal(firstDifference(await frameBuffer(page), tool(demo).fb), -1, `${what}: the demo drawn`);
  assert.equal(new URL(page.url()).hash, '', what);
  const r = await page.evaluate(() => window.t3100.run('OpenDisplay 1\nFillRect 0 0 9 9\n'));
  assert.deepEqual(r, { calls: 2, error: null }, `${what}: the page still runs scripts`);
  assert.deepEqual(page.faults, [], what);
  await page.context().close();
  return seconds;
}

test('a damaged link: a message, the first example, the page in use', async () => {
  const good = linkTo('', Buffer.from(demo)).slice(3);
  const kCases = [
    ['#s=', /nothing follows #s=/],
    ['#s=not*base64!', /not base64url text/],
    ['#s=QQ=', /not base64url text/],                                       // padding is not base64url
    [`#s=${Buffer.from('hello, world').toString('base64url')}`, /damaged or cut short/],  // not deflate
    [`#s=${good.slice(0, good.length >> 1)}`, /damaged or cut short/],      // cut short
    [`#s=${deflateRawSync(Buffer.from([0x4F, 0xFF, 0xFE, 0x0A])).toString('base64url')}`, /not UTF-8 text/],
  ];
  for (const [fragment, message] of kCases) await openBad(fragment, message);
});

test('a link that inflates past 16 MiB is stopped there and refused', async () => {
  for (const megabytes of [50, 200]) {
    const bomb = linkTo('', Buffer.alloc(megabytes << 20, 0x41));
    const seconds = await openBad(bomb, /longer than 16,777,216 bytes \(16 MiB, the script limit\)/);
    console.log(`a ${(bomb.length / 1024).toFixed(0)} KB link inflating to ${megabytes} MB: refused, page ready in ${seconds.toFixed(2)} s`);
  }
  await openBad(linkTo('', commentScript(kScriptLimit + 1)), /longer than 16,777,216 bytes/);
});

test('a link of exactly 16 MiB opens', async () => {
  const page = await browser.open(linkTo(browser.server.url, commentScript(kScriptLimit)));
  assert.equal(await page.evaluate(() => new TextEncoder().encode(window.t3100.script()).length), kScriptLimit);
  assert.equal(await page.locator('#notice').isVisible(), false);
  assert.equal(await page.locator('#error').textContent(), '');
  assert.deepEqual(page.faults, []);
});

// Random hexadecimal comments: about one compressed byte for two.
function randomScript(bytes) {
  const lines = [];
  for (let n = 0; n < bytes; n += 65) lines.push(`# ${randomBytes(31).toString('hex')}`);
  return `OpenDisplay 1\nFillRect 10 10 99 99\n${lines.join('\n')}\n`;
}

test('making a link: long ones are encoded whole, too long ones refused with a message', async () => {
  const page = await browser.open();
  // A link of more than one encoding piece (32 KB compressed) and within 64 KB.
  const long = randomScript(70_000);
  await page.evaluate((t) => window.t3100.run(t), long);
  await page.click('#share');
  await page.locator('#link').waitFor({ state: 'visible' });
  const address = await page.locator('#link').inputValue();
  assert.ok(address.length > 45_000 && address.length <= 65_536, `${address.length} characters`);
  const reopened = await browser.open(address);
  assert.equal(await scriptText(reopened), long);
  await reopened.context().close();

  // Compressed far past 120 KB, and just past 64 KB: no link, a message, the
  // old link gone from the field and from the address (it holds another script).
  for (const bytes of [300_000, 97_000]) {
    await page.evaluate((t) => window.t3100.run(t), randomScript(bytes));
    assert.equal(await page.evaluate(() => window.t3100.link()), null, `${bytes}`);
    assert.match(await page.locator('#notice-text').textContent(), /no link made: it would be [\d,]+ characters long, past the 65,536/);
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('link').hidden);
    assert.equal(await page.locator('#link').inputValue(), '');
    assert.equal(new URL(page.url()).hash, '');
  }
  assert.deepEqual(page.faults, []);
});
