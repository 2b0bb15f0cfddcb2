// Pictures for catalogues: ordinary ones, written out whole so the web view decodes them, and
// hostile ones that stay small as files and data addresses but decode huge or multiply.
import { randomBytes } from 'node:crypto';
import { crc32, deflateSync } from 'node:zlib';

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type), data])));
  return Buffer.concat([length, Buffer.from(type), data, crc]);
}

// A PNG of `rows` (each a filter byte and its pixel bytes): `bitDepth` and `colorType` as PNG
// numbers them.
function png(width, height, { bitDepth, colorType, row }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.writeUInt8(bitDepth, 8);
  header.writeUInt8(colorType, 9);
  const rows = Buffer.concat(Array.from({ length: height }, (_, y) => Buffer.concat([Buffer.from([0]), row(y)])));
  return Buffer.concat([
    Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** An opaque square of one colour, in RGB. */
export function plainPng(side, [r, g, b] = [0, 102, 204]) {
  const row = Buffer.from(Array.from({ length: side }, () => [r, g, b]).flat());
  return png(side, side, { bitDepth: 8, colorType: 2, row: () => row });
}

/** RGB noise, which no compression shrinks: a picture of about `3 * side * side` bytes. */
export function noisePng(side) {
  return png(side, side, { bitDepth: 8, colorType: 2, row: () => randomBytes(side * 3) });
}

/** A white one-bit square: 23000 px a side is 66 MB of rows that deflate to about 64 KB. */
export function hugeOneBitPng(side) {
  const row = Buffer.alloc(Math.ceil(side / 8), 0xff);
  return png(side, side, { bitDepth: 1, colorType: 0, row: () => row });
}

/** `depth` levels of groups, each of `fan` uses of the level below: fan ** depth rectangles. */
export function nestedUseSvg(fan, depth) {
  let levels = '<rect id="l0" width="1" height="1" fill="#0066cc"/>';
  for (let level = 1; level <= depth; level += 1) {
    levels += `<g id="l${level}">${`<use xlink:href="#l${level - 1}"/>`.repeat(fan)}</g>`;
  }
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">' +
    `<defs>${levels}</defs><use xlink:href="#l${depth}"/></svg>`
  );
}

/** An SVG whose feConvolveMatrix of 21 x 20 values makes librsvg 2.54 panic and abort. */
export const crashingSvg =
  '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><filter id="f">' +
  `<feConvolveMatrix order="21 20" kernelMatrix="${Array(420).fill('1').join(' ')}"/></filter>` +
  '<rect width="64" height="64" filter="url(#f)"/></svg>';

/** An SVG of turbulence in 20000 octaves: minutes of drawing. */
export const endlessSvg =
  '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><filter id="f">' +
  '<feTurbulence baseFrequency="0.05" numOctaves="20000"/></filter><rect width="64" height="64" filter="url(#f)"/></svg>';

/** A small ordinary SVG icon. */
export const smallSvg =
  '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">' +
  '<rect width="64" height="64" rx="14" fill="#34c759"/><circle cx="32" cy="32" r="14" fill="#fff"/></svg>';

export const dataAddress = (type, bytes) => `data:${type};base64,${Buffer.from(bytes).toString('base64')}`;
