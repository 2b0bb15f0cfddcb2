import { describe, expect, it } from 'vitest';
import { cssUrl, isBackgroundAddress } from '../backgroundAddress';

describe('isBackgroundAddress', () => {
  it.each([
    ['https://127.0.0.1/a.png', true],
    ['HTTP://example.com/a', true],
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['DATA:IMAGE/jpeg;base64,/9j/', true],
    ['data:text/html,<script>alert(1)</script>', false],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['app://localhost/index.html', false],
    ['/relative/picture.png', false],
    ['', false],
  ])('%s → %s', (text, accepted) => {
    expect(isBackgroundAddress(text)).toBe(accepted);
  });
});

describe('cssUrl', () => {
  // One quoted string: every quote and backslash inside is escaped, no line break survives.
  const ONE_VALUE = /^url\("(?:[^"\\\n\r\f]|\\.)*"\)$/;

  it.each([
    'https://127.0.0.1/a.png',
    'https://x/a.png"); background: red; ("',
    'https://x/\\"); color: red',
    'https://x/a\n"); x: y',
  ])('keeps %j inside one url() value', (address) => {
    expect(cssUrl(address)).toMatch(ONE_VALUE);
  });
});
