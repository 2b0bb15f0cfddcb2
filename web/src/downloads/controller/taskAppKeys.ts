// Which app key each core task was started for. The map lives on the page's window for as long
// as the page's script does (never stored): the download manager, a page of its own, finds the
// app of a task it removes through it.
declare global {
  interface Window {
    taskIdToAppIdMap?: Map<string, string>;
  }
}

export function rememberTaskApp(taskId: string, key: string): void {
  window.taskIdToAppIdMap ??= new Map();
  window.taskIdToAppIdMap.set(taskId, key);
}

export function forgetTaskApp(taskId: string): void {
  window.taskIdToAppIdMap?.delete(taskId);
}

/** The app key the task was started for, removed from the map; undefined when none. */
export function takeTaskApp(taskId: string): string | undefined {
  const key = window.taskIdToAppIdMap?.get(taskId);
  if (key !== undefined) window.taskIdToAppIdMap?.delete(taskId);
  return key;
}
