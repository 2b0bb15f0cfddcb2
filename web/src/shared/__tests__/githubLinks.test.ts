import { describe, expect, it } from 'vitest';
import { githubFileLink, githubRawFileUrl, githubRepositoryLink, isGithubLink } from '../githubLinks';

describe('isGithubLink', () => {
  it.each([
    ['https://github.com/o/r', true],
    ['http://GitHub.com/o/r/blob/main/a.json', true],
    ['https://www.github.com/o/r', true],
    ['https://WWW.GitHub.com/o/r', true],
    ['https://www2.github.com/o/r', false],
    ['https://www.github.com.example.com/o/r', false],
    ['https://raw.githubusercontent.com/o/r/main/a.json', false],
    ['https://example.com/?u=github.com/o/r', false],
    ['https://github.com.example.com/o/r', false],
    ['https://notgithub.com/o/r', false],
    ['ftp://github.com/o/r', false],
    ['github.com/o/r', false],
  ])('%s → %s', (address, expected) => {
    expect(isGithubLink(address)).toBe(expected);
  });
});

describe('githubFileLink', () => {
  it.each([
    ['https://github.com/o/r/blob/main/data/apps.json', { owner: 'o', repository: 'r', branch: 'main', path: 'data/apps.json' }],
    ['https://github.com/o/r/BLOB/dev/a.JSON?raw=1#x', { owner: 'o', repository: 'r', branch: 'dev', path: 'a.JSON' }],
    ['https://github.com/o/r/blob/main/a.json/extra', { owner: 'o', repository: 'r', branch: 'main', path: 'a.json' }],
    ['https://www.github.com/o/r/blob/main/a.json', { owner: 'o', repository: 'r', branch: 'main', path: 'a.json' }],
    ['https://github.com/o/r/tree/main/a.json', null],
    ['https://github.com/o/r/blob/main/readme.md', null],
    ['https://github.com/o/r/blob/main/.json', null],
    ['https://github.com/o/r', null],
    ['https://example.com/o/r/blob/main/a.json', null],
  ])('%s', (address, expected) => {
    expect(githubFileLink(address)).toEqual(expected);
  });

  it('gives the raw address of the file', () => {
    const link = githubFileLink('https://github.com/o/r/blob/master/x/y.json?q')!;
    expect(githubRawFileUrl(link)).toBe('https://raw.githubusercontent.com/o/r/master/x/y.json');
  });
});

describe('githubRepositoryLink', () => {
  it.each([
    ['https://github.com/o/r', { owner: 'o', repository: 'r' }],
    ['https://www.github.com/o/r', { owner: 'o', repository: 'r' }],
    ['https://github.com/o/r/', null],
    ['https://github.com/o/r?tab=x', null],
    ['https://github.com/o', null],
    ['https://github.com/o/r/blob/main/a.json', null],
  ])('%s', (address, expected) => {
    expect(githubRepositoryLink(address)).toEqual(expected);
  });
});
