import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ErrorBoundary } from '../ErrorBoundary';
import { showStartupFailure } from '../startupFailurePage';

let failing = true;
function Fragile() {
  if (failing) throw new Error('<img src=x onerror="window.__injected=1">');
  return <p>page</p>;
}

beforeEach(() => {
  failing = true;
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('ErrorBoundary', () => {
  it('shows the error screen and renders its children afresh on "重试"', () => {
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('heading').textContent).toBe('应用程序错误');
    expect(screen.getByText('应用程序遇到了一个错误。请尝试刷新页面或重启应用程序。')).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('ErrorBoundary caught an error:', expect.any(Error), expect.anything());
    failing = false;
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    expect(screen.getByText('page')).toBeTruthy();
  });

  it('never recovers by itself outside Apple systems', () => {
    vi.useFakeTimers();
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    failing = false;
    vi.advanceTimersByTime(5000);
    expect(screen.getByTestId('error-screen')).toBeTruthy();
    vi.useRealTimers();
  });
});

describe('start-up failure page', () => {
  it.each([false, true])('puts the error in as text (Apple system: %s)', (apple) => {
    const root = document.createElement('div');
    root.innerHTML = '<span>old</span>';
    showStartupFailure(root, new Error('<img src=x onerror="window.__injected=1">'), apple);
    expect(root.querySelector('h1')!.textContent).toBe('应用启动失败');
    expect(root.querySelector('img')).toBeNull();
    expect(root.querySelector('pre')!.textContent).toBe('Error: <img src=x onerror="window.__injected=1">');
    expect(root.querySelector('summary')!.textContent).toBe('错误详情');
    expect(root.querySelector('details')!.open).toBe(false);
    const sentence = root.querySelector('p')!.textContent;
    expect(sentence).toBe(
      apple
        ? '应用程序无法正常启动。这可能是 macOS 环境下的兼容性问题。 请尝试刷新页面或重启应用程序。'
        : '应用程序无法正常启动。 请尝试刷新页面或重启应用程序。',
    );
    expect(root.textContent).not.toContain('old');
    expect(root.querySelector('button')!.textContent).toBe('刷新页面');
  });
});
