import { act, renderHook } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DownloadStates } from '../../../shared/appContracts';
import { useDownloadRemoval } from '../useDownloadRemoval';

const START: DownloadStates = {
  a: { status: 'completed', progress: 100 },
  b: { status: 'paused', progress: 40 },
};

function setUp() {
  return renderHook(() => {
    const [states, setStates] = useState(START);
    return { states, remove: useDownloadRemoval(states, setStates) };
  });
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('handleDownloadRemoved', () => {
  it('forgets the app and stores the whole map', () => {
    const { result } = setUp();
    act(() => result.current.remove('a'));
    act(() => result.current.remove('b'));
    expect(result.current.states).toEqual({});
    expect(JSON.parse(localStorage.getItem('downloadStates')!)).toEqual({});
  });

  it('forgets the app in memory when storing fails', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const { result } = setUp();
    act(() => result.current.remove('a'));
    expect(result.current.states).toEqual({ b: START.b });
    expect(error).toHaveBeenCalledWith('保存下载状态失败:', expect.any(DOMException));
  });
});
