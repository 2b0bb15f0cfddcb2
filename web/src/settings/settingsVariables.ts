// The style variables the settings page's blocks read, set on the document root for the current
// theme. They are never removed: they keep the last theme the page saw after it is left.

const VARIABLES = {
  light: {
    '--section-bg-color': '#f5f5f7',
    '--shadow-color': 'rgba(0, 0, 0, 0.1)',
    '--input-bg-color': '#ffffff',
    '--input-text-color': '#1d1d1f',
    '--input-hover-color': '#e8e8ed',
    '--border-color': '#ced4da',
    '--accent-color': '#0066CC',
    '--accent-bg-color': 'rgba(0, 102, 204, 0.1)',
  },
  dark: {
    '--section-bg-color': '#333',
    '--shadow-color': 'rgba(0, 0, 0, 0.3)',
    '--input-bg-color': '#444',
    '--input-text-color': '#f5f5f7',
    '--input-hover-color': '#555',
    '--border-color': '#555',
    '--accent-color': '#4dabf7',
    '--accent-bg-color': 'rgba(77, 171, 247, 0.1)',
  },
};

export function applySettingsVariables(theme: string): void {
  const root = document.documentElement.style;
  for (const [name, value] of Object.entries(theme === 'dark' ? VARIABLES.dark : VARIABLES.light)) {
    root.setProperty(name, value);
  }
}
