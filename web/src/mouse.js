// The host's mouse on the screen: a pointer move, a tap, a finger's drag
// or a press calls TrackCursor at the pixel under it, the focused screen's
// arrow keys move it a pixel (Shift: eight), and the line under the screen
// reads what lies under it.
import { kWidth, kHeight, pointerAt } from './driver.js';
import { canvas, hex, inspect, paint, screenPixelAt } from './screen.js';

const kArrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// busy(): whether a run owns the screen; shown(): after each move;
// timings.pointerMoves gets each move's figures.
export function createMouse({ busy, shown, timings }) {
  const at = { x: kWidth >> 1, y: kHeight >> 1, inside: false, over: false };

  function showInspect() {
    const i = inspect(at.x, at.y);
    document.getElementById('inspect').textContent = `pixel ${at.x}, ${at.y} · world ${i.world[0]}, ${i.world[1]} · ` +
      `byte 0x${hex(i.offset, 4)} = 0x${hex(i.value, 2)}, bit ${i.bit}`;
  }

  function pointer(x, y, inside) {
    if (busy()) return;
    x = Math.max(0, Math.min(kWidth - 1, Math.floor(x)));
    y = Math.max(0, Math.min(kHeight - 1, Math.floor(y)));
    Object.assign(at, { x, y, inside });
    pointerAt(x, y, inside);
    paint();
    shown();
    showInspect();
  }

  // Each move's figures: milliseconds in the handler (the driver's calls and
  // the canvas painted) and from the event's time stamp to the handler's end.
  function moved(event) {
    const start = performance.now();
    pointer(...screenPixelAt(event.clientX, event.clientY), true);
    const end = performance.now();
    if (timings.pointerMoves.length < 10000)
      timings.pointerMoves.push({ handler: end - start, sinceEvent: end - event.timeStamp });
  }
  canvas.addEventListener('pointermove', moved);
  // A tap, or a press of the mouse, is a move to where it lands.
  canvas.addEventListener('pointerdown', moved);
  canvas.addEventListener('pointerenter', () => { at.over = true; });
  // A finger lifted leaves the cursor where it was, as a mouse at rest does.
  canvas.addEventListener('pointerleave', (event) => {
    at.over = false;
    if (event.pointerType !== 'touch') pointer(at.x, at.y, false);
  });
  canvas.addEventListener('keydown', (event) => {
    const move = kArrows[event.key];
    if (!move || event.ctrlKey || event.metaKey || event.altKey) return;
    event.preventDefault();
    const n = event.shiftKey ? 8 : 1;
    pointer(at.x + move[0] * n, at.y + move[1] * n, true);
  });
  canvas.addEventListener('focus', () => { if (!at.over) showInspect(); });
  canvas.addEventListener('blur', () => { if (!at.over && at.inside) pointer(at.x, at.y, false); });

  return { pointer };
}
