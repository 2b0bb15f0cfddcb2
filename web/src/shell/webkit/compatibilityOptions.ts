export interface CompatibilityOptions {
  /** Schedule a repaint after the fixes. */
  autoRepaint?: boolean;
  /** Milliseconds from a fix to its repaint. */
  repaintDelay?: number;
  /** Elements that the general start-up fixes. */
  selectors?: string[];
  /** Watch for the settings page's container and keep it visible (macOS). */
  settingsPageFix?: boolean;
}

export type Cleanup = () => void;

export const DEFAULT_SELECTORS = ['[data-sidebar="true"]', '#root', 'body', '[data-app-container="true"]'];

export const SETTINGS_CONTAINER_SELECTORS = [
  '[data-settings-container]',
  '[data-component="settings"]',
  '.settings-container',
  'div[class*="Settings"]',
  'div[class*="SettingsContainer"]',
];
