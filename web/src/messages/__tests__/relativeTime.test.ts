import { describe, expect, it } from 'vitest';
import { formatRelativeTime } from '../relativeTime';

const NOW = Date.parse('2026-12-16T12:00:00.000Z');
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

describe('formatRelativeTime', () => {
  it.each([
    { age: 0, shown: '0分钟前' },
    { age: 59_999, shown: '0分钟前' },
    { age: 59 * MINUTE + 59_000, shown: '59分钟前' },
    { age: HOUR, shown: '1小时前' },
    { age: 23 * HOUR + 59 * MINUTE, shown: '23小时前' },
    { age: DAY, shown: '1天前' },
    { age: 400 * DAY, shown: '400天前' },
    { age: -1, shown: '0分钟前' },
    { age: -3 * DAY, shown: '0分钟前' },
  ])('an age of $age ms reads $shown', ({ age, shown }) => {
    expect(formatRelativeTime(new Date(NOW - age), NOW)).toBe(shown);
  });

  it('gives no age for a time that is no date', () => {
    expect(formatRelativeTime(new Date('yesterday-ish'), NOW)).toBe('');
  });
});
