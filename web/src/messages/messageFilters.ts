// The message centre's tabs: every message, the unread ones, or the messages of one type.
import type { ShownMessage } from './shownMessage';

export type FilterId = 'all' | 'unread' | 'system' | 'app_popup' | 'download' | 'install' | 'update' | 'error';

export const TYPE_TABS: { id: FilterId; label: string }[] = [
  { id: 'system', label: '系统' },
  { id: 'app_popup', label: '应用' },
  { id: 'download', label: '下载' },
  { id: 'install', label: '安装' },
  { id: 'update', label: '更新' },
  { id: 'error', label: '错误' },
];

export function matchesFilter(message: ShownMessage, filter: FilterId): boolean {
  if (filter === 'all') return true;
  if (filter === 'unread') return !message.read;
  return message.type === filter;
}

/** The second line of the empty state: it names the filter's id, not the tab's text. */
export function emptyFilterText(filter: FilterId): string {
  if (filter === 'all') return '您的消息中心是空的';
  return `没有${filter === 'unread' ? '未读' : filter}消息`;
}
