import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadAppActionStates, loadDownloadStates } from '../storedStates';

let errors: unknown[][];
beforeEach(() => {
  localStorage.clear();
  errors = [];
  vi.spyOn(console, 'error').mockImplementation((...args) => void errors.push(args));
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const store = (key: string, text: string) => localStorage.setItem(key, text);

describe('loading the download states', () => {
  it('starts empty and writes nothing when nothing is stored', () => {
    expect(loadDownloadStates()).toEqual({});
    expect(loadAppActionStates()).toEqual({});
    expect(localStorage.length).toBe(0);
  });

  it.each([
    ['text that is not JSON', '{"app": {"status": '],
    ['an array', '[{"status": "paused"}]'],
    ['a number', '42'],
    ['null', 'null'],
  ])('takes %s as an empty map, logs it and leaves the text alone', (_name, text) => {
    store('downloadStates', text);
    expect(loadDownloadStates()).toEqual({});
    expect(errors[0][0]).toBe('读取下载状态失败:');
    expect(localStorage.getItem('downloadStates')).toBe(text);
  });

  it('checks each entry on its own: damaged fields take their defaults, damaged entries go', () => {
    store(
      'downloadStates',
      JSON.stringify({
        good: { status: 'completed', progress: 100, filePath: '/d/a.exe', taskId: 't1', totalSize: 10, speed: '0.0 B/s' },
        text: 'downloading',
        list: [1, 2],
        none: null,
        odd: { status: 'exploded', progress: '50%', speed: 7, taskId: 3, filePath: {}, totalSize: -1, fileName: 'a.zip' },
        far: { status: 'paused', progress: 250, taskId: 't2' },
      }),
    );
    expect(loadDownloadStates()).toEqual({
      good: { status: 'completed', progress: 100, filePath: '/d/a.exe', taskId: 't1', totalSize: 10, speed: '0.0 B/s' },
      odd: { status: 'idle', progress: 0, fileName: 'a.zip' },
      far: { status: 'paused', progress: 100, taskId: 't2' },
    });
    // The checked map is what is stored from now on.
    expect(Object.keys(JSON.parse(localStorage.getItem('downloadStates')!))).toEqual(['good', 'odd', 'far']);
  });

  it('turns a failed entry idle, keeping its error and file, and writes the map back at once', () => {
    store('downloadStates', JSON.stringify({ a: { status: 'failed', progress: 60, taskId: 't', error: 'e', filePath: '/f' } }));
    const expected = { a: { status: 'idle', progress: 0, speed: '', taskId: null, error: 'e', filePath: '/f' } };
    expect(loadDownloadStates()).toEqual(expected);
    expect(JSON.parse(localStorage.getItem('downloadStates')!)).toEqual(expected);
  });

  it('keeps the action labels it knows and drops the rest', () => {
    store(
      'appActionStates',
      JSON.stringify({ a: { action: '安装', isInstalled: 'yes' }, b: { action: '打开' }, c: { action: 'run' }, d: 5 }),
    );
    expect(loadAppActionStates()).toEqual({ a: { action: '安装', isInstalled: false }, b: { action: '打开', isInstalled: true } });
    store('appActionStates', 'not json');
    expect(loadAppActionStates()).toEqual({});
    expect(errors[errors.length - 1]?.[0]).toBe('读取应用状态失败:');
  });
});
