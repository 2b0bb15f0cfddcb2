// The page's persistent inbox. Every operation reads the stored list afresh and every change
// writes it whole, so several documents of the origin see each other's changes at their next
// operation. Storage problems are logged and never reach the caller.
import { buildMessageRecord } from './buildRecord';
import {
  appPopupMessage,
  downloadMessage,
  installMessage,
  notificationMessage,
  type DownloadReport,
  type InstallReport,
  type NotificationLike,
  type Popup,
  type PopupApp,
} from './messageBuilders';
import { downloadStatusText, installStatusText } from './statusTexts';
import {
  MESSAGE_CATEGORIES,
  type MessageEvent,
  type MessageInput,
  type MessageListener,
  type MessageRecord,
} from './messageTypes';

const DUPLICATE_WINDOW_MS = 5 * 60 * 1000;

function timeOf(record: MessageRecord): number {
  return Date.parse(record.time);
}

function isRecord(value: unknown): value is MessageRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export class MessageStore {
  readonly storageKey = 'quillpost_messages';
  readonly listeners = new Set<MessageListener>();
  readonly maxMessages = 200;
  readonly categories = MESSAGE_CATEGORIES;

  getMessages(): MessageRecord[] {
    let text: string | null;
    try {
      text = window.localStorage.getItem(this.storageKey);
    } catch (error) {
      console.error('Failed to load messages:', error);
      return [];
    }
    if (!text) return [];
    try {
      const parsed: unknown = JSON.parse(text);
      if (!Array.isArray(parsed)) throw new TypeError('stored messages are not a list');
      // Entries that are not objects cannot be shown or compared; they are dropped at the next write.
      return parsed.filter(isRecord);
    } catch (error) {
      console.error('Failed to load messages:', error);
      return [];
    }
  }

  addListener(listener: MessageListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  addMessage(input: MessageInput): number | null {
    const messages = this.getMessages();
    const now = new Date();
    const record = buildMessageRecord(input, now);
    if (this.isDuplicate(record, messages, now.getTime())) return null;
    this.save(this.trim([record, ...messages]));
    this.notify('messageAdded', record);
    return record.id;
  }

  createMessageFromNotification(options: NotificationLike): number | null {
    return this.addMessage(notificationMessage(options));
  }

  addAppPopupMessage(app: PopupApp, popup: Popup): number | null {
    return this.addMessage(appPopupMessage(app, popup));
  }

  addDownloadMessage(download: DownloadReport): number | null {
    return this.addMessage(downloadMessage(download));
  }

  addInstallMessage(install: InstallReport): number | null {
    return this.addMessage(installMessage(install));
  }

  markAsRead(id: number): boolean {
    const messages = this.getMessages();
    const record = messages.find((message) => message.id === id);
    if (!record) return false;
    record.read = true;
    this.save(messages);
    this.notify('messageUpdated', record);
    return true;
  }

  markAllAsRead(): boolean {
    const messages = this.getMessages();
    const unread = messages.filter((message) => !message.read);
    if (unread.length === 0) return false;
    for (const message of unread) message.read = true;
    this.save(messages);
    this.notify('allMessagesRead');
    return true;
  }

  clearAllMessages(): void {
    this.save([]);
    this.notify('allMessagesCleared');
  }

  deleteMessage(id: number): boolean {
    const messages = this.getMessages();
    const remaining = messages.filter((message) => message.id !== id);
    if (remaining.length === messages.length) return false;
    this.save(remaining);
    this.notify('messageDeleted', id);
    return true;
  }

  getUnreadCount(): number {
    return this.getUnreadMessages().length;
  }

  getUnreadMessages(): MessageRecord[] {
    return this.getMessages().filter((message) => !message.read);
  }

  getMessagesByType(type: string): MessageRecord[] {
    return this.getMessages().filter((message) => message.type === type);
  }

  getMessagesBySource(source: string): MessageRecord[] {
    return this.getMessages().filter((message) => message.source === source);
  }

  getMessagesByPriority(priority: string): MessageRecord[] {
    return this.getMessages().filter((message) => message.priority === priority);
  }

  getMessagesByGroup(groupId: string): MessageRecord[] {
    return this.getMessages().filter((message) => message.groupId === groupId);
  }

  updateMessageProgress(id: number, progress: number, status?: string): boolean {
    const messages = this.getMessages();
    const record = messages.find((message) => message.id === id);
    if (!record) return false;
    record.metadata = { ...record.metadata, progress };
    if (status) {
      record.metadata.status = status;
      if (record.type === 'download') record.content = downloadStatusText(status, progress);
      else if (record.type === 'install') record.content = installStatusText(status, progress);
      else record.content = `${status} ${progress || 0}%`;
    }
    this.save(messages);
    this.notify('messageUpdated', record);
    return true;
  }

  cleanupOldMessages(days = 30): void {
    const messages = this.getMessages();
    const now = Date.now();
    const cutoff = new Date(now);
    cutoff.setDate(cutoff.getDate() - days);
    const keep = messages.filter((message) => {
      if (message.persistent) return true;
      if (message.expiresAt && Date.parse(message.expiresAt) < now) return false;
      return timeOf(message) > cutoff.getTime();
    });
    if (keep.length === messages.length) return;
    this.save(keep);
    this.notify('messagesCleanedUp', { removed: messages.length - keep.length, remaining: keep.length });
  }

  private isDuplicate(record: MessageRecord, messages: MessageRecord[], now: number): boolean {
    if (record.groupId) return messages.some((message) => message.groupId === record.groupId);
    return messages.some(
      (message) =>
        message.type === record.type &&
        message.title === record.title &&
        message.content === record.content &&
        timeOf(message) > now - DUPLICATE_WINDOW_MS,
    );
  }

  // Persistent records always stay; the others get what room is left, newest first.
  private trim(messages: MessageRecord[]): MessageRecord[] {
    const persistent = messages.filter((message) => message.persistent);
    const others = messages.filter((message) => !message.persistent);
    const room = Math.max(this.maxMessages - persistent.length, 0);
    const kept = [...persistent, ...others.slice(0, room)];
    // Records whose time cannot be read sort last.
    const sortKey = (message: MessageRecord) => {
      const time = timeOf(message);
      return Number.isNaN(time) ? -Infinity : time;
    };
    return kept
      .map((message, index) => ({ message, index, time: sortKey(message) }))
      .sort((a, b) => (a.time === b.time ? a.index - b.index : b.time - a.time))
      .map(({ message }) => message);
  }

  private save(messages: MessageRecord[]): void {
    try {
      window.localStorage.setItem(this.storageKey, JSON.stringify(messages));
    } catch (error) {
      console.error('Failed to save messages:', error);
    }
  }

  private notify(event: MessageEvent, payload?: unknown): void {
    for (const listener of [...this.listeners]) {
      try {
        listener(event, payload);
      } catch (error) {
        console.error('Message listener error:', error);
      }
    }
  }
}

/** The page's one message store. */
export const messageStore = new MessageStore();
