import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { cutDescription, detailPriceText, gridPriceText } from '../catalogTexts';
import { DEFAULT_ICON_BACKGROUND, iconBackground } from '../iconColor';
import { firstLetter, letterTileImage } from '../letterTile';
import { isHttpAddress } from '../../../shared/webAddress';
import { imageSource } from '../safeAddresses';

describe('prices', () => {
  it.each([
    [0, '', '免费'],
    [9.9, '￥9.9', '¥9.9'],
    [12, '￥12', '¥12'],
    ['0', '￥0', '¥0'],
    ['面议', '￥面议', '¥面议'],
    [null, '', ''],
    [undefined, '', ''],
    [{ amount: 1 }, '', ''],
    [false, '', ''],
  ])('%j: grid and list %j, detail page %j', (price, grid, detail) => {
    expect(gridPriceText(price)).toBe(grid);
    expect(detailPriceText(price)).toBe(detail);
  });

  // A text price is cut like a name, its runs of combining marks to 30; a card or row shows it
  // as far as its direction runs allow.
  it.each([
    ['64,000 letters of two directions in turn', 'a\u05d0'.repeat(32_000), `${'a\u05d0'.repeat(8)}...`, `${'a\u05d0'.repeat(64)}...`],
    ['a digit under 100 accents', `1${'\u0301'.repeat(100)}`, `1${'\u0301'.repeat(30)}`, `1${'\u0301'.repeat(30)}`],
  ])('%s', (_, price, onCard, onPage) => {
    expect(gridPriceText(price)).toBe(`￥${onCard}`);
    expect(detailPriceText(price)).toBe(`¥${onPage}`);
  });
});

describe('cutDescription', () => {
  it.each([
    [undefined, ''],
    ['', ''],
    ['十二个字的描述正好十二个', '十二个字的描述正好十二个'],
    ['十三个字的描述比十二多一个', '十三个字的描述比十二多一...'],
    ['short', 'short'],
    // Never inside a character or before its marks.
    ['十一个字的描述比十二少😀多', '十一个字的描述比十二少...'],
    ['elevenchars\u00e9 accented', 'elevenchars\u00e9...'],
    ['elevenchars' + 'e\u0301' + 'x', 'elevenchars...'],
  ])('%j → %j', (text, cut) => expect(cutDescription(text)).toBe(cut));
});

describe('the letter tile', () => {
  it.each([
    ['像素画板', '像'],
    ['pixel', 'p'],
    ['😀 smile', '😀'],
    ['\ud83d', '?'],
    ['\udc00x', 'x'],
    ['  spaced', 's'],
    ['', '?'],
    [42, '?'],
  ])('%j starts with %j', (name, letter) => expect(firstLetter(name)).toBe(letter));

  it('draws the letter as text of an SVG picture, escaped', () => {
    const image = letterTileImage('<script>');
    expect(image.startsWith('data:image/svg+xml')).toBe(true);
    const svg = decodeURIComponent(image.slice(image.indexOf(',') + 1));
    expect(svg).toContain('>&lt;</text>');
    expect(svg).not.toContain('<script');
  });
});

describe('icon tile colour', () => {
  it.each([
    ['#fde2e4', '#fde2e4'],
    ['rgb(10, 20, 30)', 'rgb(10, 20, 30)'],
    ['teal', 'teal'],
    [undefined, DEFAULT_ICON_BACKGROUND],
    ['', DEFAULT_ICON_BACKGROUND],
    ['not a colour', DEFAULT_ICON_BACKGROUND],
    ['red; background-image: url(http://127.0.0.1/x)', DEFAULT_ICON_BACKGROUND],
    ['red} body { display: none', DEFAULT_ICON_BACKGROUND],
    [7, DEFAULT_ICON_BACKGROUND],
  ])('%j → %j', (given, used) => expect(iconBackground(given)).toBe(used));
});

describe('addresses', () => {
  it.each([
    ['http://127.0.0.1/a.exe', true, true],
    ['https://example.org/a.png', true, true],
    ['data:image/png;base64,AAAA', false, true],
    ['DATA:image/svg+xml,<svg/>', false, true],
    ['data:text/html,<script>alert(1)</script>', false, false],
    ['javascript:alert(1)', false, false],
    ['file:///etc/passwd', false, false],
    ['/icons/relative.png', false, false],
    ['', false, false],
  ])('%j: download %j, image %j', (address, download, image) => {
    expect(isHttpAddress(address)).toBe(download);
    expect(imageSource(address) !== undefined).toBe(image);
  });
});

describe('web addresses', () => {
  // What the address rule must agree with: the platform's own URL parser.
  const parsesAsWeb = (text: string) => {
    try {
      return ['http:', 'https:'].includes(new URL(text).protocol);
    } catch {
      return false;
    }
  };

  it.each([
    'http://127.0.0.1:9/files/a.exe', 'https://cdn.example.org/a/b.png?x=1#top', 'HTTP://EXAMPLE.COM', 'http://a.b./',
    'http://1.2.3.256/', 'http://01.2.3.4/', 'http://1.2.3.4.5/', 'http://999/', 'http://0x7f.1/', 'http://a.1/', 'http://1.a/',
    'http://a..b/', 'http://-a.b/', 'http://a-.b/', 'http://xn--/', 'http://xn--nxasmq6b.com/', 'http://a.b:65536/',
    'http://a.b:9999/', 'http://a.b/ x', ' http://a.b/ ', 'http://a.b\\c', 'http://a.b?x', 'http://user@a.b/', 'http:/a.b',
    'http:a.b', 'http://[::1]/', 'http://a.b/%zz', 'http://', 'http:// a.b/', 'http://a b/', `http://${'a'.repeat(64)}.com/`,
  ])('%j is told as the parser reads it', (text) => expect(isHttpAddress(text)).toBe(parsesAsWeb(text)));

  // Each run parses its text twice with jsdom's URL parser, about a millisecond on an idle
  // machine and several on a busy one; the table above holds the cases known to matter, so a
  // thousand runs are enough to find a disagreement it misses, within a budget of their own.
  const PROPERTY_RUNS = 1000;
  const PROPERTY_BUDGET_MS = 30_000;
  it('agrees with the parser on any address-like text', () => {
    const part = fc.constantFrom('a', 'Z', '0', '9', '1', '25', '255', '256', '-', '.', ':', '/', '?', '#', '@', '%', ' ', '\\', 'xn--', '[', ']', '\t');
    const text = fc.tuple(fc.constantFrom('http://', 'https://', 'HTTPS://', 'ftp://', ''), fc.array(part, { maxLength: 14 }));
    fc.assert(
      fc.property(text, ([scheme, parts]) => {
        const address = scheme + parts.join('');
        expect(isHttpAddress(address)).toBe(parsesAsWeb(address));
      }),
      { numRuns: PROPERTY_RUNS },
    );
  }, PROPERTY_BUDGET_MS);
});
