// Byte counts and speeds as the downloads UI writes them. Three forms exist side by side: the
// app views' one-decimal size (`formatFileSize`), the fall-back downloader's and progress
// widget's one-decimal size and speed (`formatSize`, `formatSpeed`), and the download manager's
// size without a trailing ".0" (`formatTaskSize`).

const SIZE_UNITS = ['B', 'KB', 'MB', 'GB'] as const;
const SPEED_UNITS = ['B/s', 'KB/s', 'MB/s', 'GB/s'] as const;

// Rounds to one decimal with an exact half going up (1.25 → 1.3); the unit is chosen first, so
// a value just under 1024 of a unit reads 1024.0 of it.
function roundTenth(value: number): number {
  return Math.round(value * 10) / 10;
}

function scaled(value: number, units: readonly string[]): { value: number; unit: string } {
  let index = 0;
  while (value >= 1024 && index < units.length - 1) {
    value /= 1024;
    index += 1;
  }
  return { value, unit: units[index] };
}

function oneDecimal(bytes: number, units: readonly string[]): string {
  const { value, unit } = scaled(bytes, units);
  return `${roundTenth(value).toFixed(1)} ${unit}`;
}

/** A speed in bytes per second: "0.0 B/s", "1.5 MB/s". */
export function formatSpeed(bytesPerSecond: number): string {
  return oneDecimal(bytesPerSecond, SPEED_UNITS);
}

/** A byte count with one decimal: "0.0 B", "1.3 KB". */
export function formatSize(bytes: number): string {
  return oneDecimal(bytes, SIZE_UNITS);
}

/**
 * The app views' size text: "0 B" for nothing, else one decimal ("1.5 KB"). The views also hand
 * it an app's speed, which is the core's text with its unit already ("1.5 MB/s") and to which
 * they append "/s" themselves: such a text comes back without its "/s", so the line reads as the
 * core wrote it. Any other value gives "0 B".
 */
export function formatFileSize(size: unknown): string {
  if (typeof size === 'string') return size.trim().replace(/\/s$/, '');
  if (typeof size !== 'number' || !Number.isFinite(size) || size === 0) return '0 B';
  return oneDecimal(size, SIZE_UNITS);
}

/** The download manager's size: "0 B", "512 B", "1.3 KB", "1 GB" (no trailing ".0"). */
export function formatTaskSize(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes === 0) return '0 B';
  let step = 0;
  // Whole powers of 1024 by comparison, not by logarithm: ln(1024³)/ln(1024) is not exactly 3.
  while (step < SIZE_UNITS.length - 1 && bytes >= 1024 ** (step + 1)) step += 1;
  return `${String(roundTenth(bytes / 1024 ** step))} ${SIZE_UNITS[step]}`;
}
