// The core's own commands as the page calls them: one function per command, with the command's
// name and argument keys exactly as the core's command table has them, so no page code spells
// them twice. Each resolves with the command's answer or rejects with the core's bare error text
// (`commandErrorText` turns a rejection into the text a toast shows).
import { invoke } from './bridge';

/** A task's status as the core writes it; the engine never assigns "Error". */
export type DownloadStatus =
  | 'Pending'
  | 'Downloading'
  | 'Paused'
  | 'Completed'
  | 'Cancelled'
  | 'Failed'
  | 'Error';

/** One download as the core keeps it, in the JSON form its commands and events carry. */
export interface DownloadTask {
  id: string;
  url: string;
  file_name: string;
  file_path: string;
  /** Bytes; 0 until the server has told the size. */
  total_size: number;
  downloaded_size: number;
  status: DownloadStatus;
  /** Percent, 0 to 100. */
  progress: number;
  /** One decimal, a blank and a unit: "0.0 B/s". */
  speed: string;
  /** Milliseconds since the Unix epoch. */
  created_at: number;
  copy_count: number;
  is_copy: boolean;
  original_id: string | null;
}

/** The events the core emits with a whole `DownloadTask` as payload. */
export const DOWNLOAD_EVENTS = [
  'download_progress',
  'download_status_changed',
  'download_completed',
  'download_failed',
  'installer_ready',
] as const;

export type DownloadEventName = (typeof DOWNLOAD_EVENTS)[number];

/** The file-action label of a path: "下载", "安装", "运行" or "打开". */
export type FileActionLabel = '下载' | '安装' | '运行' | '打开';

/** The response body of one GET, decoded to text; the page parses it. */
export function fetchRemoteJson(url: string): Promise<string> {
  return invoke<string>('fetch_remote_json', { url });
}

/** What a catalogue picture is shown as: the core draws an icon small, a screenshot larger. */
export type PictureKind = 'icon' | 'screenshot';

/**
 * The address under the page's own origin that serves the picture at `url` (http, https or data)
 * once the core has drawn it for `kind`; rejects when the picture may not be shown, with a text
 * that begins "图片暂不可用" when it could not be drawn for now (every decoder busy).
 */
export function vetPicture(url: string, kind: PictureKind): Promise<string> {
  return invoke<string>('vet_picture', { url, kind });
}

/** A new task (not started), or a copy when a task already holds the URL; the id. */
export function createDownloadTask(
  url: string,
  options: { fileName?: string | null; downloadPath?: string | null } = {},
): Promise<string> {
  const args: Record<string, unknown> = { url };
  if (options.fileName != null) args.fileName = options.fileName;
  if (options.downloadPath != null) args.downloadPath = options.downloadPath;
  return invoke<string>('create_download_task', args);
}

export function startDownload(taskId: string): Promise<null> {
  return invoke<null>('start_download', { taskId });
}

export function pauseDownload(taskId: string): Promise<null> {
  return invoke<null>('pause_download', { taskId });
}

export function resumeDownload(taskId: string): Promise<null> {
  return invoke<null>('resume_download', { taskId });
}

export function cancelDownload(taskId: string): Promise<null> {
  return invoke<null>('cancel_download', { taskId });
}

export function removeDownloadTask(taskId: string): Promise<null> {
  return invoke<null>('remove_download_task', { taskId });
}

export function getDownloadTasks(): Promise<DownloadTask[]> {
  return invoke<DownloadTask[]>('get_download_tasks');
}

/** The task, or null when the core holds no task with that id. */
export function getDownloadProgress(taskId: string): Promise<DownloadTask | null> {
  return invoke<DownloadTask | null>('get_download_progress', { taskId });
}

/** The ids of the new copies, in order. */
export function createCopyDownload(originalTaskId: string, copyCount: number): Promise<string[]> {
  return invoke<string[]>('create_copy_download', { originalTaskId, copyCount });
}

export function getDownloadDirectory(): Promise<string> {
  return invoke<string>('get_download_directory');
}

export function setDownloadDirectory(path: string): Promise<null> {
  return invoke<null>('set_download_directory', { path });
}

export function runInstaller(filePath: string): Promise<null> {
  return invoke<null>('run_installer', { filePath });
}

export function openFile(path: string): Promise<null> {
  return invoke<null>('open_file', { path });
}

export function fileExists(path: string): Promise<boolean> {
  return invoke<boolean>('file_exists', { path });
}

export function getFileAction(filePath: string): Promise<FileActionLabel> {
  return invoke<FileActionLabel>('get_file_action', { filePath });
}

/**
 * The text to show for a rejected command: the core rejects with its bare error text; anything
 * else (an error of the page's own, a value of another type) is shown by its message or as text.
 */
export function commandErrorText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  if (reason === undefined || reason === null) return String(reason);
  try {
    return typeof reason === 'object' ? JSON.stringify(reason) : String(reason);
  } catch {
    return String(reason);
  }
}
