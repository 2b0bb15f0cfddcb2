import { afterEach, describe, expect, it, vi } from 'vitest';
import { DownloadStateStore } from '../DownloadStateStore';

afterEach(() => vi.restoreAllMocks());

describe('the state store', () => {
  it('replaces only the changed entry and keeps every other by identity', () => {
    const store = new DownloadStateStore({ a: { status: 'downloading', progress: 1 }, b: { status: 'paused', progress: 2 } }, {});
    const before = store.getSnapshot();
    store.updateDownloadState('a', { progress: 5, speed: null });
    const after = store.getSnapshot();
    expect(after.downloadStates).not.toBe(before.downloadStates);
    expect(after.downloadStates.b).toBe(before.downloadStates.b);
    expect(after.downloadStates.a).toEqual({ status: 'downloading', progress: 5, speed: null });
    expect(before.downloadStates.a.progress).toBe(1);
  });

  it('goes on in memory when local storage refuses the write', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const store = new DownloadStateStore({ a: { status: 'completed', progress: 100 }, b: { status: 'paused', progress: 40 } }, {});
    store.removeDownloadState('a');
    store.updateAppActionState('b', { action: '安装' });
    expect(store.getSnapshot().downloadStates).toEqual({ b: { status: 'paused', progress: 40 } });
    expect(store.getAppActionState('b')).toEqual({ action: '安装', isInstalled: false });
    expect(error.mock.calls.map(([text]) => text)).toEqual(['保存下载状态失败:', '保存应用状态失败:']);
  });

  it('hands out one frozen default for keys without an entry', () => {
    const store = new DownloadStateStore({}, {});
    expect(store.getDownloadState('x')).toEqual({ status: 'idle', progress: 0, speed: '', taskId: null });
    expect(store.getDownloadState('x')).toBe(store.getDownloadState('y'));
    expect(Object.isFrozen(store.getDownloadState('x'))).toBe(true);
    expect(store.getAppActionState('x')).toEqual({ action: '下载', isInstalled: false });
  });
});
