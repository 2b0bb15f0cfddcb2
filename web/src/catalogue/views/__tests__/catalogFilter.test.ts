import { describe, expect, it } from 'vitest';
import type { CatalogApp } from '../../../shared/appContracts';
import { appsMatching, appsOfCategory, elementKeys } from '../catalogFilter';

const apps: CatalogApp[] = [
  { id: 1, name: 'Pixel Paint', description: 'Draw pixels', developer: 'Quorin Labs', category: 'software' },
  { id: 2, name: 'Font Pack', description: 'fonts and licences', category: 'tooldown' },
  { id: 3, name: 'Shouting', description: 'UPPER CASE', developer: 'Caps', category: 'Software' },
  { id: 4, name: 'Bare' },
];
const names = (list: CatalogApp[]) => list.map((app) => app.name);

describe('category rule', () => {
  it.each([
    ['dev-tools', ['Pixel Paint', 'Font Pack', 'Shouting', 'Bare']],
    ['software', ['Pixel Paint']],
    ['tooldown', ['Font Pack']],
  ])('%s', (id, expected) => expect(names(appsOfCategory(apps, id))).toEqual(expected));
});

describe('search', () => {
  it.each([
    ['PIXEL', ['Pixel Paint']],
    ['upper case', ['Shouting']],
    ['labs', ['Pixel Paint']],
    ['pixels quorin', ['Pixel Paint']],
    ['pack ', ['Font Pack']],
    ['paint ', ['Pixel Paint']],
    ['bare ', ['Bare']],
    // Missing fields join as empty texts, so their blanks are still there.
    ['bare  ', ['Bare']],
    ['bare   ', []],
    ['licences ', ['Font Pack']],
    ['undefined', []],
  ])('%j finds %j', (term, expected) => expect(names(appsMatching(apps, term))).toEqual(expected));
});

describe('element keys', () => {
  it('are the ids as text, repeats told apart', () => {
    const listed: CatalogApp[] = [{ id: 'a', name: '' }, { id: 'a', name: '' }, { id: 7, name: '' }, { name: '' } as CatalogApp, { id: 'a', name: '' }];
    const keys = elementKeys(listed);
    expect(keys.slice(0, 4)).toEqual(['a', 'a\u00001', '7', '']);
    expect(new Set(keys).size).toBe(keys.length);
  });
});
