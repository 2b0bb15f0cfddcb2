import { describe, expect, it } from 'vitest';
import { deriveSourceName } from '../deriveSourceName';

describe('deriveSourceName', () => {
  it.each([
    ['https://github.com/owner/repo/blob/main/apps.json', 'owner/repo'],
    ['https://github.com/owner/repo', 'owner/repo'],
    ['https://www.github.com/owner/repo', 'owner/repo'],
    ['https://raw.githubusercontent.com/owner/repo/main/apps.json', 'raw.githubusercontent.com/apps'],
    ['https://www.example.com/store/apps.json', 'example.com/apps'],
    ['http://127.0.0.1:8080/lists/list.txt', '127.0.0.1/list.txt'],
    ['https://example.com/store/', 'example.com'],
    ['https://example.com/store/catalogue', 'example.com'],
    ['https://example.com', 'example.com'],
    ['https://github.com/owner', 'github.com'],
  ])('%s → %s', (address, name) => {
    expect(deriveSourceName(address)).toBe(name);
  });
});
