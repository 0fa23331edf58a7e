// Links that carry a script: the script's UTF-8 bytes, raw deflate, base64url
// after "#s=". Reading one is bounded: a link that inflates past the script
// limit is refused as soon as it passes it, never inflated whole.

// The script parser's bound on a whole script (host/script_parser.hpp).
export const kScriptLimitBytes = 16 << 20;
// Longer addresses are cut or refused by browsers and the places links are
// pasted into.
export const kLinkLimitChars = 64 * 1024;
// Compressed bytes fed to the inflater at a time: deflate expands a byte to
// at most about 1,032, so one piece yields about 1 MiB at most.
const kInflatePieceBytes = 1024;

export class LinkError extends Error {}

const kBinaryPiece = 0x8000;  // String.fromCharCode's arguments at a time

function base64url(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += kBinaryPiece)
    binary += String.fromCharCode(...bytes.subarray(at, at + kBinaryPiece));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

async function deflated(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// {address} for the script, or {error} when the address would be too long.
export async function makeLink(text, base) {
  const address = `${base}#s=${base64url(await deflated(new TextEncoder().encode(text)))}`;
  if (address.length > kLinkLimitChars)
    return { error: `no link made: it would be ${address.length.toLocaleString('en')} characters long, ` +
                    `past the ${kLinkLimitChars.toLocaleString('en')} that browsers take; shorten the script` };
  return { address };
}

// A source that hands out `bytes` in pieces, one per read.
function pieces(bytes) {
  let at = 0;
  return new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) { controller.close(); return; }
      controller.enqueue(bytes.subarray(at, at + kInflatePieceBytes));
      at += kInflatePieceBytes;
    },
  }, { highWaterMark: 0 });
}

// The script a "#s=..." fragment carries; throws LinkError saying what is wrong.
export async function scriptOfLink(fragment) {
  const b64 = fragment.slice(3);
  if (b64 === '') throw new LinkError('the link carries no script: nothing follows #s=');
  let binary;
  try {
    if (!/^[A-Za-z0-9_-]*$/.test(b64)) throw new Error();
    binary = atob(b64.replace(/-/g, '+').replace(/_/g, '/'));
  } catch {
    throw new LinkError('the link is damaged: what follows #s= is not base64url text');
  }
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  const reader = pieces(bytes).pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const parts = [];
  let total = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > kScriptLimitBytes) {
        reader.cancel().catch(() => {});
        throw new LinkError(`the link's script is longer than ${kScriptLimitBytes.toLocaleString('en')} bytes ` +
                            '(16 MiB, the script limit): reading stopped there and nothing was loaded');
      }
      parts.push(value);
    }
  } catch (e) {
    if (e instanceof LinkError) throw e;
    throw new LinkError('the link is damaged or cut short: its data is not a whole deflated script');
  }
  const all = new Uint8Array(total);
  let at = 0;
  for (const p of parts) { all.set(p, at); at += p.length; }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(all);
  } catch {
    throw new LinkError('the link\'s script is not UTF-8 text');
  }
}
