// Events from the core: listen registers a page callback with the bridge and subscribes it
// through "plugin:event|listen"; the returned function ends the subscription.
import { bridge, invoke } from './bridge';

export interface CoreEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventCallback<T> = (event: CoreEvent<T>) => void;
export type UnlistenFn = () => void;

export async function listen<T = unknown>(
  event: string,
  handler: EventCallback<T>,
): Promise<UnlistenFn> {
  const b = bridge();
  const handlerId = b.registerCallback((message) => handler(message as CoreEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>('plugin:event|listen', {
      event,
      target: { kind: 'Any' },
      handler: handlerId,
    });
  } catch (error) {
    b.unregisterCallback(handlerId);
    throw error;
  }
  let done = false;
  return () => {
    if (done) return;
    done = true;
    b.unregisterCallback(handlerId);
    unlisten(event, eventId).catch((error: unknown) => console.error(error));
  };
}

// Ends the subscription `eventId` of `event` (the number that "plugin:event|listen" answered).
export function unlisten(event: string, eventId: number): Promise<void> {
  return invoke<void>('plugin:event|unlisten', { event, eventId });
}
