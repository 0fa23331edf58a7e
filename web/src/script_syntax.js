// The script format as the editor sees it: tokens for highlighting, the
// arguments of a line, and the parser's "LINE:COL: message" turned into an
// editor range. The parser itself (in the driver's WebAssembly) is the judge
// of what is valid; these only find places in the text.
import { StreamLanguage } from '@codemirror/language';

const kGroups = /^(bytes|points|bits)\(/;

// Highlighting: the operation name first on a line, numbers, strings with
// their escapes, the bytes(/points(/bits( groups, comments.
export function scriptLanguage(isOperation) {
  return StreamLanguage.define({
    name: 't3100',
    startState: () => ({ first: true, inString: false, group: null }),
    copyState: (s) => ({ ...s }),
    token(stream, state) {
      if (stream.sol()) Object.assign(state, { first: true, inString: false, group: null });
      if (state.inString) {
        if (stream.match(/^\\(x[0-9A-Fa-f]{2}|["\\])/)) return 'escape';
        if (stream.eat('\\')) { stream.next(); return 'invalid'; }
        if (stream.eat('"')) { state.inString = false; return 'string'; }
        stream.match(/^[^"\\]+/);
        return 'string';
      }
      if (stream.eatSpace()) return null;
      if (stream.peek() === '#') { stream.skipToEnd(); return 'comment'; }
      if (state.first) {
        state.first = false;
        if (stream.match(/^[A-Za-z_]\w*/)) return isOperation(stream.current()) ? 'keyword' : 'invalid';
      }
      if (stream.eat('"')) { state.inString = true; return 'string'; }
      const group = stream.match(kGroups);
      if (group) { state.group = group[1]; return 'macroName'; }
      if (state.group && stream.eat(')')) { state.group = null; return 'macroName'; }
      if (state.group === 'bits' && stream.match(/^[0-9A-Fa-f]+/)) return 'number';
      if (stream.match(/^-?(0[xX][0-9A-Fa-f]+|\d+)/)) return 'number';
      if (stream.eat(',')) return 'punctuation';
      stream.next();
      return null;
    },
  });
}

// The operation name and the argument tokens of a line of text: each as
// {from, to} offsets into the line (a string, a group to its ")", or a run
// of non-space), stopping at a comment.
export function lineTokens(text) {
  const name = /^\s*([A-Za-z_]\w*)/.exec(text);
  if (!name) return null;
  const args = [];
  let at = name[0].length;
  while (at < text.length) {
    while (at < text.length && /\s/.test(text[at])) at++;
    if (at >= text.length || text[at] === '#') break;
    const from = at;
    if (text[at] === '"') {
      for (at++; at < text.length && text[at] !== '"'; at++) if (text[at] === '\\') at++;
      at = Math.min(at + 1, text.length);
    } else if (kGroups.test(text.slice(at))) {
      at = text.indexOf(')', at);
      at = at < 0 ? text.length : at + 1;
    } else {
      while (at < text.length && !/\s/.test(text[at])) at++;
    }
    args.push({ from, to: at });
  }
  return { name: name[1], from: name[0].length - name[1].length, to: name[0].length, args };
}

// Characters into a line that `byteColumn` (from 1, UTF-8 bytes) names.
function charOffset(text, byteColumn) {
  let bytes = 0, i = 0;
  while (i < text.length && bytes < byteColumn - 1) {
    const c = text.codePointAt(i);
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    i += c > 0xFFFF ? 2 : 1;
  }
  return i;
}

// "LINE:COL: message" as a diagnostic over the token at that place.
export function diagnosticOf(doc, error) {
  const m = /^(\d+):(\d+): ([^]*)$/.exec(error);
  if (!m) return null;
  const lineNumber = Math.min(Math.max(Number(m[1]), 1), doc.lines);
  const line = doc.line(lineNumber);
  const from = line.from + charOffset(line.text, Number(m[2]));
  let to = from;
  while (to < line.to && !/\s/.test(line.text[to - line.from])) to++;
  return { from, to: Math.max(to, Math.min(from + 1, line.to)), severity: 'error', message: m[3] };
}
