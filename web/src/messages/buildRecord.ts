import { defaultMessageTitle, type MessageInput, type MessageRecord } from './messageTypes';

// A default applies when the input's value is absent, null, false, zero or empty text.
function orDefault<T>(value: T | null | undefined | false | 0 | '', fallback: T): T {
  return value ? value : fallback;
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null;
}

function instantText(value: string | Date | number): string | undefined {
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? undefined : date.toISOString();
}

const FIXED_METADATA_FIELDS = [
  'appId',
  'appName',
  'appVersion',
  'downloadUrl',
  'installPath',
  'progress',
  'status',
] as const;

function buildMetadata(input: MessageInput): Record<string, unknown> {
  const metadata: Record<string, unknown> = { ...(input.metadata ?? {}) };
  const fixed: Record<string, unknown> = {};
  for (const field of FIXED_METADATA_FIELDS) fixed[field] = input[field];
  fixed.priority = orDefault(input.priority, 'normal');
  fixed.category = input.category;
  fixed.tags = orDefault(input.tags, []);
  fixed.relatedFiles = orDefault(input.relatedFiles, []);
  fixed.errorCode = input.errorCode;
  fixed.stackTrace = input.stackTrace;
  // A fixed key always replaces the caller's metadata key, and is absent when its field is.
  for (const [key, value] of Object.entries(fixed)) {
    if (present(value)) metadata[key] = value;
    else delete metadata[key];
  }
  return metadata;
}

/** A new record for `input`, made at `now`; the keys stand in their stored order. */
export function buildMessageRecord(input: MessageInput, now: Date): MessageRecord {
  const expiresAt = input.expiresAt ? instantText(input.expiresAt) : undefined;
  return {
    id: now.getTime() + Math.random(),
    title: orDefault(input.title, defaultMessageTitle(input.type)),
    content: orDefault(input.message, orDefault(input.content, '')),
    type: orDefault(input.type, 'info'),
    time: now.toISOString(),
    read: false,
    source: orDefault(input.source, 'system'),
    actions: orDefault(input.actions, []),
    metadata: buildMetadata(input),
    priority: orDefault(input.priority, 'normal'),
    ...(input.category ? { category: input.category } : {}),
    persistent: orDefault(input.persistent, false),
    ...(expiresAt ? { expiresAt } : {}),
    ...(input.groupId ? { groupId: input.groupId } : {}),
  };
}
