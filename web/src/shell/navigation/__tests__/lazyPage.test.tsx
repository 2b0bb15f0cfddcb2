import { act, render, screen } from '@testing-library/react';
import { Suspense } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PageWaitingText, lazyPage } from '../lazyPage';

afterEach(() => vi.useRealTimers());

function Page() {
  return <p>page</p>;
}

describe('lazyPage', () => {
  it('shows the waiting text for 100 ms on the first visit and the page at once later', async () => {
    vi.useFakeTimers();
    const Lazy = lazyPage(() => Promise.resolve({ default: Page }));
    const visit = () =>
      render(
        <Suspense fallback={<p>加载设置...</p>}>
          <Lazy />
        </Suspense>,
      );
    const first = visit();
    await act(async () => vi.advanceTimersByTime(99));
    expect(screen.queryByText('page')).toBeNull();
    expect(screen.getByText('加载设置...')).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.getByText('page')).toBeTruthy();
    first.unmount();
    visit();
    expect(screen.getByText('page')).toBeTruthy();
  });

  it('shows a page loaded ahead after the waiting text of its first visit, without suspending', async () => {
    vi.useFakeTimers();
    const Lazy = lazyPage(() => Promise.resolve({ default: Page }));
    Lazy.preload();
    await act(async () => {});
    const suspended = vi.fn();
    function Fallback() {
      suspended();
      return <p>加载应用详情...</p>;
    }
    const visit = () =>
      render(
        <PageWaitingText.Provider value={<p>加载应用详情...</p>}>
          <Suspense fallback={<Fallback />}>
            <Lazy />
          </Suspense>
        </PageWaitingText.Provider>,
      );
    const first = visit();
    await act(async () => vi.advanceTimersByTime(99));
    expect(screen.queryByText('page')).toBeNull();
    expect(screen.getByText('加载应用详情...')).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.getByText('page')).toBeTruthy();
    first.unmount();
    visit();
    expect(screen.getByText('page')).toBeTruthy();
    expect(suspended).not.toHaveBeenCalled();
  });
});
