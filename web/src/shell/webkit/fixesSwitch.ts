// The one switch for the rendering fixes: a page built with VITE_WEBKIT_FIXES=off leaves every
// element as its own styles draw it. The user-agent tests keep answering truthfully.
export function webKitFixesEnabled(): boolean {
  return import.meta.env.VITE_WEBKIT_FIXES !== 'off';
}
