// The label of an app's download button, by its status: a text of the page's language with a
// fixed fallback where neither table holds the key.
import type { AppActionState, AppDownloadStatus } from '../../shared/appContracts';

/** The page's text lookup: the key's text, else the fallback when given, else the key. */
export type Translate = (key: string, fallback?: string) => string;

const LABELS: Partial<Record<AppDownloadStatus, [key: string, fallback: string]>> = {
  preparing: ['downloadManager.preparingDownload', '准备中'],
  downloading: ['downloadManager.downloadingFile', '下载中'],
  pausing: ['downloadManager.pausing', '暂停中'],
  paused: ['downloadManager.paused', '已暂停'],
  resuming: ['downloadManager.resuming', '恢复中'],
  failed: ['downloadManager.failed', '失败'],
  cancelled: ['downloadManager.cancelled', '已取消'],
  extracting: ['downloadManager.extracting', '解压中'],
  extracted: ['downloadManager.extracted', '解压完成'],
  running: ['downloadManager.running', '运行中'],
  processing: ['downloadManager.processing', '处理中'],
  analyzingFile: ['downloadManager.analyzingFile', '分析中'],
  starting: ['downloadManager.starting', '启动中'],
};

export function downloadButtonText(status: AppDownloadStatus, actionState: AppActionState, t: Translate): string {
  if (status === 'completed') {
    // The core's own action words stand in both languages.
    if (actionState.action === '安装' || actionState.action === '运行') return actionState.action;
    return t('downloadManager.open', '打开');
  }
  const [key, fallback] = LABELS[status] ?? ['app.download', '下载'];
  return t(key, fallback);
}
