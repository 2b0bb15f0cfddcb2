import { describe, expect, it } from 'vitest';
import { formatFileSize, formatSize, formatSpeed, formatTaskSize } from '../sizeText';

const TIB = 1024 ** 4;
const FORMATS = { formatFileSize, formatSpeed, formatSize, formatTaskSize };

describe('size and speed texts', () => {
  it.each([
    // [function, input, text]
    ['formatFileSize', 0, '0 B'],
    ['formatFileSize', null, '0 B'],
    ['formatFileSize', undefined, '0 B'],
    ['formatFileSize', 500, '500.0 B'],
    ['formatFileSize', 1023, '1023.0 B'],
    ['formatFileSize', 1024, '1.0 KB'],
    ['formatFileSize', 1536, '1.5 KB'],
    ['formatFileSize', 1048576, '1.0 MB'],
    ['formatFileSize', 5 * TIB, '5120.0 GB'],
    ['formatFileSize', Number.NaN, '0 B'],
    ['formatFileSize', { bytes: 3 }, '0 B'],
    // The views append "/s" to what they get for the core's speed text.
    ['formatFileSize', '1.5 MB/s', '1.5 MB'],
    ['formatFileSize', '0.0 B/s', '0.0 B'],
    ['formatSpeed', 0, '0.0 B/s'],
    ['formatSpeed', 1572864, '1.5 MB/s'],
    ['formatSpeed', 1023.96, '1024.0 B/s'],
    ['formatSpeed', 10239.9, '10.0 KB/s'],
    ['formatSize', 0, '0.0 B'],
    ['formatSize', 1023, '1023.0 B'],
    ['formatSize', 1024, '1.0 KB'],
    ['formatSize', 1280, '1.3 KB'],
    ['formatSize', 1048575, '1024.0 KB'],
    ['formatSize', 1048576, '1.0 MB'],
    ['formatSize', 5497558138880, '5120.0 GB'],
    ['formatTaskSize', 0, '0 B'],
    ['formatTaskSize', 1, '1 B'],
    ['formatTaskSize', 512, '512 B'],
    ['formatTaskSize', 1023, '1023 B'],
    ['formatTaskSize', 1024, '1 KB'],
    ['formatTaskSize', 1280, '1.3 KB'],
    ['formatTaskSize', 1536, '1.5 KB'],
    ['formatTaskSize', 1048575, '1024 KB'],
    ['formatTaskSize', 1073741824, '1 GB'],
    ['formatTaskSize', TIB, '1024 GB'],
  ] as const)('%s(%o) → %s', (name, input, text) => {
    expect((FORMATS[name] as (value: unknown) => string)(input)).toBe(text);
  });
});
