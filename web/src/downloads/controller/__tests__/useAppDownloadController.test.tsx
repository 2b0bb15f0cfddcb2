import { act, render, renderHook } from '@testing-library/react';
import { memo, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppDownloadState, DownloadController } from '../../../shared/appContracts';
import { installFakeBridge } from '../../../platform/__tests__/fakeBridge';
import { translator } from '../../../i18n/translator';
import { useAppDownloadController } from '../useAppDownloadController';

beforeEach(() => {
  localStorage.clear();
  installFakeBridge({});
});
afterEach(() => vi.restoreAllMocks());

function useWithDropdown() {
  const [openDropdownId, setOpenDropdownId] = useState<string | null>(null);
  return { openDropdownId, downloads: useAppDownloadController({ openDropdownId, setOpenDropdownId }) };
}

describe('useAppDownloadController', () => {
  it('keeps its functions for the life of App and hands out the latest maps', () => {
    localStorage.setItem('downloadStates', JSON.stringify({ a: { status: 'completed', progress: 100, taskId: 't' } }));
    const { result } = renderHook(useWithDropdown);
    const first = result.current.downloads.controller;
    act(() => first.handleDownloadRemoved('a', 't'));
    expect(result.current.downloads.controller).toBe(first);
    expect(result.current.downloads.downloadStates).toEqual({});
    expect(first.getDownloadState('a')).toMatchObject({ status: 'idle' });
    expect(JSON.parse(localStorage.getItem('downloadStates')!)).toEqual({});
  });

  it('toggles the dropdown of a downloading or paused app', async () => {
    localStorage.setItem(
      'downloadStates',
      JSON.stringify({ a: { status: 'paused', progress: 5, taskId: 't' }, b: { status: 'downloading', progress: 5, taskId: 'u' } }),
    );
    const { result } = renderHook(useWithDropdown);
    const { handleDownload } = result.current.downloads.controller;
    await act(() => handleDownload({ id: 'a', name: 'A' }));
    expect(result.current.openDropdownId).toBe('a');
    await act(() => handleDownload({ id: 'b', name: 'B' }));
    expect(result.current.openDropdownId).toBe('b');
    await act(() => handleDownload({ id: 'b', name: 'B' }));
    expect(result.current.openDropdownId).toBeNull();
  });

  it('re-renders a memoised card only when its own state changes', () => {
    localStorage.setItem(
      'downloadStates',
      JSON.stringify({ a: { status: 'downloading', progress: 1, taskId: 't1' }, b: { status: 'downloading', progress: 1, taskId: 't2' } }),
    );
    const renders: string[] = [];
    const Card = memo(function Card({ id, state }: { id: string; state: AppDownloadState; controller: DownloadController }) {
      renders.push(`${id}:${state.progress}`);
      return null;
    });
    let controller: DownloadController | null = null;
    function Grid() {
      const { downloads } = useWithDropdown();
      controller = downloads.controller;
      return (
        <>
          {['a', 'b', 'c'].map((id) => (
            <Card key={id} id={id} state={downloads.controller.getDownloadState(id)} controller={downloads.controller} />
          ))}
        </>
      );
    }
    render(<Grid />);
    renders.length = 0;
    act(() => controller!.handleDownloadRemoved('b', 't2'));
    expect(renders).toEqual(['b:0']);
  });

  it('labels the buttons in the language of the moment, also after a switch', async () => {
    await act(() => translator.changeLanguage('zh-CN'));
    const { result } = renderHook(useWithDropdown);
    const label = () => result.current.downloads.controller.getDownloadButtonText('x');
    expect(label()).toBe('下载');
    await act(() => translator.changeLanguage('en-US'));
    expect(label()).toBe('Download');
    await act(() => translator.changeLanguage('zh-CN'));
    expect(label()).toBe('下载');
  });
});
