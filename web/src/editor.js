// The script editor: CodeMirror with the script's highlighting, completion
// of operation names and their arguments, hover help from the operations'
// reference, the parser's faults as diagnostics (as you type, after a pause,
// and on Run), and the line a step made or a fault stopped at marked.
import { autocompletion, closeCompletion, completionKeymap, snippetCompletion } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap, isolateHistory } from '@codemirror/commands';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { linter, lintGutter, setDiagnostics } from '@codemirror/lint';
import { highlightSelectionMatches, searchKeymap } from '@codemirror/search';
import { EditorState, RangeSet, StateEffect, StateField, Transaction } from '@codemirror/state';
import {
  Decoration, drawSelection, EditorView, GutterMarker, highlightActiveLine, hoverTooltip, keymap,
  lineNumberMarkers, lineNumbers,
} from '@codemirror/view';
import { tags } from '@lezer/highlight';
import { signature, written } from './reference.js';
import { diagnosticOf, lineTokens, scriptLanguage } from './script_syntax.js';

const kLintDelayMs = 300;

const highlight = HighlightStyle.define([
  { tag: tags.keyword, color: '#ffb25c' },
  { tag: tags.number, color: '#9fd4a3' },
  { tag: tags.string, color: '#e6c67a' },
  { tag: tags.escape, color: '#ff9d7a', fontWeight: 'bold' },
  { tag: tags.macroName, color: '#8fc1e8' },
  { tag: tags.comment, color: '#8a7b68', fontStyle: 'italic' },
  { tag: tags.invalid, color: '#ff7a6b', textDecoration: 'underline wavy' },
]);

const theme = EditorView.theme({
  '&': { height: '100%', backgroundColor: 'var(--panel)', color: 'var(--text)' },
  '.cm-scroller': { fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', fontSize: '13px', lineHeight: '18px' },
  '.cm-content': { caretColor: 'var(--amber)' },
  '&.cm-focused .cm-cursor': { borderLeftColor: 'var(--amber)' },
  '&.cm-focused': { outline: '2px solid var(--amber)', outlineOffset: '-2px' },
  '.cm-gutters': { backgroundColor: 'var(--panel)', color: 'var(--dim)', borderRight: '1px solid #4b4034' },
  '.cm-activeLine': { backgroundColor: '#2a241c' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection': { backgroundColor: '#5a4325 !important' },
  '.cm-gutterElement.current': { backgroundColor: 'var(--mark)', color: 'var(--amber)' },
  '.cm-gutterElement.error': { backgroundColor: 'var(--fault)', color: '#fff' },
  '.cm-line.mark-current': { backgroundColor: 'var(--mark)' },
  '.cm-tooltip': { backgroundColor: '#2b241b', color: 'var(--text)', border: '1px solid #4b4034' },
  '.cm-tooltip-autocomplete ul li[aria-selected]': { backgroundColor: '#5a4325', color: 'var(--text)' },
  '.cm-completionDetail': { color: 'var(--dim)', fontStyle: 'normal' },
}, { dark: true });

// ---- the marked line -------------------------------------------------------

const setMark = StateEffect.define();
class LineMark extends GutterMarker {
  constructor(kind) { super(); this.elementClass = kind; }
  eq(other) { return other.elementClass === this.elementClass; }
}
// {pos, kind}: the start of the marked line, kept through edits; pos -1 is none.
const markField = StateField.define({
  create: () => ({ pos: -1, kind: '' }),
  update(mark, tr) {
    for (const e of tr.effects) if (e.is(setMark)) return e.value;
    return mark.pos >= 0 && tr.docChanged ? { ...mark, pos: tr.changes.mapPos(mark.pos, -1) } : mark;
  },
  provide: (field) => [
    lineNumberMarkers.from(field, (m) => (m.pos < 0 ? RangeSet.empty : RangeSet.of([new LineMark(m.kind).range(m.pos)]))),
    EditorView.decorations.compute([field], (state) => {
      const m = state.field(field);
      if (m.pos < 0 || m.kind !== 'current') return Decoration.none;
      return Decoration.set([Decoration.line({ class: 'mark-current' }).range(state.doc.lineAt(m.pos).from)]);
    }),
  ],
});

// ---- completion and help ---------------------------------------------------

function helpDom(op, argumentIndex) {
  const dom = document.createElement('div');
  dom.className = 'op-help';
  const head = document.createElement('div');
  head.className = 'op-signature';
  head.textContent = `${signature(op)}    slot ${op.slots.join(', ')}${op.result !== 'None' ? ` → ${op.result}` : ''}`;
  const summary = document.createElement('p');
  summary.textContent = op.summary;
  dom.append(head, summary);
  if (op.arguments.length) {
    const list = document.createElement('dl');
    op.arguments.forEach((a, i) => {
      const term = document.createElement('dt'), meaning = document.createElement('dd');
      term.textContent = `${a.name} (${a.form})`;
      meaning.textContent = a.meaning;
      if (i === argumentIndex) term.className = meaning.className = 'here';
      list.append(term, meaning);
    });
    dom.append(list);
  }
  if (op.returns) dom.append(Object.assign(document.createElement('p'), { textContent: `Returns: ${op.returns}` }));
  if (op.toolOmits.length) dom.append(Object.assign(document.createElement('p'),
    { textContent: `Supplied by the runner, not written: ${op.toolOmits.join(', ')}` }));
  return dom;
}

// The argument under a line offset: its index, or where a new one would go.
function argumentAt(tokens, offset) {
  for (const [i, a] of tokens.args.entries()) {
    if (offset < a.from) return { index: i, token: null };
    if (offset <= a.to) return { index: i, token: a };
  }
  return { index: tokens.args.length, token: null };
}

const kDefaults = { text: '""', points: 'points()', bitmap: 'bits()', data: 'bytes()' };

function completionSource(reference) {
  const names = reference.operations.map((op) => snippetCompletion(
    [op.name, ...op.arguments.map((a) => written(a, `\${${a.name}}`))].join(' '),
    { label: op.name, type: 'keyword', detail: op.arguments.map((a) => a.name).join(' '),
      info: () => helpDom(op, -1) }));
  names.push(snippetCompletion('Call ${slot} ${words}', { label: 'Call', type: 'keyword', detail: 'slot words…',
    info: 'A raw call: the slot, then its argument words, pushed as they stand' }));
  return (context) => {
    const line = context.state.doc.lineAt(context.pos);
    const before = line.text.slice(0, context.pos - line.from);
    if (before.includes('#')) return null;
    const word = /^\s*([A-Za-z_]\w*)?$/.exec(before);
    if (word) {
      if (!word[1] && !context.explicit) return null;
      return { from: context.pos - (word[1]?.length ?? 0), options: names, validFor: /^\w*$/ };
    }
    const tokens = lineTokens(line.text);
    const op = tokens && reference.byName.get(tokens.name);
    if (!op) return null;
    const { index, token } = argumentAt(tokens, context.pos - line.from);
    if (token || index >= op.arguments.length) return null;
    const a = op.arguments[index];
    return {
      from: context.pos,
      filter: false,
      options: [{ label: a.name, type: 'variable', detail: `${a.form}, argument ${index + 1} of ${op.arguments.length}`,
                  info: a.meaning, apply: kDefaults[a.form] ?? '0' }],
    };
  };
}

function hoverHelp(reference) {
  return hoverTooltip((view, pos) => {
    const line = view.state.doc.lineAt(pos);
    const tokens = lineTokens(line.text);
    const op = tokens && reference.byName.get(tokens.name);
    if (!op) return null;
    const offset = pos - line.from;
    let index = -1, from = tokens.from, to = tokens.to;
    if (offset > tokens.to) {
      const at = argumentAt(tokens, offset);
      if (!at.token) return null;
      ({ index } = at);
      ({ from, to } = at.token);
    } else if (offset < tokens.from) {
      return null;
    }
    return { pos: line.from + from, end: line.from + to, above: true, create: () => ({ dom: helpDom(op, index) }) };
  });
}

// ---- the editor --------------------------------------------------------------

// parent: where it goes; reference: loadReference(); check(text): the
// parser's "LINE:COL: message" or null; onChange(): after every change.
export function createEditor(parent, { reference, check, onChange, text = '' }) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(), history(), drawSelection(), highlightActiveLine(), highlightSelectionMatches(),
        EditorState.tabSize.of(8),
        scriptLanguage((name) => name === 'Call' || reference.byName.has(name)),
        syntaxHighlighting(highlight),
        autocompletion({ override: [completionSource(reference)], icons: false, filterStrict: true }),
        hoverHelp(reference),
        linter((v) => {
          const error = check(v.state.doc.toString());
          const d = error && diagnosticOf(v.state.doc, error);
          return d ? [d] : [];
        }, { delay: kLintDelayMs }),
        lintGutter(),
        markField,
        keymap.of([...completionKeymap, ...defaultKeymap, ...historyKeymap, ...searchKeymap]),
        EditorView.updateListener.of((u) => { if (u.docChanged) onChange(u); }),
        EditorView.contentAttributes.of({ 'aria-label': 'Script', spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off' }),
        theme,
      ],
    }),
  });

  return {
    view,
    text: () => view.state.doc.toString(),
    // Replaces the whole script as one step that Undo takes back.
    replace(newText, userEvent = 'input.replace') {
      closeCompletion(view);
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: newText },
        selection: { anchor: 0 },
        scrollIntoView: true,
        annotations: [isolateHistory.of('full'), Transaction.userEvent.of(userEvent)],
      });
    },
    // Marks a line (1 on) as 'current' or 'error'; 0 clears the mark.
    mark(line, kind) {
      if (line <= 0 || line > view.state.doc.lines) {
        view.dispatch({ effects: setMark.of({ pos: -1, kind: '' }) });
        return;
      }
      const pos = view.state.doc.line(line).from;
      view.dispatch({ effects: [setMark.of({ pos, kind }), EditorView.scrollIntoView(pos, { y: 'nearest' })] });
    },
    // The fault of a run ("LINE:COL: message") as the editor's diagnostic.
    showFault(error) {
      const d = error && diagnosticOf(view.state.doc, error);
      view.dispatch(setDiagnostics(view.state, d ? [d] : []));
    },
    focus: () => view.focus(),
  };
}
