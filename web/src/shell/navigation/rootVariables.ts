// The theme colours and the background opacity as style variables on the document root, so that
// a theme switch repaints in the same frame, before any component renders again.

const COLOURS = {
  dark: { '--app-bg-color': '#1d1d1f', '--app-text-color': '#f5f5f7', '--app-overlay-color': 'var(--bg-color-dark)' },
  light: { '--app-bg-color': '#f5f5f7', '--app-text-color': '#1d1d1f', '--app-overlay-color': 'var(--bg-color-light)' },
};

const ROOT_VARIABLES = ['--app-bg-color', '--app-text-color', '--app-overlay-color', '--app-bg-opacity'];

export function applyThemeVariables(theme: string): void {
  const root = document.documentElement.style;
  for (const [name, value] of Object.entries(theme === 'dark' ? COLOURS.dark : COLOURS.light)) {
    root.setProperty(name, value);
  }
}

export function setRootOpacity(opacity: number): void {
  document.documentElement.style.setProperty('--app-bg-opacity', String(opacity));
}

export function removeRootVariables(): void {
  for (const name of ROOT_VARIABLES) document.documentElement.style.removeProperty(name);
}
