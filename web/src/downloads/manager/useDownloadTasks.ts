// The download manager's task list: loaded from the core and kept current by the core's events
// while the page is shown (no polling).
//
// A load and the events race: an event may be emitted after the core took the list's snapshot
// but reach the page before the list does. Every event that arrives while a load is out is
// therefore kept beside it, and the list's record of that task gives way to the event's, so a
// card never falls back to an older state (a completed task shown as downloading for good).
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  getDownloadTasks,
  type DownloadEventName,
  type DownloadTask,
} from '../../platform/coreCommands';
import { listen, type UnlistenFn } from '../../platform/events';

export type TaskEventHandler = (event: DownloadEventName, task: DownloadTask) => void;

// The list events that change cards, with their log texts; "installer_ready" only asks.
const LIST_EVENTS: [DownloadEventName, string][] = [
  ['download_progress', '收到下载进度更新:'],
  ['download_status_changed', '收到状态变更:'],
  ['download_completed', '下载完成:'],
  ['download_failed', '下载失败:'],
];

/** The list after an event: the card of its id takes the payload; progress adds unknown ids. */
export function applyTaskEvent(list: DownloadTask[], event: DownloadEventName, task: DownloadTask): DownloadTask[] {
  const index = list.findIndex((card) => card.id === task.id);
  if (index < 0) return event === 'download_progress' ? [...list, task] : list;
  const next = [...list];
  next[index] = { ...list[index], ...task };
  return next;
}

interface PendingLoad {
  seq: number;
  heard: Map<string, DownloadTask>;
}

/**
 * The list and its reload. `onEvent` hears every download event after the list took it
 * (the page's toasts and its installer question).
 */
export function useDownloadTasks(onEvent: TaskEventHandler) {
  const [tasks, setTasks] = useState<DownloadTask[]>([]);
  const pending = useRef<PendingLoad[]>([]);
  const lastSeq = useRef(0);
  const appliedSeq = useRef(0);
  const handler = useRef(onEvent);
  handler.current = onEvent;

  const loadTasks = useCallback(async () => {
    const load: PendingLoad = { seq: ++lastSeq.current, heard: new Map() };
    pending.current.push(load);
    try {
      const answer = await getDownloadTasks();
      // An answer older than one already shown would undo it.
      if (load.seq < appliedSeq.current) return;
      appliedSeq.current = load.seq;
      const list = Array.isArray(answer) ? answer : [];
      setTasks(list.map((task) => (load.heard.has(task.id) ? { ...task, ...load.heard.get(task.id) } : task)));
    } catch (error) {
      console.error('加载下载任务失败:', error);
    } finally {
      pending.current = pending.current.filter((other) => other !== load);
    }
  }, []);

  useEffect(() => {
    let unmounted = false;
    const subscriptions: UnlistenFn[] = [];
    const hear = (event: DownloadEventName, text: string | null) => (task: DownloadTask) => {
      console.log(text ?? '安装程序准备就绪:', task);
      if (text !== null) {
        for (const load of pending.current) load.heard.set(task.id, { ...load.heard.get(task.id), ...task });
        setTasks((list) => applyTaskEvent(list, event, task));
      }
      handler.current(event, task);
    };
    const subscribe = async () => {
      const all: [DownloadEventName, string | null][] = [...LIST_EVENTS, ['installer_ready', null]];
      for (const [event, text] of all) {
        let unlisten: UnlistenFn;
        try {
          unlisten = await listen<DownloadTask>(event, ({ payload }) => hear(event, text)(payload));
        } catch (error) {
          console.error('订阅下载事件失败:', event, error);
          continue;
        }
        // A subscription that completes after the page went is ended at once.
        if (unmounted) {
          unlisten();
          return;
        }
        subscriptions.push(unlisten);
      }
    };
    void subscribe();
    void loadTasks();
    return () => {
      unmounted = true;
      for (const unlisten of subscriptions.splice(0)) unlisten();
    };
  }, [loadTasks]);

  return { tasks, loadTasks };
}
