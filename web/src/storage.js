// The script kept in this browser's local storage across reloads.
const kKey = 't3100drv.script';

export function keptScript() {
  try { return localStorage.getItem(kKey); } catch { return null; }
}

// Keeps text; null, or why it could not be kept.
export function keepScript(text) {
  try {
    localStorage.setItem(kKey, text);
    return null;
  } catch (e) {
    return e?.name === 'QuotaExceededError'
      ? `this script (${text.length.toLocaleString('en')} characters) is too long to keep in this browser; Link or save it elsewhere`
      : 'this browser does not let the page keep the script';
  }
}
