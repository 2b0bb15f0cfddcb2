import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../../i18n/translator';
import { messageStore } from '../../../messages/MessageStore';
import { NotificationContainer } from '../NotificationContainer';

const toasts = () => screen.queryAllByTestId('toast');
const barWidth = (toast: HTMLElement) => parseFloat(toast.querySelector<HTMLElement>('[data-testid="toast-bar"]')!.style.width);

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('page notification functions', () => {
  it('exist only while the container is mounted', () => {
    const view = render(<NotificationContainer />);
    for (const name of ['showNotification', 'showSuccess', 'showError', 'showWarning', 'showInfo', 'clearNotifications'] as const) {
      expect(typeof window[name]).toBe('function');
    }
    view.unmount();
    expect(window.showError).toBeUndefined();
    expect(window.clearNotifications).toBeUndefined();
  });

  it('complete the options with defaults the caller can override', () => {
    const add = vi.spyOn(messageStore, 'createMessageFromNotification');
    render(<NotificationContainer />);
    let id = 0;
    act(() => {
      id = window.showNotification!({ message: 'plain' });
      window.showSuccess!('done', undefined, { type: 'download', id: 42, extra: 'kept' });
    });
    expect(add.mock.calls[0][0]).toEqual({ id, type: 'info', autoClose: true, duration: 5000, message: 'plain' });
    expect(add.mock.calls[1][0]).toMatchObject({ id: 42, type: 'download', message: 'done', extra: 'kept' });
    expect(toasts().map((toast) => toast.dataset.type)).toEqual(['info', 'download']);
  });

  it.each([
    { type: 'success', icon: '✓', title: '成功' },
    { type: 'error', icon: '✕', title: '错误' },
    { type: 'warning', icon: '⚠', title: '警告' },
    { type: 'info', icon: 'ℹ', title: '信息' },
    { type: 'download', icon: '•', title: '通知' },
  ])('an untitled $type toast shows "$icon $title"', ({ type, icon, title }) => {
    render(<NotificationContainer />);
    act(() => void window.showNotification!({ type, message: 'm' }));
    expect(toasts()[0].textContent).toContain(`${icon}${title}`);
  });

  it.each([
    { given: new Error('磁盘已满'), text: '磁盘已满' },
    { given: { code: 7 }, text: '{"code":7}' },
    { given: 404, text: '404' },
  ])('shows a title or message of $given as its text', ({ given, text }) => {
    render(<NotificationContainer />);
    act(() => {
      window.showError!(given as never);
      window.showInfo!('body', given as never);
    });
    const [error, info] = toasts();
    expect(error.textContent).toBe(`✕错误✕${text}`);
    expect(info.textContent).toBe(`ℹ${text}✕body`);
    expect(messageStore.getMessages().map(({ title, content }) => [title, content])).toEqual([
      [text, 'body'],
      ['操作失败', text],
    ]);
  });

  it('shows the toast when the message store fails', () => {
    vi.spyOn(messageStore, 'createMessageFromNotification').mockImplementation(() => {
      throw new Error('store broke');
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<NotificationContainer />);
    act(() => void window.showError!('x'));
    expect(toasts()).toHaveLength(1);
    expect(error).toHaveBeenCalledWith('Failed to save notification to message center:', expect.any(Error));
  });
});

describe('countdown', () => {
  it.each([
    { duration: undefined, exitAfter: 5000 },
    { duration: 0, exitAfter: 5000 },
    { duration: 3000, exitAfter: 3000 },
    { duration: -1, exitAfter: 5000 },
    { duration: Number.NaN, exitAfter: 5000 },
    { duration: Number.POSITIVE_INFINITY, exitAfter: 5000 },
    { duration: '3000', exitAfter: 5000 },
  ])('duration $duration leaves after $exitAfter ms and the exit', ({ duration, exitAfter }) => {
    render(<NotificationContainer />);
    act(() => void window.showInfo!('tick', undefined, { duration: duration as number }));
    act(() => vi.advanceTimersByTime(exitAfter / 2));
    expect(barWidth(toasts()[0])).toBeCloseTo(50, 5);
    act(() => vi.advanceTimersByTime(exitAfter / 2 + 299));
    expect(toasts()).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1));
    expect(toasts()).toHaveLength(0);
  });

  it('keeps each countdown through a theme change and other toasts leaving', () => {
    const view = render(<NotificationContainer theme="light" />);
    act(() => void window.showInfo!('first'));
    act(() => vi.advanceTimersByTime(2000));
    act(() => void window.showInfo!('second'));
    fireEvent.click(screen.getAllByRole('button', { name: '关闭' })[0]);
    view.rerender(<NotificationContainer theme="dark" />);
    act(() => vi.advanceTimersByTime(300));
    expect(toasts()).toHaveLength(1);
    expect(barWidth(toasts()[0])).toBeCloseTo(94, 5);
  });

  it('leaves 300 ms after a press of the close button, even when its countdown ends meanwhile', () => {
    render(<NotificationContainer />);
    act(() => void window.showInfo!('a', undefined, { duration: 100 }));
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    act(() => vi.advanceTimersByTime(299));
    expect(toasts()).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1));
    expect(toasts()).toHaveLength(0);
  });

  it('has no bar and stays without autoClose until cleared', () => {
    render(<NotificationContainer />);
    act(() => {
      window.showWarning!('stays', undefined, { autoClose: false });
      window.showWarning!('also', 'T', { autoClose: false });
    });
    act(() => vi.advanceTimersByTime(60_000));
    expect(toasts()).toHaveLength(2);
    expect(screen.queryByTestId('toast-bar')).toBeNull();
    act(() => window.clearNotifications!());
    expect(toasts()).toHaveLength(0);
    expect(screen.queryByTestId('toast-stack')).toBeNull();
  });
});
