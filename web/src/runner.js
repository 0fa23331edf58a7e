// Running a script: Run makes every call on a fresh driver in slices of a
// few milliseconds, yielding to the page between them, so that the page
// stays responsive and a run can be stopped between two calls; Step makes
// one call at a time.
import { callNext, callsLeft, error as driverError, load, session } from './driver.js';

// A short run ends in its first slice, at once; a long one then goes on in
// short slices, the page working between them.
const kFirstSliceMs = 50, kSliceMs = 12;

function yieldToPage() {
  if (globalThis.scheduler?.postTask) return globalThis.scheduler.postTask(() => {}, { priority: 'background' });
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// ui: what the runner shows through
//   shown({after, error, line, kind, status})  after a 'run', 'step', 'reset' or 'stop'
//   progress(calls)                     between slices of a run
//   running(on)                         a run started or ended
export function createRunner(ui) {
  let active = null;  // the run going on: {stop}
  let stepping = false;

  // A run ends between two calls when asked to: 'stopped' by the user, or
  // 'overtaken' by another run, a step or a reset, which then shows itself.
  function endActive(reason = 'overtaken') {
    if (!active) return false;
    active.stop = reason;
    active = null;
    ui.running(false);
    return true;
  }

  // Resolves to {calls, error}, or {calls, error: null, stopped: true} when
  // stopped (or overtaken by another run, a step or a reset).
  async function run(text) {
    endActive();
    const me = { stop: null };
    active = me;
    stepping = false;
    ui.running(true);
    let error = null, lastLine = 0;
    if (load(text) < 0) {
      error = driverError();
    } else {
      for (let sliceEnd = performance.now() + kFirstSliceMs; ;) {
        const line = callNext();
        if (line === 0) break;
        if (line < 0) { error = driverError(); break; }
        lastLine = line;
        if (performance.now() < sliceEnd) continue;
        ui.progress(session.calls);
        const calls = session.calls;
        await yieldToPage();
        if (me.stop === 'overtaken') return { calls, error: null, stopped: true };
        if (me.stop === 'stopped') {
          stepping = true;  // Step goes on from here
          ui.shown({ after: 'stop', error: null, line: lastLine, kind: 'current',
                     status: `Stopped after ${calls.toLocaleString('en')} calls, at line ${lastLine}; ` +
                             `${callsLeft().toLocaleString('en')} not made (Step goes on from here)` });
          return { calls, error: null, stopped: true };
        }
        sliceEnd = performance.now() + kSliceMs;
      }
    }
    active = null;
    ui.running(false);
    ui.shown({ after: 'run', error, line: 0, kind: '', status: '' });
    return { calls: session.calls, error };
  }

  // Ends the run going on; what it drew stays on the screen.
  function stop() { return endActive('stopped'); }

  // The next call of the script; a changed script, or one that was run to
  // its end, starts again on a fresh driver. Past the last call it makes
  // none and says so.
  function step(text) {
    if (active) { endActive(); stepping = session.text === text; }
    if (!stepping || session.text !== text) {
      const queued = load(text);
      stepping = true;
      if (queued < 0) {
        const error = driverError();
        ui.shown({ after: 'step', error, line: 0, kind: '', status: '' });
        return { line: 0, result: '', error, done: true };
      }
    } else if (callsLeft() === 0) {
      ui.shown({ after: 'step', error: null, line: 0, kind: '',
                 status: `The script has ended: all ${session.calls.toLocaleString('en')} calls are made. ` +
                         'Run or Reset to start again' });
      return { line: 0, result: '', error: null, done: true, ended: true };
    }
    const before = session.output.length;
    const line = callNext();
    const error = line < 0 ? driverError() : null;
    const result = session.output.length > before ? session.output[before] : '';
    ui.shown({ after: 'step', error, line: error ? 0 : line, kind: 'current', status: '' });
    return { line: Math.max(line, 0), result, error, done: callsLeft() === 0 };
  }

  function reset() {
    endActive();
    stepping = false;
    load('');
    ui.shown({ after: 'reset', error: null, line: 0, kind: '', status: '' });
  }

  return { run, step, reset, stop, running: () => active !== null };
}
