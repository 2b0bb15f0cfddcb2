// A stored message as the message centre draws it. Stored records may come from earlier versions
// of the page or from other documents of the origin, so every field is made drawable here: text
// stays text, anything else becomes its text, and the time becomes a date (an unreadable one an
// invalid date, which shows no age).
import { commandErrorText } from '../platform/coreCommands';
import type { MessageAction, MessageRecord } from './messageTypes';

export interface ShownMessage {
  id: number;
  title: string;
  content: string;
  type: string;
  time: Date;
  read: boolean;
  actions: MessageAction[];
}

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return value === undefined || value === null ? '' : commandErrorText(value);
}

function actionsOf(value: unknown): MessageAction[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((action): action is Record<string, unknown> => typeof action === 'object' && action !== null)
    .map((action) => ({ label: text(action.label), type: text(action.type), action: text(action.action) }));
}

export function shownMessage(record: MessageRecord): ShownMessage {
  return {
    id: record.id,
    title: text(record.title),
    content: text(record.content),
    type: text(record.type),
    time: new Date(typeof record.time === 'string' ? record.time : Number.NaN),
    read: record.read === true,
    actions: actionsOf(record.actions),
  };
}
