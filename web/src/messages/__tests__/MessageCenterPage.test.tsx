import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../i18n/translator';
import { NotificationContainer } from '../../shell/notifications/NotificationContainer';
import { MessageCenterPage } from '../MessageCenterPage';
import { messageStore } from '../MessageStore';

const cards = () => screen.queryAllByTestId('message-card');
const heading = () => screen.getByRole('heading').textContent;
const tab = (name: RegExp | string) => screen.getByRole('tab', { name });
const button = (name: string) => screen.queryByRole('button', { name });

function openPage() {
  return render(
    <>
      <MessageCenterPage theme="light" />
      <NotificationContainer />
    </>,
  );
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('opening the message centre', () => {
  it('adds the welcome message to an empty store and shows it unread', () => {
    openPage();
    expect(cards()).toHaveLength(1);
    const welcome = cards()[0];
    expect(within(welcome).getByText('欢迎使用 Quillpost')).toBeTruthy();
    expect(within(welcome).getByTestId('message-badge').textContent).toBe('系统');
    expect(within(welcome).getByText('0分钟前')).toBeTruthy();
    expect(welcome.dataset.read).toBe('false');
    expect(heading()).toBe('消息中心 (1)');
    expect(tab('全部 (1)')).toBeTruthy();
    expect(tab('未读 (1)')).toBeTruthy();
  });

  it('adds nothing to a store that holds a message', () => {
    messageStore.addMessage({ title: '旧消息', type: 'download' });
    openPage();
    expect(cards().map((card) => card.firstElementChild!.textContent)).toEqual(['旧消息']);
  });

  it('shows stored records that are not all text without failing', () => {
    const future = new Date(Date.now() + 3 * 86_400_000).toISOString();
    localStorage.setItem(
      'quillpost_messages',
      JSON.stringify([
        { id: 1, title: { oops: 1 }, content: 42, type: 'info', time: future, read: false, actions: 'none' },
        { id: 2, title: '无时间', content: '', type: 7, time: 'not a date', read: 'yes', actions: [{ label: 5, type: 'primary', action: 'learn' }] },
      ]),
    );
    openPage();
    const [first, second] = cards();
    expect(first.textContent).toBe('{"oops":1}0分钟前42');
    expect(second.textContent).toBe('无时间5');
    expect(second.dataset.read).toBe('false');
  });
});

describe('message actions', () => {
  it('"了解更多" shows its toast, reads the message and the toast becomes a message above it', () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    openPage();
    fireEvent.click(button('了解更多')!);
    const toast = screen.getByTestId('toast');
    expect(toast.textContent).toContain('帮助');
    expect(toast.textContent).toContain('正在打开帮助页面...');
    const [info, welcome] = cards();
    expect(within(info).getByText('帮助')).toBeTruthy();
    expect(within(info).getByTestId('message-badge').textContent).toBe('');
    expect(info.dataset.read).toBe('false');
    expect(welcome.dataset.read).toBe('true');
    expect(heading()).toBe('消息中心 (1)');
  });

  it.each([
    { press: '重试', toast: '正在重试操作...', read: false },
    { press: '忽略', toast: null, read: true },
  ])('"$press" on an error message: toast $toast, read $read', ({ press, toast, read }) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    openPage();
    act(() => void window.showError!('下载失败'));
    const error = cards()[0];
    fireEvent.click(within(error).getByRole('button', { name: press }));
    const errorCard = cards().find((card) => card.textContent?.includes('下载失败'))!;
    expect(errorCard.dataset.read).toBe(String(read));
    const toasts = screen.queryAllByTestId('toast').map((item) => item.textContent ?? '');
    expect(toasts.some((text) => text.includes('正在'))).toBe(toast !== null);
    if (toast) expect(toasts.some((text) => text.includes(toast))).toBe(true);
    expect(console.log).toHaveBeenCalledWith(expect.stringMatching(/^执行操作: (retry|dismiss) for message \d/));
  });

  it('logs an action it does not know and does nothing else', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    messageStore.addMessage({ title: 'x', actions: [{ label: '奇怪', type: 'other', action: 'teleport' }] });
    openPage();
    fireEvent.click(button('奇怪')!);
    expect(log).toHaveBeenCalledWith('未知操作:', 'teleport');
    expect(screen.queryByTestId('toast')).toBeNull();
    expect(cards()[0].dataset.read).toBe('false');
  });

  it('reads an unread card on a press and leaves a read one alone', () => {
    messageStore.addMessage({ title: 'a', type: 'update' });
    openPage();
    const markAsRead = vi.spyOn(messageStore, 'markAsRead');
    fireEvent.click(cards()[0]);
    expect(cards()[0].dataset.read).toBe('true');
    fireEvent.click(cards()[0]);
    expect(markAsRead).toHaveBeenCalledTimes(1);
  });
});

describe('tabs, mark all and clear', () => {
  beforeEach(() => {
    messageStore.addMessage({ title: '下载完成', type: 'download' });
    messageStore.addMessage({ title: '成功了', type: 'success' });
    messageStore.addMessage({ title: '注意', type: 'warning' });
  });

  it.each([
    { name: /^全部/, titles: ['注意', '成功了', '下载完成'] },
    { name: /^未读/, titles: ['注意', '成功了', '下载完成'] },
    { name: '下载', titles: ['下载完成'] },
    { name: '系统', titles: [] },
  ])('the tab $name shows $titles', ({ name, titles }) => {
    openPage();
    fireEvent.click(tab(name));
    expect(cards().map((card) => card.firstElementChild!.textContent)).toEqual(titles);
    if (titles.length === 0) expect(screen.getByTestId('message-empty').textContent).toBe('📭暂无消息没有system消息');
  });

  it('marks all read: no count, no button, 未读 (0) with its empty state', () => {
    openPage();
    expect(heading()).toBe('消息中心 (3)');
    fireEvent.click(button('全部标记为已读')!);
    expect(heading()).toBe('消息中心 ');
    expect(button('全部标记为已读')).toBeNull();
    expect(cards().every((card) => card.dataset.read === 'true')).toBe(true);
    fireEvent.click(tab('未读 (0)'));
    expect(screen.getByTestId('message-empty').textContent).toBe('📭暂无消息没有未读消息');
  });

  it('clears every message at once and welcomes again at the next opening', () => {
    const view = openPage();
    fireEvent.click(button('清空消息')!);
    expect(cards()).toHaveLength(0);
    expect(screen.getByTestId('message-empty').textContent).toBe('📭暂无消息您的消息中心是空的');
    expect(button('清空消息')).toBeTruthy();
    view.unmount();
    openPage();
    expect(cards().map((card) => card.firstElementChild!.textContent)).toEqual(['欢迎使用 Quillpost']);
  });
});
