import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MessageStore } from '../MessageStore';
import type { MessageRecord } from '../messageTypes';

const START = new Date('2026-03-01T08:00:00.000Z');
let store: MessageStore;

function stored(): MessageRecord[] {
  return JSON.parse(localStorage.getItem('quillpost_messages') ?? '[]');
}

function advance(ms: number) {
  vi.setSystemTime(new Date(Date.now() + ms));
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(START);
  store = new MessageStore();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('records made from toasts', () => {
  it.each([
    { type: 'error', title: '操作失败', actions: ['retry', 'dismiss'] },
    { type: 'success', title: '操作成功', actions: [] },
    { type: 'info', title: '信息', actions: [] },
    { type: 'warning', title: '警告', actions: [] },
    { type: 'download', title: '下载通知', actions: ['viewDownload'] },
    { type: 'update', title: '更新通知', actions: ['update', 'remind'] },
    { type: 'mystery', title: '通知', actions: [] },
  ])('an untitled $type toast gives "$title"', ({ type, title, actions }) => {
    const id = store.createMessageFromNotification({ id: 17.5, type, message: '内容', duration: 5000, autoClose: true });
    const [record] = stored();
    expect(record.id).toBe(id);
    expect(record).toMatchObject({ title, content: '内容', type, source: 'notification', read: false });
    expect(record.actions.map((a) => a.action)).toEqual(actions);
    expect(record.metadata).toEqual({
      duration: 5000,
      autoClose: true,
      originalNotificationId: 17.5,
      priority: 'normal',
      tags: [],
      relatedFiles: [],
    });
  });

  it('stores the keys in their fixed order, compact, with the time in UTC', () => {
    store.addMessage({ title: 'T', message: 'M', category: 'app', groupId: 'g', persistent: true, expiresAt: new Date(START.getTime() + 1000) });
    const text = localStorage.getItem('quillpost_messages')!;
    expect(text).not.toMatch(/\s/);
    const [record] = JSON.parse(text);
    expect(Object.keys(record)).toEqual([
      'id', 'title', 'content', 'type', 'time', 'read', 'source', 'actions', 'metadata',
      'priority', 'category', 'persistent', 'expiresAt', 'groupId',
    ]);
    expect(record.time).toBe('2026-03-01T08:00:00.000Z');
    expect(record.expiresAt).toBe('2026-03-01T08:00:01.000Z');
  });

  it.each([
    { input: { message: 'm', content: 'c' }, content: 'm', title: '通知', type: 'info' },
    { input: { content: 'c' }, content: 'c', title: '通知', type: 'info' },
    { input: {}, content: '', title: '通知', type: 'info' },
    { input: { title: '', type: 'success' }, content: '', title: '操作成功', type: 'success' },
  ])('input $input: content "$content", title "$title"', ({ input, content, title, type }) => {
    store.addMessage(input);
    expect(stored()[0]).toMatchObject({ content, title, type, source: 'system', priority: 'normal' });
  });

  it('lets the fixed metadata keys win over the caller\'s metadata, leaving absent ones out', () => {
    store.addMessage({ metadata: { appId: 'old', status: 'old', extra: 1 }, appId: 'new', progress: 0 });
    expect(stored()[0].metadata).toEqual({ appId: 'new', extra: 1, progress: 0, priority: 'normal', tags: [], relatedFiles: [] });
  });
});

describe('duplicates', () => {
  it('merges the same type, title and content within five minutes, not at five minutes', () => {
    const toast = { type: 'error', message: '网络错误' };
    expect(store.createMessageFromNotification(toast)).not.toBeNull();
    advance(299_999);
    expect(store.createMessageFromNotification(toast)).toBeNull();
    advance(1);
    expect(store.createMessageFromNotification(toast)).not.toBeNull();
    expect(stored()).toHaveLength(2);
  });

  it.each([
    { second: { type: 'error', title: 'A', message: 'other' } },
    { second: { type: 'warning', title: 'A', message: 'same' } },
    { second: { type: 'error', title: 'B', message: 'same' } },
  ])('keeps a message that differs in one of the three: $second', ({ second }) => {
    store.addMessage({ type: 'error', title: 'A', message: 'same' });
    expect(store.addMessage(second)).not.toBeNull();
  });

  it('blocks any later message of the same group at any age; an empty group is none', () => {
    store.addMessage({ groupId: 'download_a', message: 'one' });
    advance(10 * 24 * 3600 * 1000);
    expect(store.addMessage({ groupId: 'download_a', message: 'two', type: 'other' })).toBeNull();
    expect(store.addMessage({ groupId: '', message: 'three' })).not.toBeNull();
    expect(store.addMessage({ groupId: '', message: 'three' })).toBeNull();
  });

  it('never counts a stored record whose time cannot be read', () => {
    localStorage.setItem('quillpost_messages', JSON.stringify([{ id: 1, type: 'info', title: '通知', content: 'x', time: 'garbage' }]));
    expect(store.addMessage({ message: 'x' })).not.toBeNull();
  });
});

describe('the 200 limit', () => {
  function fill(count: number, persistent = false) {
    for (let i = 0; i < count; i++) {
      store.addMessage({ message: `${persistent ? 'p' : 'n'}${i}`, persistent });
      advance(1);
    }
  }

  it('drops the oldest when a 201st arrives', () => {
    fill(201);
    const list = stored();
    expect(list).toHaveLength(200);
    expect(list[0].content).toBe('n200');
    expect(list[list.length - 1].content).toBe('n1');
  });

  it('keeps persistent records in their place by time and gives the others the rest', () => {
    fill(3, true);
    fill(200);
    const list = stored();
    expect(list).toHaveLength(200);
    expect(list.filter((m) => m.persistent)).toHaveLength(3);
    expect(list.slice(-3).map((m) => m.content)).toEqual(['p2', 'p1', 'p0']);
    const others = list.filter((m) => !m.persistent);
    expect(others[others.length - 1].content).toBe('n3');
  });

  it('reports a record that found no room as added', () => {
    fill(200, true);
    const events: string[] = [];
    store.addListener((event) => events.push(event));
    const id = store.addMessage({ message: 'no room' });
    expect(id).not.toBeNull();
    expect(events).toEqual(['messageAdded']);
    expect(stored().some((m) => m.content === 'no room')).toBe(false);
  });
});

describe('listeners and storage failures', () => {
  it('calls every listener once after the write, even when one throws', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: string[] = [];
    const reader = () => seen.push(`saw ${stored().length}`);
    store.addListener(() => {
      throw new Error('boom');
    });
    store.addListener(reader);
    store.addListener(reader);
    const id = store.addMessage({ message: 'x' });
    expect(id).not.toBeNull();
    expect(seen).toEqual(['saw 1']);
    expect(error).toHaveBeenCalledWith('Message listener error:', expect.any(Error));
  });

  it('stops calling a removed listener', () => {
    const listener = vi.fn();
    const remove = store.addListener(listener);
    remove();
    remove();
    store.clearAllMessages();
    expect(listener).not.toHaveBeenCalled();
  });

  it('reads a corrupt list as empty and replaces it at the next add', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    for (const text of ['not json', '{"a":1}', '"text"']) {
      localStorage.setItem('quillpost_messages', text);
      expect(store.getMessages()).toEqual([]);
      store.addMessage({ message: text });
      expect(stored().map((m) => m.content)).toEqual([text]);
    }
    expect(error).toHaveBeenCalledWith('Failed to load messages:', expect.anything());
  });

  it('drops list entries that are not records instead of failing', () => {
    localStorage.setItem('quillpost_messages', '[null, 3, {"id":1,"type":"info","title":"t","content":"c","time":"2026-03-01T07:00:00.000Z"}]');
    expect(store.getMessages()).toHaveLength(1);
    expect(store.addMessage({ message: 'x' })).not.toBeNull();
  });

  it('goes on as if saved when storage is full', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const listener = vi.fn();
    store.addListener(listener);
    expect(store.addMessage({ message: 'x' })).not.toBeNull();
    expect(listener).toHaveBeenCalledWith('messageAdded', expect.objectContaining({ content: 'x' }));
    expect(store.getMessages()).toEqual([]);
    expect(error).toHaveBeenCalledWith('Failed to save messages:', expect.any(DOMException));
  });
});

describe('reading and changing records', () => {
  it('marks read, counts unread and reports only real changes', () => {
    const first = store.addMessage({ message: 'a' })!;
    store.addMessage({ message: 'b' });
    const events: string[] = [];
    store.addListener((event) => events.push(event));
    expect(store.markAsRead(first)).toBe(true);
    expect(store.markAsRead(first)).toBe(true);
    expect(store.markAsRead(12345)).toBe(false);
    expect(store.getUnreadCount()).toBe(1);
    expect(store.markAllAsRead()).toBe(true);
    expect(store.markAllAsRead()).toBe(false);
    store.clearAllMessages();
    store.clearAllMessages();
    expect(localStorage.getItem('quillpost_messages')).toBe('[]');
    expect(events).toEqual(['messageUpdated', 'messageUpdated', 'allMessagesRead', 'allMessagesCleared', 'allMessagesCleared']);
  });

  it('deletes every record with the id', () => {
    localStorage.setItem('quillpost_messages', JSON.stringify([{ id: 5 }, { id: 5 }, { id: 6 }]));
    expect(store.deleteMessage(5)).toBe(true);
    expect(store.deleteMessage(5)).toBe(false);
    expect(stored()).toEqual([{ id: 6 }]);
  });

  it('cleans up by age and expiry, keeping persistent records', () => {
    localStorage.setItem('quillpost_messages', JSON.stringify([
      { id: 1, time: '2026-02-28T08:00:00.000Z' },
      { id: 2, time: '2026-01-01T08:00:00.000Z' },
      { id: 3, time: '2026-01-01T08:00:00.000Z', persistent: true },
      { id: 4, time: '2026-03-01T07:00:00.000Z', expiresAt: '2026-03-01T07:30:00.000Z' },
    ]));
    const listener = vi.fn();
    store.addListener(listener);
    store.cleanupOldMessages();
    expect(stored().map((m) => m.id)).toEqual([1, 3]);
    expect(listener).toHaveBeenCalledWith('messagesCleanedUp', { removed: 2, remaining: 2 });
    store.cleanupOldMessages();
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

describe('builders', () => {
  it('keeps one download message per app and updates its progress in place', () => {
    const id = store.addDownloadMessage({ appId: 'a1', appName: 'Editor', status: 'downloading', progress: 12.5, url: 'http://127.0.0.1/x' })!;
    expect(store.addDownloadMessage({ appId: 'a1', status: 'paused' })).toBeNull();
    let [record] = stored();
    expect(record).toMatchObject({ title: '下载 Editor', content: '正在下载... 12.5%', groupId: 'download_a1', source: 'download_manager' });
    expect(record.actions.map((a) => a.action)).toEqual(['pause', 'cancel']);
    expect(store.updateMessageProgress(id, 40, 'paused')).toBe(true);
    [record] = stored();
    expect(record.content).toBe('下载已暂停 (40%)');
    expect(record.metadata).toMatchObject({ progress: 40, status: 'paused' });
    expect(record.actions.map((a) => a.action)).toEqual(['pause', 'cancel']);
  });

  it.each([
    { status: 'installing', progress: 3, content: '正在安装... 3%', priority: 'normal' },
    { status: 'error', progress: undefined, content: '安装失败，请重试或联系支持', priority: 'high' },
    { status: 'other', progress: undefined, content: '准备安装...', priority: 'normal' },
  ])('install status $status', ({ status, progress, content, priority }) => {
    store.addInstallMessage({ appId: 'x', status, progress });
    expect(stored()[0]).toMatchObject({ title: '安装 应用', content, priority, type: 'install' });
  });

  it('names pop-ups after their app and type', () => {
    store.addAppPopupMessage({ id: 'a', name: 'Viewer' }, { type: 'install_complete', message: 'done' });
    const [record] = stored();
    expect(record).toMatchObject({ title: 'Viewer - 应用弹窗', groupId: 'app_a_install_complete', type: 'install_complete', category: 'app' });
    expect(record.actions.map((a) => a.action)).toEqual(['launch', 'details']);
  });
});
