// The operations' reference for completion and hover help: operations.json
// (written at build time from the entry list, as `t3100 ops --json` prints
// it), each argument given the form a script writes it in ("signed",
// "text", "points", ...) by the driver's own script parser.
import { driver, string } from './driver.js';

export async function loadReference() {
  const operations = await fetch('operations.json').then((r) => r.json());
  const byName = new Map();
  for (const op of operations) {
    const forms = string(driver._pageArgumentForms(op.slot)).split(' ').filter(Boolean);
    op.arguments.forEach((a, i) => { a.form = forms[i] ?? a.kind; });
    const same = byName.get(op.name);
    if (same) same.slots.push(op.slot);
    else byName.set(op.name, Object.assign(op, { slots: [op.slot] }));
  }
  return { operations: [...byName.values()], byName };
}

// How an argument of each form is written, with a placeholder.
export function written(argument, placeholder = argument.name) {
  switch (argument.form) {
    case 'text': return `"${placeholder}"`;
    case 'points': return `points(${placeholder})`;
    case 'bitmap': return `bits(${placeholder})`;
    case 'data': return `bytes(${placeholder})`;
    default: return placeholder;
  }
}

// "DrawOval x y xRadius yRadius fill" with each argument as written.
export function signature(op) {
  return [op.name, ...op.arguments.map((a) => written(a))].join(' ');
}
